// The AI tests' world; see ai_rig.h.
#include "characters/tests/ai_rig.h"

#include "characters/perso_record.h"
#include "characters/traject_players.h"
#include "platform/random.h"
#include "resources/level/level_tables.h"
#include "resources/level/tot_file.h"
#include "shell/frame_state.h"

#include <bit>
#include <cstring>

// Puts the AI's global tables into a known state for each test, then lets the test fill them with
// characters, walls and trajectories. Walls have to come first: the first AddCharacter builds the
// level, and a wall added after that fails the test. InstallTraject and GiveAction write straight
// into the shared tables. SeedFor leaves the random stream right before the wanted draws, so the
// code under test must be the next to draw. TearDown clears the same globals again.
void AiRig::SetUp() {
  ResetFrameStateForTests();
  ResetAllPersoRows();
  HeroRow = 0;
  HeroPerso = ControlledPerso = &PersoTable[0];
  LapTime = 0.05;
  Difficulty = 0;
  WallDefList = &walls;
  for (TrajectoryPlayer& p : TrajectoryPlayers) p = TrajectoryPlayer();
  LevelTrajectOffset = 0;
  TrajectTotalCount = 0;
  platform::SRand(1);
}

void AiRig::TearDown() {
  DeleteAllCachettes();
  LevelObjectList.clear();
  for (TrajectoryPlayer& p : TrajectoryPlayers) p = TrajectoryPlayer();
  // These pointers lead into nodes_, so they are cleared before the nodes themselves are freed
  // below.
  for (Perso& p : PersoTable)
    for (Frame*& n : p.bodyNodes) n = nullptr;
  ResetAllPersoRows();
  for (auto& n : nodes_) n.reset();
  for (TrajectEntry& t : TrajectTable) t = TrajectEntry();
  TrajectTotalCount = 0;
  HeroPerso = ControlledPerso = nullptr;
  WallDefList = nullptr;
  ResetFrameStateForTests();
  Difficulty = 0;
}

Perso& AiRig::AddCharacter(int row, const Vec3& position, int classId, float yaw, bool eye) {
  if (!built_) Build();
  Perso& p = PersoTable[row];
  p.life = 100;
  p.lifeMax = 100;
  p.classId = classId;
  p.position = position;
  p.aiKind = 1;
  p.aiMode = 1;
  p.fieldOfView = 2048;  // a quarter turn each way
  p.postureAiFlags[0] = 1;
  // Three bytes: the two zone letters and the terminating zero.
  std::memcpy(p.zoneCode, "AA", 3);
  FrameSetPosition(&p.model.frame, WorldFrame(), position);
  FrameSetOrientation(&p.model.frame, WorldFrame(), QuatFromAxisAngle(NegUnitY, yaw));
  FrameSetPosition(&p.placement, WorldFrame(), position);
  // A row added again keeps its nodes (they hang under its model frame).
  if (!nodes_[row]) {
    nodes_[row] = std::make_unique<Nodes>();
    FrameSetParent(&nodes_[row]->torso, &p.model.frame, false);
    FrameSetParent(&nodes_[row]->eye, &p.model.frame, false);
  }
  Nodes& n = *nodes_[row];
  // Negative y is up here, so the torso sits 70 above the model frame's origin and the eye 115
  // above it.
  FrameSetPosition(&n.torso, &p.model.frame, Vec3{0.0f, kAiTorsoHeight, 0.0f});
  FrameSetPosition(&n.eye, &p.model.frame, Vec3{0.0f, kAiEyeHeight, 0.0f});
  p.bodyNodes[kBodyNodeTorso] = &n.torso;
  p.bodyNodes[kBodyNodeEye] = eye ? &n.eye : nullptr;
  return p;
}

void AiRig::AddWall(const Vec3& position, const Vec3& half) {
  if (built_) ADD_FAILURE() << "a wall added after the level was built";
  level.Add("aa_wall_" + std::to_string(position.x), half, position, 0x3);
}

void AiRig::Build() {
  if (built_) return;
  // A box far away, so that the object tree is never empty.
  level.Add("zz_far", {1, 1, 1}, {1.0e5f, 1.0e5f, 1.0e5f}, 0x3);
  // Reached once per test: built_ turns later calls, such as the one from each further
  // AddCharacter, into no-ops.
  level.Build();
  built_ = true;
}

void AiRig::InstallTraject(int row, int kind, int32_t colour, const char* zone, std::initializer_list<Vec3> points,
                           std::initializer_list<Vec3> seconds) {
  TotDescription d;
  d.colour = colour;
  d.hideoutParameters[0] = uint8_t(zone[0]);
  d.hideoutParameters[1] = uint8_t(zone[1]);
  auto second = seconds.begin();
  for (const Vec3& at : points) {
    TotPoint p;
    // When `seconds` runs out, a point serves as its own second. With points {1,2,3}, {4,5,6} and
    // the one second {7,8,9}, the latter point gets {4,5,6}.
    const Vec3 s = second != seconds.end() ? *second++ : at;
    const float words[] = {at.x, at.y, at.z, s.x, s.y, s.z};
    // The words hold the raw bits of the floats, so a plain conversion to an integer would store
    // the wrong value.
    for (int i = 0; i < 6; ++i) p.words[kTotPositionWord + i] = std::bit_cast<uint32_t>(words[i]);
    p.words[kTotOrientationWord + 3] = std::bit_cast<uint32_t>(1.0f);
    d.points.push_back(p);
  }
  TrajectEntry& t = TrajectTable[row];
  t.file = BuildTotFile(d);
  t.file.push_back(0);
  t.kind = uint16_t(kind);
  t.loaded = 1;
  // The count only grows, to cover the highest row: row 3 makes it 4, and row 1 installed
  // afterwards leaves it at 4.
  if (TrajectTotalCount <= row) TrajectTotalCount = row + 1;
}

void AiRig::GiveAction(int row, int action, int posture) {
  // A handle of its own that no animation plays: the AI only asks whether
  // the group has the action.
  PersoTable[row].animHandles[posture][action] = 0;
}

void AiRig::SeedFor(const std::function<bool()>& check) {
  for (uint32_t seed = 0; seed < 1000000; ++seed) {
    platform::SRand(seed);
    if (!check()) continue;
    // The check has used up its draws, so the same seed is set again and the caller's next draws
    // repeat them.
    platform::SRand(seed);
    return;
  }
  FAIL() << "no seed gives the draws wanted";
}
