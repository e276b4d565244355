// Character animation speed:
//  - bones posed per second by each of the six pose cases on a 58-node
//    skeleton whose tracks have 9 rotation and 9 position keys, next to a
//    plain loop that interpolates the same keys (a binary search, QuatSlerp
//    and a linear blend per node) and writes them to a flat array;
//  - the per-frame action and event steps (action step, animation step,
//    oriented actions, events, time) for 64 walking characters.
#include "characters/action_table.h"
#include "characters/hero_weapon_actions.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_frame_steps.h"
#include "characters/perso_pose.h"
#include "characters/tests/anim_rig.h"
#include "math/quaternion.h"
#include "platform/fake/fake_platform.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kNodes = 58;
constexpr int kKeys = 9;
constexpr float kLength = 32.0f;

// Keys every 4 frames: a turn about y and a sway of the position.
void KeyTrack(AnimTrack& t, int node, float phase) {
  t.rotationKeys.clear();
  t.positionKeys.clear();
  for (int k = 0; k < kKeys; ++k) {
    const float time = float(k) * kLength / float(kKeys - 1);
    t.rotationKeys.push_back({time, QuatFromAxisAngle(UnitY, 0.1f * float(k) + phase)});
    t.positionKeys.push_back({time, Vec3{float(node), float(k) + phase, float(node + k)}});
  }
}

// A hero on row 0 with every layer keyed: the stand and the walk on the
// primary layer, the shot and the stand on the upper layer.
struct PoseBench {
  PoseBench() : rig(0, kNodes) {
    platform::fake::Use();
    HeroRow = 0;
    HeroPerso = &rig.perso();
    int slot = 900;
    float phase = 0.0f;
    for (int action : {A_STAT, A_WALK, A_SHOOT}) {
      rig.Bind(0, action, slot, kLength);
      for (int i = 0; i < kNodes; ++i) KeyTrack(rig.Track(slot, i), i, phase);
      ++slot;
      phase += 0.3f;
    }
    Perso& p = rig.perso();
    p.bodyNodes[kBodyNodeTorso] = rig.Node(5);
    StartPersoAction(0, A_STAT, 0.0f);
    p.prevPosture = 0;
    p.prevAction = A_STAT;
    p.prevActionTime = 13.3f;
    StartPersoAction(0, A_WALK, 2.0f);
    StartHeroWeaponAction(0, A_SHOOT, 0.0f);
    p.prevUpperAction = A_STAT;
    p.prevUpperTime = 7.7f;
  }
  ~PoseBench() { HeroPerso = nullptr; }
  AnimRig rig;
};

// The nodes each case writes (the blends write theirs twice).
int NodesPosed(void (*pose)(int, int)) {
  if (pose == PosePrimary) return kNodes;
  if (pose == PosePrimaryBlend) return 2 * kNodes;
  if (pose == PoseUpper) return 33;
  if (pose == PoseUpperBlend) return 2 * 33;
  if (pose == PosePrimaryLower) return kNodes - 33;
  return 2 * (kNodes - 33);
}

void RunPose(benchmark::State& state, void (*pose)(int, int), float actionTime, float upperTime) {
  PoseBench bench;
  Perso& p = bench.rig.perso();
  float t = 0.0f;
  for (auto _ : state) {
    p.actionTime = actionTime < 0.0f ? actionTime : actionTime + t;
    p.upperTime = upperTime < 0.0f ? upperTime : upperTime + t;
    pose(0, kPoseFull);
    t = t > 20.0f ? 0.0f : t + 0.37f;
  }
  state.SetItemsProcessed(state.iterations() * NodesPosed(pose));
}

void BM_PosePrimary(benchmark::State& s) { RunPose(s, PosePrimary, 3.0f, 3.0f); }
void BM_PosePrimaryBlend(benchmark::State& s) { RunPose(s, PosePrimaryBlend, -1.0f, 3.0f); }
void BM_PosePrimaryLower(benchmark::State& s) { RunPose(s, PosePrimaryLower, 3.0f, 3.0f); }
void BM_PosePrimaryLowerBlend(benchmark::State& s) { RunPose(s, PosePrimaryLowerBlend, -1.0f, 3.0f); }
void BM_PoseUpper(benchmark::State& s) { RunPose(s, PoseUpper, 3.0f, 3.0f); }
void BM_PoseUpperBlend(benchmark::State& s) { RunPose(s, PoseUpperBlend, 3.0f, -0.5f); }
BENCHMARK(BM_PosePrimary);
BENCHMARK(BM_PosePrimaryBlend);
BENCHMARK(BM_PosePrimaryLower);
BENCHMARK(BM_PosePrimaryLowerBlend);
BENCHMARK(BM_PoseUpper);
BENCHMARK(BM_PoseUpperBlend);

// The reference: the same keys interpolated straight into an array.
struct FlatPose {
  Quaternion q;
  Vec3 v;
};

void BM_PlainSlerpAndLerpLoop(benchmark::State& state) {
  std::vector<AnimTrack> tracks(kNodes);
  for (int i = 0; i < kNodes; ++i) KeyTrack(tracks[size_t(i)], i, 0.0f);
  std::vector<FlatPose> out(kNodes);
  float t = 3.0f;
  for (auto _ : state) {
    for (int i = 0; i < kNodes; ++i) {
      const AnimTrack& track = tracks[size_t(i)];
      const auto r = std::lower_bound(track.rotationKeys.begin() + 1, track.rotationKeys.end() - 1, t,
                                      [](const RotationKey& k, float time) { return k.time < time; });
      const RotationKey& a = *(r - 1);
      const float f = (t - a.time) / (r->time - a.time);
      QuatSlerp(&out[size_t(i)].q, a.orientation, r->orientation, f);
      const auto pk = track.positionKeys.begin() + (r - track.rotationKeys.begin());
      const Vec3& pa = (pk - 1)->position;
      const Vec3& pb = pk->position;
      out[size_t(i)].v = Vec3{pa.x + f * (pb.x - pa.x), pa.y + f * (pb.y - pa.y), pa.z + f * (pb.z - pa.z)};
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    t = t > 23.0f ? 3.0f : t + 0.37f;
  }
  state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_PlainSlerpAndLerpLoop);

// 64 characters walking a 20-frame keyed loop with two event notes, asked
// to walk every frame as the controls and the AI do; 50 frames a second.
void BM_ActionAndEventSteps64(benchmark::State& state) {
  platform::fake::Use();
  ConfigSettings.soundQuality = 0;  // the events run; no sound is asked for
  HeroRow = 0;
  std::vector<std::unique_ptr<AnimRig>> rigs;
  for (int row = 0; row < kPersoCount; ++row) {
    rigs.push_back(std::make_unique<AnimRig>(row, kNodes));
    AnimRig& rig = *rigs.back();
    const int slot = 850 + 2 * row;
    rig.Bind(0, A_STAT, slot, 20.0f);
    rig.Bind(0, A_WALK, slot + 1, 20.0f);
    for (int i = 0; i < kNodes; ++i) KeyTrack(rig.Track(slot + 1, i), i, float(row) * 0.01f);
    rig.Note(slot + 1, 5.0f, "S 000000005 Foot/STEP_CONCRETE_1");
    rig.Note(slot + 1, 15.0f, "S 000000015 Foot/STEP_CONCRETE_2");
    rig.perso().position = Vec3{float(row) * 100.0f, 0.0f, 0.0f};
    FrameSetPosition(&rig.perso().model.frame, WorldFrame(), rig.perso().position);
    StartPersoAction(row, A_STAT, 0.0f);
  }
  LapTime = 0.02;
  for (auto _ : state) {
    for (int row = 0; row < kPersoCount; ++row) SetPersoAction(row, A_WALK, 1.0f);
    GereAnimActionAllPersos();
    GereANimPerso();
    GereOrientedAnimActionAllPersos();
    GereAnimInfo();
    IncAnimPerso();
  }
  state.SetItemsProcessed(state.iterations() * kPersoCount);
  rigs.clear();
  ConfigSettings = ConfigSettingsRecord{};
}
BENCHMARK(BM_ActionAndEventSteps64);

}  // namespace

BENCHMARK_MAIN();
