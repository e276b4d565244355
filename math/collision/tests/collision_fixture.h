// Small collision levels built in memory: box-shaped level objects placed,
// turned and scaled at will, with the object box tree the queries walk.
#pragma once

#include "math/quaternion.h"
#include "math/vec.h"

#include <cstdint>
#include <string>

class MeshNode;

// The tolerance of the collision tests' distances and positions.
inline constexpr float kEps = 1e-4f;

class CollisionLevel {
 public:
  CollisionLevel();
  ~CollisionLevel();  // empties the level tables again
  CollisionLevel(const CollisionLevel&) = delete;
  CollisionLevel& operator=(const CollisionLevel&) = delete;

  // A solid box object, faces outwards (half sizes `half`, faces' wall numbers `wall`); returns its
  // object index. Without a mesh when half is zero.
  int Add(const std::string& name, Vec3 half, Vec3 position, uint32_t flags, float scale = 1.0f,
          Quaternion orientation = {0.0f, 0.0f, 0.0f, 1.0f}, uint32_t wall = 0);
  // A box-shaped zone volume of the zone scene (faces outwards).
  void AddZone(const std::string& name, Vec3 half, Vec3 position);
  // Object boxes and the object box tree (and the zone tree); call after
  // the last Add.
  void Build();
  MeshNode* Node(int index);
};
