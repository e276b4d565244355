/*
 * Draws a moving tube from a vertex grid that is computed afresh for each picture. Update sends a
 * direction through every grid point, works out a depth and an angle on the tube's wall, and
 * stores texture coordinates, pixel positions and brightness in grid_. DrawLayer reads that grid
 * once per layer, so Update has to run first, as Draw sees to. Only scroll_ feeds from one Update
 * into the next.
 */
#include "frontend/screen_grid_effect.h"

#include "frontend/menu_quad.h"
#include "frontend/menu_screen_quad.h"
#include "platform/device3d.h"
#include "shell/screen_size.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kScrollRate = 0.08f, kScrollWrap = 100.0f;
constexpr float kTubeRadiusSquared = 87025.0f;  // 295 squared
constexpr float kWallRadius = 365.0f, kRipple = 90.0f;
constexpr float kWallDepthScale = 1020.0f, kLayerDepthScale = 1275.0f;
constexpr float kLensPull = 0.05f * 0.8f;
constexpr float kNearestDepth = 400.0f;
constexpr float kBrightnessScale = 40800000.0f;  // 255 at depth 400
// The quads lie at the very front.
constexpr float kGridZ = 1e-5f, kGridRhw = 0.99999f;

}  // namespace

ScreenGridEffect::ScreenGridEffect(std::unique_ptr<MenuElement> wall, std::unique_ptr<MenuElement> layer)
    : wall_(std::move(wall)), layer_(std::move(layer)) {}

ScreenGridEffect::~ScreenGridEffect() = default;

void ScreenGridEffect::Update(double time, float frameTime) {
  scroll_ += kScrollRate * frameTime;
  // The wrap shifts wallV and layerU by 100 and layerV by 400, all whole numbers, so a repeating
  // texture shows no jump. One subtraction is enough while a frame adds less than 100.
  if (scroll_ > kScrollWrap) scroll_ -= kScrollWrap;
  const float t = float(time), s = scroll_;
  const float A = std::sin(0.49f * t), B = std::cos(0.28f * t), C = std::sin(0.294f * t);
  const float D = std::cos(0.679f * t), E = std::cos(0.7294f * t), F = std::cos(0.4879f * t);
  const float a = 0.01212f * t + 1.57f;
  const float ox = 10.0f * std::sin(0.1025f * t), oy = 10.0f * std::cos(0.137f * t);
  const float lens[3][2] = {{0.47f * E + 0.7f, 0.33f * F + 0.63f},
                            {0.3f * A + 0.4f, 0.3f * B + 0.6f},
                            {0.47f * C + 0.5f, 0.43f * (D + 1.0f)}};
  const float ca = std::cos(a), sa = std::sin(a);
  const float W = float(ScreenWidth) - 1.0f, H = float(ScreenHeight) - 1.0f;
  const float O = ox * ox + oy * oy;
  for (int j = 0; j < kRows; ++j)
    for (int i = 0; i < kColumns; ++i) {
      GridVertex& v = grid_[j * kColumns + i];
      const float sx = float(i) / 45.0f, sy = float(j) / 32.0f;
      const float dx = 2.0f * float(i) / 45.0f - 1.0f, q = 1.0f - float(j) / 16.0f;
      const float dy = q * ca + sa, dz = -q * sa + ca;
      // P is a divisor below. It stays above 0 because dx would be 0 only at column 22.5, which 46
      // columns never hit.
      const float P = dx * dx + dy * dy, Q = dx * ox + dy * oy;
      const float k = (std::sqrt(std::max(0.0f, Q * Q - 4.0f * P * (O - kTubeRadiusSquared))) - Q) / (2.0f * P);
      const float theta = std::atan2(k * dy + oy, k * dx + ox);
      // k, taken with a fixed radius of 295, first serves to find an angle. The radius at that
      // angle lies between 275 and 455, in four waves round the tube, and k2 is worked out from
      // it.
      const float R = kWallRadius + kRipple * std::cos(4.0f * theta + 0.3f * t);
      const float root = Q * Q - 4.0f * P * (O - R * R);
      const float k2 = root < 0.0f ? k : (std::sqrt(root) - Q) / (2.0f * P);
      const float hx = k2 * dx + ox, hy = k2 * dy + oy, z = k2 * dz;
      v.wallU = std::fabs(std::atan2(hy, hx)) / kPi;
      v.wallV = z / kWallDepthScale + s;
      float lu = std::fabs(std::atan2(hx, hy)) / (2.0f * kPi) + s;
      float lv = 4.0f * s + z / kLayerDepthScale;
      // Each of the three drifting points shifts the coordinates by a fixed 0.04 along the line
      // from it, whatever the distance; a vertex exactly on a point has no direction and is
      // skipped.
      for (const auto& c : lens) {
        const float px = sx - c[0], py = sy - c[1];
        const float len = std::sqrt(px * px + py * py);
        if (len > 0.0f) lu += kLensPull * px / len, lv += kLensPull * py / len;
      }
      v.layerU = lu, v.layerV = lv;
      // The factor is 0 at 0.3 of the width, 0.72 at the left edge and 1 from about 0.65 on.
      const float g = std::min(1.0f, 8.0f * (sx - 0.3f) * (sx - 0.3f));
      const float depth = std::fabs(z) < kNearestDepth ? kNearestDepth : z;
      const float b = std::fabs(kBrightnessScale / (depth * depth)) * g;
      for (float& f : v.brightness) f = b;
      v.x = sx * W, v.y = sy * H;
    }
}

void ScreenGridEffect::DrawLayer(bool layer) {
  const MenuElement* picture = layer ? layer_.get() : wall_.get();
  MenuQuadStates states;
  states.z = kGridZ, states.rhw = kGridRhw;
  if (layer) {
    states.sourceBlend = platform::BLEND_SRCALPHA;
    states.destinationBlend = platform::BLEND_ONE;
    states.alpha = MenuAlpha::Vertex;
  } else {
    states.setBlend = false;
  }
  const Material* m = picture ? &picture->material : nullptr;
  BindMenuQuads(m, states);
  const int order[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int j = 0; j + 1 < kRows; ++j)
    for (int i = 0; i + 1 < kColumns; ++i) {
      MenuCorner c[4];
      for (int n = 0; n < 4; ++n) {
        const GridVertex& v = At(i + order[n][0], j + order[n][1]);
        const uint32_t b = uint32_t(std::min(v.brightness[n], 255.0f));
        c[n].x = v.x, c[n].y = v.y;
        c[n].u = layer ? v.layerU : v.wallU;
        c[n].v = layer ? v.layerV : v.wallV;
        // The second layer is added by source alpha, so its alpha stays 255 and the brightness
        // sits in the colour alone.
        c[n].colour = layer ? (0xFF000000u | b << 16 | b << 8 | b) : (b << 24 | b << 16 | b << 8 | b);
      }
      AddMenuQuad(states, c);
    }
  FlushMenuQuads(m);
}

void ScreenGridEffect::Draw(double t, float frameTime) {
  Update(t, frameTime);
  DrawLayer(false);
  DrawLayer(true);
}
