// The camera tests' world: characters built in code (present, standing at
// a given place, facing -z, with torso, eye and head nodes at the demo
// hero's heights), the cameras and monitors at their level-start defaults,
// and a frame time of 1/60 s.
#pragma once

#include "characters/perso.h"
#include "math/frame.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

inline constexpr float kRigTorsoHeight = -70.0f;
inline constexpr Vec3 kRigEyeOffset{0.0f, -115.0f, -9.0f};

class CameraRig : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Row `row` present at `position`, turned `yaw` radians about -y; the
  // head node is the torso, as for a character without FRAME_HEAD.
  Perso& AddCharacter(int row, const Vec3& position, float yaw = 0.0f);

  static Vec3 CameraPosition(int camera);
  static Quaternion CameraOrientation(int camera);
  // The unit direction a camera looks along (its +z in the world).
  static Vec3 CameraForward(int camera);

 private:
  struct Nodes {
    Frame torso, eye;
  };
  std::array<std::unique_ptr<Nodes>, kPersoCount> nodes_;
};
