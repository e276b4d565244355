// The per-level tables, empty (or holding their 1000 blank entries) until a
// level loads.
#include "resources/level/level_tables.h"

// LoadLevelLights appends to LevelLights, LevelLightCopies, LightBoxes and LightBoxIndices
// together, so one index means the same light in all four.
std::vector<Light> LevelLights;
std::vector<Light> LevelLightCopies;
std::map<std::string, NodeWordList> NodeWordLists;
std::vector<NodeWordList*> ObjectWordListRefs;
std::map<std::string, NodeFaceMaterialList> NodeFaceMaterials;
std::vector<NodeFaceMaterialList*> ObjectFaceMaterialRefs;
std::map<std::string, ModelMesh> LevelRenderMeshes;
MeshObject LevelRenderObject;
std::vector<ObjectNodeEntry> RenderObjectEntries(1000);
std::vector<ObjectListEntry> LevelObjectList(1000);
std::map<std::string, LevelMesh> LevelCollisionMeshes;
MeshObject LevelCollisionObject;
// The blank entries must be cleared before a load appends. Otherwise the first object with a mesh
// would get lastEntry 1001 - 1 = 1000 instead of 0.
std::vector<ObjectNodeEntry> ObjectBoxEntries(1000);
std::vector<ObjectListEntry> LevelObjectStateList(1000);
std::vector<BBox> ObjectBoxes(1000, BBox{});
// Null until the collision scene is loaded and again after an unload, so UpdateObjectBoxes tests
// it first.
std::unique_ptr<BoxTree> ObjectBoxTree;
// UnloadLevelData leaves the ZoneScene tables and ZoneBoxTree alone.
std::map<std::string, LevelMesh> ZoneSceneMeshes;
MeshObject ZoneSceneObject;
std::vector<BBox> ZoneSceneBoxes(1000, BBox{});
std::vector<ObjectNodeEntry> ZoneSceneBoxEntries(1000);
std::vector<MeshNode*> ZoneSceneNodeRefs(1000, nullptr);
std::unique_ptr<BoxTree> ZoneBoxTree;
std::vector<BBox> LightBoxes;
std::unique_ptr<BoxTree> LightBoxTree;
std::vector<int32_t> LightBoxIndices;
std::map<std::string, ZoneRecord> ZoneMap;
std::map<std::string, ZoneEntry> ZonePartLists;
std::map<std::string, ZoneEntry> ZoneObjectLists;
std::map<std::string, PortalObjectRef> PortalObjectMap;
