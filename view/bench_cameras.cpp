// Chase-camera updates per second on the demo level 25 (KVX_GAME_DIR, else
// build/game), next to the two segment queries each update makes (the probe
// behind the head and the wall test towards the camera's place), for the
// hero standing at a fixed set of places and headings across the rooms,
// some with a wall close behind.
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "math/collision/world_segment_queries.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/fake/fake_platform.h"
#include "resources/archive_manager.h"
#include "resources/level/level_data.h"
#include "resources/level/level_tables.h"
#include "shell/frame_state.h"
#include "tools/testing/bench_data.h"
#include "tools/testing/bench_random.h"
#include "view/camera_characters.h"
#include "view/camera_modes.h"
#include "view/camera_setup.h"
#include "view/camera_tables.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace {

struct Place {
  Vec3 position;
  float yaw;
  // The queries' ends for this place, as the update computes them.
  Vec3 pivot, behind, candidate;
};

std::vector<Place> g_places;
Frame g_torso, g_eye;

void PutHero(const Place& place) {
  Perso& hero = PersoTable[0];
  hero.position = place.position;
  FrameSetPosition(&hero.model.frame, WorldFrame(), place.position);
  FrameSetOrientation(&hero.model.frame, WorldFrame(), QuatFromAxisAngle(NegUnitY, place.yaw));
}

// The demo level, the hero with a torso and an eye, and 256 places in the
// three rooms (the rooms run along x from -1700 to -700 around z -2300).
bool Prepare() {
  if (!g_places.empty()) return true;
  platform::fake::Use();
  if (chdir(BenchGameDir().c_str()) != 0) return false;
  TheArchiveManager().AddArchive("Gens", "Datas/Gens.gtz", "");
  LoadLevelData(25, 0, 0);
  if (!ObjectBoxTree) return false;
  HeroRow = 0;
  HeroPerso = &PersoTable[0];
  Perso& hero = PersoTable[0];
  hero.life = 100;
  FrameSetParent(&g_torso, &hero.model.frame, false);
  FrameSetPosition(&g_torso, &hero.model.frame, Vec3{0.0f, -70.0f, 0.0f});
  FrameSetParent(&g_eye, &hero.model.frame, false);
  FrameSetPosition(&g_eye, &hero.model.frame, Vec3{0.0f, -115.0f, -9.0f});
  hero.bodyNodes[kBodyNodeTorso] = hero.bodyNodes[kBodyNodeHead] = &g_torso;
  hero.bodyNodes[kBodyNodeEye] = &g_eye;
  InitAllCameras();
  uint32_t state = 2024;
  for (int i = 0; i < 256; ++i) {
    Place p;
    p.position = Vec3{Between(state, -1690.0f, -710.0f), 0.0f, Between(state, -2490.0f, -2110.0f)};
    p.yaw = Between(state, 0.0f, 6.2831853f);
    PutHero(p);
    UpdateCameraPivot(0);
    p.pivot = WorldPositionOf(&CameraPivotFrame);
    p.behind = PointInFrame(&CameraPivotFrame, Vec3{0.0f, 0.0f, 150.0f});
    p.candidate = PointInFrame(&CameraPivotFrame, Vec3{0.0f, -10.0f, 150.0f});
    g_places.push_back(p);
  }
  LapTime = 1.0 / 60.0;
  return true;
}

void BM_ChaseCameraUpdate(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("the demo game directory is not built");
    return;
  }
  size_t i = 0;
  for (auto _ : state) {
    PutHero(g_places[i++ & (g_places.size() - 1)]);
    UpdateChaseCamera(kMainCameraIndex);
    benchmark::DoNotOptimize(CameraTable[kMainCameraIndex].targetPoint);
  }
  state.SetItemsProcessed(state.iterations());
}

// The same places' two queries alone: what an update costs in collision.
void BM_ChaseCameraSegmentQueries(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("the demo game directory is not built");
    return;
  }
  size_t i = 0;
  int64_t blocked = 0;
  for (auto _ : state) {
    const Place& p = g_places[i++ & (g_places.size() - 1)];
    blocked += IsSegmentBlocked(&p.pivot, &p.behind);
    benchmark::DoNotOptimize(ChaseCameraWallPoint(p.pivot, p.candidate));
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["blocked share"] = double(blocked) / double(state.iterations() ? state.iterations() : 1);
}

}  // namespace

BENCHMARK(BM_ChaseCameraUpdate);
BENCHMARK(BM_ChaseCameraSegmentQueries);
BENCHMARK_MAIN();
