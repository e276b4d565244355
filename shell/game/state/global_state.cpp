// The long-lived game objects, defined in the order they are built; C++
// destroys them in reverse order after the exit callback has returned.
#include "shell/game/state/global_state.h"

#include "media/game/sound_manager.h"
#include "resources/level/definition_tables.h"
#include "script/script_services.h"
#include "view/camera_tables.h"
#include "weapons/world_objects.h"

#include <iterator>

std::string WindowTitle;
SoundManager GameSoundManager;
Task FrameTask;
ClockRecord MenuClock;
ClockRecord TextClock;
ClockRecord LevelClock;
MonitorRecord MonitorTable[kMonitorCount] = {};
std::string ModelDirectory;
std::vector<LevelLight> LevelLights;
std::vector<LevelLight> LevelLightCopies;
std::map<std::string, std::vector<int32_t>> NodeWordLists;
std::vector<void*> ObjectWordListRefs;
std::map<std::string, std::vector<int32_t>> NodeFaceMaterials;
std::vector<void*> ObjectFaceMaterialRefs;
std::vector<LevelListEntry> CollisionCandidates;
std::map<std::string, LevelMeshRef> LevelRenderMeshes;
LevelMeshObject LevelRenderObject;
std::vector<LevelListEntry> RenderObjectEntries(1000, LevelListEntry{0, 0});
std::vector<LevelListEntry> LevelObjectList(1000, LevelListEntry{0, 0});
std::map<std::string, LevelMeshRef> LevelCollisionMeshes;
LevelMeshObject LevelCollisionObject;
std::vector<LevelListEntry> ObjectBoxEntries(1000, LevelListEntry{0, 0});
std::vector<LevelListEntry> LevelObjectStateList(1000, LevelListEntry{0, 0});
std::vector<LevelBox> ObjectBoxes(1000, LevelBox{});
std::unique_ptr<LevelBoxTree> ObjectBoxTree;
std::map<std::string, LevelMeshRef> ZoneSceneMeshes;
LevelMeshObject ZoneSceneObject;
std::string ZoneHitName;
std::vector<LevelBox> ZoneSceneBoxes(1000, LevelBox{});
std::vector<LevelListEntry> ZoneSceneBoxEntries(1000, LevelListEntry{0, 0});
std::vector<void*> ZoneSceneNodeRefs(1000, nullptr);
std::unique_ptr<LevelBoxTree> ZoneBoxTree;
std::vector<LevelBox> LightBoxes;
std::unique_ptr<LevelBoxTree> LightBoxTree;
std::vector<int32_t> LightBoxIndices;
std::map<std::string, std::vector<int32_t>> ZoneMap;
std::map<std::string, std::vector<int32_t>> ZonePartLists;
std::map<std::string, std::vector<int32_t>> ZoneObjectLists;
std::map<std::string, std::vector<int32_t>> PortalObjectMap;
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

static_assert(std::size(MonitorTable) == 20);
static_assert(std::size(PickupTable) == 50);
static_assert(std::size(ItemDefTable) == 130);
static_assert(std::size(ScriptEntityRecords) == 10);
static_assert(std::size(CameraTable) == 110);
static_assert(std::size(WeaponDefTable) == 9);
static_assert(std::size(ProjectilePool) == 100);

int FullScreenMode = 0;
