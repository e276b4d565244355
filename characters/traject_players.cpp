// The trajectory players' segments and steps; see traject_players.h. A
// segment runs from the current point i to point i + 1 over the difference
// of their times. A relative camera enters its path from where it stands
// (0.75 s), flies it, returns to where it stood (0.5 s) and settles
// (0.75 s) before it stops.
#include "characters/traject_players.h"

#include "characters/perso_ai_events.h"
#include "characters/perso_record.h"
#include "characters/traject_camera.h"
#include "resources/level/level_tables.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "resources/level/trajectories.h"
#include "shell/debug_stream.h"
#include "shell/frame_state.h"
#include "view/camera_tables.h"
#include "view/slow_motion_camera.h"

#include <cmath>

namespace {

// Plays trajectories on cameras, characters and level objects. StartTraject checks the request,
// fills a free slot, sets up the first segment and places the target; GereAllTraject then steps
// the active slots through GereTraject, which blends the start and end keys into the current ones,
// has the target placed, advances the time and sets up what follows. `currentPoint` doubles as the
// stage: below the last point it names a path segment, at the last point the path is done, at the
// point count the player settles, and beyond that it stops.
constexpr float kDefaultRate = 8.0f;
constexpr float kEntrySeconds = 0.75f;
constexpr float kReturnSeconds = 0.5f;
constexpr float kSettleSeconds = 0.75f;

struct Keys {
  Vec3 position;
  Quaternion orientation;
  float focal[2];
};

bool IsRelative(const TrajectoryPlayer& p) { return (p.mode & kTrajectModeRelative) != 0; }

// The keys as stored in the trajectory, with no reference applied.
Keys PointKeys(const TrajectEntry& t, int point) {
  Keys k;
  k.position = t.Position(point);
  k.orientation = t.Orientation(point);
  k.focal[0] = t.PointWord(point, kTotFocalWord);
  k.focal[1] = t.PointWord(point, kTotFocalWord + 1);
  return k;
}

// A point of a relative path: its offset from the path's first point,
// turned by the reference orientation, from the reference position; a
// camera's orientation also turns with the reference.
Keys RelativeKeys(const TrajectoryPlayer& p, const TrajectEntry& t, int point, bool turnOrientation) {
  // With an unturned reference at (100, 0, 0) and a first point at (10, 0, 0), a point at (15, 0,
  // 0) lands at (105, 0, 0). Point 0 itself always lands on the reference position.
  Keys k = PointKeys(t, point);
  Vec3 offset, turned;
  Vec3Sub(&offset, k.position, t.Position(0));
  QuatRotateVec3(&turned, p.referenceOrientation, offset);
  Vec3Add(&k.position, p.referencePosition, turned);
  if (turnOrientation) QuatMultiply(&k.orientation, p.referenceOrientation, k.orientation);
  return k;
}

void SetStart(TrajectoryPlayer& p, const Keys& k) {
  p.startPosition = k.position;
  p.startOrientation = k.orientation;
  p.startFocal[0] = k.focal[0];
  p.startFocal[1] = k.focal[1];
}

void SetEnd(TrajectoryPlayer& p, const Keys& k) {
  p.endPosition = k.position;
  p.endOrientation = k.orientation;
  p.endFocal[0] = k.focal[0];
  p.endFocal[1] = k.focal[1];
}

Keys CurrentKeys(const TrajectoryPlayer& p) {
  return {p.currentPosition, p.currentOrientation, {p.currentFocal[0], p.currentFocal[1]}};
}

void SetCurrent(TrajectoryPlayer& p, const Keys& k) {
  p.currentPosition = k.position;
  p.currentOrientation = k.orientation;
  p.currentFocal[0] = k.focal[0];
  p.currentFocal[1] = k.focal[1];
}

// The segment from point i to point i + 1 (nothing past the last one).
void SetupPathSegment(int slot) {
  TrajectoryPlayer& p = TrajectoryPlayers[slot];
  const TrajectEntry& t = TrajectTable[p.trajectory];
  const int i = p.currentPoint;
  // Leaves keys, time and duration as they were, which is how a path of a single point keeps the
  // keys StartTraject gave it.
  if (i > p.pointCount - 2) return;
  // Must use the old duration, before it is replaced below: 0.53 s elapsed in a 0.5 s segment
  // starts the next one at 0.03 s.
  p.elapsed -= p.segmentDuration;  // the overshoot carries over
  // Read from the segment's end point. While it is set, GereTraject leaves the target where it is
  // until the time is up and then jumps to the end keys.
  p.hold = TotReadInt(t.file.data(), TotPointWordOffset(i + 1, kTotHoldWord)) != 0;
  // Point times are in milliseconds: 1000 to 1500 gives 0.5 s.
  p.segmentDuration = (t.PointWord(i + 1, kTotTimeWord) - t.PointWord(i, kTotTimeWord)) * 0.001f;
  const bool relative = IsRelative(p);
  const bool camera = p.kind == kTrajectKindCamera;
  SetStart(p, relative ? RelativeKeys(p, t, i, camera) : PointKeys(t, i));
  SetEnd(p, relative ? RelativeKeys(p, t, i + 1, camera) : PointKeys(t, i + 1));
  // Current keys have to be valid at once, because PlaceTaken places the target from them before
  // any interpolation has run.
  SetCurrent(p, Keys{p.startPosition, p.startOrientation, {p.startFocal[0], p.startFocal[1]}});
}

// From where the camera stands (kept to return to) to the path's first
// point after its origin, so that the next segment goes on from there.
void SetupCameraEntrySegment(int slot, float duration) {
  TrajectoryPlayer& p = TrajectoryPlayers[slot];
  const TrajectEntry& t = TrajectTable[p.trajectory];
  CameraSlot& camera = CameraTable[p.target];
  Frame* frame = &camera.view.viewFrame;
  // EndLastSegment reads these saved values to bring the camera back, so they are taken before the
  // player moves it.
  GetWorldPosition(&p.savedPosition, frame);
  FrameGetOrientation(&p.savedOrientation, frame, WorldFrame());
  // Turned into a focal value because segments blend focal values, not angles.
  p.savedFocal[0] = FocalOfFieldOfView(camera.fieldOfView);
  p.savedFocal[1] = 0.0f;
  p.hold = 0;
  p.elapsed -= p.segmentDuration;
  p.segmentDuration = duration;
  SetStart(p, Keys{p.savedPosition, p.savedOrientation, {p.savedFocal[0], p.savedFocal[1]}});
  // Ends at point 1 while `currentPoint` is still 0, so the increment in GereTraject leads
  // straight to the segment from 1 to 2. A path of one point ends at that point.
  Keys end = RelativeKeys(p, t, p.pointCount > 1 ? 1 : 0, true);
  const int row = SlowMotionCamera.row;
  // The slow-motion camera enters already turned towards the torso, because from point 1 on
  // GereTraject has it look there; the path's own orientation would make it swing at the change.
  if (IsSlowMotionTrajectSlot(slot) && ValidPersoRow(row)) {
    if (Frame* aim = PersoTable[row].bodyNodes[kBodyNodeTorso]) {
      Vec3 at, direction;
      GetWorldPosition(&at, aim);
      end.orientation = QuatFromLookAt(*Vec3Sub(&direction, at, end.position), NegUnitY);
    }
  }
  SetEnd(p, end);
  SetCurrent(p, Keys{p.startPosition, p.startOrientation, {p.startFocal[0], p.startFocal[1]}});
}

void SetupFirstSegment(int slot) {
  TrajectoryPlayer& p = TrajectoryPlayers[slot];
  p.hold = 0;
  p.currentPoint = 0;
  if (IsRelative(p) && p.kind == kTrajectKindCamera) {
    SetupCameraEntrySegment(slot, kEntrySeconds);
    return;
  }
  // Relative characters and objects skip the segment from the origin to point 1 and begin at point
  // 1.
  if (IsRelative(p)) p.currentPoint = 1;
  SetupPathSegment(slot);
}

// From where the player is now to `end` over `duration`.
void SetupSegmentTo(TrajectoryPlayer& p, const Keys& end, float duration) {
  p.hold = 0;
  // The time starts from zero here, without the overshoot that path segments carry over.
  p.elapsed = 0.0f;
  // Starts from the current keys, so the blend goes on from the last interpolated placement even
  // if that fell short of the segment's end.
  SetStart(p, CurrentKeys(p));
  SetEnd(p, end);
  p.segmentDuration = duration;
}

void PlaceByKind(int slot, bool smooth) {
  switch (TrajectoryPlayers[slot].kind) {
    case kTrajectKindCamera: PlaceTrajectCamera(slot, smooth); break;
    case kTrajectKindCharacter: PlaceTrajectCharacter(slot, smooth); break;
    case kTrajectKindObject: PlaceTrajectObject(slot, smooth); break;
    default: break;
  }
}

// Taken (again) by the player, then placed where it says without smoothing.
void PlaceTaken(int slot) {
  const TrajectoryPlayer& p = TrajectoryPlayers[slot];
  if (p.kind == kTrajectKindCharacter) HandPersoToTrajectPlayer(p.target);
  if (p.kind == kTrajectKindObject) {
    // The flag goes on both lists' nodes. The index is used unchecked and relies on ValidTarget
    // having passed; the node is tested because ValidTarget looks only at the first list's.
    for (std::vector<ObjectListEntry>* list : {&LevelObjectList, &LevelObjectStateList})
      if (MeshNode* node = (*list)[size_t(p.target)].node) node->objectFlags |= kObjectMovedByTraject;
  }
  PlaceByKind(slot, false);
}

bool ValidTarget(int kind, int target) {
  switch (kind) {
    case kTrajectKindCamera: return FindCamera(target, "StartTraject") != nullptr;
    // A character with a life of 1 or less is refused as a target.
    case kTrajectKindCharacter: return ValidPersoRow(target) && PersoTable[target].life > 1;
    case kTrajectKindObject:
      return target >= 0 && size_t(target) < LevelObjectList.size() && size_t(target) < LevelObjectStateList.size() &&
             LevelObjectList[size_t(target)].node;
    default: return false;
  }
}

// Used at the end of a hold, where nothing was interpolated: the target is placed at the end keys
// without smoothing.
void TakeEndKeys(int slot) {
  TrajectoryPlayer& p = TrajectoryPlayers[slot];
  p.currentPosition = p.endPosition;
  p.currentOrientation = p.endOrientation;
  p.currentFocal[0] = p.endFocal[0];
  p.currentFocal[1] = p.endFocal[1];
  PlaceTaken(slot);
}

void EndLastSegment(int slot) {
  TrajectoryPlayer& p = TrajectoryPlayers[slot];
  p.hold = 0;
  // A count of 3 plays leaves 2 here and repeats twice. A negative count is not lowered, so 0
  // plays, stored as -1, repeats until the player is stopped.
  if (p.loopsLeft != 0) {
    SetupFirstSegment(slot);
    if (p.loopsLeft > 0) --p.loopsLeft;
  } else if (IsRelative(p) && p.kind == kTrajectKindCamera) {
    // `currentPoint` stays at the last point during the return, so its completion raises it to the
    // point count and the settling follows.
    SetupSegmentTo(p, Keys{p.savedPosition, p.savedOrientation, {p.savedFocal[0], p.savedFocal[1]}},
                   kReturnSeconds);
  } else {
    // Raises it to the point count, which makes GereTraject set up the settling segment in the
    // same call.
    ++p.currentPoint;
  }
}

}  // namespace

int FindFreeTrajectPlayer() {
  for (int slot = 0; slot < kTrajectoryPlayerCount; ++slot)
    if (!TrajectoryPlayers[slot].active) return slot;
  return -1;
}

// Returns the slot, or -1 when the target, the trajectory or a free slot is lacking.
int StartTraject(int trajectory, int mode, int plays, int kind, int target, Frame* reference, float speed) {
  if (!ValidTarget(kind, target)) return -1;
  if (trajectory < 0 || trajectory >= kTrajectRowCount || !TrajectTable[trajectory].loaded ||
      TrajectTable[trajectory].PointCount() < 1) {
    if (FirstMissingTrajectNotice(trajectory))
      DebugStream << "StartTraject: no trajectory in row " << trajectory << '\n';
    return -1;
  }
  // Done before the search for a slot, so that a target has one player at a time and the slot it
  // held can be used again.
  StopTrajectsOf(kind, target);
  const int slot = FindFreeTrajectPlayer();
  if (slot == -1) return -1;
  TrajectoryPlayer& p = TrajectoryPlayers[slot];
  const TrajectEntry& t = TrajectTable[trajectory];
  // Clears what the slot's last run left, above all the elapsed time and duration that the first
  // segment subtracts from each other.
  p = TrajectoryPlayer();
  p.trajectory = trajectory;
  p.loopsLeft = plays - 1;
  p.target = target;
  p.kind = kind;
  // Without a reference frame the reference keeps its default values.
  if (reference) {
    GetWorldPosition(&p.referencePosition, reference);
    FrameGetOrientation(&p.referenceOrientation, reference, WorldFrame());
  }
  p.speed = speed;
  p.pointCount = t.PointCount();
  const TotPlayerSettings settings = t.PlayerSettings();
  // A stored smoothing of 0 selects the default rates, not a player without smoothing.
  if (settings.smoothing == 0) {
    p.smoothing = 1;
    p.positionRate = p.orientationRate = p.focalRate = kDefaultRate;
  } else {
    p.smoothing = settings.smoothing;
    p.positionRate = settings.positionRate;
    p.orientationRate = settings.orientationRate;
    p.focalRate = settings.focalRate;
  }
  p.mode = mode;
  // A path of one point has no segment: its keys are that point's.
  const Keys first = IsRelative(p) ? RelativeKeys(p, t, 0, kind == kTrajectKindCamera) : PointKeys(t, 0);
  SetStart(p, first);
  SetEnd(p, first);
  SetCurrent(p, first);
  SetupFirstSegment(slot);
  PlaceTaken(slot);
  // Set last, when keys and placement are complete; until then GereTraject and StopTrajectsOf pass
  // over the slot.
  p.active = 1;
  return slot;
}

int StartPersoOnTraject(int trajectory, int plays, int kind, int target, float speed) {
  return StartTraject(trajectory, kTrajectModeWorld, plays, kind, target, nullptr, speed);
}

int StartCameraOnTraject(int trajectory, int plays, int kind, int target, Frame* reference, float speed) {
  return StartTraject(trajectory, kTrajectModeRelative, plays, kind, target, reference, speed);
}

void StopTraject(int slot) {
  if (slot < 0 || slot >= kTrajectoryPlayerCount) return;
  TrajectoryPlayer& p = TrajectoryPlayers[slot];
  p.active = 0;
  // The last step placed the camera short of the end by its own step.
  if (p.kind == kTrajectKindCamera && p.target >= 0 && p.target < kCameraCount) {
    CameraSlot& camera = CameraTable[p.target];
    // The camera's own position fields are written along with the frame, so that they agree on
    // where it stopped.
    camera.position = camera.currentPoint = p.endPosition;
    FrameSetPosition(&camera.view.viewFrame, WorldFrame(), p.endPosition);
  }
  // A character that is no longer present is not given a mode again.
  if (p.kind == kTrajectKindCharacter && ValidPersoRow(p.target) &&
      IsPersoPresent(&PersoTable[p.target]))
    ResumePersoDefaultMode(p.target);
}

void StopTrajectsOf(int kind, int target) {
  for (int slot = 0; slot < kTrajectoryPlayerCount; ++slot) {
    const TrajectoryPlayer& p = TrajectoryPlayers[slot];
    if (p.active && p.kind == kind && p.target == target) StopTraject(slot);
  }
}

void StopPersoTrajects(int row) { StopTrajectsOf(kTrajectKindCharacter, row); }

void GereTraject(int slot) {
  if (slot < 0 || slot >= kTrajectoryPlayerCount || !TrajectoryPlayers[slot].active) return;
  TrajectoryPlayer& p = TrajectoryPlayers[slot];
  // During a hold only the time below advances; nothing is blended or placed.
  if (!p.hold) {
    // A segment of no duration is complete at once.
    const float f = p.segmentDuration > 0.0f ? p.elapsed / p.segmentDuration : 1.0f;
    Vec3 d;
    Vec3Sub(&d, p.endPosition, p.startPosition);
    p.currentPosition = Vec3{p.startPosition.x + d.x * f, p.startPosition.y + d.y * f, p.startPosition.z + d.z * f};
    QuatSlerp(&p.currentOrientation, p.startOrientation, p.endOrientation, f);
    for (int k = 0; k < 2; ++k) p.currentFocal[k] = p.startFocal[k] + (p.endFocal[k] - p.startFocal[k]) * f;
    // Only the inner path segments look at the torso: with 4 points, those starting at 1 and 2.
    // Entry, return and settling use the keys' own orientations.
    if (p.kind == kTrajectKindCamera && IsSlowMotionTrajectSlot(slot) && p.currentPoint >= 1 &&
        p.currentPoint < p.pointCount - 1) {
      PlaceLookAtCamera(slot, true);
    } else if (p.kind == kTrajectKindCharacter && !IsPersoPresent(&PersoTable[p.target])) {
      // The character has gone, so the player is freed instead of moving an empty row.
      StopTraject(slot);
      return;
    } else {
      PlaceByKind(slot, true);
    }
  }
  // Added after the placement, so the first step shows the segment's start. Speed scales the time:
  // at 2, a segment of 1 s lasts 0.5 s.
  p.elapsed += static_cast<float>(LapTime) * p.speed;
  if (p.elapsed < p.segmentDuration) return;
  if (p.hold) TakeEndKeys(slot);
  // With 3 points and no repeats, 0 and 1 are the path's segments and 2 means its end is reached.
  // EndLastSegment makes that 3, at once or after a relative camera's return, which settles the
  // player; the next completion gives 4 and stops it.
  ++p.currentPoint;
  if (p.currentPoint < p.pointCount - 1)
    SetupPathSegment(slot);
  else if (p.currentPoint == p.pointCount - 1)
    EndLastSegment(slot);
  // Tested apart from the branches above, because EndLastSegment may have just raised the point.
  if (p.currentPoint == p.pointCount)
    SetupSegmentTo(p, Keys{p.endPosition, p.endOrientation, {p.endFocal[0], p.endFocal[1]}}, kSettleSeconds);
  else if (p.currentPoint > p.pointCount)
    StopTraject(slot);
}

// Leaves out the slot held by the slow-motion camera; stepping it here as well as elsewhere would
// run its time twice.
void GereAllTraject() {
  for (int slot = 0; slot < kTrajectoryPlayerCount; ++slot)
    if (TrajectoryPlayers[slot].active && slot != SlowMotionCamera.playerSlot) GereTraject(slot);
}
