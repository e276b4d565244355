// Synthetic animated characters for the action, pose and event tests and the
// character benchmark: a row of PersoTable with a skeleton built in code and
// animation slots filled with tracks in code. Going away, the rig empties
// its slots and gives the row back as built.
#pragma once

#include "characters/perso.h"
#include "resources/scene/model_slots.h"

#include <string>
#include <vector>

class AnimRig {
 public:
  // `nodes` skeleton nodes at the origin; flat: every node's frame hangs
  // under the model's frame, else each under the node before. The row is
  // alive (life 100), at the origin, facing -z, with no animation.
  AnimRig(int row, int nodes, bool flat = true);
  ~AnimRig();
  AnimRig(const AnimRig&) = delete;
  AnimRig& operator=(const AnimRig&) = delete;

  int row() const { return row_; }
  Perso& perso() const { return PersoTable[row_]; }
  Frame* Node(int i) const { return &perso().model.nodes[size_t(i)]->frame; }

  // AnimationSlotTable[slot] becomes an animation of `length` frames with
  // the kind and priority of `action` and a keyless track for each of the
  // first `tracks` nodes (every node when -1), bound to (posture, action).
  AnimationSlot& Bind(int posture, int action, int slot, float length, int tracks = -1);
  // Binds an animation already filled by an earlier Bind.
  void Share(int posture, int action, int slot);
  // The track of node `node` in a slot.
  AnimTrack& Track(int slot, int node);
  // Two keys: the node's local position at frame 0 and at the slot's length.
  void Move(int slot, int node, const Vec3& from, const Vec3& to);
  // Two keys of local orientation, at frame 0 and at the slot's length.
  void Turn(int slot, int node, const Quaternion& from, const Quaternion& to);
  // An event note of the slot (on its first track).
  void Note(int slot, float frame, const std::string& text);

 private:
  int row_;
  std::vector<int> slots_;
};

// The name of node i's track: "n00", "n01" ... (so node 0's is the first).
std::string RigTrackName(int node);
