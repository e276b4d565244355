// WaveOut on an SDL2 audio device: the device thread's callback copies the
// queued buffers out in order and reports each one done as soon as its last
// byte has gone to the device; the rest of a callback is silence. The queue
// is guarded by the device lock, which SDL holds around the callback.
#include "platform/sdl/sdl_wave_output.h"

#include "platform/posix/thread_timer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>

namespace platform::sdl {
namespace {

// About 23 ms at 22050 Hz: short enough that buffers of one movie frame
// (66 ms) are reported done close to when they were heard.
constexpr Uint16 kDeviceSamples = 512;

class SdlWaveOut final : public WaveOut {
 public:
  ~SdlWaveOut() override { Close(); }

  int32_t Open(const WaveOutFormat& format, DoneCallback done, void* user) override {
    if (device_) return wave::kAllocated;
    if (!done || format.channels < 1 || format.channels > 2 || (format.bits != 8 && format.bits != 16) ||
        format.rate == 0)
      return wave::kBadFormat;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return wave::kNoDriver;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format.rate);
    want.format = format.bits == 16 ? AUDIO_S16LSB : AUDIO_U8;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = kDeviceSamples;
    want.callback = &SdlWaveOut::Fill;
    want.userdata = this;
    done_ = done;
    user_ = user;
    silence_ = format.bits == 16 ? 0 : 0x80;
    // SDL converts to whatever the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return wave::kBadDevice;
    }
    SDL_PauseAudioDevice(device_, 0);
    return wave::kOk;
  }

  int32_t Write(const uint8_t* data, uint32_t size) override {
    if (!device_) return wave::kInvalidHandle;
    if (!data && size) return wave::kInvalidParam;
    SDL_LockAudioDevice(device_);
    queue_.push_back({data, size, 0});
    SDL_UnlockAudioDevice(device_);
    return wave::kOk;
  }

  int32_t Reset() override {
    if (!device_) return wave::kInvalidHandle;
    SDL_LockAudioDevice(device_);
    while (!queue_.empty()) {
      queue_.pop_front();
      done_(user_);
    }
    SDL_UnlockAudioDevice(device_);
    return wave::kOk;
  }

  int32_t Close() override {
    if (!device_) return wave::kInvalidHandle;
    Reset();
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    return wave::kOk;
  }

 private:
  struct Pending {
    const uint8_t* data;
    uint32_t size;
    uint32_t at;
  };

  static void Fill(void* self, Uint8* stream, int length) {
    static_cast<SdlWaveOut*>(self)->FillStream(stream, static_cast<uint32_t>(length));
  }

  void FillStream(Uint8* stream, uint32_t length) {
    uint32_t written = 0;
    while (written < length && !queue_.empty()) {
      Pending& p = queue_.front();
      const uint32_t n = std::min(length - written, p.size - p.at);
      if (n) std::memcpy(stream + written, p.data + p.at, n);
      written += n;
      p.at += n;
      if (p.at == p.size) {
        queue_.pop_front();
        done_(user_);
      }
    }
    if (written < length) std::memset(stream + written, silence_, length - written);
  }

  SDL_AudioDeviceID device_ = 0;
  DoneCallback done_ = nullptr;
  void* user_ = nullptr;
  uint8_t silence_ = 0;
  std::deque<Pending> queue_;
};

class SdlWaveOutput final : public WaveOutput {
 public:
  std::unique_ptr<WaveOut> CreateWaveOut() override { return std::make_unique<SdlWaveOut>(); }
  std::unique_ptr<PeriodicTimer> CreateTimer() override { return std::make_unique<posix::ThreadTimer>(); }
};

}  // namespace

WaveOutput& WaveOutputInstance() {
  static SdlWaveOutput output;
  return output;
}

}  // namespace platform::sdl
