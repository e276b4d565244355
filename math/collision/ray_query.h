// A nearest-hit segment query against the level objects that keeps its own
// tree queries and answer, so effects and debris can cast without touching
// LastHit or the shared query state. One instance, WorldRayQuery, lives
// from start-up to exit.
#pragma once

#include "math/bbox.h"
#include "math/box_tree.h"
#include "math/vec.h"

#include <cstddef>
#include <cstdint>
#include <string>

class MeshNode;
class CompiledMesh;
class Frame;

struct RayQuery {
  Vec3 delta{0.0f, 0.0f, 0.0f};          // end - start, then the last face hit's local offset
  Vec3 localHitPoint{0.0f, 0.0f, 0.0f};  // best hit in the hit object's space
  Vec3 localStart{0.0f, 0.0f, 0.0f};
  Vec3 localEnd{0.0f, 0.0f, 0.0f};
  BoxTreeQuery faceQuery;
  BoxTreeQuery objectQuery;
  size_t objectCursor = 0;
  size_t faceCursor = 0;
  MeshNode* hitObject = nullptr;
  MeshNode* currentObject = nullptr;
  SegmentHit lastFaceHit{{0.0f, 0.0f, 0.0f}, 0};
  int hitObjectFlags = 0;
  int hit = 0;
  Vec3 worldPoint{0.0f, 0.0f, 0.0f};
  int hitObjectIndex = 0;
  int hitFace = 0;
  float distance = 0.0f;  // world units
  std::string name;
};

// Casts the segment (WorldFrame coordinates) at the objects with flag bits 0
// and 1, front faces only; 1 on a hit. A zero-length segment returns 0 and
// leaves the previous answer untouched.
int RayQueryCast(RayQuery* query, const Vec3* start, const Vec3* end);
// Segments RayQueryCast has cast since start (for the benchmarks).
extern uint64_t RayQueryCasts;
// The game's one query (created by the game's managers).
extern RayQuery* WorldRayQuery;
// The mesh and frame of LevelObjectList entry hitObjectIndex (none when the
// entry does not exist).
CompiledMesh* RayQueryGetHitMesh(RayQuery* query);
Frame* RayQueryGetHitFrame(RayQuery* query);
// The hit face's plane normal in WorldFrame axes, not renormalised (zero
// when the face does not exist).
Vec3* RayQueryGetHitNormal(RayQuery* query, Vec3* out);
