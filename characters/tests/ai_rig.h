// The AI tests' world: computer characters built in code (present, at a
// given place, facing -z unless turned, with an eye and a torso node), a
// small collision level of box walls, trajectories put straight into the
// TrajectTable (paths, patrols, hideouts), and a way to find the seed of
// the game's random stream that makes the AI's next draws come out as a
// table row needs.
#pragma once

#include "characters/cachettes.h"
#include "characters/perso.h"
#include "math/collision/tests/collision_fixture.h"
#include "math/frame.h"
#include "resources/level/trajectories.h"
#include "weapons/def_lists.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

inline constexpr float kAiEyeHeight = -115.0f;
inline constexpr float kAiTorsoHeight = -70.0f;

class AiRig : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Row `row` present at `position`, facing -z turned `yaw` radians about
  // -y, of class `classId`, autonomous in mode 1 with a posture the AI acts
  // in; no eye node when `eye` is false.
  Perso& AddCharacter(int row, const Vec3& position, int classId, float yaw = 0.0f, bool eye = true);
  // A wall box (collidable, opaque) centred at `position`, added before the
  // level is built: by Build() or the first AddCharacter.
  void AddWall(const Vec3& position, const Vec3& half);
  void Build();
  // A trajectory of the level in TrajectTable row `row` (after the global
  // rows) with that kind, colour and zone code; positions as given.
  static void InstallTraject(int row, int kind, int32_t colour, const char* zone, std::initializer_list<Vec3> points,
                             std::initializer_list<Vec3> seconds = {});
  // The group of `row`'s `posture` has an animation for `action`.
  static void GiveAction(int row, int action, int posture = 0);
  // Seeds the random stream so that the draws `check` makes come out as it
  // wants; fails the test when no seed below a million does.
  static void SeedFor(const std::function<bool()>& check);

  CollisionLevel level;
  class WallDefList walls;

 private:
  struct Nodes {
    Frame torso, eye;
  };
  std::array<std::unique_ptr<Nodes>, kPersoCount> nodes_;
  bool built_ = false;
};
