// Wave output and periodic timers: what the movie player needs of the sound
// card (a PCM stream fed buffer by buffer, each reported done once played)
// and of the system's multimedia timers (a tick every so many milliseconds).
// Results use the Windows multimedia codes.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

namespace wave {
constexpr int32_t kOk = 0;              // MMSYSERR_NOERROR
constexpr int32_t kError = 1;           // MMSYSERR_ERROR
constexpr int32_t kBadDevice = 2;       // MMSYSERR_BADDEVICEID
constexpr int32_t kAllocated = 4;       // MMSYSERR_ALLOCATED
constexpr int32_t kInvalidHandle = 5;   // MMSYSERR_INVALHANDLE
constexpr int32_t kNoDriver = 6;        // MMSYSERR_NODRIVER
constexpr int32_t kNoMemory = 7;        // MMSYSERR_NOMEM
constexpr int32_t kInvalidParam = 11;   // MMSYSERR_INVALPARAM
constexpr int32_t kBadFormat = 32;      // WAVERR_BADFORMAT
}  // namespace wave

// Signed 16-bit (or unsigned 8-bit) PCM, interleaved.
struct WaveOutFormat {
  uint32_t rate = 22050;
  uint16_t channels = 1;
  uint16_t bits = 16;
};

// One output stream. Buffers play in the order written; each one is
// reported done exactly once, in that order, through the done callback,
// which runs on the device's own thread (or, for Reset, on the caller's)
// and must not call back into the WaveOut.
class WaveOut {
 public:
  using DoneCallback = void (*)(void* user);
  virtual ~WaveOut() = default;

  virtual int32_t Open(const WaveOutFormat& format, DoneCallback done, void* user) = 0;
  // Queues `size` bytes; the memory stays the caller's and must not change
  // until the buffer is reported done.
  virtual int32_t Write(const uint8_t* data, uint32_t size) = 0;
  // Stops the output and reports every queued buffer done before returning.
  virtual int32_t Reset() = 0;
  // Resets and releases the device.
  virtual int32_t Close() = 0;
};

// A periodic tick on a thread of its own, due at fixed times (start + n x
// period) so that late ticks do not push the later ones back.
class PeriodicTimer {
 public:
  using TickCallback = void (*)(void* user);
  virtual ~PeriodicTimer() = default;

  // Starts ticking every `periodMs` (a running timer is killed first);
  // false when no timer can be made.
  virtual bool Start(uint32_t periodMs, TickCallback tick, void* user) = 0;
  // Stops the timer; a tick that is running is waited for, and none runs
  // after the return (called from a tick, the timer ends after that tick).
  virtual void Kill() = 0;
};

class WaveOutput {
 public:
  virtual ~WaveOutput() = default;
  virtual std::unique_ptr<WaveOut> CreateWaveOut() = 0;
  virtual std::unique_ptr<PeriodicTimer> CreateTimer() = 0;
};

}  // namespace platform
