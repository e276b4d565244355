// The light memory's sorted array; see perso_light_memory.h.
#include "characters/perso_light_memory.h"

#include <algorithm>

namespace {
// The w component counts as much as the other three when the faintest entry is sought.
float Strength(const Vec4& c) { return c.x + c.y + c.z + c.w; }
}  // namespace

PersoLightEntry* PersoLightMemory::Find(int32_t light) {
  // The binary search needs entries in ascending light index, which Add keeps by inserting in
  // place.
  PersoLightEntry* at = std::lower_bound(begin(), end(), light,
                                         [](const PersoLightEntry& e, int32_t l) { return e.light < l; });
  return at != end() && at->light == light ? at : nullptr;
}

PersoLightEntry* PersoLightMemory::Add(int32_t light, const Vec4& colour) {
  // A light already held keeps its faded colour; `colour` is ignored.
  if (PersoLightEntry* found = Find(light)) return found;
  if (count_ == kCapacity) {
    PersoLightEntry* faintest = nullptr;
    for (PersoLightEntry& e : *this)
      if (!e.used && (!faintest || Strength(e.colour) < Strength(faintest->colour))) faintest = &e;
    if (!faintest) return nullptr;
    Erase(faintest);
  }
  // Searched only after the eviction, because Erase shifts entries. The count is now below 16, so
  // end() + 1 stays inside the array.
  PersoLightEntry* at = std::lower_bound(begin(), end(), light,
                                         [](const PersoLightEntry& e, int32_t l) { return e.light < l; });
  std::move_backward(at, end(), end() + 1);
  *at = PersoLightEntry{light, 0, colour};
  ++count_;
  return at;
}

void PersoLightMemory::Erase(PersoLightEntry* entry) {
  if (entry < begin() || entry >= end()) return;
  // Later entries move down one place, so pointers to them then name their neighbours.
  std::move(entry + 1, end(), entry);
  --count_;
}
