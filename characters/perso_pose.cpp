// The six pose cases, the node sets and the root motion hand-over; see
// perso_pose.h. Every pose is recomputed from the tracks each frame.
#include "characters/perso_pose.h"

#include "characters/action_table.h"
#include "characters/perso.h"
#include "characters/perso_anim_slots.h"
#include "resources/scene/model_slots.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns the primary and upper-body action layers of a character into node placements.
// ApplyPersoPose picks the cases from the sign of each layer's time: negative means a blend from
// the previous animation is still running, zero or more means plain playback. All cases go through
// one track walk, which filters nodes by body set and by their place under the model.
// CommitRootMotion is separate: it moves the model to where the root bone has gone, and the
// primary blends rely on that by putting the root back on the model's origin.
constexpr uint32_t kAllChannels = kTrackRotation | kTrackPosition | kTrackScale;
constexpr int kUpperFirst = 14;
constexpr int kUpperLast = 46;

// The two sets are exact complements, so no track position is posed by both layers or by neither.
// Position 14 gives 1 in the upper set and 0 in the lower; position 60 is past the table and falls
// to holdsBeyond, which is true only for the lower set.
constexpr BodyNodeSet MakeNodeSet(bool upper) {
  BodyNodeSet set{};
  for (int i = 0; i < kBodyNodeSetSize; ++i) {
    const bool inUpper = i >= kUpperFirst && i <= kUpperLast;
    set.holds[size_t(i)] = inUpper == upper ? 1 : 0;
  }
  set.holdsBeyond = !upper;
  return set;
}

uint32_t FlagsFor(int mode) { return mode == kPoseReduced ? kNodesUnderModel : kNodesAll; }

// Calls op(track, frame) for every admitted node with a track.
template <class Op>
void WalkTracks(const BodyNodeSet* set, const std::vector<AnimTrack*>& tracks, MeshObject& model, uint32_t flags,
                Op op) {
  // Tracks and nodes are paired by index, so the walk ends with the shorter list and leaves
  // further nodes as they were.
  const size_t count = std::min(tracks.size(), model.nodes.size());
  for (size_t i = 0; i < count; ++i) {
    if (set && !set->Holds(i)) continue;
    const AnimTrack* track = tracks[i];
    MeshNode* node = model.nodes[i].get();
    if (!track || !node) continue;
    // Each node is of exactly one kind, tested by its direct parent. The reduced pose passes only
    // the first kind, so nodes hung under other nodes keep their last placement.
    const uint32_t kind = node->frame.parent == &model.frame ? kNodesUnderModel : kNodesElsewhere;
    if (!(flags & kind)) continue;
    op(*track, &node->frame);
  }
}

void EvaluateTracks(const BodyNodeSet* set, const AnimationSlot* slot, float frame, MeshObject& model,
                    uint32_t flags) {
  if (!slot) return;
  WalkTracks(set, slot->skeletonTracks, model, flags,
             [frame](const AnimTrack& track, Frame* node) { EvaluateTrack(track, frame, node, kAllChannels); });
}

void BlendTracks(const BodyNodeSet* set, const AnimationSlot* slot, float frame, float weight, MeshObject& model,
                 uint32_t flags) {
  if (!slot) return;
  if (set)
    BlendMaskedTracks(*set, slot->skeletonTracks, frame, weight, model, flags);
  else
    BlendAllTracks(slot->skeletonTracks, frame, weight, model, flags);
}

// 0 at time -blend, 1 at time 0.
float BlendWeight(float time, float blend) { return blend > 0.0f ? (time + blend) / blend : 1.0f; }

// Below the upper-body action the torso keeps the posture's rest
// orientation (the shooting one during A_SHOOT).
void SetTorsoRest(Perso& p) {
  Frame* torso = p.bodyNodes[kBodyNodeTorso];
  // The posture indexes the rest tables, so a value outside them leaves the torso as the tracks
  // set it.
  if (!torso || p.posture < 0 || p.posture >= kPostureGroupCount) return;
  const Quaternion& rest =
      p.upperAction == A_SHOOT ? HeroState.torsoRestShooting[p.posture] : HeroState.torsoRest[p.posture];
  // The orientation is given relative to the model frame, not the torso's own parent, so the
  // motion of the bones between them does not tilt the torso.
  FrameSetOrientation(torso, &p.model.frame, rest);
}

}  // namespace

const BodyNodeSet UpperBodyNodes = MakeNodeSet(true);
const BodyNodeSet LowerBodyNodes = MakeNodeSet(false);
// These checks fix the table size and both borders of the upper set, 13/14 and 46/47, at compile
// time.
static_assert(MakeNodeSet(true).holds.size() == 58 && MakeNodeSet(false).holds.size() == 58);
static_assert(MakeNodeSet(true).holds[13] == 0 && MakeNodeSet(true).holds[14] == 1 &&
              MakeNodeSet(true).holds[46] == 1 && MakeNodeSet(true).holds[47] == 0);

void BlendMaskedTracks(const BodyNodeSet& set, const std::vector<AnimTrack*>& tracks, float frame, float weight,
                       MeshObject& model, uint32_t flags) {
  WalkTracks(&set, tracks, model, flags, [frame, weight](const AnimTrack& track, Frame* node) {
    BlendTrack(track, frame, weight, node, kAllChannels);
  });
}

void BlendAllTracks(const std::vector<AnimTrack*>& tracks, float frame, float weight, MeshObject& model,
                    uint32_t flags) {
  WalkTracks(nullptr, tracks, model, flags, [frame, weight](const AnimTrack& track, Frame* node) {
    BlendTrack(track, frame, weight, node, kAllChannels);
  });
}

void ResetPersoRootBone(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  Frame* root = PersoRootBone(p);
  if (!root) return;
  // Position and orientation are both relative to the model frame, so the bone lands wherever the
  // model stands now.
  FrameSetPosition(root, &p.model.frame, Vec3{0.0f, 0.0f, 0.0f});
  FrameSetOrientation(root, &p.model.frame, Quaternion{0.0f, 0.0f, 0.0f, 1.0f});
}

void PosePrimary(int row, int mode) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  EvaluateTracks(nullptr, PersoAnimSlot(p, p.posture, p.stateCode), p.actionTime, p.model, FlagsFor(mode));
}

void PosePrimaryBlend(int row, int mode) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  const uint32_t flags = FlagsFor(mode);
  // The old animation is laid down first as the pose to blend from, held at the time it had
  // reached.
  EvaluateTracks(nullptr, PersoAnimSlot(p, p.prevPosture, p.prevAction), p.prevActionTime, p.model, flags);
  // The old tracks have just moved the root by the ground they covered. Without this reset between
  // the two steps, that ground would be added to a model already moved by the commit.
  ResetPersoRootBone(row);
  // The new animation is held at its start frame while its time climbs to 0. With a blend of 0.2
  // and a time of -0.05 the weight is 0.75; a blend of 0 gives full weight at once.
  BlendTracks(nullptr, PersoAnimSlot(p, p.posture, p.stateCode), p.actionStartFrame,
              BlendWeight(p.actionTime, p.actionBlend), p.model, flags);
}

void PosePrimaryLower(int row, int mode) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  EvaluateTracks(&LowerBodyNodes, PersoAnimSlot(p, p.posture, p.stateCode), p.actionTime, p.model,
                 FlagsFor(mode));
  // This comes after the tracks, so the rest orientation replaces any that they gave the torso.
  SetTorsoRest(p);
}

void PosePrimaryLowerBlend(int row, int mode) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  const uint32_t flags = FlagsFor(mode);
  // The same three steps as PosePrimaryBlend, limited to the lower set so that the upper-body pose
  // is left intact.
  EvaluateTracks(&LowerBodyNodes, PersoAnimSlot(p, p.prevPosture, p.prevAction), p.prevActionTime, p.model, flags);
  ResetPersoRootBone(row);
  BlendTracks(&LowerBodyNodes, PersoAnimSlot(p, p.posture, p.stateCode), p.actionStartFrame,
              BlendWeight(p.actionTime, p.actionBlend), p.model, flags);
  SetTorsoRest(p);
}

void PoseUpper(int row, int mode) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  // The posture is shared with the primary layer, but the action and its time are the upper
  // layer's own.
  EvaluateTracks(&UpperBodyNodes, PersoAnimSlot(p, p.posture, p.upperAction), p.upperTime, p.model,
                 FlagsFor(mode));
}

void PoseUpperBlend(int row, int mode) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  const uint32_t flags = FlagsFor(mode);
  EvaluateTracks(&UpperBodyNodes, PersoAnimSlot(p, p.prevPosture, p.prevUpperAction), p.prevUpperTime, p.model,
                 flags);
  // The weight comes from the upper layer's own time and blend length, so the two layers can
  // finish blending at different moments.
  BlendTracks(&UpperBodyNodes, PersoAnimSlot(p, p.posture, p.upperAction), p.upperStartFrame,
              BlendWeight(p.upperTime, p.upperBlend), p.model, flags);
}

void ApplyPersoPose(int row, int mode) {
  if (!ValidPersoRow(row)) return;
  const Perso& p = PersoTable[row];
  if (p.model.nodes.empty()) return;
  // Without an upper-body action the primary animation drives the whole body, and no torso rest is
  // applied.
  if (p.upperAction == -1) {
    if (p.actionTime >= 0.0f)
      PosePrimary(row, mode);
    else
      PosePrimaryBlend(row, mode);
    return;
  }
  // The upper body is posed first because the lower cases end by setting the torso, which must
  // have the last word. The layers choose separately: an upper time of 0.3 with an action time of
  // -0.1 gives PoseUpper, then PosePrimaryLowerBlend.
  if (p.upperTime >= 0.0f)
    PoseUpper(row, mode);
  else
    PoseUpperBlend(row, mode);
  if (p.actionTime >= 0.0f)
    PosePrimaryLower(row, mode);
  else
    PosePrimaryLowerBlend(row, mode);
}

void CommitRootMotion(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  Frame* root = PersoRootBone(p);
  if (!root) return;
  Vec3 at;
  Quaternion q;
  // Both world values are read before the model moves, since moving a parent frame carries the
  // root bone with it.
  GetWorldPosition(&at, root);
  FrameGetOrientation(&q, root, WorldFrame());
  FrameSetPosition(&p.model.frame, WorldFrame(), at);
  FrameSetOrientation(&p.model.frame, WorldFrame(), q);
  // Repeated hand-overs must not let the model frame's rotation drift off
  // unit length.
  Quaternion local;
  // The length is taken from the rotation relative to the parent. A quaternion of (0, 0, 0, 2)
  // becomes (0, 0, 0, 1), and one of zero length is left alone, avoiding a division by zero.
  FrameGetOrientation(&local, &p.model.frame, p.model.frame.parent);
  const float length = std::sqrt(local.x * local.x + local.y * local.y + local.z * local.z + local.w * local.w);
  if (length > 0.0f) {
    local = Quaternion{local.x / length, local.y / length, local.z / length, local.w / length};
    FrameSetOrientation(&p.model.frame, p.model.frame.parent, local);
  }
  // Turning the model has turned the bone below it as well, so the saved world orientation is
  // written back last.
  FrameSetOrientation(root, WorldFrame(), q);
}
