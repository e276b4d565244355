// The object point map: the scripts give a scene object a point in the
// world and a colour, and the scene drawing draws every object so marked
// once more with them. Keyed by the object's index; the object's flag 0x40
// tells the drawing to ask.
#pragma once

#include "math/vec.h"

#include <cstdint>
#include <string>
#include <unordered_map>

// Set on both level records of an object while it has an entry.
inline constexpr uint32_t kObjectHasPoint = 0x40;

struct ObjectPoint {
  uint32_t objectIndex = 0;
  Vec3 point{0.0f, 0.0f, 0.0f};
  int32_t colour = 0;  // packed ARGB
};

class ObjectPointMap {
 public:
  // Stores the point and colour of the object, replacing an earlier entry.
  void Set(uint32_t objectIndex, const Vec3& point, int32_t colour);
  // The stored point of the object; (1, 0, 0) when it has no entry.
  const Vec3* GetPoint(uint32_t objectIndex) const;
  // The stored colour (packed ARGB); 0 when it has no entry.
  const int32_t* GetValue(uint32_t objectIndex) const;
  // Forgets the object; nothing when it has no entry.
  void Remove(uint32_t objectIndex);
  // Number of objects that have an entry.
  int EntryCount() const { return static_cast<int>(entries_.size()); }

 private:
  // Node-based, so the pointers the getters hand out stay valid while the
  // entry lives.
  std::unordered_map<uint32_t, ObjectPoint> entries_;
};
// Created by the game's managers.
extern ObjectPointMap* ObjectPointMapInstance;

// The scripts' entries for the level object of that exact name: stores the
// point and an opaque colour and raises kObjectHasPoint on both of the
// object's level records; the removal forgets it and clears the flag.
// Nothing for a name no object carries.
void SetPointMapEntry(const std::string& objectName, const Vec3& point, int red, int green, int blue);
void RemovePointMapEntry(const std::string& objectName);
