/*
 * Turns the mouse state into screen fractions and draws the menu cursor from them. Each Draw ages
 * the ribbon and adds a point at the stored position, then reads the mouse, draws the picture
 * there and runs the star's flash. The ribbon is a ring of reused points walked by trailIndex,
 * with a key curve laid through them and sampled for its edges. The menu pictures must be loaded
 * before a MenuPointer is constructed, because the constructor takes the cursor size and the
 * star's material from them.
 */
#include "frontend/menu_pointer.h"

#include "frontend/menu_resources.h"
#include "frontend/menu_screen_quad.h"
#include "math/key_curve.h"
#include "platform/device3d.h"
#include "platform/random.h"
#include "shell/clock.h"
#include "shell/frame_state.h"
#include "shell/input/input_dispatch.h"
#include "shell/screen_size.h"

#include <algorithm>
#include <cmath>

namespace {

// Widths and offsets are fractions of the screen, so 0.01875 is 15 pixels on an 800-pixel width;
// the life is in seconds.
constexpr float kTrailWidth = 0.01875f;
constexpr float kTrailLife = 0.5f;
constexpr int kWheelThreshold = 15;
constexpr uint32_t kLeftButtonBit = 0x1, kRightButtonBit = 0x2;
constexpr float kSparkleOffset = 0.00625f;
// The ribbon's edge colours (RGB), before and after each step.
constexpr uint32_t kEdge1Previous = 0x6480D0, kEdge1Current = 0x646CD0;
constexpr uint32_t kEdge2Current = 0x64801C, kEdge2Previous = 0x646C1C;

// The packed alpha fills the top byte, so rgb must leave it clear: 0x6480D0 with alpha 128 gives
// 0x806480D0.
uint32_t WithAlpha(uint32_t rgb, int a) { return PackMenuComponent(a) << 24 | rgb; }

}  // namespace

void TrailPoint::Start(float px, float py, float dx, float dy, float w, float life) {
  normalX = -dx, normalY = dy;
  x = px, y = py;
  lifeLeft = life;
  alpha = 1.0f, alphaRate = 1.0f / life;
  width = w, widthRate = w / life;
}

void TrailPoint::Step() {
  const float lap = float(LapTime);
  lifeLeft -= lap;
  alpha = std::max(0.0f, alpha - lap * alphaRate);
  width = std::max(0.0f, width - lap * widthRate);
}

void TrailPoint::GetEdges(float* e1x, float* e1y, float* e2x, float* e2y) const {
  *e1x = x + normalX * width / 2, *e1y = y + normalY * width / 2;
  *e2x = x - normalX * width / 2, *e2y = y - normalY * width / 2;
}

MenuPointer::MenuPointer() {
  if (const MenuElement* mouse = FindMenuPicture("Mmouse")) width = mouse->GetWidth(), height = mouse->GetHeight();
  for (TrailPoint*& p : trail) p = new TrailPoint;
  // The sparkle is owned here, but it only borrows the picture's material and texture, so the
  // picture has to outlive its use.
  sparkle = new MenuQuad;
  if (MenuElement* star = FindMenuPicture("MEclat")) sparkle->BindTexture(&star->material, &star->texture);
}

MenuPointer::~MenuPointer() {
  for (TrailPoint* p : trail) delete p;
  delete sparkle;
}

void MenuPointer::UpdateFromMouse() {
  // Dividing by the size less one maps the last pixel to exactly 1: 799 / 799 on an 800-pixel
  // screen.
  x = float(MouseX) / float(ScreenWidth - 1);
  y = float(MouseY) / float(ScreenHeight - 1);
  const int dx = MouseDeltaX, dy = MouseDeltaY;
  if (dx != 0 || dy != 0) {
    // The length is taken whole, so a diagonal step of one stays (1, 1).
    const int length = int(std::sqrt(double(dx) * dx + double(dy) * dy));
    // A movement of (3, 4) has length 5 and gives (0.6, 0.8). The length cannot be zero here,
    // since at least one delta is a nonzero integer.
    directionX = float(dx) / float(length), directionY = float(dy) / float(length);
  } else {
    directionX = directionY = 0.0f;
  }
}

void MenuPointer::GetPosition(float* px, float* py) const { *px = x, *py = y; }

void MenuPointer::SetPosition(float px, float py) {
  x = px, y = py;
  // Writing the mouse globals keeps the next UpdateFromMouse from pulling the cursor back. The
  // product is cut to a whole pixel: 0.5 of 799 is stored as 399.
  MouseX = int(float(ScreenWidth - 1) * px);
  MouseY = int(float(ScreenHeight - 1) * py);
}

int MenuPointer::LeftButton() const { return (MouseButtonState & kLeftButtonBit) ? 1 : 0; }
int MenuPointer::RightButton() const { return (MouseButtonState & kRightButtonBit) ? 1 : 0; }
int MenuPointer::WheelForward() const { return MouseWheelDelta > kWheelThreshold ? 1 : 0; }
int MenuPointer::WheelBack() const { return MouseWheelDelta < -kWheelThreshold ? 1 : 0; }

void MenuPointer::DrawTrail() {
  for (TrailPoint* p : trail) p->Step();
  ++trailIndex;
  // After the increment this slot holds the oldest point, which is restarted as the newest, so
  // nothing is allocated while drawing.
  trail[trailIndex % kTrailCount]->Start(x + width / 4, y + height / 4, directionX, directionY, kTrailWidth,
                                         kTrailLife);
  KeyCurve curve(5);
  for (int i = 0; i < kTrailCount; ++i) {
    // Reading starts one slot past the newest point, so key 0 is the oldest and key 1 the newest.
    // With trailIndex 20 the slots run 1, 2 and so on to 19, then 0.
    const TrailPoint& p = *trail[(trailIndex + 1 + i) % kTrailCount];
    float v[5];
    p.GetEdges(&v[0], &v[1], &v[2], &v[3]);
    v[4] = p.alpha;
    KeyCurveAddKey(&curve, v, float(i) / float(kTrailCount - 1));
  }
  KeyCurveBuild(&curve);
  KeyCurveRewind(&curve);
  MenuElement* band = FindMenuPicture("bando");
  // The points have already been aged and renewed by now, so a missing picture hides the ribbon
  // without stopping its motion.
  if (!band) return;
  const float sw = float(ScreenWidth - 1), sh = float(ScreenHeight - 1);
  float previous[5], current[5];
  KeyCurveEvaluate(&curve, previous);
  MenuQuadStates states;
  states.sourceBlend = platform::BLEND_SRCALPHA;
  states.destinationBlend = platform::BLEND_ONE;
  BindMenuQuads(&band->material, states);
  for (int i = 0; i < kRibbonSteps; ++i) {
    KeyCurveAdvance(&curve, 1.0f / float(kRibbonSteps));
    KeyCurveEvaluate(&curve, current);
    const int ap = int(previous[4] * 255.0f), ac = int(current[4] * 255.0f);
    // A step that is transparent at both ends adds no quad. The copy of current to previous still
    // runs, so the next quad starts at the right edge.
    if (ap > 0 || ac > 0) {
      // Over 150 steps u runs from 0 to 2, spanning the band picture's width twice along the
      // ribbon.
      const float u0 = float(i) / 75.0f, u1 = float(i + 1) / 75.0f;
      const MenuCorner corners[4] = {
          {previous[0] * sw, previous[1] * sh, WithAlpha(kEdge1Previous, ap), u0, 0},
          {current[0] * sw, current[1] * sh, WithAlpha(kEdge1Current, ac), u1, 0},
          {current[2] * sw, current[3] * sh, WithAlpha(kEdge2Current, ac), u1, 1},
          {previous[2] * sw, previous[3] * sh, WithAlpha(kEdge2Previous, ap), u0, 1}};
      AddMenuQuad(states, corners);  // the flush below draws the whole ribbon
    }
    std::copy(current, current + 5, previous);
  }
  FlushMenuQuads(&band->material);
}

void MenuPointer::Draw() {
  DrawTrail();
  UpdateFromMouse();
  if (MenuElement* mouse = FindMenuPicture("Mmouse")) {
    const float sw = float(ScreenWidth - 1), sh = float(ScreenHeight - 1);
    constexpr uint32_t white = 0xFFFFFFFF;
    const MenuCorner corners[4] = {{x * sw, y * sh, white, 0, 0},
                                   {(x + width) * sw, y * sh, white, 1, 0},
                                   {(x + width) * sw, (y + height) * sh, white, 1, 1},
                                   {x * sw, (y + height) * sh, white, 0, 1}};
    MenuQuadStates states;
    states.setBlend = false;
    DrawMenuScreenQuad(&mouse->material, states, corners);
  }
  const double now = GameTimeNow();
  // The rotation timer marks a running flash. It lasts 1.5 s: the fade in takes 0.75 s, and when
  // that timer has run out the star is sent back to zero fade and scale for the rest.
  if (sparkle->angleTimeLeft > 0.0f) {
    if (sparkle->fadeTimeLeft <= 0.0f) {
      sparkle->FadeTo(0.0f, 0.75f);
      sparkle->ScaleTo(0.0f, 0.0f, 0.75f);
    }
    sparkle->x = x + kSparkleOffset, sparkle->y = y + kSparkleOffset;
    sparkle->Draw(DrawAdditive, 1, 1, 1);
  } else {
    // Returning here leaves sparkleClock alone, so the wait can build up. Past 1.0 there is an
    // even chance of a flash; a failed draw also resets the clock and starts a new wait.
    if (std::fabs(now - sparkleClock) <= 1.0) return;
    if (float(platform::Rand()) / 32767.0f * 100.0f < 50.0f) {
      // The start values must be set before the timed calls, which compute their rates from the
      // current values.
      sparkle->fade = 0.0f;
      sparkle->scaleX = sparkle->scaleY = 0.2f;
      sparkle->ScaleTo(1.0f, 1.0f, 0.5f);
      sparkle->FadeTo(1.0f, 0.75f);
      sparkle->angle = 0.0f;
      sparkle->RotateTo(3.0f, 1.5f);
    }
  }
  sparkleClock = now;
}
