// The screen fade; see fade_interface.h.
#include "hud/fade_interface.h"

namespace {

constexpr uint32_t kOverlayFlags = 0xA000;
// Slightly larger than the screen so no edge shows.
constexpr float kOverlaySize = 1.01f;

}  // namespace

void FadeInterface::Update(float dt) {
  StepTimers(dt);
  if (!overlay) return;
  overlay->Update(dt);
  overlay->Draw();
}

void FadeInterface::StartFade(int toClear, float duration) {
  if (!overlay) {
    overlay = std::make_unique<Bitmap2D>("", "", "", kOverlayFlags);
    overlay->quad.colour = Vec4{0.0f, 0.0f, 0.0f, 1.0f};
  }
  overlay->SetSize(kOverlaySize, kOverlaySize);
  overlay->SetPos(0.5f, 0.5f);
  if (toClear == kFadeToBlack)
    overlay->moves[kMoveAlpha].Start(0.0f, 1.0f, duration);
  else
    overlay->moves[kMoveAlpha].Start(1.0f, 0.0f, duration);
}
