// The movie frame exchange and its presentation; see movie_frames.h.
#include "media/game/movie_frames.h"

#include "platform/memory_surface.h"

#include <algorithm>
#include <cstring>

// Carries decoded movie pictures from the player's thread to the main thread and onto the back
// buffer. FrameCallback copies each picture out of the movie surface, either into the three-slot
// exchange, where a newer picture replaces one not yet taken, or into a bounded queue that keeps
// them in order. PresentNext takes from whichever is in use, copies into its own surface and
// stretches that into the destination rectangle. Create must come before both, since it sizes the
// slots.
platform::Rect MovieFitRect(int screenWidth, int screenHeight, int frameWidth, int frameHeight) {
  const float sx = float(screenWidth) / float(frameWidth);
  const float sy = float(screenHeight) / float(frameHeight);
  // A 640 x 272 frame on 800 x 600 has scales 1.25 and about 2.2; 1.25 gives 800 x 340 with top at
  // 130.
  const float s = std::min(sx, sy);
  const int width = int(float(frameWidth) * s);
  const int height = int(float(frameHeight) * s);
  const int left = (screenWidth - width) / 2;
  const int top = (screenHeight - height) / 2;
  return platform::Rect{left, top, left + width, top + height};
}

void MovieFrameExchange::Reset(size_t bytes) {
  for (auto& slot : slots_) slot.assign(bytes, 0);
  write_ = 0;
  read_ = 1;
  middle_.store(2, std::memory_order_release);
  published_.store(0, std::memory_order_release);
}

void MovieFrameExchange::Publish() {
  // The three slot indexes stay distinct because each side only swaps its own with the middle.
  // After Reset, the first Publish stores 0 | kFresh and the player writes slot 2 next.
  write_ = int(middle_.exchange(uint32_t(write_) | kFresh, std::memory_order_acq_rel) & 3u);
  published_.fetch_add(1, std::memory_order_acq_rel);
}

const uint8_t* MovieFrameExchange::TakeNewest() {
  if (!(middle_.load(std::memory_order_acquire) & kFresh)) return nullptr;
  // Storing the index without kFresh marks the middle as taken, so a second call returns null
  // until the next Publish.
  read_ = int(middle_.exchange(uint32_t(read_), std::memory_order_acq_rel) & 3u);
  return slots_[read_].data();
}

MovieSurfaces::MovieSurfaces() = default;
// Defined here because the unique_ptr members need the complete MemorySurface type, which the
// header only forward-declares.
MovieSurfaces::~MovieSurfaces() = default;

void MovieSurfaces::Create(uint32_t width, uint32_t height, const platform::DevicePixelFormat& format) {
  platform::SurfaceDesc desc;
  desc.width = width;
  desc.height = height;
  desc.format = format;
  desc.caps = platform::DDSCAPS_OFFSCREENPLAIN | platform::DDSCAPS_SYSTEMMEMORY;
  movie = std::make_unique<platform::MemorySurface>(desc);
  present = std::make_unique<platform::MemorySurface>(desc);
  exchange.Reset(size_t(movie->LevelPitch(0)) * height);
  source = platform::Rect{0, 0, int32_t(width), int32_t(height)};
  presented = 0;
}

void MovieSurfaces::ReleaseWaits() {
  {
    // Setting the flag under the lock keeps a callback about to wait from missing the wake-up.
    std::lock_guard<std::mutex> hold(keptLock_);
    released_ = true;
  }
  keptTaken_.notify_all();
}

void MovieSurfaces::FrameCallback(void* user) {
  auto* s = static_cast<MovieSurfaces*>(user);
  platform::LockedRect locked;
  if (s->movie->Lock(0, platform::LockAccess::ReadOnly, &locked) != platform::DD_OK) return;
  if (s->keepEvery_) {
    const auto* pixels = static_cast<const uint8_t*>(locked.pixels);
    std::vector<uint8_t> frame(pixels, pixels + s->exchange.SlotBytes());
    s->movie->Unlock(0);
    std::unique_lock<std::mutex> hold(s->keptLock_);
    // Once released, frames are still queued, even past kMaxKeptFrames.
    s->keptTaken_.wait(hold, [s] { return s->released_ || s->kept_.size() < kMaxKeptFrames; });
    s->kept_.push_back(std::move(frame));
    return;
  }
  std::memcpy(s->exchange.WriteSlot(), locked.pixels, s->exchange.SlotBytes());
  s->movie->Unlock(0);
  s->exchange.Publish();
}

size_t MovieSurfaces::KeptFrames() {
  std::lock_guard<std::mutex> hold(keptLock_);
  return kept_.size();
}

bool MovieSurfaces::PresentNext(platform::Surface* backBuffer) {
  std::vector<uint8_t> oldest;
  const uint8_t* frame = nullptr;
  if (keepEvery_) {
    {
      std::lock_guard<std::mutex> hold(keptLock_);
      if (!kept_.empty()) {
        // Moved out so the copy and blit run without holding the lock.
        oldest = std::move(kept_.front());
        kept_.pop_front();
      }
    }
    keptTaken_.notify_all();
    if (!oldest.empty()) frame = oldest.data();
  } else {
    frame = exchange.TakeNewest();
  }
  if (!frame || !backBuffer) return false;
  platform::LockedRect locked;
  if (present->Lock(0, platform::LockAccess::WriteOnly, &locked) != platform::DD_OK) return false;
  std::memcpy(locked.pixels, frame, exchange.SlotBytes());
  present->Unlock(0);
  if (backBuffer->Blit(&destination, present.get()) != platform::DD_OK) return false;
  ++presented;
  return true;
}
