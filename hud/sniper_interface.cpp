// The sniper scope overlay; see sniper_interface.h.
#include "hud/sniper_interface.h"

#include "view/camera_tables.h"

#include <cmath>
#include <numbers>

namespace {

constexpr const char* kSniperDirectory = "Datas/Menus/Interface/Sniper/";
// Both constructors below add this bit to the flags they are given, so a caller's 2 becomes
// 0x2002.
constexpr uint32_t kLineFlags = 0x2000;
constexpr uint32_t kCadreFlags = 0x2012;
constexpr uint32_t kCircleFlags = 0x2002;
constexpr float kOpenSeconds = 2.5f;
const Vec4 kFrameLineColour{0.45f, 0.6f, 0.42f, 0.8f};
const Vec4 kCrossColour{0.15f, 0.4f, 0.3f, 0.6f};
const Vec4 kTickColour{0.45f, 0.6f, 0.42f, 0.3f};

}  // namespace

LineElem::LineElem(float ax, float ay, float bx, float by, const Vec4& colour, uint32_t flags)
    : Bitmap2D("", kSniperDirectory, "Ligne.tga", flags | kLineFlags),
      x1(ax), y1(ay), x2(bx), y2(by), lineColour(colour) {
  // At full size the end points are simply fractions of the parent's rectangle.
  SetSize(1.0f, 1.0f);
}

void LineElem::Draw() {
  DrawChildren1();
  const float left = GetAbsLeft(), top = GetAbsTop(), w = GetAbsWidth(), h = GetAbsHeight();
  const float p1x = left + w * x1, p1y = top + h * y1, p2x = left + w * x2, p2y = top + h * y2;
  const float dx = p2x - p1x, dy = p2y - p1y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // The inherited alpha multiplies the line's own, so fading a parent fades its lines too.
  const float a = lineColour.w * GetAbsAlpha();
  // A line without length has no direction: it draws nothing.
  if (length > 0.0f && a > kHudVisibleAlpha && quad.material) {
    // The band is widened across its direction: a level line only up and down, an upright one only
    // sideways. At 600 pixels high a level line gets 2 pixels on each side. The absolute values
    // keep the offsets positive whichever end comes first, as for the right arm, which runs from 1
    // to 0.625.
    const float ox = std::fabs(dy / length) * thickness / 2, oy = std::fabs(dx / length) * thickness / 2;
    quad.vertices[0].projected = Vec4{p1x - ox, p1y - oy, 0, 0};
    quad.vertices[1].projected = Vec4{p2x - ox, p2y - oy, 0, 0};
    quad.vertices[2].projected = Vec4{p2x + ox, p2y + oy, 0, 0};
    quad.vertices[3].projected = Vec4{p1x + ox, p1y + oy, 0, 0};
    quad.colour = Vec4{lineColour.x, lineColour.y, lineColour.z, a};
    quad.DrawScreenQuad();
  }
  DrawChildren2();
}

SniperCercle::SniperCercle(const std::string& file, uint32_t flags)
    : Bitmap2D("", kSniperDirectory, file, flags | kLineFlags) {}

void SniperCercle::Draw() {
  DrawChildren1();
  // The width serves as the distance from centre to corner, so the picture's side is about 1.41
  // times as long; the element's height is not read. At 800 x 600 a width of 0.32 gives 256 pixels
  // both ways.
  const float r = GetAbsWidth(), ry = r * 1.3333334f;
  const float cx = GetAbsCentreX(), cy = GetAbsCentreY();
  constexpr float q = std::numbers::pi_v<float> / 4;
  // The corners lie a quarter turn apart. With y growing downwards, angle 0 puts them at bottom
  // left, bottom right, top right and top left.
  const float at[4] = {angle + 3 * q, angle + q, angle - q, angle - 3 * q};
  for (int i = 0; i < 4; ++i)
    quad.vertices[i].projected = Vec4{cx + std::cos(at[i]) * r, cy + std::sin(at[i]) * ry, 0.0f, 0.0f};
  quad.colour.w = GetAbsAlpha();
  if (quad.colour.w > kHudVisibleAlpha && quad.material) quad.DrawScreenQuad();
  DrawChildren2();
}

SniperCadre::SniperCadre() : Element2D("Cadre") {
  // Each row is one arm as x1, y1, x2, y2, from the middle of an edge inwards. The arms stop at
  // 0.375 and 0.625, leaving the middle quarter open.
  const float ends[4][4] = {{0, 0.5f, 0.375f, 0.5f}, {1, 0.5f, 0.625f, 0.5f}, {0.5f, 0, 0.5f, 0.375f},
                            {0.5f, 1, 0.5f, 0.625f}};
  for (int i = 0; i < 4; ++i) {
    lines[i] = new LineElem(ends[i][0], ends[i][1], ends[i][2], ends[i][3], kFrameLineColour, 0x8000);
    AddChild2(lines[i]);
  }
  struct Piece {
    const char* file;
    int place;
  };
  const Piece pieces[] = {{"LeftCadre.tga", 0}, {"RightCadre.tga", 1}, {"UpCadre.tga", 2}, {"DownCadre.tga", 3}};
  for (const Piece& p : pieces) {
    auto* b = new Bitmap2D("", kSniperDirectory, p.file, kCadreFlags);
    const float w = b->GetLocalWidth(), h = b->GetLocalHeight();
    // Each piece touches its own edge of the frame and stops at a middle line. The left one hangs
    // below it: a height of 0.1 puts the centre at 0.55 and the top at 0.5. The right one stands
    // above it, the upper one lies to its left and the lower one to its right.
    switch (p.place) {
      case 0: b->SetPos(w / 2, (h + 1) / 2); break;
      case 1: b->SetPos(1 - w / 2, 0.5f - h / 2); break;
      case 2: b->SetPos(0.5f - w / 2, h / 2); break;
      default: b->SetPos((w + 1) / 2, 1 - h / 2); break;
    }
    AddChild2(b);
  }
}

SniperCible::SniperCible() : Element2D("Cible") {
  lines[0] = new LineElem(0, 0.5f, 1, 0.5f, kCrossColour, 2);
  AddChild2(lines[0]);
  lines[1] = new LineElem(0.5f, 0, 0.5f, 1, kCrossColour, 2);
  AddChild2(lines[1]);
  // Nine ticks, both ends included, an eighth apart across the level line; the next loop does the
  // same for the upright one. They are reachable only as children, not through `lines`.
  for (int i = 0; i <= 8; ++i) AddChild2(new LineElem(i * 0.125f, 0.47f, i * 0.125f, 0.53f, kTickColour, 2));
  for (int i = 0; i <= 8; ++i) AddChild2(new LineElem(0.53f, i * 0.125f, 0.47f, i * 0.125f, kTickColour, 2));
}

SniperInterface::SniperInterface(std::string interfaceName) : PassiveHudInterface(std::move(interfaceName)) {
  background = std::make_unique<Bitmap2D>("Background", kSniperDirectory, "LigneScreen.tga", 0xA008);
  background->SetSize(1.0f, 1.0f);
  background->quad.colour = Vec4{0.45f, 0.6f, 0.42f, 1.0f};
  background->moves[kMoveAlpha].Start(1.0f, 0.45f, kOpenSeconds);
  frame = std::make_unique<SniperCadre>();
  frame->SetSize(1.0f, 1.0f);
  // The present scale is read as the move's target, so Start must come before SetScaleY(0), or the
  // frame would open to nothing. The target cross below depends on the same order.
  frame->moves[kMoveScaleY].Start(0.0f, frame->scaleY, 1.25f);
  frame->SetScaleY(0.0f);
  target = std::make_unique<SniperCible>();
  // Square on a 4:3 screen: 120 x 120 pixels at 800 x 600.
  target->SetSize(0.15f, 0.2f);
  target->SetPos(0.5f, 0.5f);
  target->moves[kMoveScaleX].Start(0.0f, target->scaleX, kOpenSeconds);
  target->SetScaleX(0.0f);
  outer = std::make_unique<SniperCercle>("BCercle.tga", kCircleFlags);
  outer->SetSize(0.32f, 0.42666667f);
  outer->SetPos(0.5f, 0.5f);
  outer->moves[kMoveAlpha].Start(0.0f, 0.5f, kOpenSeconds);
  outer->SetAlpha(0.0f);
  inner = std::make_unique<SniperCercle>("BCercle.tga", kCircleFlags);
  inner->SetSize(0.125f, 0.16666667f);
  inner->SetPos(0.5f, 0.5f);
  inner->moves[kMoveAlpha].Start(0.0f, 0.25f, kOpenSeconds);
  inner->SetAlpha(0.0f);
}

void SniperInterface::Update(float dt) {
  // Under another camera the time and the opening moves stand still as well. They resume where
  // they stopped and are not started again.
  if (MainCameraIndex != kScopeCamera) return;
  t += dt;
  // One subtraction is enough as long as a step is not longer than the wrap time.
  if (t > kTimeWrap) t -= kTimeWrap;
  background->uvOffsetV = t;
  background->Update(dt);
  // The drawing order is the stacking order: the background lies under the frame, the cross and
  // the circles.
  background->Draw();
  frame->Update(dt);
  frame->Draw();
  target->Update(dt);
  target->Draw();
  outer->Update(dt);
  outer->Draw();
  // Set after drawing, so each picture shows the angle of the update before. The outer circle
  // needs about 12.6 seconds for a turn, the inner one about 9.7 the other way.
  outer->angle = t * 0.5f;
  inner->Update(dt);
  inner->Draw();
  inner->angle = t * -0.65f;
}
