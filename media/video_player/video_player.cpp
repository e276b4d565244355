// VideoPlayer: initialisation, opening a movie (header, output format,
// decoder and buffers), closing, the owned libraries.
#include "media/video_player/video_player.h"

#include "media/ddraw_lib/directdraw_library.h"
#include "media/qev/qev_decoder.h"
#include "media/sound_lib/sound_library.h"
#include "media/sound_lib/sound_stream.h"

#include <cstdio>
#include <new>

// Carries one movie from Init through Open to Close, which gives back its file, buffers, outputs
// and threads. Open reads the header, and SetOutputFormat then makes the decoder and the two
// picture buffers. The caller and the reader thread may both close, so closing_, guarded by lock_
// and signalled through changed_, lets one closer work at a time while others wait or leave.
// Libraries outlive a movie and go in ReleaseLibraries, after Close.
VideoPlayer::VideoPlayer() { Reset(); }

// Close comes first because it still calls into both libraries. It also joins a reader that ended
// the movie itself; destroying a joinable std::thread would terminate the program.
VideoPlayer::~VideoPlayer() {
  Close();
  ReleaseLibraries();
  decoder_.reset();
}

// Every field to its start value (the decoder context survives).
void VideoPlayer::Reset() {
  // Threads, file, buffers and library pointers are not touched here, so Init runs Close first.
  frameWidth_ = frameHeight_ = 0;
  originX_ = originY_ = 0;
  frameCount_ = framesRead_ = currentFrame_ = 0;
  bytesPerPixel_ = 2;
  frameRate_ = 15.0f;
  redBits_ = greenBits_ = blueBits_ = 5;
  alphaBits_ = 0;
  redMask_ = greenMask_ = blueMask_ = alphaMask_ = 0;
  mode_ = kOutputSurface;
  callbackUser_ = nullptr;
  callback_ = nullptr;
  dibWidth_ = dibHeight_ = 0;
  soundOutputWanted_ = 255;
  slotCount_ = 0;
  status_ = kPlayerOk;
  window_ = nullptr;
  targetSurface_ = nullptr;
  streamActive_ = false;
  audioActive_ = false;
}

int32_t VideoPlayer::Init(int32_t version, uint8_t flags, SoundLibrary* soundLibrary, DirectDrawLibrary* directDraw) {
  // A wrong version returns before anything changes, so a movie already open carries on.
  if (version != kVideoPlayerVersion) return kPlayerWrongVersion;
  Close();
  Reset();
  soundLibrary_ = soundLibrary;
  // A library passed in wins over the flag. The bit in ownedLibraries_ is what makes
  // ReleaseLibraries shut it down and delete it.
  if (!soundLibrary_ && (flags & kPlayerOwnSoundLibrary)) {
    soundLibrary_ = new SoundLibrary();
    ownedLibraries_ |= kPlayerOwnSoundLibrary;
    soundLibrary_->Init(kSoundLibraryVersion, 0);
  }
  directDraw_ = directDraw;
  if (!directDraw_ && (flags & kPlayerOwnDirectDrawLibrary)) {
    directDraw_ = new DirectDrawLibrary();
    ownedLibraries_ |= kPlayerOwnDirectDrawLibrary;
    directDraw_->Init(kDirectDrawLibraryVersion, 0);
  }
  return kPlayerOk;
}

bool VideoPlayer::SetSoundLibraryOutput(uint8_t on) {
  if (playing_) return false;
  soundOutputWanted_ = on;
  return true;
}

bool VideoPlayer::SetFrameCallback(PlayerFrameCallback callback, void* user) {
  if (playing_) return false;
  callback_ = callback;
  callbackUser_ = user;
  return true;
}

void VideoPlayer::SetOrigin(int32_t x, int32_t y) {
  originX_ = x;
  originY_ = y;
}

int32_t VideoPlayer::Open(const std::string& path, int32_t bits) {
  WaitWhileClosing();  // the reader may be closing at the end of the last movie
  if (playing_ || open_) return kPlayerOpenRefused;
  Close();  // joins the threads the last movie left and releases what is left
  if (ownedLibraries_ & kPlayerOwnDirectDrawLibrary) directDraw_->ReleaseAll();
  file_ = platform::OpenInputFile(path);
  if (!file_) return kPlayerOpenRefused;
  // A regular file: its size stays, and frames are checked against it.
  fileSize_ = std::fseek(file_.get(), 0, SEEK_END) == 0 ? std::ftell(file_.get()) : -1;
  // ftell also gives -1 on failure, so one test covers both calls. The seek back puts the header
  // read at offset 0.
  if (fileSize_ < 0 || std::fseek(file_.get(), 0, SEEK_SET) != 0) {
    file_.reset();
    return kPlayerOpenRefused;
  }
  // Must be set before ReadHeader, since SetOutputFormat refuses when no movie is open.
  open_ = true;
  const int32_t status = ReadHeader(bits);
  status_ = status;
  // An audio error closes the movie too, even though its picture format was accepted. status_
  // keeps the code, as Close leaves it alone.
  if (status != kPlayerOk) Close();
  return status;
}

int32_t VideoPlayer::ReadHeader(int32_t bits) {
  int32_t status = kPlayerOk;
  if (std::fread(header_, 1, kQevHeaderSize, file_.get()) != kQevHeaderSize) return kPlayerStartRefused;
  const QevHeader h = QevParseHeader(header_);
  frameWidth_ = h.width;
  frameHeight_ = h.height;
  frameCount_ = h.frameCount;
  audioActive_ = false;
  if (h.audioFlag) {
    audioActive_ = true;
    if (Adpcm_Init(kAdpcmVersion) != kAdpcmOk) {
      audioActive_ = false;
      status = kPlayerAudioError;
    }
  }
  // The duration counts 1/200 s units: 8 gives 200 / 8 = 25 frames a second. Zero leaves
  // frameRate_ as it was.
  if (h.duration) frameRate_ = 200.0f / float(h.duration);
  if (int32_t s = SetOutputFormat(bits)) return s;
  blit_ = BlitRect{};
  blit_.sourceWidth = frameWidth_;
  blit_.sourceHeight = frameHeight_;
  blit_.copyWidth = frameWidth_;
  blit_.copyHeight = frameHeight_;
  return status;
}

int32_t VideoPlayer::SetOutputFormat(int32_t bits) {
  if (!open_) return kPlayerOpenRefused;
  QevOutputMode mode;
  int32_t bytes;
  switch (bits) {
    case 15:
      bytes = 2, redBits_ = greenBits_ = blueBits_ = 5;
      redMask_ = 0x7C00, greenMask_ = 0x03E0, blueMask_ = 0x001F, mode = Mode555;
      break;
    case 16:
      bytes = 2, redBits_ = 5, greenBits_ = 6, blueBits_ = 5;
      redMask_ = 0xF800, greenMask_ = 0x07E0, blueMask_ = 0x001F, mode = Mode565;
      break;
    case 32:
      bytes = 4, redBits_ = greenBits_ = blueBits_ = 8;
      redMask_ = 0xFF0000, greenMask_ = 0x00FF00, blueMask_ = 0x0000FF, mode = Mode32;
      break;
    default:
      return kPlayerUnsupportedFormat;
  }
  alphaBits_ = 0;
  alphaMask_ = 0;
  // Bounds the allocation below: at most 4096 x 4096 x 4 = 67,108,864 bytes per buffer. It also
  // keeps negative sides out of the size_t casts.
  if (frameWidth_ <= 0 || frameHeight_ <= 0 || frameWidth_ > kPlayerMaxFrameSide || frameHeight_ > kPlayerMaxFrameSide)
    return kPlayerUnsupportedFormat;
  // The height goes before the width here.
  decoder_ = QevDecoder_Create(mode, frameHeight_, frameWidth_);
  if (!decoder_) return kPlayerUnsupportedFormat;  // not made of whole 8 x 8 blocks
  const bool changed = bytes != bytesPerPixel_;
  bytesPerPixel_ = bytes;
  const size_t size = size_t(frameWidth_) * size_t(frameHeight_) * size_t(bytes);
  try {
    dibWidth_ = frameWidth_;
    dibHeight_ = frameHeight_;
    if (changed || bufferA_.size() != size) bufferA_.assign(size, 0);
    current_ = 0;
    if (changed || bufferB_.size() != size) bufferB_.assign(size, 0);
    // Matters when B was kept at its old size; a fresh assign has already zeroed it.
    std::fill(bufferB_.begin(), bufferB_.end(), uint8_t(0));
  } catch (const std::bad_alloc&) {
    bufferA_.clear();
    bufferB_.clear();
    return kPlayerOutOfMemory;
  }
  return kPlayerOk;
}

void VideoPlayer::Stop() {
  // A movie that is open but not started stays open.
  if (playing_) Close();
  else WaitWhileClosing();  // the reader may be closing at the end of the movie
}

void VideoPlayer::WaitWhileClosing() {
  // The reader may itself be the closer, and would then wait for itself forever.
  if (reader_.joinable() && reader_.get_id() == std::this_thread::get_id()) return;
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [this] { return !closing_; });
}

void VideoPlayer::Close() {
  const bool onReader = reader_.joinable() && reader_.get_id() == std::this_thread::get_id();
  {
    std::unique_lock<std::mutex> hold(lock_);
    if (closing_) {
      // Another thread closes: the reader leaves it to that one; any other
      // caller waits for it and then releases what is left.
      if (onReader) return;
      changed_.wait(hold, [this] { return !closing_; });
    }
    // Claiming the close under the same lock as the test above means two threads can't both pass.
    // The wait then lets a frame step in progress finish before its buffers and outputs go.
    playing_ = false;
    closing_ = true;
    changed_.notify_all();
    changed_.wait(hold, [this] { return !inFrame_; });
  }
  if (waveOut_ && !waveBuffers_.empty()) waveOut_->Reset();
  if (audioThread_.joinable()) {
    // Wakes the audio thread if it is waiting on the semaphore; otherwise the join might never
    // return.
    audioSemaphore_->Release(1);
    audioThread_.join();
  }
  if (audioActive_) {
    if (streamActive_) {
      soundLibrary_->CloseStream(stream_);
      stream_ = nullptr;
      if (ownedLibraries_ & kPlayerOwnSoundLibrary) soundLibrary_->ReleaseDevice();
      streamActive_ = false;
    }
    audioActive_ = false;
  }
  if (waveOut_) {
    waveOut_->Reset();
    waveOut_->Close();
    waveOut_.reset();
  }
  audioSemaphore_.reset();  // no done report comes after the output's Close
  waveBuffers_.clear();
  if (timerActive_) StopTimer();  // waits for a running tick
  timer_.reset();
  // A thread can't join itself. When the reader closes, reader_ stays joinable and the semaphore
  // is kept, until a later Close from another thread joins it.
  if (!onReader && reader_.joinable()) {
    slotSemaphore_->Release(1);
    reader_.join();
  }
  if (!reader_.joinable()) slotSemaphore_.reset();
  if (ownedLibraries_ & kPlayerOwnDirectDrawLibrary) directDraw_->ReleaseAll();
  dib_.clear();
  outputTarget_ = nullptr;
  {
    std::lock_guard<std::mutex> hold(lock_);
    slots_.clear();
  }
  file_.reset();
  bufferA_.clear();
  bufferB_.clear();
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Cleared last, so whoever waits on closing_ finds the file and buffers already released.
    closing_ = false;
    open_ = false;
    changed_.notify_all();
  }
}

// Call Close first: it needs soundLibrary_ to close an active stream.
void VideoPlayer::ReleaseLibraries() {
  WaitWhileClosing();
  if (ownedLibraries_ & kPlayerOwnSoundLibrary) {
    soundLibrary_->Shutdown();
    delete soundLibrary_;
  }
  if (ownedLibraries_ & kPlayerOwnDirectDrawLibrary) {
    directDraw_->Shutdown();
    delete directDraw_;
  }
  if (ownedLibraries_ & kPlayerOwnSoundLibrary) soundLibrary_ = nullptr;
  if (ownedLibraries_ & kPlayerOwnDirectDrawLibrary) directDraw_ = nullptr;
  // With the bits cleared, a second call does nothing and Close no longer reaches for the deleted
  // libraries. Borrowed pointers stay set.
  ownedLibraries_ = 0;
}
