// A small rigid body for thrown pieces (exploded meshes, animated mesh
// effects): it flies under the acceleration its owner sets, spins, bounces
// off the level through WorldRayQuery and may start an impact effect on its
// first bounce.
#pragma once

#include "math/vec.h"

class FXGenerator;

// flags bits
constexpr int kDebrisCollide = 0x1;  // collide with the level
constexpr int kDebrisFrozen = 0x4;   // the step does nothing
constexpr int kDebrisOwnerBit = 0x8; // kept for the owning effect

struct DebrisBody {
  int flags;
  float inverseMass;
  float radius;  // kept between the centre and a face it hits
  float drag;    // linear drag coefficient
  Vec3 position;
  Vec3 velocity;      // units per second
  Vec3 acceleration;  // set by the owner before each step
  Quaternion orientation;
  Quaternion spin;       // applied once per step; replaced at each bounce
  Quaternion extraTurn;  // applied once per step before the spin
  FXGenerator* impactListener;
  int impactReported;  // 1 once the listener ran, until a free step
};

void DebrisBodyInit(DebrisBody* body);
void DebrisBodySetup(DebrisBody* body, int flags, float mass, float radius, float px, float py,
                     float pz, float vx, float vy, float vz, float ox, float oy, float oz, float ow,
                     float sx, float sy, float sz, float sw, float drag);
// Advances the body by dt seconds; 1 when it hit a face in this step.
int DebrisBodyStep(DebrisBody* body, float dt, float bounce, float spinFactor);

// The rotation angle of q in radians; the unit axis goes to axisOut (q's
// vector part unchanged when the angle's sine is exactly 0).
float QuatToAxisAngle(const Quaternion& q, Vec3* axisOut);
