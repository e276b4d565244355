// The object point map; see object_point_map.h. The map counts the objects
// it holds (not the calls that reached it) and owns its records, so a
// replaced or removed entry leaves nothing behind; a getter on an absent
// object answers what an empty map answers and never creates an entry.
#include "characters/object_point_map.h"

#include "resources/level/level_tables.h"
#include "resources/level/object_queries.h"

#include <algorithm>

ObjectPointMap* ObjectPointMapInstance = nullptr;

namespace {
constexpr Vec3 kEmptyPoint{1.0f, 0.0f, 0.0f};
constexpr int32_t kEmptyColour = 0;

// Both level records of the object.
void SetObjectPointFlag(int index, bool on) {
  for (const std::vector<ObjectListEntry>* list : {&LevelObjectList, &LevelObjectStateList}) {
    if (index < 0 || static_cast<size_t>(index) >= list->size() || !(*list)[index].node) continue;
    uint32_t& flags = (*list)[index].node->objectFlags;
    flags = on ? (flags | kObjectHasPoint) : (flags & ~kObjectHasPoint);
  }
}
}  // namespace

void ObjectPointMap::Set(uint32_t objectIndex, const Vec3& point, int32_t colour) {
  entries_[objectIndex] = ObjectPoint{objectIndex, point, colour};
}

const Vec3* ObjectPointMap::GetPoint(uint32_t objectIndex) const {
  auto it = entries_.find(objectIndex);
  return it == entries_.end() ? &kEmptyPoint : &it->second.point;
}

const int32_t* ObjectPointMap::GetValue(uint32_t objectIndex) const {
  auto it = entries_.find(objectIndex);
  return it == entries_.end() ? &kEmptyColour : &it->second.colour;
}

void ObjectPointMap::Remove(uint32_t objectIndex) { entries_.erase(objectIndex); }

void SetPointMapEntry(const std::string& objectName, const Vec3& point, int red, int green, int blue) {
  const int index = FindObjectIndexByName(objectName);
  if (index < 0 || !ObjectPointMapInstance) return;
  auto channel = [](int c) { return static_cast<uint32_t>(std::clamp(c, 0, 255)); };
  const uint32_t argb = 0xFF000000u | (channel(red) << 16) | (channel(green) << 8) | channel(blue);
  ObjectPointMapInstance->Set(static_cast<uint32_t>(index), point, static_cast<int32_t>(argb));
  SetObjectPointFlag(index, true);
}

void RemovePointMapEntry(const std::string& objectName) {
  const int index = FindObjectIndexByName(objectName);
  if (index < 0 || !ObjectPointMapInstance) return;
  ObjectPointMapInstance->Remove(static_cast<uint32_t>(index));
  SetObjectPointFlag(index, false);
}
