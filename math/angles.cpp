// Angle-unit conversions and the small numeric helpers of the character,
// AI, camera and weapon code.
#include "math/angles.h"

#include <cmath>
#include <numbers>

int32_t LastYaw = 0;
int32_t LastPitch = 0;

namespace {

// Numbers of the action table that the action predicates test.
constexpr int32_t A_STAT = 0;
constexpr int32_t A_STAT_1 = 78;
constexpr int32_t A_STAT_2 = 79;
constexpr int32_t A_STICK = 83;
constexpr int32_t A_STICK_4 = 87;
constexpr int32_t A_STICKUP = 134;

// acos of a ratio in angle units. Rounding can push a ratio a hair outside
// [-1, 1]; it is clamped so the result stays a number.
double AcosUnits(float ratio) {
  double r = ratio;
  if (std::isnan(r)) return 0.0;
  if (r > 1.0) r = 1.0;
  if (r < -1.0) r = -1.0;
  return std::acos(r) * (180.0 / std::numbers::pi) * kDegreesToAngleUnits;
}

int32_t TruncateMasked(double units) {
  return static_cast<int32_t>(units) & kAngleMask;
}

// Steps shared by GetYawPitch and GetYaw; returns h and the deltas.
float ComputeYaw(const Vec3& from, const Vec3& to, float* dy) {
  const float dx = from.x - to.x;
  *dy = from.y - to.y;
  const float dz = from.z - to.z;
  const float h = std::sqrt(dx * dx + dz * dz);
  if (h == 0.0f) {
    LastYaw = 0;
    return h;
  }
  const double theta = AcosUnits(dx / h);
  LastYaw = TruncateMasked(dz > 0.0f ? theta : kAngleHalfTurn - theta);
  return h;
}

}  // namespace

float FloatAbs(float x) { return std::fabs(x); }

float LerpClamped(float a, float b, float t) {
  if (!(t > 0.0f)) return a;
  if (t >= 1.0f) return b;
  return a + t * (b - a);
}

float LerpRatio(float a, float b, float num, float den) { return a + (b - a) * num / den; }

Vec3* Vec3LerpClamped(Vec3* result, const Vec3& a, const Vec3& b, float t) {
  return Vec3Set(result, LerpClamped(a.x, b.x, t), LerpClamped(a.y, b.y, t), LerpClamped(a.z, b.z, t));
}

float Distance2D(float x1, float y1, float x2, float y2) {
  const float dx = std::fabs(x2 - x1);
  const float dy = std::fabs(y2 - y1);
  return std::sqrt(dx * dx + dy * dy);
}

float DistanceWithDelta(const Vec3& a, const Vec3& b) {
  Vec3 d;
  Vec3Sub(&d, a, b);
  return std::sqrt(Vec3LengthSq(d));
}

int32_t GetYawPitch(const Vec3& from, const Vec3& to) {
  float dy;
  const float h = ComputeYaw(from, to, &dy);
  const float length = std::sqrt(h * h + dy * dy);
  LastPitch = length == 0.0f ? 0 : TruncateMasked(AcosUnits(dy / length));
  return LastPitch;
}

void GetYaw(const Vec3& from, const Vec3& to) {
  float dy;
  ComputeYaw(from, to, &dy);
}

int AngleTurnDirection(int32_t a, int32_t b) {
  if (a == b) return 0;
  if (a < b) return (b - a < kAngleHalfTurn) ? -1 : 1;
  return (a - b < kAngleHalfTurn) ? 1 : -1;
}

int32_t IsPersoStickingUp(int32_t slotAction) { return slotAction == A_STICKUP ? A_STICKUP : 0; }

int32_t GetPersoStickAction(int32_t currentAction) {
  return (currentAction >= A_STICK && currentAction <= A_STICK_4) ? currentAction : 0;
}

int32_t IsPersoStanding(int32_t slotAction) {
  return (slotAction == A_STAT || slotAction == A_STAT_1 || slotAction == A_STAT_2) ? 1 : 0;
}
