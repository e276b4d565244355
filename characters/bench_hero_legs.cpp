// The hero's leg placement speed: full solves per second (probe five points
// under each foot, search the bend, put the joints back) on a leg over a
// floor slab whose bend takes about 90 steps, next to a plain loop that
// makes the same number of joint turns and foot position reads (the
// search's own work) as the reference. And the aim step per frame.
#include "characters/hero_aim.h"
#include "characters/hero_aim_recenter.h"
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "characters/perso_frame_steps.h"
#include "characters/tests/anim_rig.h"
#include "math/collision/segment_query_state.h"
#include "math/collision/tests/collision_fixture.h"
#include "math/frame.h"
#include "platform/fake/fake_platform.h"
#include "resources/scene/mesh_object.h"
#include "shell/frame_state.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kSideNodes = 9;
constexpr int kSearchSteps = 90;  // acos(0.45) / (pi / 256)

struct LegBench {
  LegBench() : rig(0, 1) {
    platform::fake::Use();
    HeroRow = 0;
    HeroPerso = &rig.perso();
    for (int side = 0; side < 2; ++side) BuildLeg(side);
    floor = level.Add("aa_floor", {50, 1, 50}, {0, 10, 0}, 0x3);
    level.Build();
    CollisionCandidates.clear();
    for (uint16_t face = 0; face < 12; ++face) CollisionCandidates.push_back({level.Node(floor), face, floor});
    LapTime = 1.0 / 60.0;
  }
  ~LegBench() {
    CollisionCandidates.clear();
    for (Frame*& n : HeroState.legNodes) n = nullptr;
  }
  Frame* Add(Frame* parent, const Vec3& at) {
    rig.perso().model.nodes.push_back(std::make_unique<MeshNode>(parent, at, Quaternion{0, 0, 0, 1}, 1.0f));
    return &rig.perso().model.nodes.back()->frame;
  }
  // Thigh, knee 10 below, shin, foot 10 below: bending lifts the foot to
  // 20 cos E; the slab's face at 9 asks for E = acos(0.45).
  void BuildLeg(int side) {
    const float x = side ? 4.0f : -4.0f;
    Frame** n = &HeroState.legNodes[side * kSideNodes];
    n[5] = Add(&rig.perso().model.frame, {x, 0, 0});
    n[6] = Add(n[5], {0, 10, 0});
    n[7] = Add(n[6], {0, 0, 0});
    n[8] = Add(n[7], {0, 10, 0});
    n[1] = Add(n[8], {0, 0, 0});
    for (int i : {0, 2, 3, 4}) n[i] = Add(&rig.perso().model.frame, {x, 20, float(i) - 2.0f});
    rig.perso().bodyNodes[side ? kBodyNodeRightFoot : kBodyNodeLeftFoot] = n[8];
  }
  AnimRig rig;
  CollisionLevel level;
  int floor = -1;
};

void BM_HeroLegSolves(benchmark::State& state) {
  LegBench bench;
  for (auto _ : state) {
    UpdateHeroFootPlacement();
    benchmark::DoNotOptimize(HeroLegBend[0]);
  }
  state.SetItemsProcessed(state.iterations() * 2);  // two legs a frame
}
BENCHMARK(BM_HeroLegSolves);

// The reference: one leg's search steps made by hand, with no probes.
void BM_PlainLegTurnsLoop(benchmark::State& state) {
  LegBench bench;
  Frame* const* n = &HeroState.legNodes[0];
  const Quaternion back = QuatFromAxisAngle(UnitX, -0.0122718f);
  const Quaternion on = QuatFromAxisAngle(UnitX, 0.0122718f);
  for (auto _ : state) {
    Quaternion saved[4];
    for (int j = 0; j < 4; ++j) FrameGetOrientation(&saved[j], n[5 + j], WorldFrame());
    Vec3 at;
    for (int s = 0; s < kSearchSteps; ++s) {
      FrameRotate(n[5], n[5], back);
      FrameRotate(n[6], n[6], on);
      FrameRotate(n[7], n[7], on);
      FrameRotate(n[8], n[8], back);
      GetWorldPosition(&at, n[1]);
      benchmark::DoNotOptimize(at);
    }
    for (int j = 0; j < 4; ++j) FrameSetOrientation(n[5 + j], WorldFrame(), saved[j]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainLegTurnsLoop);

// The aim step of a frame with the mouse moving (targets, easing and the
// limb turns of a two-handed weapon).
void BM_HeroAimFrame(benchmark::State& state) {
  AnimRig rig(0, 5);
  platform::fake::Use();
  HeroRow = 0;
  HeroPerso = &rig.perso();
  rig.perso().bodyNodes[kBodyNodeTorso] = rig.Node(1);
  rig.perso().bodyNodes[kBodyNodeHead] = rig.Node(2);
  rig.perso().bodyNodes[kBodyNodeRightArm] = rig.Node(3);
  HeroState.leftArmNode = rig.Node(4);
  rig.perso().currentWeapon = 6;
  LapTime = 1.0 / 60.0;
  float sign = 1.0f;
  for (auto _ : state) {
    HeroYawSpeed = 0.01f * sign;
    HeroPitchSpeed = 0.005f * sign;
    sign = -sign;
    UpdateHeroAim();
  }
  HeroState.leftArmNode = nullptr;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeroAimFrame);

}  // namespace

BENCHMARK_MAIN();
