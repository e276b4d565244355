// The object point map; see object_point_map.h.
#include "characters/object_point_map.h"

ObjectPointMap* ObjectPointMapInstance = nullptr;

namespace {
constexpr Vec3 kEmptyPoint{1.0f, 0.0f, 0.0f};
constexpr int32_t kEmptyColour = 0;
}  // namespace

const Vec3* ObjectPointMap::GetPoint(uint32_t) const { return &kEmptyPoint; }
const int32_t* ObjectPointMap::GetValue(uint32_t) const { return &kEmptyColour; }
