// The long-lived game objects that exist before main and after the exit
// callback, in the order they are built (destroyed in reverse order).
#pragma once

#include "math/frame.h"
#include "resources/level/level_tables.h"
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

// An entry of the collision candidate list: a level object, one of its
// mesh's faces and the object's index in LevelObjectList.
struct CollisionCandidate {
  MeshNode* object = nullptr;
  uint16_t face = 0;
  int32_t objectIndex = 0;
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
extern std::vector<Light> LevelLights;
extern std::vector<Light> LevelLightCopies;
extern std::map<std::string, NodeWordList> NodeWordLists;
extern std::vector<NodeWordList*> ObjectWordListRefs;
extern std::map<std::string, NodeFaceMaterialList> NodeFaceMaterials;
extern std::vector<NodeFaceMaterialList*> ObjectFaceMaterialRefs;
// CurrentSceneDb and ModelSlotTable: the resources subsystem.
extern std::vector<CollisionCandidate> CollisionCandidates;
extern std::map<std::string, ModelMesh> LevelRenderMeshes;
extern MeshObject LevelRenderObject;
extern std::vector<ObjectNodeEntry> RenderObjectEntries;
extern std::vector<ObjectListEntry> LevelObjectList;
extern std::map<std::string, LevelMesh> LevelCollisionMeshes;
extern MeshObject LevelCollisionObject;
extern std::vector<ObjectNodeEntry> ObjectBoxEntries;
extern std::vector<ObjectListEntry> LevelObjectStateList;
extern std::vector<BBox> ObjectBoxes;
extern std::unique_ptr<BoxTree> ObjectBoxTree;
extern std::map<std::string, LevelMesh> ZoneSceneMeshes;
extern MeshObject ZoneSceneObject;
extern std::string ZoneHitName;
extern std::vector<BBox> ZoneSceneBoxes;
extern std::vector<ObjectNodeEntry> ZoneSceneBoxEntries;
extern std::vector<MeshNode*> ZoneSceneNodeRefs;
extern std::unique_ptr<BoxTree> ZoneBoxTree;
extern std::vector<BBox> LightBoxes;
extern std::unique_ptr<BoxTree> LightBoxTree;
extern std::vector<int32_t> LightBoxIndices;
extern std::map<std::string, ZoneRecord> ZoneMap;
extern std::map<std::string, ZoneEntry> ZonePartLists;
extern std::map<std::string, ZoneEntry> ZoneObjectLists;
extern std::map<std::string, PortalObjectRef> PortalObjectMap;
extern Vec3 DoorRayPoint;
// PickupTable, ItemDefTable, ScriptEntityRecords, CameraTable, WeaponDefTable
// and ProjectilePool are declared by their owners.
extern Frame CameraWorkFrame;

// The game window opens full screen when 1 (set by start-up).
extern int FullScreenMode;
