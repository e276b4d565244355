// The crosshair; see cursor_interface.h.
#include "hud/cursor_interface.h"

#include "math/vec.h"
#include "shell/screen_size.h"
#include "view/projection/view_projection.h"
#include "view/view_services.h"

// Draws a picture that is visible only in a frame where PlaceOnAimPoint ran before Update. Placing
// sets alpha to 1 or 0; Update draws the picture and then drops alpha back to 0, so a skipped
// placement hides it.
CursorInterface* CursorInterfaceInstance = nullptr;

namespace {

constexpr uint32_t kCrosshairFlags = 0xA010;

}  // namespace

CursorInterface::CursorInterface(std::string interfaceName)
    : InertHudInterface(std::move(interfaceName)),
      crosshair(std::make_unique<Bitmap2D>("Vise.tga", kHudInterfaceDirectory, "Vise.tga", kCrosshairFlags)) {
  crosshair->SetAlpha(0.0f);
}

void CursorInterface::Update(float dt) {
  StepTimers(dt);
  if (!crosshair || !enabled) return;
  crosshair->Update(dt);
  crosshair->Draw();
  crosshair->SetAlpha(0.0f);
}

void CursorInterface::PlaceOnAimPoint(const Vec3& world) {
  CursorInterface* cursor = CursorInterfaceInstance;
  ViewProjection* view = CurrentViewProjection;
  if (!cursor || !cursor->crosshair || !view) return;
  Vec3 p;
  view->WorldToView(&p, world);
  Bitmap2D& c = *cursor->crosshair;
  // The negated comparison also hides the picture for a NaN depth.
  if (!(view->nearDistance < p.z)) {
    c.SetAlpha(0.0f);
    return;
  }
  c.SetAlpha(1.0f);
  // Dividing by the screen size turns pixels into screen fractions: pixel 400 of 800 gives 0.5.
  c.SetPos((p.x / p.z * view->scaleX + view->centreX) / float(ScreenWidth),
           (p.y / p.z * view->scaleY + view->centreY) / float(ScreenHeight));
}
