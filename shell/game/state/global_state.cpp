// The long-lived game objects, defined in the order they are built; C++
// destroys them in reverse order after the exit callback has returned.
#include "shell/game/state/global_state.h"

#include "media/game/sound_manager.h"
#include "resources/level/definition_tables.h"
#include "script/script_services.h"
#include "view/camera_tables.h"
#include "weapons/world_objects.h"

#include <iterator>

// Defines the shared objects behind the levels, sounds, zones, cameras and weapons. Their order in
// the file is also their construction order, so moving a line changes when that object is built
// and destroyed. Nothing here fixes the order against globals of other source files, so a
// constructor there cannot count on these being ready.
std::string WindowTitle;
SoundManager GameSoundManager;
Task FrameTask;
ClockRecord MenuClock;
ClockRecord TextClock;
ClockRecord LevelClock;
MonitorRecord MonitorTable[kMonitorCount] = {};
std::string ModelDirectory;
std::vector<Light> LevelLights;
std::vector<Light> LevelLightCopies;
std::map<std::string, NodeWordList> NodeWordLists;
std::vector<NodeWordList*> ObjectWordListRefs;
std::map<std::string, NodeFaceMaterialList> NodeFaceMaterials;
std::vector<NodeFaceMaterialList*> ObjectFaceMaterialRefs;
std::vector<CollisionCandidate> CollisionCandidates;
std::map<std::string, ModelMesh> LevelRenderMeshes;
MeshObject LevelRenderObject;
// The parentheses create 1000 default entries, so size() is 1000 before anything is loaded and
// does not tell how many are in use; push_back would add at index 1000.
std::vector<ObjectNodeEntry> RenderObjectEntries(1000);
std::vector<ObjectListEntry> LevelObjectList(1000);
std::map<std::string, LevelMesh> LevelCollisionMeshes;
MeshObject LevelCollisionObject;
std::vector<ObjectNodeEntry> ObjectBoxEntries(1000);
std::vector<ObjectListEntry> LevelObjectStateList(1000);
std::vector<BBox> ObjectBoxes(1000, BBox{});
// Null until a tree is assigned. Standing after ObjectBoxes, it is destroyed before them.
std::unique_ptr<BoxTree> ObjectBoxTree;
std::map<std::string, LevelMesh> ZoneSceneMeshes;
MeshObject ZoneSceneObject;
std::string ZoneHitName;
std::vector<BBox> ZoneSceneBoxes(1000, BBox{});
std::vector<ObjectNodeEntry> ZoneSceneBoxEntries(1000);
// The vector does not own the nodes: clearing it frees none of them.
std::vector<MeshNode*> ZoneSceneNodeRefs(1000, nullptr);
std::unique_ptr<BoxTree> ZoneBoxTree;
std::vector<BBox> LightBoxes;
std::unique_ptr<BoxTree> LightBoxTree;
std::vector<int32_t> LightBoxIndices;
std::map<std::string, ZoneRecord> ZoneMap;
std::map<std::string, ZoneEntry> ZonePartLists;
std::map<std::string, ZoneEntry> ZoneObjectLists;
std::map<std::string, PortalObjectRef> PortalObjectMap;
Vec3 DoorRayPoint{0.0f, 0.0f, 0.0f};
PickupRecord PickupTable[kPickupCount];
ItemDef ItemDefTable[kItemDefCount];
ScriptEntityRecord ScriptEntityRecords[kScriptEntityCount];
Frame CameraWorkFrame;
CameraRecord CameraTable[kCameraCount];
ViewProjection MonitorViewProjection;
int MainCameraIndex = 0;
int PreviousCameraIndex = 0;
WeaponDef WeaponDefTable[kWeaponDefCount];
Projectile ProjectilePool[kProjectileCount];

// These pin the table sizes at compile time: raising kMonitorCount to 21 stops the build here
// until the expected number is changed too.
static_assert(std::size(MonitorTable) == 20);
static_assert(std::size(PickupTable) == 50);
static_assert(std::size(ItemDefTable) == 130);
static_assert(std::size(ScriptEntityRecords) == 10);
static_assert(std::size(CameraTable) == 110);
static_assert(std::size(WeaponDefTable) == 9);
static_assert(std::size(ProjectilePool) == 100);

int FullScreenMode = 0;
