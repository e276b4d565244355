// The footstep probe and the per-foot effect rule.
#include "math/collision/footsteps.h"

#include "fx/hit_tables.h"
#include "math/collision/last_hit.h"
#include "math/collision/world_segment_queries.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/random.h"
#include "resources/level/level_tables.h"
#include "resources/scene/mesh_object.h"
#include "shell/frame_state.h"
#include "weapons/def_lists.h"

// Decides for each foot whether a footstep effect plays. RunFootEffects probes below the foot with
// ProbeFootGround, which turns LastHit into spawn data, a wall and a material, and
// UpdateFootEffect then applies the foot's timer and ground state before asking for an effect. The
// probe searches the faces gathered by the last sweep, so the character's sweep must run first.
// Each foot's record carries its state from one frame to the next.
int FootHitMatches(const FootHitWallGenerator* generator, int action, int wall, int keyKind) {
  return generator->footAction == action && generator->surfaceNumber == wall && generator->surfaceKind == keyKind;
}

void UpdateFootEffect(FootEffectState* state, int action, int wall, int material, int foot,
                      FXSpawnInfo* spawn, float dt) {
  FootStepRecord& record = state->feet[foot];
  record.timer -= dt;
  // A foot already recorded as down skips the lookup, so standing still plays nothing until a
  // probe finds it in the air again.
  if (record.onGround == 0) {
    const bool keep = record.lastGenerator != nullptr &&
                      FootHitMatches(record.lastGenerator, action, wall, 0) && record.timer >= 0.0f;
    if (!keep) {
      FootHitWallGenerator* played = FootHitWallGenManager::GenerateHit(state->impactFile, action, wall, material, spawn);
      record.lastGenerator = played;
      if (played != nullptr) {
        // The delay is drawn anew for each effect played: repeatMin 0.2 and repeatRange 0.4 with a
        // draw at half of kRandMax give 0.2 + 0.4 * 0.5 = 0.4 seconds.
        record.timer = played->repeatMin +
                       played->repeatRange * float(platform::Rand()) / float(platform::kRandMax);
      }
    }
  }
  record.onGround = action == kFootActionGround ? 1 : 0;
}

int ProbeFootGround(const Vec3& footPosition, FXSpawnInfo* spawn, int* wall, int* material) {
  const Vec3 end{footPosition.x, footPosition.y + kFootProbeLength, footPosition.z};
  *wall = -1;
  *material = -1;
  if (!CollideSegmentCandidates(&footPosition, &end)) return kFootActionAir;
  MeshNode* node = nullptr;
  // An index outside the list leaves node null. The foot still counts as on the ground, with the
  // hit position filled in but wall and material left at -1.
  if (LastHit.objectIndex >= 0 && size_t(LastHit.objectIndex) < LevelObjectList.size())
    node = LevelObjectList[LastHit.objectIndex].node;
  spawn->polygonKey = LastHit.faceIndex;
  spawn->position = LastHit.worldPoint;
  spawn->passCode = LastHit.name;
  spawn->secondCode = "  ";
  spawn->power = 1.0f;
  if (node != nullptr) {
    spawn->frameNode = &node->frame;
    spawn->ownerModel = node->mesh;
    const CompiledMesh* mesh = node->mesh;
    const size_t face = size_t(LastHit.faceIndex);
    if (mesh != nullptr && LastHit.faceIndex >= 0 && face < mesh->facePlanes.size()) {
      Frame* world = WorldFrame();
      // worldQ is only current while worldValid is set, so both frames are brought up to date
      // before the normal is rotated out of mesh axes and into WorldFrame axes.
      if (!node->frame.worldValid) FrameUpdateWorld(&node->frame);
      if (!world->worldValid) FrameUpdateWorld(world);
      Vec3 n;
      QuatRotateVec3(&n, node->frame.worldQ, mesh->facePlanes[face].normal);
      QuatRotateVec3Inverse(&n, world->worldQ, n);
      spawn->shotDirection = spawn->normal = spawn->bounceDirection = n;
    }
    if (mesh != nullptr && LastHit.faceIndex >= 0 && face < mesh->faceWalls.size()) {
      *wall = int(mesh->faceWalls[face]);
      *material = GetWallMaterial(WallDefList, int32_t(mesh->faceWalls[face]));
    }
  }
  return kFootActionGround;
}

void RunFootEffects(FootEffectState* state, Frame* leftFoot, Frame* rightFoot) {
  if (state == nullptr || state->impactFile == nullptr) return;
  Frame* feet[2] = {leftFoot, rightFoot};
  for (int i = 0; i < 2; ++i) {
    // A missing foot is skipped and its record, timer included, stays as it was.
    if (feet[i] == nullptr) continue;
    Vec3 p;
    FrameGetPosition(&p, feet[i], WorldFrame());
    // A fresh spawn per foot keeps the left foot's hit data out of the right foot's effect.
    FXSpawnInfo spawn;
    int wall = -1, material = -1;
    const int action = ProbeFootGround(p, &spawn, &wall, &material);
    UpdateFootEffect(state, action, wall, material, i, &spawn, float(LapTime));
  }
}
