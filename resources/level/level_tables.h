// The per-level tables and their records: what the level loader fills from
// the level's scene file and what the renderer, collision, doors, scripts
// and zone visibility read. The tables are global objects that live for the
// whole run; a level fills them at load and empties them at unload.
#pragma once

#include "math/bbox.h"
#include "math/box_tree.h"
#include "render/material.h"
#include "resources/scene/level_mesh.h"
#include "resources/scene/light.h"
#include "resources/scene/mesh_object.h"
#include "resources/scene/model_mesh.h"
#include "resources/scene/scene_db.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Object flags of a level object (render and collision node alike). The
// collision queries test kObjectCollides; the filtered and bullet queries
// admit what is drawn or a mirror (kObjectSeenByBullets).
enum : uint32_t {
  kObjectCollides = 0x1,
  kObjectDrawn = 0x2,
  kObjectPortalOrDoor = 0x8,
  kObjectMirror = 0x80,
  kObjectAnimated = 0x800,
  kObjectGun = 0x1000,
  kObjectCamera = 0x2000,
  kObjectMirrorAlongX = 0x4000,
  kObjectMirrorAlongZ = 0x8000,
  // Admits the object to CollideSegmentFlag10.
  kObjectFlag10 = 0x10,
  kObjectSeenByBullets = kObjectDrawn | kObjectMirrorAlongX | kObjectMirrorAlongZ,
};

// A node's per-face material overrides: the node's entries and one
// material per element of its entryMaterials (null when absent).
struct NodeFaceMaterialList {
  std::vector<ScenePair32> entries;
  std::vector<Material*> materials;
};
using NodeWordList = std::vector<uint32_t>;

// {object index, node}: one per object that has a mesh.
struct ObjectNodeEntry {
  int32_t objectIndex = 0;
  MeshNode* node = nullptr;
};
// {node, index of the last ObjectNodeEntry so far (-1 before the first)}:
// one per object.
struct ObjectListEntry {
  MeshNode* node = nullptr;
  int32_t lastEntry = 0;
};

// A zone and its neighbours: portal object name -> the other zone's code.
struct ZoneRecord {
  std::string code;
  std::map<std::string, std::string> portals;
};
struct ZoneMember {
  MeshNode* node = nullptr;
  int32_t objectIndex = 0;
};
struct ZoneEntry {
  std::string code;
  std::vector<ZoneMember> members;  // in the order they were added
};
struct PortalObjectRef {
  MeshNode* node = nullptr;
  uint8_t linked = 0;
};

// The level's lights and their copies.
extern std::vector<Light> LevelLights;
extern std::vector<Light> LevelLightCopies;
// Per-node words and per-face materials, by node name, and each object's.
extern std::map<std::string, NodeWordList> NodeWordLists;
extern std::vector<NodeWordList*> ObjectWordListRefs;
extern std::map<std::string, NodeFaceMaterialList> NodeFaceMaterials;
extern std::vector<NodeFaceMaterialList*> ObjectFaceMaterialRefs;
// The drawn scene: meshes by name, the object holding every node, and the
// entries of the objects with a mesh (1000 entries each).
extern std::map<std::string, ModelMesh> LevelRenderMeshes;
extern MeshObject LevelRenderObject;
extern std::vector<ObjectNodeEntry> RenderObjectEntries;
extern std::vector<ObjectListEntry> LevelObjectList;
// The collision scene and the boxes of its objects.
extern std::map<std::string, LevelMesh> LevelCollisionMeshes;
extern MeshObject LevelCollisionObject;
extern std::vector<ObjectNodeEntry> ObjectBoxEntries;
extern std::vector<ObjectListEntry> LevelObjectStateList;
extern std::vector<BBox> ObjectBoxes;
extern std::unique_ptr<BoxTree> ObjectBoxTree;
// The zone scene: the zones' own meshes and their box tree.
extern std::map<std::string, LevelMesh> ZoneSceneMeshes;
extern MeshObject ZoneSceneObject;
extern std::vector<BBox> ZoneSceneBoxes;
extern std::vector<ObjectNodeEntry> ZoneSceneBoxEntries;
extern std::vector<MeshNode*> ZoneSceneNodeRefs;
extern std::unique_ptr<BoxTree> ZoneBoxTree;
// The lights' boxes and their tree.
extern std::vector<BBox> LightBoxes;
extern std::unique_ptr<BoxTree> LightBoxTree;
extern std::vector<int32_t> LightBoxIndices;
// Zones, their parts and objects by zone code, and the portals by name.
extern std::map<std::string, ZoneRecord> ZoneMap;
extern std::map<std::string, ZoneEntry> ZonePartLists;
extern std::map<std::string, ZoneEntry> ZoneObjectLists;
extern std::map<std::string, PortalObjectRef> PortalObjectMap;
