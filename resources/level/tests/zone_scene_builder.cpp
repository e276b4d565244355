// Zones built in code; see zone_scene_builder.h.
#include "resources/level/tests/zone_scene_builder.h"

#include "render/material.h"
#include "render/tests/test_mesh_builder.h"
#include "resources/level/level_tables.h"
#include "resources/scene/mesh_object.h"
#include "view/scene_drawing.h"

#include <array>

namespace {

// Fills the shared level tables with box-shaped parts and portals, so that a zone walk has
// something to visit. AddPart and AddPortal each build a mesh and a node that the builder owns,
// then file the raw node pointer in the tables. The tables are globals: a builder empties them
// when it starts and again when it goes, so two builders alive at once would wipe each other's
// entries. Node pointers handed out are valid only until Clear or the destructor runs.
void ClearLevelTables() {
  ZoneMap.clear();
  ZonePartLists.clear();
  ZoneObjectLists.clear();
  PortalObjectMap.clear();
  ObjectWordListRefs.clear();
  ObjectFaceMaterialRefs.clear();
  VisibleObjectList.clear();
  VisibleZoneList.clear();
}

}  // namespace

void AddBoxFaces(TestMeshBuilder& b, const Vec3& centre, const Vec3& h) {
  uint16_t at[8];
  Vec3 corner[8];
  // Bits 0, 1 and 2 of the index choose the sign of x, y and z: corner 5 (binary 101) is +x, -y,
  // +z. `corner` stays relative to the centre, which the outward test below relies on.
  for (int i = 0; i < 8; ++i) {
    corner[i] = Vec3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
    at[i] = b.Vertex(centre.x + corner[i].x, centre.y + corner[i].y, centre.z + corner[i].z);
  }
  // Each quad walks round its side, neighbours differing in one axis, so cutting from q[0] to q[2]
  // gives two triangles that cover it. The winding of the table itself doesn't matter, as each
  // triangle is turned below.
  const uint16_t quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& q : quads) {
    for (const auto& tri : {std::array<uint16_t, 3>{q[0], q[1], q[2]}, std::array<uint16_t, 3>{q[0], q[2], q[3]}}) {
      // Outward: (b - a) x (c - a) along the centroid's direction.
      Vec3 e1, e2, n;
      Vec3Sub(&e1, corner[tri[1]], corner[tri[0]]);
      Vec3Sub(&e2, corner[tri[2]], corner[tri[0]]);
      Vec3Cross(&n, e1, e2);
      const Vec3 c{corner[tri[0]].x + corner[tri[1]].x + corner[tri[2]].x,
                   corner[tri[0]].y + corner[tri[1]].y + corner[tri[2]].y,
                   corner[tri[0]].z + corner[tri[1]].z + corner[tri[2]].z};
      // With half-size 1, triangle 0, 1, 3 has n = (0, 0, 4) and c = (1, -1, -3). The dot product
      // is -12, so it faces inwards and is stored as 0, 3, 1. The sum of the corners serves as
      // centroid because only the sign counts.
      if (Vec3Dot(n, c) >= 0) {
        b.Face(at[tri[0]], at[tri[1]], at[tri[2]]);
      } else {
        b.Face(at[tri[0]], at[tri[2]], at[tri[1]]);
      }
    }
  }
}

CompiledMesh BoxMesh(const Vec3& half, Material* material) {
  TestMeshBuilder b;
  AddBoxFaces(b, Vec3{0, 0, 0}, half);
  CompiledMesh mesh = b.Build();
  // Six sides of two triangles each, all in the single material group; this must follow the face
  // count of AddBoxFaces.
  mesh.materialFaceCounts = {12};
  mesh.materialGroupCount = 1;
  mesh.materials = {material};
  mesh.flags |= kMeshHasLitVertices;
  return mesh;
}

ZoneSceneBuilder::ZoneSceneBuilder() { ClearLevelTables(); }

ZoneSceneBuilder::~ZoneSceneBuilder() { Clear(); }

void ZoneSceneBuilder::Clear() {
  // The tables go first because they point at the nodes, and the nodes go before the meshes they
  // point at.
  ClearLevelTables();
  nodes_.clear();
  meshes_.clear();
}

MeshNode* ZoneSceneBuilder::AddPart(const std::string& zone, const Vec3& at, const Vec3& half, Material* material,
                                    uint32_t kind) {
  meshes_.push_back(std::make_unique<CompiledMesh>(BoxMesh(half, material)));
  nodes_.push_back(std::make_unique<MeshNode>(WorldFrame(), at, Quaternion{0, 0, 0, 1}, 1.0f));
  MeshNode* node = nodes_.back().get();
  node->name = zone + "_PART";
  node->mesh = meshes_.back().get();
  node->objectFlags = kObjectDrawn;
  node->kindWord = kind;
  // Taken before the two pushes, so it is the slot they are about to fill. Both lists must grow
  // together for one index to serve both.
  const int32_t index = static_cast<int32_t>(ObjectWordListRefs.size());
  ObjectWordListRefs.push_back(nullptr);
  ObjectFaceMaterialRefs.push_back(nullptr);
  // The first part of a zone creates its entry; later ones append to the same member list.
  ZoneEntry& entry = ZonePartLists[zone];
  entry.code = zone;
  entry.members.push_back(ZoneMember{node, index});
  ZoneMap[zone].code = zone;
  return node;
}

MeshNode* ZoneSceneBuilder::AddPortal(const std::string& name, const std::string& a, const std::string& b,
                                      const Vec3& at, const Vec3& half, Material* material, bool open) {
  meshes_.push_back(std::make_unique<CompiledMesh>(BoxMesh(half, material)));
  nodes_.push_back(std::make_unique<MeshNode>(WorldFrame(), at, Quaternion{0, 0, 0, 1}, 1.0f));
  MeshNode* node = nodes_.back().get();
  node->name = name;
  node->mesh = meshes_.back().get();
  node->objectFlags = kObjectPortalOrDoor;
  PortalObjectMap[name] = PortalObjectRef{node, static_cast<uint8_t>(open ? 1 : 0)};
  ZoneMap[a].code = a;
  // Each zone files the portal under the same name with the other zone as its far side, so the
  // link can be followed from a or from b.
  ZoneMap[a].portals[name] = b;
  ZoneMap[b].code = b;
  ZoneMap[b].portals[name] = a;
  return node;
}
