// The shots' part of a game frame on the large level (ten copies of demo
// level 25) with the hero and 63 computer characters, each wearing a box
// skin the bullets test against: the character steps, the projectile step
// and the dead-body step, once with 100 projectiles in flight (fired anew
// as they land) and once with none, in one run. The counters give the
// frame with shots against the frame without.
#include "characters/action_table.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_frame_steps.h"
#include "characters/tests/anim_rig.h"
#include "math/collision/character_collision.h"
#include "platform/fake/fake_platform.h"
#include "platform/random.h"
#include "resources/level/bench_level_scenes.h"
#include "resources/level/bullet_defs.h"
#include "resources/level/level_data.h"
#include "resources/level/level_tables.h"
#include "resources/scene/compiled_mesh.h"
#include "shell/frame_state.h"
#include "tools/testing/bench_data.h"
#include "weapons/damage.h"
#include "weapons/projectiles.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kNodes = 8;
constexpr int kFramesPerIteration = 60;
constexpr int kBullet = 0;
using Clock = std::chrono::steady_clock;

// A 40 x 160 x 40 box on the root bone, 12 triangles.
void MakeBoxSkin(CompiledMesh& m) {
  m.vertices.clear();
  for (int i = 0; i < 8; ++i)
    m.vertices.push_back(Vec3{i & 1 ? 20.0f : -20.0f, i & 2 ? 0.0f : -160.0f, i & 4 ? 20.0f : -20.0f});
  m.vertexCount = 8;
  m.indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
  m.faceCount = 12;
  m.boneVertexCounts = {8};
  m.vertexBones.assign(8, 0);
  m.faceWalls.assign(12, 0);
}

struct Crowd {
  std::vector<std::unique_ptr<AnimRig>> rigs;
  CompiledMesh skin;

  Crowd() {
    MakeBoxSkin(skin);
    HeroRow = 0;
    HeroPerso = ControlledPerso = &PersoTable[0];
    platform::SRand(1);
    for (int row = 0; row < kPersoCount; ++row) {
      rigs.push_back(std::make_unique<AnimRig>(row, kNodes));
      AnimRig& rig = *rigs.back();
      rig.Bind(0, A_STAT, 700 + row, 32.0f);
      Perso& p = rig.perso();
      for (int i = 0; i < 2; ++i)
        p.secondModel.nodes.push_back(
            std::make_unique<MeshNode>(&p.secondModel.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
      p.secondModel.nodes[1]->mesh = &skin;
      for (int f = 0; f < 12; ++f) p.faceStates[f] = 1;
      p.flags |= kPersoFlagInvulnerable;  // the shots keep landing on live bodies
      p.position = BenchPlaceInCopy(row);
      FrameSetPosition(&p.model.frame, WorldFrame(), p.position);
      FrameSetPosition(&p.placement, WorldFrame(), p.position);
      StartPersoAction(row, A_STAT, 0.0f);
    }
  }
  ~Crowd() {
    for (int row = 0; row < kPersoCount; ++row) PersoTable[row].secondModel.nodes.clear();
    rigs.clear();
    HeroPerso = ControlledPerso = nullptr;
  }
};

// Every free record fired from a character at another in its copy.
void KeepPoolFull() {
  static Frame origin;
  for (int i = 0; i < kProjectileCount; ++i) {
    if (ProjectilePool[i].state != 0) continue;
    const int shooter = int(platform::Rand() % kPersoCount);
    const Vec3 from = BenchPlaceInCopy(shooter);
    FrameSetPosition(&origin, WorldFrame(), Vec3{from.x, from.y - 100.0f, from.z});
    FrameSetOrientation(&origin, WorldFrame(), QuatFromAxisAngle(UnitY, float(platform::Rand() % 628) * 0.01f));
    FireProjectile(shooter, kBullet, &origin, 5);
  }
}

void GameFrame(bool shots) {
  if (shots) KeepPoolFull();
  GereAnimActionAllPersos();
  GereANimPerso();
  GereColPerso();
  GereOrientedAnimActionAllPersos();
  IncAnimPerso();
  GereMoveBullet();
  UpdateDeadPersos();
}

void BM_FrameWithAndWithoutShots(benchmark::State& state) {
  if (!BenchLoadLargeLevel()) {
    state.SkipWithError("the large level did not load");
    return;
  }
  BulletDef& b = BulletDefTable[kBullet];
  b.speed = 3000.0f;
  b.maxDistance = 1500.0f;
  b.hit = 5;
  b.lifetime = 0.0f;
  Crowd crowd;
  LapTime = 1.0 / 60.0;
  double withSeconds = 0.0, withoutSeconds = 0.0;
  for (auto _ : state) {
    for (int frame = 0; frame < kFramesPerIteration; ++frame) {
      auto start = Clock::now();
      GameFrame(true);
      withSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    ReleaseAllProjectiles();
    for (int frame = 0; frame < kFramesPerIteration; ++frame) {
      auto start = Clock::now();
      GameFrame(false);
      withoutSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
  }
  const double frames = double(state.iterations()) * kFramesPerIteration;
  state.counters["frame with 100 shots ms"] = 1000.0 * withSeconds / frames;
  state.counters["frame without ms"] = 1000.0 * withoutSeconds / frames;
  state.counters["with / without"] = withoutSeconds > 0.0 ? withSeconds / withoutSeconds : 0.0;
  ReleaseAllProjectiles();
  UnloadLevelData();
}
BENCHMARK(BM_FrameWithAndWithoutShots)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
