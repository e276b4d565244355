// Synthetic animated characters; see anim_rig.h.
#include "characters/tests/anim_rig.h"

#include "characters/action_table.h"
#include "characters/perso_record.h"

#include <cstdio>
#include <memory>

// Builds a character's row, skeleton and animation slots in code, and empties them when the rig
// goes. One name ties the halves together: node i and its track are both called by this function's
// result. Bind has to come before Track, Move, Turn or Note on a slot, since these look up tracks
// that Bind creates.
std::string RigTrackName(int node) {
  char name[8];
  std::snprintf(name, sizeof(name), "n%02d", node);
  return name;
}

AnimRig::AnimRig(int row, int nodes, bool flat) : row_(row) {
  Perso& p = perso();
  // Rebuilt in place, so the row keeps its address in PersoTable while whatever it held is
  // dropped.
  p.~Perso();
  new (&p) Perso();
  ResetPersoRecord(row);
  p.life = 100;
  FrameAssign(&p.model.frame, *WorldFrame());
  Frame* parent = &p.model.frame;
  for (int i = 0; i < nodes; ++i) {
    p.model.nodes.push_back(std::make_unique<MeshNode>(parent, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    p.model.nodes.back()->name = RigTrackName(i);
    // Makes a chain: node 1 hangs under node 0, node 2 under node 1.
    if (!flat) parent = &p.model.nodes.back()->frame;
  }
  FrameSetPosition(&p.placement, WorldFrame(), Vec3{0, 0, 0});
}

AnimRig::~AnimRig() {
  for (int s : slots_) AnimationSlotTable[s] = AnimationSlot{};
  Perso& p = perso();
  // The nodes' frames hang under the model frame, so they go before the record that holds it.
  p.model.nodes.clear();
  p.~Perso();
  new (&p) Perso();
  ResetPersoRecord(row_);
}

AnimationSlot& AnimRig::Bind(int posture, int action, int slot, float length, int tracks) {
  AnimationSlot& s = AnimationSlotTable[slot];
  s = AnimationSlot{};
  s.useCount = 1;
  s.length = length;
  s.actionKind = ActionTable[action].kind;
  s.actionPriority = ActionTable[action].priority;
  s.loadNumber = 0;
  const int count = tracks < 0 ? int(perso().model.nodes.size()) : tracks;
  for (int i = 0; i < count; ++i) {
    AnimTrack& t = s.tracks[RigTrackName(i)];
    t.name = RigTrackName(i);
    t.word = uint32_t(length);
  }
  // A second pass, so that pointers are taken only after every track has been inserted.
  for (int i = 0; i < count; ++i) s.skeletonTracks.push_back(&s.tracks[RigTrackName(i)]);
  slots_.push_back(slot);
  Share(posture, action, slot);
  return s;
}

// The handle is the slot number itself. Nothing is added to slots_, as the Bind that filled the
// slot has already listed it for clearing.
void AnimRig::Share(int posture, int action, int slot) { perso().animHandles[posture][action] = slot; }

AnimTrack& AnimRig::Track(int slot, int node) { return AnimationSlotTable[slot].tracks.at(RigTrackName(node)); }

void AnimRig::Move(int slot, int node, const Vec3& from, const Vec3& to) {
  AnimTrack& t = Track(slot, node);
  t.positionKeys = {{0.0f, from}, {AnimationSlotTable[slot].length, to}};
}

void AnimRig::Turn(int slot, int node, const Quaternion& from, const Quaternion& to) {
  AnimTrack& t = Track(slot, node);
  t.rotationKeys = {{0.0f, from}, {AnimationSlotTable[slot].length, to}};
}

void AnimRig::Note(int slot, float frame, const std::string& text) {
  AnimationSlotTable[slot].tracks.begin()->second.TrackEvents.emplace(frame, text);
}
