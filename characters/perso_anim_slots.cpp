// Animation lookups of a character row; see perso_anim_slots.h.
#include "characters/perso_anim_slots.h"

#include "characters/perso.h"
#include "resources/scene/model_slots.h"

#include <cfloat>
#include <cmath>

// The stored handle is range-checked as well as the indices, so a caller may index
// AnimationSlotTable with a result that is not negative.
int PersoAnimHandle(const Perso& p, int posture, int action) {
  if (posture < 0 || posture >= kPostureGroupCount || action < 0 || action >= kPersoActionCount) return -1;
  const int handle = p.animHandles[posture][action];
  return handle >= 0 && handle < kAnimationSlotCount ? handle : -1;
}

AnimationSlot* PersoAnimSlot(const Perso& p, int posture, int action) {
  const int handle = PersoAnimHandle(p, posture, action);
  return handle < 0 ? nullptr : &AnimationSlotTable[handle];
}

Frame* PersoRootBone(Perso& p) {
  if (p.model.nodes.empty() || !p.model.nodes[0]) return nullptr;
  return &p.model.nodes[0]->frame;
}

// The finite test comes first because a NaN equals neither marker and would pass the loop. A
// marker counts only when all three coordinates hold it; one coordinate at FLT_MAX is still
// accepted.
bool HasValidPosition(const Perso& p) {
  const Vec3& v = p.position;
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  for (float marker : {FLT_MIN, FLT_MAX})
    if (v.x == marker && v.y == marker && v.z == marker) return false;
  return true;
}
