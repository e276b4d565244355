// The destructible-object table; see destructible_objects.h. The table
// grows with the level: a level with many destructible names keeps them
// all, and names of any length are kept whole.
#include "weapons/destructible_objects.h"

#include <cstdlib>

std::vector<DestructibleObject> DestructibleObjectTable;

namespace {
constexpr size_t kHitPointsAt = 7;
constexpr size_t kHitPointsWidth = 3;

// Characters 7-9 read as a decimal number (blanks and a sign first, then
// the leading digits); 0 when there are none.
int32_t HitPointsOfName(const std::string& name) {
  if (name.size() <= kHitPointsAt) return 0;
  const std::string digits = name.substr(kHitPointsAt, kHitPointsWidth);
  return static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 10));
}
}  // namespace

void AddDestructibleObject(const std::string& objectName) {
  if (FindDestructibleObject(objectName) >= 0) return;
  DestructibleObjectTable.push_back(DestructibleObject{objectName, HitPointsOfName(objectName)});
}

int FindDestructibleObject(const std::string& name) {
  for (size_t i = 0; i < DestructibleObjectTable.size(); ++i)
    if (DestructibleObjectTable[i].name == name) return static_cast<int>(i);
  return -1;
}

void ClearFlaggedObjectNames() { DestructibleObjectTable.clear(); }
