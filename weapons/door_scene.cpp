// The doors' scene records; see door_scene.h.
#include "weapons/door_scene.h"

#include "math/frame.h"
#include "resources/level/level_data.h"
#include "resources/level/level_tables.h"
#include "weapons/object_actions.h"
#include "weapons/world_objects.h"

namespace {
// Moves a door's pose into the level's scene. The same object index picks a render node from one
// list and a collision node from another, and a bad index gives null, which the placing code
// skips. RefitLevelObjectBox works from the collision node, so PlaceDoorObject must have moved
// that node first.
MeshNode* NodeOf(const std::vector<ObjectListEntry>& list, int objectIndex) {
  if (objectIndex < 0 || static_cast<size_t>(objectIndex) >= list.size()) return nullptr;
  return list[objectIndex].node;
}

void Place(MeshNode* node, const ObjAction& door) {
  if (!node) return;
  FrameSetPosition(&node->frame, WorldFrame(), door.position);
  FrameSetOrientation(&node->frame, WorldFrame(), door.orientation);
}
}  // namespace

MeshNode* DoorRenderNode(int objectIndex) { return NodeOf(LevelObjectList, objectIndex); }
MeshNode* DoorCollisionNode(int objectIndex) { return NodeOf(LevelObjectStateList, objectIndex); }

void PlaceDoorObject(const ObjAction& door, bool bothRecords) {
  Place(DoorRenderNode(door.objectIndex), door);
  if (bothRecords) Place(DoorCollisionNode(door.objectIndex), door);
}

void RefitLevelObjectBox(int objectIndex) {
  // Raised before the early return, so it is set even when the object has no collision mesh.
  BoxesDirty = 1;
  MeshNode* node = DoorCollisionNode(objectIndex);
  if (!node || !node->mesh) return;
  // The two arrays run in parallel, entry i describing box i; the shorter one bounds the search
  // and only the first match is refitted.
  for (size_t i = 0; i < ObjectBoxEntries.size() && i < ObjectBoxes.size(); ++i) {
    if (ObjectBoxEntries[i].objectIndex != objectIndex) continue;
    float b[6];
    ComputeBoxBoundsInFrame(b, WorldFrame(), &node->frame, node->mesh->bounds);
    ObjectBoxes[i] = BBox{{b[0], b[1], b[2]}, {b[3], b[4], b[5]}};
    break;
  }
}
