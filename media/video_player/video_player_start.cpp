// VideoPlayer::Start: the slot table and the reader thread, the output
// target by mode, then the audio (wave output or a sound-library stream,
// preloaded 32 frame periods ahead) or, for a silent movie, the timer.
#include "media/video_player/video_player.h"

#include "media/qev/qev_decoder.h"
#include "media/sound_lib/sound_library.h"
#include "media/sound_lib/sound_stream.h"
#include "platform/debug_output.h"
#include "platform/platform.h"
#include "platform/surface.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kStreamFlags = kStreamRewind | kStreamLibraryBlocks;  // 0x28

// The bits a surface's pixels give the decoder: 16-bit 555 (green mask
// 0x03E0) is 15, other 16-bit formats 16, 32-bit 32, anything else 0.
int32_t SurfaceBits(platform::Surface* surface) {
  platform::SurfaceDesc desc;
  if (!surface || surface->GetDesc(&desc) != platform::DD_OK) return 0;
  if (desc.format.bitCount == 16) return desc.format.mask[1] == 0x03E0 ? 15 : 16;
  return desc.format.bitCount == 32 ? 32 : 0;
}

}  // namespace

int32_t VideoPlayer::Start(void* target, int32_t mode, void* other, int32_t queueLength) {
  status_ = kPlayerOk;
  if (playing_ || !open_) return kPlayerStartRefused;
  {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return !closing_; });
    if (!open_) return kPlayerStartRefused;  // the close that ran meanwhile closed the movie
    slots_.clear();
    slotCount_ = std::max(0, std::min(queueLength, frameCount_));
    slots_.resize(size_t(std::max(queueLength, 1)));
    currentFrame_ = 0;
    inFrame_ = false;
    readerStarted_ = false;
    readerDone_ = false;
    stepFailed_ = false;
    starting_ = true;
  }
  // The movie can end (or fail) on the reader thread while the outputs are
  // still being set up here: its close tears down the wave output, the audio
  // thread and its semaphore, the timer and the stream, so it waits until
  // they are all in place (or a close from here has taken over).
  const int32_t status = StartPlayback(target, mode, other);
  {
    std::lock_guard<std::mutex> hold(lock_);
    starting_ = false;
  }
  changed_.notify_all();
  return status;
}

int32_t VideoPlayer::StartPlayback(void* target, int32_t mode, void* other) {
  mode_ = mode;
  framesRead_ = 0;
  framesShown_ = 0;
  periodsConsumed_ = 0;
  slotSemaphore_ = std::make_unique<platform::BoundedSemaphore>(slotCount_, std::max(slotCount_, 1));
  try {
    reader_ = std::thread([this] { ReaderThread(); });
  } catch (const std::system_error&) {
    char text[80];
    std::snprintf(text, sizeof text, "Erreur Thread no %d,%d,%d\n", errno, 0, 0);
    if (platform::DebugOutput* out = platform::Get().debug) out->Write(text);
    status_ = kPlayerThreadFailed;
    Close();
    return kPlayerThreadFailed;
  }
  auto fail = [this](int32_t status) {
    status_ = status;
    Close();
    return status;
  };
  switch (mode) {
    case kOutputSurface: {
      targetSurface_ = target;
      window_ = other;
      if (int32_t s = SetOutputFormat(SurfaceBits(static_cast<platform::Surface*>(target)))) return fail(s);
      break;
    }
    case kOutputWindow: {
      // The picture buffer shown in the window. The desktop keeps its mode:
      // the mode switch counts as failed, so nothing is restored at Close.
      try {
        dib_.assign(size_t(dibWidth_) * size_t(dibHeight_) * size_t(bytesPerPixel_ == 2 ? 2 : 4), 0);
      } catch (const std::bad_alloc&) {
        return fail(kPlayerDibFailed);
      }
      outputTarget_ = dib_.data();
      window_ = target;
      displaySwitchFailed_ = true;
      if (greenBits_ == 6)  // 16-bit picture buffers are 555
        if (int32_t s = SetOutputFormat(15)) return fail(s);
      break;
    }
    case kOutputMemory:
      outputTarget_ = static_cast<uint8_t*>(target);
      window_ = other;
      if (!outputTarget_) return fail(kPlayerUnsupportedFormat);
      break;
    default:
      return fail(kPlayerUnsupportedFormat);
  }
  // The reader has started and frame 0 is in slot 0, or it ended without it.
  {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return readerStarted_ && (!playing_ || readerDone_ || (!slots_.empty() && slots_[0])); });
    if (!playing_ || slots_.empty() || !slots_[0]) {
      hold.unlock();
      const int32_t status = status_;
      Close();
      status_ = status;
      return status;
    }
  }
  QevChunk audio;
  const FrameRecord& first = *slots_[0];
  if (audioActive_ &&
      (QevFindChunk(first.data.data(), uint32_t(first.data.size()), "AA", audio) ||
       QevFindChunk(first.data.data(), uint32_t(first.data.size()), "BB", audio))) {
    const int32_t s = SetUpAudio(audio.payload, audio.length);
    if (s == kPlayerOk) {
      if (soundLibrary_ && soundOutputWanted_) return StartStream();
      return StartWaveOut();
    }
    status_ = s;
  }
  audioActive_ = false;
  if (!StartTimer(uint32_t(1000.0f / frameRate_))) return fail(kPlayerThreadFailed);
  return status_;
}

int32_t VideoPlayer::SetUpAudio(const uint8_t* chunk, uint32_t length) {
  int32_t pcmSize = 0, rate = 0, stereo = 0;
  if (Adpcm_OpenStream(chunk, length, &audioStream_) != kAdpcmOk ||
      Adpcm_GetInfo(chunk, length, &pcmSize, &rate, &stereo) != kAdpcmOk)
    return kPlayerAudioError;
  const int32_t c = int32_t((length - uint32_t(kYrdHeaderSize)) / 32);
  // A period that holds nothing, or far more than the frame rate allows,
  // cannot pace the pictures: the movie plays silent.
  const double expected = double(rate) / frameRate_ * (stereo ? 4.0 : 2.0);
  if (c <= 0 || rate <= 0 || 4.0 * c > 4.0 * expected + 256.0) return kPlayerAudioError;
  sampleRate_ = rate;
  stereo_ = stereo != 0;
  pcmBytesPerFrame_ = 4 * c;
  totalPcmBytes_ = (frameCount_ + 32) * pcmBytesPerFrame_;
  return kPlayerOk;
}

int32_t VideoPlayer::StartStream() {
  SoundLibrary& lib = *soundLibrary_;
  auto fail = [this]() {
    status_ = kPlayerSoundLibraryFailed;
    Close();
    return kPlayerSoundLibraryFailed;
  };
  if ((ownedLibraries_ & kPlayerOwnSoundLibrary) && !lib.CreateDevice(window_, lib.GetDevice(0), kSoundMode2D))
    return fail();
  if (!lib.SetPrimaryFormat(sampleRate_, 16, stereo_ ? 2 : 1)) return fail();
  lib.SetStreamBlocks(kWaveBufferCount, pcmBytesPerFrame_);
  if (!lib.OpenStream("", kStreamFlags, &stream_, &StreamFormatCallback, &StreamFillCallback, &StreamSeekCallback,
                      &StreamCloseCallback, this))
    return fail();
  streamActive_ = true;
  return status_;
}

int32_t VideoPlayer::StartWaveOut() {
  platform::WaveOutput* output = platform::Get().waveOutput;
  waveOut_ = output ? output->CreateWaveOut() : nullptr;
  platform::WaveOutFormat format;
  format.rate = uint32_t(sampleRate_);
  format.channels = stereo_ ? 2 : 1;
  format.bits = 16;
  if (!waveOut_ || waveOut_->Open(format, &WaveOutDone, this) != platform::wave::kOk) {
    // No sound: the movie plays silent under the timer.
    waveOut_.reset();
    audioActive_ = false;
    status_ = kPlayerWaveOutError;
    if (!StartTimer(uint32_t(1000.0f / frameRate_))) {
      status_ = kPlayerThreadFailed;
      Close();
      return kPlayerThreadFailed;
    }
    return kPlayerWaveOutError;
  }
  audioSemaphore_ = std::make_unique<platform::BoundedSemaphore>(0, kWaveBufferCount);
  // Frame 0 with 32 frame periods of audio.
  const size_t period = size_t(pcmBytesPerFrame_);
  std::vector<uint8_t> block(period * kWaveBufferCount);
  bool shown = false;
  int32_t current;
  {
    std::lock_guard<std::mutex> hold(lock_);
    current = currentFrame_;
  }
  FrameStep(current, block.data(), int32_t(block.size()), &shown);
  waveIndex_ = 0;
  waveBuffers_.assign(kWaveBufferCount, std::vector<uint8_t>(period));
  for (int i = 0; i < kWaveBufferCount; ++i) {
    std::memcpy(waveBuffers_[size_t(i)].data(), block.data() + size_t(i) * period, period);
    if (waveOut_->Write(waveBuffers_[size_t(i)].data(), uint32_t(period)) != platform::wave::kOk) {
      status_ = kPlayerWaveOutError;
      break;
    }
  }
  // The audio thread starts once all 32 buffers are queued: it refills
  // buffer after buffer in the order they were queued, and an output that
  // reports buffers done at once would otherwise let it refill one that the
  // preload has not written yet. Buffers done before it runs are counted.
  try {
    audioThread_ = std::thread([this] { AudioThread(); });
  } catch (const std::system_error&) {
    status_ = kPlayerThreadFailed;
    Close();
    return kPlayerThreadFailed;
  }
  streamActive_ = false;
  return status_;
}

bool VideoPlayer::StartTimer(uint32_t periodMs) {
  StopTimer();
  firstTick_ = true;
  timerPeriod_ = periodMs;
  timerBusy_ = false;
  platform::WaveOutput* output = platform::Get().waveOutput;
  timer_ = output ? output->CreateTimer() : nullptr;
  timerActive_ = timer_ && timer_->Start(periodMs, &TimerTick, this);
  return timerActive_;
}

void VideoPlayer::StopTimer() {
  if (timerActive_ && timer_) timer_->Kill();
  timerActive_ = false;
}
