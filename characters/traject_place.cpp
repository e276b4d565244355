// Placing a character or a level object from its trajectory player; see
// traject_players.h. A moving object carries the characters standing on it
// by its own translation, and its box in the object tree is refitted in the
// same frame.
#include "characters/ai_modes.h"
#include "characters/perso_placement.h"
#include "characters/perso_record.h"
#include "characters/traject_players.h"
#include "math/angles.h"
#include "math/quaternion.h"
#include "resources/level/level_data.h"
#include "resources/level/level_tables.h"
#include "shell/frame_state.h"
#include "weapons/world_objects.h"

namespace {

// Moves the character or level object that a trajectory player targets to the player's current
// keys, at once or by a smoothed share of the way. Characters go through PlacePerso after their
// frame is turned. Objects are written to both level lists, then their box is refitted from the
// moved frame, and last the characters standing on them are shifted by the distance really
// covered.
constexpr float kCharacterRate = 6.0f;
constexpr float kPi = 3.1415927f;

bool Smoothed(const TrajectoryPlayer& p, bool smooth) { return smooth && p.smoothing != 0; }

void ApplyToObject(MeshNode* node, const Vec3& position, const Quaternion& orientation) {
  if (!node) return;
  FrameSetPosition(&node->frame, WorldFrame(), position);
  FrameSetOrientation(&node->frame, WorldFrame(), orientation);
}

void RefitObjectBox(int object) {
  const ObjectListEntry& entry = LevelObjectStateList[size_t(object)];
  const int box = entry.lastEntry;
  // Objects without a mesh or with no valid box index have nothing to refit.
  if (!entry.node || !entry.node->mesh || box < 0 || size_t(box) >= ObjectBoxes.size()) return;
  float b[6];
  // Reads the node's frame, so the object has to be moved first; called earlier, it would fit the
  // box to the old place.
  ComputeBoxBoundsInFrame(b, WorldFrame(), &entry.node->frame, entry.node->mesh->bounds);
  ObjectBoxes[size_t(box)] = BBox{{b[0], b[1], b[2]}, {b[3], b[4], b[5]}};
  BoxesDirty = 1;
}

// Characters lying down stay where they are.
void CarryStandingCharacters(int object, const Vec3& delta) {
  for (int row = 0; row < kPersoCount; ++row) {
    Perso& c = PersoTable[row];
    if (!IsPersoPresent(&c) || c.floorObjectIndex != object || (c.flags & kPersoFlagLying)) continue;
    // Frame and stored position get the same shift to stay in step. Only the translation is passed
    // on: a turning object does not turn its riders.
    FrameTranslate(&c.model.frame, WorldFrame(), delta);
    Vec3Add(&c.position, c.position, delta);
  }
}

}  // namespace

void HandPersoToTrajectPlayer(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  // The patrol route is dropped, so that the character is not left with a route as well as a
  // player.
  p.patrolTraject = -1;
  p.flags |= kPersoFlagFreeSweep;
  p.aiMode = kAiOnTraject;
}

void PlaceTrajectCharacter(int slot, bool smooth) {
  const TrajectoryPlayer& t = TrajectoryPlayers[slot];
  const int row = t.target;
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  Quaternion q;
  // The character faces half a turn, about the y axis, from the orientation stored in the path.
  QuatMultiply(&q, t.currentOrientation, QuatFromAxisAngle(NegUnitY, kPi));
  Vec3 position = t.currentPosition;
  if (Smoothed(t, smooth)) {
    // Uses one fixed rate for place and turn, not the player's own rates: a LapTime of 0.02 at
    // speed 1 closes 0.12 of the gap.
    const float rate = float(LapTime) * t.speed * kCharacterRate;
    Vec3 at;
    GetWorldPosition(&at, &p.model.frame);
    Vec3LerpClamped(&position, at, t.currentPosition, rate);
    // The goal is copied to `to`, as `q` is also where the result is written.
    Quaternion from, to = q;
    FrameGetOrientation(&from, &p.model.frame, WorldFrame());
    QuatSlerp(&q, from, to, rate);
  }
  FrameSetOrientation(&p.model.frame, WorldFrame(), q);
  PlacePerso(row, position);
}

void PlaceTrajectObject(int slot, bool smooth) {
  const TrajectoryPlayer& t = TrajectoryPlayers[slot];
  const int object = t.target;
  // Checked against both lists, because the object is indexed in each of them below.
  if (object < 0 || size_t(object) >= LevelObjectList.size() || size_t(object) >= LevelObjectStateList.size()) return;
  MeshNode* node = LevelObjectList[size_t(object)].node;
  if (!node) return;
  Vec3 old;
  // Read before the move; it is the start of the smoothing and the base of the riders' shift.
  GetWorldPosition(&old, &node->frame);
  Vec3 position = t.currentPosition;
  Quaternion q = t.currentOrientation;
  if (Smoothed(t, smooth)) {
    const float step = float(LapTime) * t.speed;
    Vec3LerpClamped(&position, old, t.currentPosition, step * t.positionRate);
    Quaternion from;
    FrameGetOrientation(&from, &node->frame, WorldFrame());
    QuatSlerp(&q, from, t.currentOrientation, step * t.orientationRate);
  }
  ApplyToObject(node, position, q);
  ApplyToObject(LevelObjectStateList[size_t(object)].node, position, q);
  RefitObjectBox(object);
  Vec3 delta;
  // Measured to the smoothed position, not to the key: an object 10 units short of its key that
  // closes 0.16 of the gap carries its riders 1.6 units.
  Vec3Sub(&delta, position, old);
  CarryStandingCharacters(object, delta);
}
