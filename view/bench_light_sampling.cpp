// Character light choices per second on the demo level 25 (KVX_GAME_DIR,
// else build/game) with 20 lights reaching every place, next to the segment
// queries those choices make (one per light tried, from the strongest, until
// four unblocked ones are taken), in the same run: the share of a choice
// spent in collision.
#include "characters/perso.h"
#include "math/box_tree.h"
#include "math/collision/world_segment_queries.h"
#include "math/frame.h"
#include "platform/fake/fake_platform.h"
#include "render/light_accumulation.h"
#include "resources/archive_manager.h"
#include "resources/level/level_data.h"
#include "resources/level/level_tables.h"
#include "shell/frame_state.h"
#include "tools/testing/bench_data.h"
#include "tools/testing/bench_random.h"
#include "view/light_sampling.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kAddedLights = 20;
constexpr int kMostLights = 4;
constexpr float kPickRadius = 40.0f;

struct Segment {
  Vec3 from, to;
};
struct Place {
  Vec3 position;
  std::vector<Segment> queries;  // those the choice makes here
};

std::vector<Place> g_places;

// 20 smooth point lights over the three rooms (x -1700 to -700 around
// z -2300), each reaching far enough that every place is in all their boxes.
void AddLevelLights(uint32_t& state) {
  for (int i = 0; i < kAddedLights; ++i) {
    Light light;
    light.kindFlags = kLightPoint | kLightSmoothRange;
    const Vec3 at{Between(state, -1690.0f, -710.0f), Between(state, -250.0f, -50.0f),
                  Between(state, -2490.0f, -2110.0f)};
    FrameSetPosition(&light.frame, WorldFrame(), at);
    light.colours[1] = Vec4{Between(state, 0.2f, 1.0f), Between(state, 0.2f, 1.0f), Between(state, 0.2f, 1.0f), 1.0f};
    light.range = 100.0f;
    light.attenuation1 = 1200.0f;
    const float r = light.attenuation1;
    LightBoxes.push_back(BBox{{at.x - r, at.y - r, at.z - r}, {at.x + r, at.y + r, at.z + r}});
    LightBoxIndices.push_back(static_cast<int32_t>(LevelLights.size()));
    LevelLights.push_back(light);
    LevelLightCopies.push_back(light);
  }
  LightBoxTree = std::make_unique<BoxTree>();
  BuildBoxTree(LightBoxes, LightBoxTree.get(), 1);
}

// The queries the choice makes at a chest point, in its order.
std::vector<Segment> QueriesAt(const Vec3& chest) {
  std::vector<Segment> queries;
  int taken = 0;
  for (const LightCandidate& c : GatherLightCandidates(chest, kPickRadius)) {
    if (taken == kMostLights) break;
    Vec3 from;
    GetWorldPosition(&from, &LevelLights[c.light].frame);
    queries.push_back(Segment{from, chest});
    if (!IsSegmentBlocked(&from, &chest)) ++taken;
  }
  return queries;
}

bool Prepare() {
  if (!g_places.empty()) return true;
  platform::fake::Use();
  if (chdir(BenchGameDir().c_str()) != 0) return false;
  TheArchiveManager().AddArchive("Gens", "Datas/Gens.gtz", "");
  LoadLevelData(25, 0, 0);
  if (!ObjectBoxTree) return false;
  uint32_t state = 2024;
  AddLevelLights(state);
  for (int i = 0; i < 256; ++i) {
    Place p;
    p.position = Vec3{Between(state, -1690.0f, -710.0f), 0.0f, Between(state, -2490.0f, -2110.0f)};
    p.queries = QueriesAt(Vec3{p.position.x, p.position.y - 100.0f, p.position.z});
    g_places.push_back(p);
  }
  LapTime = 1.0 / 60.0;
  return true;
}

void BM_PickPersoLights(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("the demo game directory is not built");
    return;
  }
  Perso& perso = PersoTable[1];
  size_t i = 0;
  for (auto _ : state) {
    PickPersoLights(g_places[i++ & (g_places.size() - 1)].position, kPickRadius, kMostLights, &perso);
    benchmark::DoNotOptimize(perso.lightMap.size());
  }
  state.SetItemsProcessed(state.iterations());
}

// The same places' segment queries alone.
void BM_PickPersoLightsSegmentQueries(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("the demo game directory is not built");
    return;
  }
  size_t i = 0;
  int64_t queries = 0;
  for (auto _ : state) {
    const Place& p = g_places[i++ & (g_places.size() - 1)];
    for (const Segment& s : p.queries) benchmark::DoNotOptimize(IsSegmentBlocked(&s.from, &s.to));
    queries += static_cast<int64_t>(p.queries.size());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["queries per choice"] = double(queries) / double(state.iterations() ? state.iterations() : 1);
}

}  // namespace

BENCHMARK(BM_PickPersoLights);
BENCHMARK(BM_PickPersoLightsSegmentQueries);
BENCHMARK_MAIN();
