// Character segment tests: each present character's skin is carried to its
// bones' current placement and tested triangle by triangle; the nearest
// hittable triangle names the character, the triangle and the body part.
#include "math/collision/perso_segment_queries.h"

#include "characters/perso.h"
#include "characters/perso_record.h"
#include "characters/perso_services.h"
#include "math/collision/last_hit.h"
#include "math/collision/world_segment_queries.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"

#include <cmath>
#include <cstring>

MeshRayHits PersoRayHits;

namespace {

struct PersoHit {
  // A slot of -1 means nothing has been hit yet; the queries test this before writing a result.
  int slot = -1;
  uint16_t face = 0;
  Vec3 point{0.0f, 0.0f, 0.0f};
};

const CompiledMesh* SkinMesh(const Perso& p) { return p.model.nodes.empty() ? nullptr : PersoSkinMesh(p); }

bool IsArmourWall(uint32_t wall) {
  return wall == 15 || wall == 20 || wall == 27 || wall == 33 || wall == 38;
}

void TestPerso(int slot, const Vec3& start, const Vec3& end, bool skipArmour, PersoHit& best) {
  Perso& p = PersoTable[slot];
  if (!IsPersoPresent(&p)) return;
  const CompiledMesh* mesh = SkinMesh(p);
  if (mesh == nullptr) return;
  // Mask 3 accepts both sides, and without a callback the hits collect in PersoRayHits.hits,
  // unsorted.
  RaycastMesh(PersoRayHits, p.model, *mesh, start, end, 3, nullptr);
  for (const MeshRayHit& hit : PersoRayHits.hits) {
    // Faces past the record's states have none to lose: they stay hittable.
    if (hit.face < kPersoFaceStateCount && p.faceStates[hit.face] != 1) continue;
    // A face with no entry in faceWalls counts as ordinary skin and is kept.
    if (skipArmour && hit.face < mesh->faceWalls.size() && IsArmourWall(mesh->faceWalls[hit.face])) continue;
    Vec3 d;
    Vec3Sub(&d, hit.point, start);
    const float distance = std::sqrt(Vec3LengthSq(d));
    // Only a strictly greater distance is refused, so of two triangles equally far away the later
    // one wins.
    if (distance > LastHit.distance) continue;
    LastHit.distance = distance;
    best = PersoHit{slot, hit.face, hit.point};
  }
}

// The body part is the skeleton node owning the triangle's first vertex.
void WritePersoResult(const PersoHit& best) {
  const Perso& p = PersoTable[best.slot];
  LastHit.kind = kLastHitPerso;
  SetLastHitName(p.instanceName);
  LastHit.worldPoint = best.point;
  LastHit.objectIndex = best.slot;
  LastHit.faceIndex = best.face;
  // The part fields are cleared first because the checks below may return early; the hit then
  // stands without a body part.
  LastHit.partFrame = nullptr;
  LastHit.partName.clear();
  LastHit.partIndex = -1;
  // The dereference relies on TestPerso having found a mesh for this same slot before it set best.
  const CompiledMesh& mesh = *SkinMesh(p);
  const size_t corner = size_t(best.face) * 3;
  if (corner >= mesh.indices.size() || mesh.indices[corner] >= mesh.vertexBones.size()) return;
  const int part = mesh.vertexBones[mesh.indices[corner]];
  // The cast turns a negative part into a huge number, so one comparison rejects both ends of the
  // range.
  if (size_t(part) >= p.model.nodes.size()) return;
  MeshNode* node = p.model.nodes[part].get();
  LastHit.partFrame = &node->frame;
  LastHit.partName = node->name;
  LastHit.partIndex = part;
}

}  // namespace

int CollideSegmentPerso(int slot, const Vec3* start, const Vec3* end) {
  ResetLastHit();
  if (!ValidPersoRow(slot)) return 0;
  PersoHit best;
  TestPerso(slot, *start, *end, false, best);
  if (best.slot < 0) return 0;
  WritePersoResult(best);
  return 1;
}

int CollideSegmentPersos(int excludedSlot, const Vec3* start, const Vec3* end, int skipArmourWalls) {
  ResetLastHit();
  PersoHit best;
  for (int slot = 0; slot < kPersoCount; ++slot)
    if (slot != excludedSlot) TestPerso(slot, *start, *end, skipArmourWalls != 0, best);
  if (best.slot < 0) return 0;
  WritePersoResult(best);
  return 1;
}

int CollideSegmentWorldAndPersos(int excludedSlot, const Vec3* start, const Vec3* end, int filtered,
                                 int twoSided) {
  int world;
  if (twoSided) {
    world = CollideSegmentTwoSided(start, end);
  } else if (filtered) {
    world = CollideSegmentFiltered(start, end);
  } else {
    world = CollideSegment(start, end);
  }
  // The answer must be saved here, since the character query begins by resetting LastHit.
  const LastHitRecord saved = LastHit;
  // Ending the segment at the wall hides whoever stands behind it: with a wall 40 units along a
  // 100-unit segment, only the first 40 are searched.
  const Vec3 reach = world ? saved.worldPoint : *end;
  if (CollideSegmentPersos(excludedSlot, start, &reach, filtered)) return 1;
  // Nobody was hit, so the level answer is put back field by field; the part fields are not among
  // them and keep what the reset left.
  LastHit.kind = saved.kind;
  LastHit.worldPoint = saved.worldPoint;
  LastHit.objectIndex = saved.objectIndex;
  LastHit.faceIndex = saved.faceIndex;
  LastHit.objectFlags = saved.objectFlags;
  LastHit.distance = saved.distance;
  std::memcpy(LastHit.name, saved.name, sizeof LastHit.name);
  return world;
}
