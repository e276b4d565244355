// Where the doors meet the level's scene: the two level records of a door's
// object, placing them at the door's pose, and refitting the object's
// collision box so the frame task refits the box tree.
#pragma once

class MeshNode;
struct ObjAction;

// The object's render and collision records; null when absent.
MeshNode* DoorRenderNode(int objectIndex);
MeshNode* DoorCollisionNode(int objectIndex);

// Puts the render record (and, with `bothRecords`, the collision record)
// at the door's current position and orientation.
void PlaceDoorObject(const ObjAction& door, bool bothRecords);
// Recomputes the object's world box from its collision record and raises
// BoxesDirty.
void RefitLevelObjectBox(int objectIndex);
