// The long-lived game objects that exist before main and after the exit
// callback, in the order they are built (destroyed in reverse order).
#pragma once

#include "math/frame.h"
#include "shell/scheduler.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A clock record: base, frozen value, offset.
struct ClockRecord {
  double base = 0.0;
  double frozen = 0.0;
  double offset = 0.0;
};

// An 8-byte entry of the level's object lists.
struct LevelListEntry {
  int32_t first;
  int32_t second;
};
// A box: minimum and maximum corners.
struct LevelBox {
  float min[3];
  float max[3];
};
static_assert(sizeof(LevelListEntry) == 8);
static_assert(sizeof(LevelBox) == 24);

// A placeholder for the level containers' element kinds, filled by the
// level loader.
struct LevelMeshRef {
  void* mesh = nullptr;
};
// A level object of the scene: its frame and its nodes.
struct LevelMeshObject {
  Frame frame;
  std::vector<void*> nodes;
};
// A light of the level.
struct LevelLight {
  float position[3] = {};
  float colour[4] = {};
  float radius = 0.0f;
};
// The box tree over level objects, zone parts or lights.
struct LevelBoxTree {
  std::vector<LevelBox> boxes;
};

extern std::string WindowTitle;
// GameSoundManager (media/game/sound_manager.h) and GameWindow (the
// display layer) come here in the build order.
extern Task FrameTask;
// GameTime is shell/clock.h's.
extern ClockRecord MenuClock;
extern ClockRecord TextClock;
extern ClockRecord LevelClock;
// MonitorTable: view/camera_tables.h.
extern std::string ModelDirectory;
extern std::vector<LevelLight> LevelLights;
extern std::vector<LevelLight> LevelLightCopies;
extern std::map<std::string, std::vector<int32_t>> NodeWordLists;
extern std::vector<void*> ObjectWordListRefs;
extern std::map<std::string, std::vector<int32_t>> NodeFaceMaterials;
extern std::vector<void*> ObjectFaceMaterialRefs;
// CurrentSceneDb and ModelSlotTable: the resources subsystem.
extern std::vector<LevelListEntry> CollisionCandidates;  // 12-byte entries later
extern std::map<std::string, LevelMeshRef> LevelRenderMeshes;
extern LevelMeshObject LevelRenderObject;
extern std::vector<LevelListEntry> RenderObjectEntries;
extern std::vector<LevelListEntry> LevelObjectList;
extern std::map<std::string, LevelMeshRef> LevelCollisionMeshes;
extern LevelMeshObject LevelCollisionObject;
extern std::vector<LevelListEntry> ObjectBoxEntries;
extern std::vector<LevelListEntry> LevelObjectStateList;
extern std::vector<LevelBox> ObjectBoxes;
extern std::unique_ptr<LevelBoxTree> ObjectBoxTree;
extern std::map<std::string, LevelMeshRef> ZoneSceneMeshes;
extern LevelMeshObject ZoneSceneObject;
extern std::string ZoneHitName;
extern std::vector<LevelBox> ZoneSceneBoxes;
extern std::vector<LevelListEntry> ZoneSceneBoxEntries;
extern std::vector<void*> ZoneSceneNodeRefs;
extern std::unique_ptr<LevelBoxTree> ZoneBoxTree;
extern std::vector<LevelBox> LightBoxes;
extern std::unique_ptr<LevelBoxTree> LightBoxTree;
extern std::vector<int32_t> LightBoxIndices;
extern std::map<std::string, std::vector<int32_t>> ZoneMap;
extern std::map<std::string, std::vector<int32_t>> ZonePartLists;
extern std::map<std::string, std::vector<int32_t>> ZoneObjectLists;
extern std::map<std::string, std::vector<int32_t>> PortalObjectMap;
extern Vec3 DoorRayPoint;
// PickupTable, ItemDefTable, ScriptEntityRecords, CameraTable, WeaponDefTable
// and ProjectilePool are declared by their owners.
extern Frame CameraWorkFrame;

// The game window opens full screen when 1 (set by start-up).
extern int FullScreenMode;
