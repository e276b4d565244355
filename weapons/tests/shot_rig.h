// Targets for the shot tests: characters whose skin is one square on their
// root bone, standing anywhere, and bullet rows filled in code.
#pragma once

#include "math/vec.h"
#include "resources/scene/compiled_mesh.h"

#include <memory>

// A 40 x 40 square in the character's x-y plane at its position (faces 0
// and 1, hit flag `flag`), facing along z.
class SquareTarget {
 public:
  SquareTarget(int row, Vec3 position, int classId = 1, int flag = 0);
  ~SquareTarget();  // the row as built
  SquareTarget(const SquareTarget&) = delete;
  SquareTarget& operator=(const SquareTarget&) = delete;
  void MoveTo(Vec3 position);

  int row;
  CompiledMesh mesh;
};

// Bullet row `row`: straight, speed 1000, range 5000, hit 10, no fall-off,
// no lifetime, no rebound, type 1; the rest as given afterwards.
void MakePlainBullet(int row);
// Steps every projectile `frames` times with LapTime 0.05.
void StepBullets(int frames);
