// The text system's step of every rendered frame: the pause latch, the
// ticker's slow-motion speed, the gradient band and each slot by its state.
#include "hud/text_manager.h"

#include "shell/debug_stream.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"

#include <cmath>

namespace {

struct SlowMotionStep {
  float speedFactor;
  float bandSpeed;
};
constexpr SlowMotionStep kSlowMotionSteps[] = {{1.0f, 7.0f}, {0.5f, 3.5f}, {0.2f, 1.4f}, {0.1f, 0.7f}, {0.02f, 0.14f}};
static_assert(std::size(kSlowMotionSteps) == 5);
constexpr float kBandFrameRate = 30.0f;
constexpr float kPauseTextSeconds = 1.0f;

bool IsBoxState(uint8_t state) {
  return state == kSlotAppearing || state == kSlotAppearingPlain || state == kSlotHeld || state == kSlotLeaving;
}

// Where a subtitle box's rows are drawn, once, at its first frame: the
// end-to-end runs read it.
void NotePlacement(int index, TextSlot& s) {
  int left, top, right, bottom;
  s.box.PlacedRowsExtent(&left, &top, &right, &bottom);
  DebugStream << "Text " << s.id << " drawn in slot " << index << ": " << s.box.lineCount << " line(s) from (" << left
              << ", " << top << ") to (" << right << ", " << bottom << ") of " << ScreenWidth << " x " << ScreenHeight
              << '\n';
  s.placementNoted = 1;
}

}  // namespace

void TextManager::DrawAll() {
  // 1: the pause latch; unpausing sends the pause text away.
  if (!pausedLatch && GamePaused) {
    pausedLatch = 1;
  } else if (pausedLatch && !GamePaused) {
    pausedLatch = 0;
    for (TextSlot& s : slots_)
      if (s.id == kPauseText && s.state != kSlotFree) s.state = kSlotLeaving;
  }
  const bool paused = pausedLatch != 0;

  // 2: ticker speeds follow the slow-motion level.
  bool ticker = false;
  for (TextSlot& s : slots_) {
    if (s.state != kSlotTicker && s.state != kSlotTickerLeaving) continue;
    ticker = true;
    if (SlowMotionLevel != lastSlowMotionLevel && SlowMotionLevel >= 0 &&
        SlowMotionLevel < int(std::size(kSlowMotionSteps))) {
      lastSlowMotionLevel = SlowMotionLevel;
      const SlowMotionStep& step = kSlowMotionSteps[SlowMotionLevel];
      for (TextSlot& t : slots_)
        if (t.state == kSlotTicker || t.state == kSlotTickerLeaving) t.speed = t.baseSpeed * step.speedFactor;
      bandSpeed = step.bandSpeed;
    }
  }

  // 3: the band behind the ticker, through slot 0's box.
  TextBox& bandBox = slots_[0].box;
  const int savedShadow = bandBox.drawnWithoutShadow;
  bandBox.drawnWithoutShadow = 1;
  const float grow = bandSpeed * float(LapTime) * kBandFrameRate;
  if (ticker) {
    if (bandState == 0 || bandLevel < 100.0f) {
      if (!paused) bandLevel += grow;
      if (bandLevel >= 100.0f) {
        bandLevel = 100.0f;
        bandState = 1;
        bandBox.DrawBandFull(&gradientMaterial_);
      } else {
        bandState = 0;
        bandBox.DrawBand(int8_t(bandLevel), &gradientMaterial_);
      }
    } else {
      bandBox.DrawBandFull(&gradientMaterial_);
    }
  } else if (bandState == 1) {
    if (!paused) bandLevel -= grow;
    if (bandLevel > 0.0f) {
      bandBox.DrawBand(int8_t(bandLevel), &gradientMaterial_);
    } else {
      bandState = 0;
    }
  }
  bandBox.drawnWithoutShadow = savedShadow;

  // 4: the frame's time (only the tickers move by it; the clock is read
  // only while one runs).
  if (ticker) {
    const double now = Now();
    frameTime_ = now - previousTime_;
    previousTime_ = now;
  }

  // 5: every slot by its state.
  for (int index = 0; index < kSlotCount; ++index) {
    TextSlot& s = slots_[index];
    if (s.box.pieceCount == 0) continue;
    const bool pauseText = s.id == kPauseText;
    switch (s.state) {
      case kSlotAppearing:
        if (paused) {
          if (pauseText) s.box.DrawStatic();
        } else if (s.box.Animate(s.appearMask) == kAnimateDone) {
          s.state = kSlotHeld;
          s.box.DrawStatic();
        }
        break;
      case kSlotAppearingPlain:
        if (paused && !pauseText) break;
        s.box.DrawStatic();
        s.state = kSlotHeld;
        break;
      case kSlotHeld:
        if (pauseText) s.duration = kPauseTextSeconds;
        if (s.elapsed >= s.duration) {
          s.state = kSlotLeaving;
        } else if (!paused) {
          s.elapsed += float(LapTime);
        }
        if (!paused || pauseText) s.box.DrawStatic();
        break;
      case kSlotTicker:
        if (s.box.Scroll(int(frameTime_ * s.speed)) == 0) FreeSlot(s);
        break;
      case kSlotTickerLeaving:
        if (s.box.ScrollFade(int(frameTime_ * s.speed)) == 0) FreeSlot(s);
        break;
      case kSlotLeaving:
        if (paused) break;
        if (s.box.Animate(s.leaveMask) == kAnimateMoving || pauseText) FreeSlot(s);
        break;
      default: break;
    }
    if (!s.placementNoted && s.box.placed && IsBoxState(s.state)) NotePlacement(index, s);
  }
}
