// The shot tests' targets; see shot_rig.h.
#include "weapons/tests/shot_rig.h"

#include "characters/perso.h"
#include "characters/perso_record.h"
#include "math/frame.h"
#include "resources/level/bullet_defs.h"
#include "resources/scene/mesh_object.h"
#include "shell/frame_state.h"
#include "weapons/projectiles.h"

#include <cstdio>
#include <cstring>

// Turns a row of PersoTable into a shootable target, fills a bullet row and runs the projectile
// step by hand. The constructor builds the skeletons and skin in the global row, and the
// destructor resets that row. The row only borrows the skin from this object, so the target must
// outlive any step that may hit it.
SquareTarget::SquareTarget(int row_, Vec3 position, int classId, int flag) : row(row_) {
  Perso& p = PersoTable[row];
  p.model.nodes.push_back(std::make_unique<MeshNode>(&p.model.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
  p.model.nodes.back()->name = "root";
  for (int i = 0; i < 2; ++i)
    p.secondModel.nodes.push_back(
        std::make_unique<MeshNode>(&p.secondModel.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
  p.secondModel.nodes[1]->mesh = &mesh;
  // Two triangles, 0-1-2 and 0-2-3, share the diagonal from corner 0 to corner 2, so faceWalls
  // needs two entries.
  mesh.vertices = {{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}};
  mesh.vertexCount = 4;
  mesh.indices = {0, 1, 2, 0, 2, 3};
  mesh.faceCount = 2;
  mesh.boneVertexCounts = {4};
  mesh.vertexBones = {0, 0, 0, 0};
  mesh.faceWalls = {uint32_t(flag), uint32_t(flag)};
  p.life = 100;
  p.classId = classId;
  p.row = row;
  std::snprintf(p.instanceName, sizeof p.instanceName, "target_%02d", row);
  p.faceStates[0] = p.faceStates[1] = 1;
  MoveTo(position);
}

// The whole row as built: a test may have changed any of it (its body
// parts, its flags), and the next test finds it as new.
SquareTarget::~SquareTarget() { ResetPersoRow(row); }

void SquareTarget::MoveTo(Vec3 position) {
  Perso& p = PersoTable[row];
  p.position = position;
  // The position and the model's frame are set together so that they agree.
  FrameSetPosition(&p.model.frame, WorldFrame(), position);
}

void MakePlainBullet(int row) {
  BulletDef& b = BulletDefTable[row];
  b.speed = 1000.0f;
  b.maxDistance = 5000.0f;
  b.hit = 10;
  b.distance = 0.0f;
  b.lifetime = 0.0f;
  b.bounces = 0;
  b.physics = 0;
  b.armourPiercing = 0;
  b.bulletType = 1;
}

void StepBullets(int frames) {
  // LapTime is global and keeps 0.05 after the call.
  LapTime = 0.05;
  for (int i = 0; i < frames; ++i) GereMoveBullet();
}
