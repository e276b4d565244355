// The ballistic state shared by thrown projectiles and by characters on a
// ballistic move (a jump or a fall): position, velocity and the forces that
// act on them, stepped by one explicit Euler step a frame.
#pragma once

#include "math/vec.h"

struct MotionRecord {
  Vec3 position{0.0f, 0.0f, 0.0f};
  Vec3 velocity{0.0f, 0.0f, 0.0f};
  Vec3 gravity{0.0f, 0.0f, 0.0f};
  Vec3 drag{0.0f, 0.0f, 0.0f};
  Vec3 force{0.0f, 0.0f, 0.0f};
  float mass = 0.0f;
};
static_assert(sizeof(MotionRecord) == 64);

// One step of LapTime: force = mass x gravity - drag x velocity + force
// (component-wise); the position moves by the old velocity, then the
// velocity grows by force / mass. A record without mass keeps its velocity.
void IntegratePersoMotion(MotionRecord* motion);
