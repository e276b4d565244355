// The screen shake; see screen_shake.h.
#include "view/screen_shake.h"

#include "characters/action_table.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/random.h"
#include "shell/frame_state.h"

ScreenShakeRecord ScreenShake;
Vec3 ShakeOffset{};
Quaternion ShakeRotation{0.0f, 0.0f, 0.0f, 1.0f};

namespace {
// The camera frame's world placement while the shake displaces it.
Vec3 g_savedPosition{};
Quaternion g_savedOrientation{0.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

namespace {

// The single-precision 1/32767 the draws are scaled by.
constexpr float kRandScale = 0.00003051851f;
// The turn, in radians per world unit of amplitude.
constexpr float kRotationPerUnit = 0.004f;
// A shake at least this strong, rising or held, may knock the hero down on
// a 0.05-second tick, one time in ten.
constexpr float kKnockDownAmplitude = 4.0f;
constexpr float kKnockDownOdds = 10.0f;

// A phase of time 0 has reached its end at once: it gives its end value
// instead of the ratio 0/0.
float Envelope(float from, float to, float time, float length) {
  if (length == 0.0f) return to;
  return from + (to - from) * time / length;
}

float Draw(float a) {
  const float u = static_cast<float>(platform::Rand()) * kRandScale;
  return -a + u * (a - -a);
}

}  // namespace

void StartScreenShake(float attack, float hold, float decay, float amplitude) {
  ScreenShake.attackTime = attack;
  ScreenShake.holdTime = hold;
  ScreenShake.decayTime = decay;
  ScreenShake.amplitude = amplitude;
  ScreenShake.phaseTime = 0.0f;
  ScreenShake.phase = attack != 0.0f ? kShakeAttack : hold != 0.0f ? kShakeHold : kShakeDecay;
}

void UpdateScreenShake() {
  ScreenShakeRecord& s = ScreenShake;
  const float dt = static_cast<float>(LapTime);
  float a = 0.0f;
  auto advance = [&](float length, int32_t next) {
    s.phaseTime += dt;
    if (s.phaseTime >= length) {
      s.phase = next;
      s.phaseTime = 0.0f;
    }
  };
  switch (s.phase) {
    case kShakeAttack:
      a = Envelope(0.0f, s.amplitude, s.phaseTime, s.attackTime);
      advance(s.attackTime, kShakeHold);
      break;
    case kShakeHold:
      a = s.amplitude;
      advance(s.holdTime, kShakeDecay);
      break;
    case kShakeDecay:
      a = Envelope(s.amplitude, 0.0f, s.phaseTime, s.decayTime);
      advance(s.decayTime, kShakeOff);
      break;
    default:
      break;
  }
  if (Interval50Ms() && s.phase < kShakeDecay && s.attackTime != 0.0f && a >= kKnockDownAmplitude) {
    const float r = static_cast<float>(platform::Rand());
    if (r * kRandScale * kKnockDownOdds <= 1.0f && HeroRow >= 0) SetPersoAction(HeroRow, A_GETDOWN, 1.0f);
  }
  ShakeOffset.y = Draw(a);
  ShakeOffset.x = Draw(a);
  ShakeOffset.z = Draw(a);
  const float b = kRotationPerUnit * a;
  const float aboutY = Draw(b);
  const float aboutX = Draw(b);
  const float aboutZ = Draw(b);
  ShakeRotation = QuatFromEuler(aboutX, aboutY, aboutZ);
}

void ApplyScreenShake(Frame* cameraFrame) {
  FrameGetPosition(&g_savedPosition, cameraFrame, WorldFrame());
  FrameGetOrientation(&g_savedOrientation, cameraFrame, WorldFrame());
  if (ScreenShake.phase == kShakeOff) return;
  FrameTranslate(cameraFrame, WorldFrame(), ShakeOffset);
  FrameRotate(cameraFrame, WorldFrame(), ShakeRotation);
}

void RemoveScreenShake(Frame* cameraFrame) {
  if (ScreenShake.phase == kShakeOff) return;
  FrameSetPosition(cameraFrame, WorldFrame(), g_savedPosition);
  FrameSetOrientation(cameraFrame, WorldFrame(), g_savedOrientation);
}
