// Skeletal playback: the two action layers of a character turned into bone
// placements. The tracks of the playing animations are evaluated onto the
// node frames of the character's model, a new animation is blended in from
// the pose the character had, the body splits into an upper and a lower
// node set while an upper-body action runs, and the ground an animation's
// root bone covered is handed to the model when an animation starts or
// wraps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class MeshObject;
struct AnimTrack;

// ApplyPersoPose modes: every node, or (for characters nobody sees) only
// the nodes hung directly under the model's frame.
constexpr int kPoseFull = 0;
constexpr int kPoseReduced = 1;

// The node sets have one entry per track position up to this count.
constexpr int kBodyNodeSetSize = 58;

// The track positions a body-node set holds. A skeleton longer than the
// table keeps its further nodes on the primary layer: the lower-body set
// holds them, the upper-body set does not.
struct BodyNodeSet {
  std::array<uint8_t, kBodyNodeSetSize> holds;
  bool holdsBeyond;
  bool Holds(size_t position) const { return position < holds.size() ? holds[position] != 0 : holdsBeyond; }
};
// Positions 14 to 46.
extern const BodyNodeSet UpperBodyNodes;
// Positions 0 to 13 and 47 on.
extern const BodyNodeSet LowerBodyNodes;

// Which nodes a track walk admits: 8 those whose frame hangs directly under
// the model's frame, 16 the others (attached objects); the full pose
// passes both.
constexpr uint32_t kNodesUnderModel = 8;
constexpr uint32_t kNodesElsewhere = 16;
constexpr uint32_t kNodesAll = 31;

// Poses the character from its two layers (mode kPoseFull or kPoseReduced).
void ApplyPersoPose(int row, int mode);
// The six cases ApplyPersoPose chooses from.
void PosePrimary(int row, int mode);
void PosePrimaryBlend(int row, int mode);
void PosePrimaryLower(int row, int mode);
void PosePrimaryLowerBlend(int row, int mode);
void PoseUpper(int row, int mode);
void PoseUpperBlend(int row, int mode);

// Moves every admitted node that has a track (and, for the masked form, is
// in the set) toward the track's values at `frame` by `weight`. Track i
// belongs to node i; the shorter list ends the walk.
void BlendMaskedTracks(const BodyNodeSet& set, const std::vector<AnimTrack*>& tracks, float frame, float weight,
                       MeshObject& model, uint32_t flags);
void BlendAllTracks(const std::vector<AnimTrack*>& tracks, float frame, float weight, MeshObject& model,
                    uint32_t flags);

// The root bone back on the model frame's origin, unturned: a blend starts
// from where the last commit put the model, and a new game's hero stands
// where his set-up places the model, whatever pose his last game left him in.
void ResetPersoRootBone(int row);

// The model's frame takes the root bone's world placement (its orientation
// made a unit quaternion) and the root bone keeps its world orientation, so
// the next pose starts from the ground the animation covered.
void CommitRootMotion(int row);
