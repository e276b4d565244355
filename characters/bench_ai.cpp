// The characters' part of a game frame for 63 computer characters and the
// hero on the large level (ten copies of demo level 25): perception (every
// 15th frame, as the 0.25 s interval flag comes up at 60 frames a second),
// the AI modes, the action and animation steps, poses and the characters'
// collision. Two classes that are enemies of each other share the rooms,
// so the characters see, target, chase and fight. One iteration is one
// second of play (60 frames); the counters give the mean frame, the frames
// with and without perception, the perception's share of the time and the
// mean frame against the budget of 4 ms on one core.
#include "characters/action_table.h"
#include "characters/ai_modes.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_frame_steps.h"
#include "characters/perso_perception.h"
#include "characters/tests/anim_rig.h"
#include "math/collision/character_collision.h"
#include "math/quaternion.h"
#include "platform/fake/fake_platform.h"
#include "platform/random.h"
#include "resources/archive_manager.h"
#include "resources/level/bench_level_scenes.h"
#include "resources/level/level_data.h"
#include "resources/level/level_tables.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "tools/testing/bench_data.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kNodes = 24;
constexpr int kKeys = 9;
constexpr float kLength = 32.0f;
constexpr int kFramesPerIteration = 60;
constexpr int kPerceptionEvery = 15;
constexpr double kBudgetMs = 4.0;
constexpr int kEyeNode = 3;
constexpr int kTorsoNode = 2;

using Clock = std::chrono::steady_clock;

void KeyTrack(AnimTrack& t, int node, float phase) {
  t.rotationKeys.clear();
  t.positionKeys.clear();
  for (int k = 0; k < kKeys; ++k) {
    const float time = float(k) * kLength / float(kKeys - 1);
    t.rotationKeys.push_back({time, QuatFromAxisAngle(UnitY, 0.05f * float(k) + phase)});
    t.positionKeys.push_back({time, Vec3{0.0f, -10.0f * float(node), 0.0f}});
  }
}

struct Crowd {
  std::vector<std::unique_ptr<AnimRig>> rigs;

  Crowd() {
    ConfigSettings.soundQuality = 0;
    HeroRow = 0;
    HeroPerso = ControlledPerso = &PersoTable[0];
    platform::SRand(1);
    for (int row = 0; row < kPersoCount; ++row) {
      rigs.push_back(std::make_unique<AnimRig>(row, kNodes, false));
      AnimRig& rig = *rigs.back();
      const int slot = 700 + 2 * row;
      rig.Bind(0, A_STAT, slot, kLength);
      rig.Bind(0, A_WALK, slot + 1, kLength);
      for (int i = 0; i < kNodes; ++i) {
        KeyTrack(rig.Track(slot, i), i, 0.0f);
        KeyTrack(rig.Track(slot + 1, i), i, float(row) * 0.01f);
      }
      Perso& p = rig.perso();
      p.bodyNodes[kBodyNodeEye] = rig.Node(kEyeNode);
      p.bodyNodes[kBodyNodeTorso] = rig.Node(kTorsoNode);
      p.postureAiFlags[0] = 1;
      p.viewDistance = 1500.0f;
      p.lifeMax = 100;
      p.classId = row == 0 ? kPersoClassHero : (row % 2 ? kPersoClassDead : kPersoClassSail);
      p.aiKind = row == 0 ? kAiKindNone : kAiKindAutonomous;
      p.flags |= kPersoFlagInvulnerable;
      p.position = BenchPlaceInCopy(row);
      FrameSetPosition(&p.model.frame, WorldFrame(), p.position);
      FrameSetPosition(&p.placement, WorldFrame(), p.position);
      StartPersoAction(row, A_STAT, 0.0f);
    }
  }
  ~Crowd() {
    for (Perso& p : PersoTable)
      for (Frame*& n : p.bodyNodes) n = nullptr;
    rigs.clear();
    HeroPerso = ControlledPerso = nullptr;
    ConfigSettings = ConfigSettingsRecord{};
  }
};

void CharacterFrame() {
  ManageMode();
  GereAnimActionAllPersos();
  GereANimPerso();
  GereColPerso();
  GereOrientedAnimActionAllPersos();
  IncAnimPerso();
}

void BM_CharacterFrames63(benchmark::State& state) {
  if (!BenchLoadLargeLevel()) {
    state.SkipWithError("the large level did not load");
    return;
  }
  Crowd crowd;
  LapTime = 1.0 / 60.0;
  // One second untimed: the first frames settle the characters on the
  // floor from where they were put (a sweep from the world origin) and
  // fill their perception lists.
  for (int frame = 0; frame < kFramesPerIteration; ++frame) {
    IntervalFlags[kEveryQuarterSecond] = frame % kPerceptionEvery == 0 ? 1 : 0;
    if (frame % kPerceptionEvery == 0) UpdateAllPerception();
    CharacterFrame();
  }
  double perceptionSeconds = 0.0, perceptionFrameSeconds = 0.0, plainFrameSeconds = 0.0;
  int64_t perceptionFrames = 0, plainFrames = 0;
  for (auto _ : state) {
    for (int frame = 0; frame < kFramesPerIteration; ++frame) {
      const bool perceive = frame % kPerceptionEvery == 0;
      IntervalFlags[kEveryQuarterSecond] = perceive ? 1 : 0;
      const auto start = Clock::now();
      if (perceive) UpdateAllPerception();
      const auto perceived = Clock::now();
      CharacterFrame();
      const auto end = Clock::now();
      const double seconds = std::chrono::duration<double>(end - start).count();
      if (perceive) {
        perceptionSeconds += std::chrono::duration<double>(perceived - start).count();
        perceptionFrameSeconds += seconds;
        ++perceptionFrames;
      } else {
        plainFrameSeconds += seconds;
        ++plainFrames;
      }
    }
  }
  IntervalFlags[kEveryQuarterSecond] = 0;
  const double frames = double(perceptionFrames + plainFrames);
  const double total = perceptionFrameSeconds + plainFrameSeconds;
  state.SetItemsProcessed(int64_t(frames));
  state.counters["mean frame ms"] = frames > 0 ? 1000.0 * total / frames : 0.0;
  state.counters["perception frame ms"] = perceptionFrames ? 1000.0 * perceptionFrameSeconds / double(perceptionFrames) : 0.0;
  state.counters["plain frame ms"] = plainFrames ? 1000.0 * plainFrameSeconds / double(plainFrames) : 0.0;
  state.counters["perception share"] = total > 0 ? perceptionSeconds / total : 0.0;
  state.counters["of 4 ms budget"] = frames > 0 ? 1000.0 * total / frames / kBudgetMs : 0.0;
  int fighting = 0;
  for (int row = 1; row < kPersoCount; ++row) fighting += PersoTable[row].targetRow != -1;
  state.counters["with a target"] = fighting;
  UnloadLevelData();
}
BENCHMARK(BM_CharacterFrames63)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
