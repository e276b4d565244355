// Footstep effects: a short probe under each foot tells whether it touches
// the ground, and a foot that comes down plays the effect of the wall (or
// its material) it lands on, no more often than the effect's random delay.
#pragma once

#include "math/vec.h"

class Frame;
class FootHitWallGenerator;
struct FootImpactFile;
struct FXSpawnInfo;

constexpr int kFootActionGround = 2;
constexpr int kFootActionAir = 5;
constexpr float kFootProbeLength = 15.0f;  // downwards (+y)
// Feet of a foot state; the type binding sets a character's footsteps word
// to it.
constexpr int kFootStateCount = 2;

struct FootStepRecord {
  float timer = 0.0f;  // seconds
  int onGround = 0;
  FootHitWallGenerator* lastGenerator = nullptr;
};

// A character's footstep state: its type's foot-impact table and the left
// then right foot.
struct FootEffectState {
  FootImpactFile* impactFile = nullptr;
  FootStepRecord feet[kFootStateCount];
};

// 1 when the generator's action, key and key kind are the given ones.
int FootHitMatches(const FootHitWallGenerator* generator, int action, int wall, int keyKind);
// The per-foot rule for record `foot` (0 left, 1 right) after a probe that
// gave action, wall and material; dt is the frame time.
void UpdateFootEffect(FootEffectState* state, int action, int wall, int material, int foot,
                      FXSpawnInfo* spawn, float dt);
// Probes 15 units below footPosition among the faces the last sweep
// gathered; fills spawn and returns the action (ground or air) with the
// wall and material under the foot (-1 in the air).
int ProbeFootGround(const Vec3& footPosition, FXSpawnInfo* spawn, int* wall, int* material);
// Both feet, left then right, with the frame time LapTime.
void RunFootEffects(FootEffectState* state, Frame* leftFoot, Frame* rightFoot);
