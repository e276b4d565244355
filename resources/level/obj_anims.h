// The animated objects of a level (Level<n>OBJANIMS.GEN): each row holds an
// object's model, split into body and skeleton, and up to five animation
// files, and is bound to the level object of the same name so that the
// per-frame player can pose it.
#pragma once

#include "resources/scene/mesh_object.h"

#include <cstdint>
#include <string>

inline constexpr int kObjAnimCount = 100;
inline constexpr int kObjAnimMaxAnimations = 5;
inline constexpr size_t kObjAnimFileNameWidth = 32;

struct ObjAnim {
  int32_t inUse = 0;
  int32_t reserved = 0;
  int32_t kind = 0;  // 3 "MI", 2 "WA", 1 other (characters 3-4 of the name)
  std::string fileName;  // upper-case, field of kObjAnimFileNameWidth bytes
  int32_t modelSlot = -1;
  std::string zoneCode;  // the name's first two characters
  int32_t boundObject = -1;
  // Current animation, two values cleared at each restart, play mode.
  int32_t animationState[4] = {0, 0, 0, 0};
  int32_t animationCount = 0;
  int32_t animations[kObjAnimMaxAnimations] = {-1, -1, -1, -1, -1};
  // 3 once a one-shot animation has played to its end (the scene drawing
  // then leaves the object out); the object-animation player sets it.
  int32_t state = 0;
  uint32_t flags = 0;  // 0x200: not fogged
  // The player's place in the current animation (frames) and 1 once it
  // stays on a frame (a one-shot animation at its end, or a frame a script
  // set) until a new animation or frame is given.
  float frame = 0.0f;
  int32_t ended = 0;
  MeshObject body;
  MeshObject skeleton;
};

extern ObjAnim ObjAnimTable[kObjAnimCount];
// Rows the last InitAllObjAnims went through, skipped ones included.
extern int ObjAnimCount;
// True for a row of ObjAnimTable that the level has loaded.
inline bool ValidObjAnimRow(int row) { return row >= 0 && row < kObjAnimCount && row < ObjAnimCount; }

void InitAllObjAnims(int level);
void ReleaseObjAnims();
// The row among the first ObjAnimCount whose file name equals `name`; -1.
int FindObjAnim(const std::string& name);
