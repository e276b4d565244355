// The entity positions in their least form, for the sounds that follow
// characters and level records: cameras, scene objects and projectiles are
// not answered yet (the script commands complete them), a character looks
// along its placement frame until its record has the eye node, and a level
// record's direction is +z until its frame is kept in the record.
#include "script/entity_positions.h"

#include "characters/perso.h"
#include "characters/perso_services.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "script/script_services.h"

#include <bit>
#include <cmath>

namespace {

constexpr int kCharacterEntity = 2;
constexpr int kLevelRecordEntity = 8;
// Forward, scaled as the eye node's look vector is before normalising.
constexpr Vec3 kLookAhead{0.0f, 0.0f, 10000.0f};

Vec3 Normalised(const Vec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0.0f ? Vec3{v.x / length, v.y / length, v.z / length} : Vec3{0.0f, 0.0f, 1.0f};
}

}  // namespace

int GetEntityPosAndDir(int kind, int n, Vec3* position, Vec3* direction) {
  if (kind == kCharacterEntity) {
    if (n < 0 || n >= kPersoCount || !IsPersoPresent(&PersoTable[n])) return 0;
    Perso& p = PersoTable[n];
    *position = p.position;
    // The look comes from the eye node; a character without one looks along
    // its placement.
    Frame* eye = p.bodyNodes[kBodyNodeEye] ? p.bodyNodes[kBodyNodeEye] : &p.placement;
    FrameUpdateWorld(eye);
    Vec3 look;
    QuatRotateVec3(&look, eye->worldQ, kLookAhead);
    *direction = Normalised(look);
    return 1;
  }
  if (kind == kLevelRecordEntity) {
    if (n < 0 || n >= kScriptEntityCount) return 0;
    const ScriptEntityRecord& r = ScriptEntityRecords[n];
    if (r.words[0] == 0) return 0;
    *position = {std::bit_cast<float>(r.words[1]), std::bit_cast<float>(r.words[2]), std::bit_cast<float>(r.words[3])};
    *direction = {0.0f, 0.0f, 1.0f};
    return 1;
  }
  return 0;
}
