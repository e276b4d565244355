// VideoPlayer: the reader thread, the frame step (picture and audio of one
// frame) and what drives it: the audio thread fed by the wave output's done
// reports, the silent movie's timer, or the sound-library stream's refills.
//
// The frame step and Close meet under one lock: Close clears `playing`,
// sets `closing` and waits while a step is in its frame; a step tests
// `playing` and sets `in-frame` under the same lock, so Close never frees a
// frame record or buffer that a step still uses. Any error of a frame step
// ends playback (the reader thread closes the player), so the caller never
// waits on a frozen picture. The reader closes only once Start has set up
// the outputs and threads, so a close never meets a half-built player.
#include "media/video_player/video_player.h"

#include "media/qev/qev_decoder.h"
#include "platform/surface.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {
constexpr auto kReaderPoll = std::chrono::milliseconds(1);
}  // namespace

void VideoPlayer::ReaderThread() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!closing_) playing_ = true;  // a Close that came first wins
    readerStarted_ = true;
  }
  changed_.notify_all();
  int32_t result = kPlayerOk;
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(lock_);
      if (currentFrame_ >= frameCount_ || result != kPlayerOk || !playing_ || closing_ || stepFailed_) break;
      if (framesRead_ >= frameCount_) {
        // Everything is read: wait for the steps to use it up.
        changed_.wait_for(hold, kReaderPoll);
        continue;
      }
    }
    slotSemaphore_->Acquire();
    result = ReadFrame();
    std::this_thread::yield();
  }
  if (result != kPlayerOk) status_ = result;
  bool close;
  {
    std::unique_lock<std::mutex> hold(lock_);
    readerDone_ = true;
    changed_.notify_all();
    // Start may still be setting up what the close tears down.
    changed_.wait(hold, [this] { return !starting_ || closing_; });
    close = playing_ || stepFailed_;
  }
  if (close) Close();  // the movie is over (or a step failed)
}

int32_t VideoPlayer::ReadFrame() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!playing_ || FindFrame(framesRead_)) return kPlayerOk;
    bool freeSlot = false;
    for (size_t i = 0; i < size_t(slotCount_); ++i) freeSlot |= !slots_[i];
    if (!freeSlot) return kPlayerOk;
  }
  uint8_t word[4];
  if (std::fread(word, 1, 4, file_.get()) != 4) return kPlayerStartRefused;
  const uint32_t size = (uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16);
  if (size == 0) return kPlayerEndOfFrames;
  if (size < 4) return kPlayerStartRefused;
  // A frame the file does not hold is a read error before anything is
  // allocated for it (a damaged frame word claims up to 16 MB).
  const long at = std::ftell(file_.get());
  if (at < 0 || int64_t(size - 4) > fileSize_ - at) return kPlayerStartRefused;
  auto record = std::make_unique<FrameRecord>();
  record->number = framesRead_;
  try {
    record->data.resize(size - 4);
  } catch (const std::bad_alloc&) {
    return kPlayerOutOfMemory;
  }
  if (!record->data.empty() && std::fread(record->data.data(), 1, record->data.size(), file_.get()) != record->data.size())
    return kPlayerStartRefused;
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (size_t i = 0; i < size_t(slotCount_); ++i) {
      if (slots_[i]) continue;
      slots_[i] = std::move(record);
      break;
    }
    ++framesRead_;
  }
  changed_.notify_all();
  return kPlayerOk;
}

VideoPlayer::FrameRecord* VideoPlayer::FindFrame(int32_t n) {
  for (size_t i = 0; i < size_t(slotCount_) && i < slots_.size(); ++i)
    if (slots_[i] && slots_[i]->number == n) return slots_[i].get();
  return nullptr;
}

void VideoPlayer::EndPlayback(int32_t status) {
  status_ = status;
  {
    std::lock_guard<std::mutex> hold(lock_);
    stepFailed_ = true;
  }
  changed_.notify_all();
  if (slotSemaphore_) slotSemaphore_->Release(1);  // the reader may wait for a free slot
}

void VideoPlayer::DecodePicture(const QevChunk& picture, bool* ok) {
  uint8_t* into = current_ == 0 ? bufferA_.data() : bufferB_.data();
  const uint8_t* reference = current_ == 0 ? bufferB_.data() : bufferA_.data();
  *ok = QevDecoder_DecodeFrame(picture.payload, picture.length, reference, into, decoder_.get());
  if (!*ok) return;
  const size_t bytes = size_t(frameWidth_) * size_t(frameHeight_) * size_t(bytesPerPixel_);
  if (mode_ == kOutputSurface) {
    auto* surface = static_cast<platform::Surface*>(targetSurface_);
    platform::LockedRect locked;
    if (surface && surface->Lock(0, platform::LockAccess::WriteOnly, &locked) == platform::DD_OK) {
      BlitRect r = blit_;
      r.source = into;
      r.destinationPitch = locked.pitch / bytesPerPixel_;
      r.clipLeft = r.clipTop = 0;
      r.clipRight = int32_t(locked.width);
      r.clipBottom = int32_t(locked.height);
      const int32_t x = originX_, y = originY_;
      if (bytesPerPixel_ == 4) QevBlitClipped32(r, x, y, locked.pixels);
      else QevBlitClipped16(r, x, y, locked.pixels);
      surface->Unlock(0);
    }
  } else if (outputTarget_) {
    std::memcpy(outputTarget_, into, bytes);
  }
  current_ = 1 - current_;
}

int32_t VideoPlayer::DecodeAudio(int32_t n, const FrameRecord& frame, uint8_t* audio, int32_t audioLength) {
  if (!audio || audioLength <= 0) return kPlayerOk;
  std::memset(audio, 0, size_t(audioLength));
  QevChunk chunk;
  const uint32_t size = uint32_t(frame.data.size());
  if (!QevFindChunk(frame.data.data(), size, "AA", chunk) && !QevFindChunk(frame.data.data(), size, "BB", chunk))
    return kPlayerOk;  // a frame without audio plays silence
  const int32_t channels = stereo_ ? 2 : 1;
  int32_t count = audioLength / (2 * channels);
  if (uint32_t(count) > audioStream_.remaining) count = int32_t(audioStream_.remaining);
  if (count == 0) return kPlayerOk;
  // The decoder reads only within this frame's chunk: a chunk shorter than
  // its period leaves the rest of the period silent.
  const uint32_t skip = n == 0 ? uint32_t(kYrdHeaderSize) : 0u;
  if (chunk.length < skip) return kPlayerOk;
  Adpcm_ContinueStream(&audioStream_, chunk.payload + skip, chunk.length - skip);
  int16_t* pcm = reinterpret_cast<int16_t*>(audio);
  int32_t missing = 0;
  if (Adpcm_Decode(&pcm, &audioStream_, count, &missing) != kAdpcmOk) return kPlayerAudioError;
  return kPlayerOk;
}

int32_t VideoPlayer::FrameStep(int32_t n, uint8_t* audio, int32_t audioLength, bool* shown) {
  *shown = false;
  FrameRecord* frame = nullptr;
  {
    std::unique_lock<std::mutex> hold(lock_);
    if (!playing_) return kPlayerOk;
    changed_.wait(hold, [&] { return closing_ || !playing_ || (frame = FindFrame(n)) != nullptr; });
    if (!frame || !playing_) return kPlayerOk;
    inFrame_ = true;
  }
  int32_t status = kPlayerOk;
  QevChunk picture;
  if (!QevFindChunk(frame->data.data(), uint32_t(frame->data.size()), "IX", picture)) {
    status = kPlayerNoPicture;
  } else {
    bool decoded = false;
    DecodePicture(picture, &decoded);
    if (!decoded) status = kPlayerNoPicture;
  }
  if (status == kPlayerOk && audioActive_) status = DecodeAudio(n, *frame, audio, audioLength);
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (status == kPlayerOk) {
      for (auto& slot : slots_)
        if (slot.get() == frame) slot.reset();
      ++currentFrame_;
    }
    inFrame_ = false;
  }
  changed_.notify_all();
  if (status != kPlayerOk) {
    EndPlayback(status);
    return status;
  }
  slotSemaphore_->Release(1);
  *shown = true;
  return kPlayerOk;
}

void VideoPlayer::ShowFrame() {
  ++framesShown_;
  if (callback_) callback_(callbackUser_);
}

void VideoPlayer::AudioThread() {
  int32_t result = kPlayerOk;
  while (playing_ && result == kPlayerOk) {
    audioSemaphore_->Acquire();
    if (!playing_) break;
    int32_t current;
    {
      std::lock_guard<std::mutex> hold(lock_);
      current = currentFrame_;
    }
    std::vector<uint8_t>& buffer = waveBuffers_[size_t(waveIndex_)];
    bool shown = false;
    result = FrameStep(current, buffer.data(), pcmBytesPerFrame_, &shown);
    if (!shown) break;  // closing, or the step failed
    ++periodsConsumed_;
    if (waveOut_->Write(buffer.data(), uint32_t(buffer.size())) != platform::wave::kOk) {
      result = kPlayerWaveOutError;
      EndPlayback(result);
    }
    waveIndex_ = (waveIndex_ + 1) % kWaveBufferCount;
    if (result == kPlayerOk) ShowFrame();
  }
}

void VideoPlayer::WaveOutDone(void* user) { static_cast<VideoPlayer*>(user)->audioSemaphore_->Release(1); }

void VideoPlayer::TimerTick(void* user) {
  auto* p = static_cast<VideoPlayer*>(user);
  if (p->timerBusy_ || !p->playing_) return;
  if (p->firstTick_) {
    p->firstTick_ = false;
    return;
  }
  p->timerBusy_ = true;
  int32_t current;
  {
    std::lock_guard<std::mutex> hold(p->lock_);
    current = p->currentFrame_;
  }
  bool shown = false;
  p->FrameStep(current, nullptr, p->pcmBytesPerFrame_, &shown);
  if (shown) p->ShowFrame();
  p->timerBusy_ = false;
}

int VideoPlayer::StreamFormatCallback(const char*, int32_t* size, int32_t* rate, int32_t* bits, int32_t* channels,
                                      void* user) {
  auto* p = static_cast<VideoPlayer*>(user);
  *size = p->totalPcmBytes_;
  *rate = p->sampleRate_;
  *bits = 16;
  *channels = p->stereo_ ? 2 : 1;
  return 1;
}

int VideoPlayer::StreamFillCallback(void* buffer, int32_t length, void* user) {
  auto* p = static_cast<VideoPlayer*>(user);
  int32_t current;
  {
    std::lock_guard<std::mutex> hold(p->lock_);
    current = p->currentFrame_;
  }
  bool shown = false;
  const int32_t status = p->FrameStep(current, static_cast<uint8_t*>(buffer), length, &shown);
  if (shown) {
    ++p->periodsConsumed_;
    p->ShowFrame();
  }
  return status == kPlayerOk;
}

int32_t VideoPlayer::StreamSeekCallback(int32_t, int32_t, void*) { return 1; }
void VideoPlayer::StreamCloseCallback(void*) {}
