// The whole effect frame of a busy scene on the demo level (KVX_GAME_DIR,
// else build/game): a new game started at level 25 with its own scripted
// effects running (the alarm, the beacon, the fan's smoke, the lamp glare,
// the vent fire) and, started on top of them through the demo's own
// definitions, wall-smoke sprays that bring the particles to about 2000,
// 50 spark bursts alive at any time, 30 halos, 10 lasers, 5 bolts and 5
// mesh emitters, spread over the three rooms and seen from the first
// room's west end. Neither the characters nor the scripts move meanwhile.
//
// On `fake` in counting mode: the effect frame at a fixed 1/30 s (UpdateAll,
// the dynamic lights, the glare pass or not, the emitter step and drawing
// of 1 to 3 room passes with the deferred flush, PurgeAll), next to the
// same frame over an empty effect set (13 empty lists, no emitter, no
// dynamic light) timed in the same iterations: time, effect polygons,
// device draws, ray casts and heap allocations per frame after warm-up (0
// is the goal; the pools only grow when the live count reaches a new
// high). On `sdl` offscreen: the demo's frame as the game draws it
// (RenderFrame and the flip) with every effect on, as a ratio to the same
// frame with the empty effect set; skipped with an error when the game
// cannot make its GL context.
#include "fx/eclair_effects.h"
#include "fx/fx_list_registry.h"
#include "fx/fx_managers.h"
#include "fx/gen_manager_list.h"
#include "fx/halo_lights.h"
#include "fx/laser_effects.h"
#include "fx/particle_sprays.h"
#include "fx/particle_system.h"
#include "fx/spark_effects.h"
#include "math/collision/ray_query.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/device3d.h"
#include "platform/fake/fake_display.h"
#include "platform/random.h"
#include "render/bench/allocation_counter.h"
#include "render/mesh_renderer.h"
#include "render/scene_passes.h"
#include "render/vertex_batch.h"
#include "script/presentation_commands.h"
#include "shell/directx/directx_lists.h"
#include "shell/frame_state.h"
#include "shell/game/game_window.h"
#include "shell/game/level_render.h"
#include "tools/testing/bench_data.h"
#include "view/camera_tables.h"
#include "view/dynamic_lights.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"
#include "weapons/world_objects.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

constexpr float kFrameSeconds = 1.0f / 30.0f;
constexpr int kSettleFrames = 30;  // the level's scripts start their effects
constexpr int kWarmFrames = 30;

// The rooms (their pass codes and centres on the floor, y = 0 is the floor,
// -y is up), and the camera at the first room's west end looking east.
constexpr const char* kRooms[3] = {"R1", "R2", "R3"};
constexpr float kRoomX[3] = {-1500.0f, -1200.0f, -900.0f};
constexpr float kRoomZ = -2300.0f;
constexpr Vec3 kCameraAt{-1690.0f, -90.0f, -2300.0f};
constexpr float kLookEast = 1.5707964f;

constexpr int kSprays = 21;  // with the level's own and the mesh emitters' smoke, about 2000 particles
constexpr int kLiveSparkBursts = 50;
constexpr int kHalos = 30;
constexpr int kLasers = 10;
constexpr int kBolts = 5;
constexpr const char* kMeshEmitterObjects[] = {"R1_CAI_01", "R1_CAI_02", "R2_MUR_01", "R3_CAI_01", "R3_PAN_01"};

template <class Generator>
Generator* FindGenerator(const char* manager, const char* name) {
  FXGenManager* m = GenManagerList ? GenManagerList->FindManager(manager) : nullptr;
  return m ? static_cast<Generator*>(m->FindGenerator(name)) : nullptr;
}

// The effect globals a frame works on.
struct EffectSet {
  GenManagerListRecord* managers;
  FXListRegistry* lists;
  ScenePassList* passes;
  DynamicLightGroups* lights;
};

EffectSet InstalledEffects() {
  return {GenManagerList, FXListRegistryInstance, ScenePassListInstance, DynamicLightGroupsInstance};
}

void InstallEffects(const EffectSet& s) {
  GenManagerList = s.managers;
  FXListRegistryInstance = s.lists;
  ScenePassListInstance = s.passes;
  DynamicLightGroupsInstance = s.lights;
}

// The frame without effects: the 13 lists empty, no manager or emitter,
// a pass list with only the empty glare list's idle pass, no light.
struct EmptyEffects {
  EmptyEffects() {
    ScenePassList* const game = ScenePassListInstance;
    ScenePassListInstance = &passes;
    lists.reset(MakeFXListRegistry());
    ScenePassListInstance = game;
  }
  ~EmptyEffects() {
    ScenePassList* const game = ScenePassListInstance;
    ScenePassListInstance = &passes;
    lists.reset();
    ScenePassListInstance = game;
  }
  EffectSet Set() { return {&managers, lists.get(), &passes, &lights}; }

  GenManagerListRecord managers;
  ScenePassList passes;
  DynamicLightGroups lights;
  std::unique_ptr<FXListRegistry> lists;
};

enum class Backend { kFake, kSdl };

// The game running at the demo level with the scene's effects, on one
// backend at a time.
class Scene {
 public:
  // False with the reason when the data are missing or the game does not
  // start (no GL context on sdl).
  bool Use(Backend backend, std::string* why) {
    if (run_.running() && backend_ == backend) return true;
    Stop();
    LevelRenderRequest request;
    request.gameDir = FindBenchGameDir(why);
    if (request.gameDir.empty()) return false;
    if (backend == Backend::kFake) request.callLog = "(counting only)";
    request.prepare = [] { platform::SRand(56); };
    if (!run_.Start(request, why)) {
      *why = (backend == Backend::kSdl ? "no GL context, the game did not start on sdl: " : "the game did not start: ") +
             *why;
      return false;
    }
    backend_ = backend;
    for (int i = 0; i <= kSettleFrames; ++i) run_.StepFrame();
    if (!FXListRegistryInstance || !GenManagerList) {
      *why = "the level has no effect lists";
      Stop();
      return false;
    }
    if (!StartEffects(why)) {
      Stop();
      return false;
    }
    if (backend == Backend::kFake) platform::fake::SetDeviceCounting(true);
    empty_ = std::make_unique<EmptyEffects>();
    game_ = InstalledEffects();
    // The view placed and set up by one drawn frame, then the scene to its
    // steady state (the sprays full, the bursts overlapping).
    LapTime = kFrameSeconds;
    RenderFrame();
    for (int i = 0; i < 90; ++i) EffectFrame(3, true);
    return true;
  }

  void Stop() {
    if (empty_) InstallEffects(game_);
    empty_.reset();
    run_.Stop();
  }

  void WithEffects() { InstallEffects(game_); }
  void WithoutEffects() { InstallEffects(empty_->Set()); }
  bool effectsOn() const { return FXListRegistryInstance == game_.lists; }

  // One effect frame at 1/30 s with `passes` room passes; the effect
  // polygons it queued.
  size_t EffectFrame(int passes, bool glare) {
    const float dt = kFrameSeconds;
    LapTime = dt;
    ++FrameNumber;
    if (effectsOn()) StartOwedBursts(dt);
    FXListRegistryInstance->UpdateAll(FrameNumber, dt);
    if (DynamicLightGroupsInstance) DynamicLightGroupsInstance->UpdateAll(dt);
    if (glare) ScenePassListInstance->RenderAll(FrameNumber);
    CameraSlot& camera = CameraTable[MainCameraIndex];
    CurrentCamera = &camera;
    CurrentViewProjection = &camera.view;
    platform::Device3D* device = Zentrik::D3DDeviceObject;
    device->BeginScene();
    ResetRenderLists();
    GlobalVertexBatch.Reset();
    UseViewForEffects(camera.view);
    for (int p = 0; p < passes; ++p) DrawAllFXForPass(kRooms[p]);
    const size_t polygons = GlobalMeshRenderer.translucentPolygons.size();
    GlobalMeshRenderer.FlushDeferredPolygons();
    GlobalVertexBatch.Flush();
    device->EndScene();
    FXListRegistryInstance->PurgeAll(FrameNumber, dt);
    return polygons;
  }

  // One frame of the demo as the game draws and shows it.
  void DemoFrame() {
    LapTime = kFrameSeconds;
    if (effectsOn()) StartOwedBursts(kFrameSeconds);
    RenderFrame();
    FlipGameWindow();
    ++FrameNumber;
  }

  int LiveParticles() const {
    auto* list = static_cast<ParticulesFXList*>(game_.lists->FindList(ParticulesFXList::kName));
    int n = 0;
    for (PartSys* s = list ? list->live : nullptr; s; s = s->next) n += s->CountParticles();
    return n;
  }
  int LiveSparks() const {
    auto* list = static_cast<EtincelleFXList*>(game_.lists->FindList(EtincelleFXList::kName));
    return list ? list->liveCount : 0;
  }
  int Emitters() const { return game_.managers->emitterCount; }

 private:
  static void HoldCamera() {
    CameraSlot& c = CameraTable[MainCameraIndex];
    c.mode = kCameraFixed;
    c.zoneCode[0] = '\0';
    FrameSetPosition(&c.view.viewFrame, WorldFrame(), kCameraAt);
    FrameSetOrientation(&c.view.viewFrame, WorldFrame(), QuatFromAxisAngle(UnitY, kLookEast));
  }

  bool StartEffects(std::string* why) {
    HoldCamera();
    CurrentViewProjection = &CameraTable[MainCameraIndex].view;
    auto* smoke = FindGenerator<ParticuleSprayGenerator>(ParticuleSprayGenerator::kManagerName, "WALLSMOKE");
    sparks_ = FindGenerator<EtincelleGenerator>(EtincelleGenerator::kManagerName, "SPARKS");
    auto* laser = FindGenerator<LaserGenerator>(LaserGenerator::kManagerName, "DEFAULT");
    auto* bolt = FindGenerator<EclairGenerator>(EclairGenerator::kManagerName, "ARC");
    auto* halos = GenManagerList->FindManager(HaloGenManager::kName);
    auto* haloList = static_cast<HaloLightFXList*>(FXListRegistryInstance->FindList(HaloLightFXList::kName));
    if (!smoke || !sparks_ || !laser || !bolt || !halos || !haloList) {
      *why = "the demo's effect definitions are missing (WALLSMOKE, SPARKS, DEFAULT, ARC or the halos)";
      return false;
    }
    for (int i = 0; i < kSprays; ++i) {
      const int room = i % 3;
      FXSpawnInfo spawn;
      spawn.position = Vec3{kRoomX[room] + float((i / 3) % 5 - 2) * 40.0f, -2.0f,
                            kRoomZ + float(i / 15) * 40.0f - 20.0f};
      spawn.normal = Vec3{0.0f, -1.0f, 0.0f};
      spawn.passCode = kRooms[room];
      if (ParticuleSprayEmitter* e = smoke->StartEmitter(&spawn)) e->flags |= kEmitterInfiniteLife;
    }
    for (int i = 0; i < kHalos; ++i) {
      const int room = i % 3;
      HaloInstance* halo = static_cast<HaloGenManager*>(halos)->CreateHaloByName("LAMP");
      if (!halo) return *why = "the demo has no LAMP halo", false;
      halo->position = Vec3{kRoomX[room] + float((i / 3) % 5 - 2) * 30.0f, -140.0f + float(i / 15) * 40.0f,
                            kRoomZ + 30.0f};
      haloList->AddHalo(halo, kRooms[room]);
    }
    for (int i = 0; i < kLasers; ++i) {
      const int room = i % 3;
      const Vec3 from{kRoomX[room] + float(i / 3) * 20.0f - 30.0f, -100.0f, kRoomZ + 40.0f};
      laser->CreateLaser(nullptr, from, Vec3{from.x, from.y + 20.0f, from.z - 1000.0f}, kRooms[room]);
    }
    for (int i = 0; i < kBolts; ++i) {
      const int room = i % 3;
      const float x = kRoomX[room], y = -120.0f + float(i / 3) * 30.0f;
      bolt->CreateEclairAt(kRooms[room], Vec3{x - 60.0f, y - 30.0f, kRoomZ - 40.0f}, Vec3{x, y, kRoomZ},
                           Vec3{x + 60.0f, y - 30.0f, kRoomZ + 40.0f}, true);
    }
    for (const char* object : kMeshEmitterObjects)
      StartMeshFXOnObject(object, "BENCH_SMOKE", "FANSMOKE", 0.0f, 0.0f, 0.0f);
    burstsPerSecond_ = float(kLiveSparkBursts) / (sparks_->life.min + 0.5f * sparks_->life.range);
    return true;
  }

  // The spark bursts this frame owes, from the rooms' floors upwards.
  void StartOwedBursts(float dt) {
    owedBursts_ += burstsPerSecond_ * dt;
    for (; owedBursts_ >= 1.0f; owedBursts_ -= 1.0f) {
      const int room = burstCount_ % 3;
      const int n = burstCount_++ / 3;
      burstSpawn_.position =
          Vec3{kRoomX[room] + float(n % 7 - 3) * 25.0f, -1.0f, kRoomZ + float(n % 5 - 2) * 15.0f};
      burstSpawn_.bounceDirection = Vec3{0.0f, -1.0f, 0.0f};
      burstSpawn_.passCode = kRooms[room];
      sparks_->Generate(&burstSpawn_);
    }
  }

  LevelRun run_;
  Backend backend_ = Backend::kFake;
  EffectSet game_{};
  std::unique_ptr<EmptyEffects> empty_;
  EtincelleGenerator* sparks_ = nullptr;
  FXSpawnInfo burstSpawn_;
  float burstsPerSecond_ = 0.0f, owedBursts_ = 0.0f;
  int burstCount_ = 0;
};

Scene& TheScene() {
  static Scene* scene = new Scene;
  return *scene;
}

// Arguments: the room passes drawn (1 to 3), the glare pass (0 off, 1 on).
void BM_EffectFrameOnFake(benchmark::State& state) {
  const int passes = int(state.range(0));
  const bool glare = state.range(1) != 0;
  std::string why;
  Scene& scene = TheScene();
  if (!scene.Use(Backend::kFake, &why)) return state.SkipWithError(why.c_str());
  scene.WithEffects();
  for (int i = 0; i < kWarmFrames; ++i) scene.EffectFrame(passes, glare);
  scene.WithoutEffects();
  for (int i = 0; i < kWarmFrames; ++i) scene.EffectFrame(passes, glare);
  Clock::duration with{}, without{};
  uint64_t allocations = 0, polygons = 0, draws = 0, vertices = 0, rays = 0;
  for (auto _ : state) {
    scene.WithEffects();
    const uint64_t a0 = HeapAllocationCount();
    const platform::fake::DeviceCallCounts device0 = platform::fake::DeviceCounts();
    const uint64_t r0 = RayQueryCasts + GlowRayTests;
    const auto t0 = Clock::now();
    polygons += scene.EffectFrame(passes, glare);
    const auto t1 = Clock::now();
    rays += RayQueryCasts + GlowRayTests - r0;
    draws += platform::fake::DeviceCounts().drawCalls - device0.drawCalls;
    vertices += platform::fake::DeviceCounts().drawVertices - device0.drawVertices;
    allocations += HeapAllocationCount() - a0;
    scene.WithoutEffects();
    const auto t2 = Clock::now();
    scene.EffectFrame(passes, glare);
    const auto t3 = Clock::now();
    with += t1 - t0;
    without += t3 - t2;
  }
  scene.WithEffects();
  const double frames = double(state.iterations());
  state.counters["frame_us"] = Seconds(with) * 1e6 / frames;
  state.counters["no_effects_frame_us"] = Seconds(without) * 1e6 / frames;
  state.counters["vs_no_effects"] = Seconds(with) / Seconds(without);
  state.counters["polygons_per_frame"] = double(polygons) / frames;
  state.counters["draws_per_frame"] = double(draws) / frames;
  state.counters["vertices_per_frame"] = double(vertices) / frames;
  state.counters["ray_casts_per_frame"] = double(rays) / frames;
  state.counters["allocations_per_frame"] = double(allocations) / frames;
  state.counters["particles"] = scene.LiveParticles();
  state.counters["sparks"] = scene.LiveSparks();
  state.counters["emitters"] = scene.Emitters();
}
BENCHMARK(BM_EffectFrameOnFake)
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->ArgNames({"passes", "glare"})
    ->Unit(benchmark::kMicrosecond);

// The demo's frame on the real OpenGL device, every effect on against none.
void BM_DemoFrameOnSdl(benchmark::State& state) {
  std::string why;
  Scene& scene = TheScene();
  if (!scene.Use(Backend::kSdl, &why)) return state.SkipWithError(why.c_str());
  for (int i = 0; i < kWarmFrames; ++i) {
    scene.WithEffects();
    scene.DemoFrame();
    scene.WithoutEffects();
    scene.DemoFrame();
  }
  Clock::duration with{}, without{};
  for (auto _ : state) {
    scene.WithEffects();
    const auto t0 = Clock::now();
    scene.DemoFrame();
    const auto t1 = Clock::now();
    scene.WithoutEffects();
    scene.DemoFrame();
    const auto t2 = Clock::now();
    with += t1 - t0;
    without += t2 - t1;
  }
  scene.WithEffects();
  const double frames = double(state.iterations());
  state.counters["frame_ms"] = Seconds(with) * 1e3 / frames;
  state.counters["no_effects_frame_ms"] = Seconds(without) * 1e3 / frames;
  state.counters["vs_no_effects"] = Seconds(with) / Seconds(without);
  state.counters["particles"] = scene.LiveParticles();
}
BENCHMARK(BM_DemoFrameOnSdl)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  TheScene().Stop();  // the game shut down before the program's statics go
  benchmark::Shutdown();
  return 0;
}
