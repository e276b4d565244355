// The Euler step of a ballistic state; see motion_record.h.
#include "weapons/motion_record.h"

#include "shell/frame_state.h"

void IntegratePersoMotion(MotionRecord* motion) {
  if (!motion) return;
  MotionRecord& m = *motion;
  const float dt = static_cast<float>(LapTime);
  const Vec3 f{m.mass * m.gravity.x - m.drag.x * m.velocity.x + m.force.x,
               m.mass * m.gravity.y - m.drag.y * m.velocity.y + m.force.y,
               m.mass * m.gravity.z - m.drag.z * m.velocity.z + m.force.z};
  m.position.x += dt * m.velocity.x;
  m.position.y += dt * m.velocity.y;
  m.position.z += dt * m.velocity.z;
  // A massless record would divide by zero: it only drifts.
  if (m.mass == 0.0f) return;
  m.velocity.x += dt * f.x / m.mass;
  m.velocity.y += dt * f.y / m.mass;
  m.velocity.z += dt * f.z / m.mass;
}
