// Zones built in code for the tests that walk or draw the scene without a
// level file: box-shaped parts and portals filed in the level tables the
// zone walk reads, emptied again when the builder goes.
#pragma once

#include "math/vec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CompiledMesh;
class MeshNode;
class TestMeshBuilder;
struct Material;

// Appends a box of half-size `half` centred on `centre`, its 12 faces
// facing out, sharing its 8 corners.
void AddBoxFaces(TestMeshBuilder& b, const Vec3& centre, const Vec3& half);
// A box of half-size `half` around the origin in one material, with lit
// vertices.
CompiledMesh BoxMesh(const Vec3& half, Material* material);

class ZoneSceneBuilder {
 public:
  // Starts from empty level tables.
  ZoneSceneBuilder();
  ~ZoneSceneBuilder();
  ZoneSceneBuilder(const ZoneSceneBuilder&) = delete;
  ZoneSceneBuilder& operator=(const ZoneSceneBuilder&) = delete;

  // A box node of half-size `half` at `at` in `material`, flagged drawn,
  // with that lighting kind, as part of zone `zone` (objectIndex its place
  // in the level's object list).
  MeshNode* AddPart(const std::string& zone, const Vec3& at, const Vec3& half, Material* material,
                    uint32_t kind = 0x4);
  // A portal node between zones a and b (open when `open`).
  MeshNode* AddPortal(const std::string& name, const std::string& a, const std::string& b, const Vec3& at,
                      const Vec3& half, Material* material, bool open = true);
  // Empties the level tables and frees the parts and portals.
  void Clear();

 private:
  std::vector<std::unique_ptr<CompiledMesh>> meshes_;
  std::vector<std::unique_ptr<MeshNode>> nodes_;
};
