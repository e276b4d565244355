// The object-animation player; see obj_anim_player.h. Objects whose zone is
// off screen are not advanced at all: their time stands still.
#include "weapons/obj_anim_player.h"

#include "math/frame.h"
#include "resources/level/obj_anims.h"
#include "resources/level/object_queries.h"
#include "resources/scene/anim_track.h"
#include "resources/scene/model_slots.h"
#include "shell/frame_state.h"
#include "view/visible_zones.h"
#include "weapons/door_scene.h"

#include <algorithm>

namespace {
// Plays the level's object animations by posing nodes from tracks and carrying a bound scene
// object along. A row's animationState[0] picks an entry in its own list, which in turn names a
// slot in the shared table. SetObjAnimation rewinds a row, and GereAllObjAnims then poses and
// advances it until the last frame, where it loops or is marked ended. SetObjAnimTime poses a row
// directly and marks it ended, which keeps the per-frame step from moving it.
constexpr uint32_t kAllChannels = 31;  // rotation, position and scale

// The animation slot the row plays; null when it has none.
const AnimationSlot* CurrentSlot(const ObjAnim& anim) {
  const int current = anim.animationState[0];
  // The position must lie within both the row's count and the fixed array before it is used as an
  // index.
  if (current < 0 || current >= anim.animationCount || current >= kObjAnimMaxAnimations) return nullptr;
  const int slot = anim.animations[current];
  if (slot < 0 || slot >= kAnimationSlotCount) return nullptr;
  return &AnimationSlotTable[slot];
}

// Frames count from 0, so a length of 24 ends at frame 23; an empty slot gives 0 instead of -1.
float LastFrame(const AnimationSlot& slot) { return std::max(0.0f, slot.length - 1.0f); }

// Nodes and tracks pair up by position. The shorter list sets the limit, and a gap on either side
// leaves that node as it was.
void PoseNodes(MeshObject& object, const std::vector<AnimTrack*>& tracks, float frame) {
  const size_t count = std::min(object.nodes.size(), tracks.size());
  for (size_t i = 0; i < count; ++i)
    if (tracks[i] && object.nodes[i]) EvaluateTrack(*tracks[i], frame, &object.nodes[i]->frame, kAllChannels);
}

// The driven scene object follows the model's first node and takes the
// orientation of its "Reference" node.
void MoveBoundObject(ObjAnim& anim) {
  if (anim.boundObject < 0 || anim.skeleton.nodes.empty()) return;
  Vec3 at;
  GetWorldPosition(&at, &anim.skeleton.nodes.front()->frame);
  // The skeleton's node is preferred over the body's. If neither has one, the object is moved but
  // keeps its orientation.
  MeshNode* reference = FindNodeFrameByName(anim.skeleton, "Reference");
  if (!reference) reference = FindNodeFrameByName(anim.body, "Reference");
  Quaternion q;
  if (reference) FrameGetOrientation(&q, &reference->frame, WorldFrame());
  // The drawn node and the collision node get the same placement, so what is seen and what is hit
  // stay together.
  for (MeshNode* node : {DoorRenderNode(anim.boundObject), DoorCollisionNode(anim.boundObject)}) {
    if (!node) continue;
    FrameSetPosition(&node->frame, WorldFrame(), at);
    if (reference) FrameSetOrientation(&node->frame, WorldFrame(), q);
  }
  // Must follow the move, since the box is refitted to the object's new place.
  RefitLevelObjectBox(anim.boundObject);
}

void ApplyObjAnimPose(ObjAnim& anim, const AnimationSlot& slot) {
  PoseNodes(anim.skeleton, slot.skeletonTracks, anim.frame);
  PoseNodes(anim.body, slot.bodyTracks, anim.frame);
  // Runs last because it reads world positions from the nodes just posed.
  MoveBoundObject(anim);
}
}  // namespace

void SetObjAnimation(int row, int animation, int loop) {
  if (row < 0 || row >= kObjAnimCount) return;
  ObjAnim& anim = ObjAnimTable[row];
  // Stored unchecked: CurrentSlot tests it on use, and a bad position leaves the row idle.
  anim.animationState[0] = animation;
  anim.animationState[1] = anim.animationState[2] = 0;
  anim.animationState[3] = loop;
  anim.frame = 0.0f;
  anim.ended = 0;
}

void SetObjAnimTime(int row, float frame) {
  if (!ValidObjAnimRow(row)) return;
  ObjAnim& anim = ObjAnimTable[row];
  const AnimationSlot* slot = CurrentSlot(anim);
  if (!slot) return;
  anim.frame = std::clamp(frame, 0.0f, LastFrame(*slot));
  // Only SetObjAnimation clears this again here, so a scripted frame holds until an animation is
  // started.
  anim.ended = 1;
  ApplyObjAnimPose(anim, *slot);
}

void GereAllObjAnims() {
  const float dt = static_cast<float>(LapTime);
  for (int row = 0; row < ObjAnimCount && row < kObjAnimCount; ++row) {
    ObjAnim& anim = ObjAnimTable[row];
    if (!anim.inUse || anim.ended || !IsZoneCodeVisible(anim.zoneCode.c_str())) continue;
    const AnimationSlot* slot = CurrentSlot(anim);
    if (!slot) continue;
    const float last = LastFrame(*slot);
    // The step that finds the end only rewinds or stops; a looping row is posed from frame 0 on
    // the next step.
    if (anim.frame >= last) {
      if (anim.animationState[3]) {
        anim.frame = 0.0f;
      } else {
        anim.frame = last;
        anim.ended = 1;
      }
      continue;
    }
    // Posed before the time advances, so a freshly started animation shows its frame 0.
    ApplyObjAnimPose(anim, *slot);
    // A lap of 0.5 seconds advances the row by 12 frames.
    anim.frame += kObjAnimFramesPerSecond * dt;
  }
}
