// A movie frame on its way from the player's thread to the screen. The
// player's frame callback runs on its audio or timer thread, where nothing
// of the display may be touched: it copies the decoded picture out of the
// movie surface (plain memory) into a triple buffer and publishes it with
// an atomic sequence number. The movie loop on the main thread takes the
// newest frame when the number has moved, stretches it onto the back
// buffer and flips, so each new frame is presented once.
//
// A run driven by an input script counts presented frames, so there every
// frame the player shows is kept, in order, and presented: the count is
// the movie's own, however the player's threads and the main thread were
// paced on the machine.
#pragma once

#include "platform/display_formats.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
class MemorySurface;
class Surface;
}  // namespace platform

// The picture fitted to the screen with its aspect kept: the smaller of
// the two scales (single precision), truncated sizes, centred by integer
// halves.
platform::Rect MovieFitRect(int screenWidth, int screenHeight, int frameWidth, int frameHeight);

class MovieFrameExchange {
 public:
  // Three slots of `bytes` each; nothing published.
  void Reset(size_t bytes);
  // Player thread: the slot to fill, then Publish makes it the newest.
  uint8_t* WriteSlot() { return slots_[write_].data(); }
  void Publish();
  // Main thread: the newest frame when one was published since the last
  // take, else null.
  const uint8_t* TakeNewest();
  uint64_t Published() const { return published_.load(std::memory_order_acquire); }
  size_t SlotBytes() const { return slots_[0].size(); }

 private:
  static constexpr uint32_t kFresh = 4;
  std::vector<uint8_t> slots_[3];
  int write_ = 0;  // the player's
  int read_ = 1;   // the main thread's
  std::atomic<uint32_t> middle_{2};  // slot index | kFresh
  std::atomic<uint64_t> published_{0};
};

// What the movie task keeps of one movie's pictures: the surface the player
// decodes into, the exchange, and the main thread's copy of the frame it
// presents.
struct MovieSurfaces {
  MovieSurfaces();
  ~MovieSurfaces();
  std::unique_ptr<platform::MemorySurface> movie;    // the player's (its thread only)
  std::unique_ptr<platform::MemorySurface> present;  // the main thread's
  MovieFrameExchange exchange;
  platform::Rect source, destination;
  int presented = 0;

  // Both surfaces of the frame's size in `format`.
  void Create(uint32_t width, uint32_t height, const platform::DevicePixelFormat& format);
  // Every frame shown is kept and presented in order (before the player
  // starts). The player's thread waits while kMaxKeptFrames wait to be
  // presented, until ReleaseWaits.
  void KeepEveryFrame() { keepEvery_ = true; }
  // Before the player stops: a frame callback no longer waits.
  void ReleaseWaits();
  // The player's frame callback (user value: the MovieSurfaces).
  static void FrameCallback(void* user);
  // Main thread: presents on `backBuffer` the newest frame published since
  // the last call, or with every frame kept the oldest not yet presented;
  // true when it did (the caller flips).
  bool PresentNext(platform::Surface* backBuffer);
  // The kept frames not yet presented.
  size_t KeptFrames();

  static constexpr size_t kMaxKeptFrames = 64;

 private:
  bool keepEvery_ = false;
  std::mutex keptLock_;
  std::condition_variable keptTaken_;
  std::deque<std::vector<uint8_t>> kept_;
  bool released_ = false;
};
