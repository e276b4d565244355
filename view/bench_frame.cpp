// One frame of the game's drawing (RenderFrame) on the fake device in
// counting mode, on the demo level 25 (KVX_GAME_DIR, else build/game) and on
// a level ten times its size made from it, from a camera in the first room
// looking down the three rooms, in lighting HIGH. In the same iterations
// the parts of the frame are timed alone (the zone walk, the static
// geometry, the per-zone drawing), so their shares of the frame come out of
// one run; the device calls, vertices, state and viewport changes per
// frame and the heap allocations per frame after warm-up (0 is the goal)
// are reported next to them. And on the demo level, the frame with its
// mirror on and with a 128 x 128 scene pass, as ratios to the plain frame
// timed in the same iterations, and the allocations of the frame with
// dynamic lights starting and ending.
#include "math/quaternion.h"
#include "platform/fake/fake_display.h"
#include "platform/fake/fake_platform.h"
#include "image/texture/texture.h"
#include "render/bench/allocation_counter.h"
#include "render/scene_passes.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/vertex_batch.h"
#include "resources/archive_manager.h"
#include "resources/level/bench_level_scenes.h"
#include "resources/level/level_data.h"
#include "resources/level/level_tables.h"
#include "shell/config_file.h"
#include "shell/directx/d3d_viewport.h"
#include "shell/directx/directdraw_window.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_support.h"
#include "tools/testing/bench_data.h"
#include "shell/frame_state.h"
#include "render/light_accumulation.h"
#include "view/camera_tables.h"
#include "view/display_setup.h"
#include "view/dynamic_lights.h"
#include "view/monitors.h"
#include "view/scene_pass_view.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"
#include "view/visible_zones.h"
#include "view/zone_drawing.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using FrameClock = std::chrono::steady_clock;

constexpr int kCamera = 1;
// The first room's west end, looking east (+x) down the rooms.
constexpr Vec3 kCameraPlace{-1650.0f, -150.0f, -2300.0f};
constexpr float kLookEast = 1.5707964f;

double Seconds(FrameClock::duration d) { return std::chrono::duration<double>(d).count(); }

devicetest::DeviceRig& Device() {
  static devicetest::DeviceRig* rig = [] {
    auto* r = new devicetest::DeviceRig();
    std::string why;
    if (!r->Open(640, 480, 32, true, &why, &platform::fake::Use())) BenchDataError("fake device: " + why);
    Zentrik::D3DDeviceObject = Zentrik::D3DViewportObject = &r->device();
    GlobalMaterialStates.simultaneousTextures = 2;
    GlobalMaterialStates.blendingAllowed = true;
    GlobalMaterialStates.alphaTestUsable = true;
    GlobalMeshRenderer.batch = &GlobalVertexBatch;
    GlobalMeshRenderer.materialStates = &GlobalMaterialStates;
    platform::fake::SetDeviceCounting(true);
    return r;
  }();
  return *rig;
}

int g_loaded = -1;

// The demo level (0) or the large one (1), and camera 1 on monitor 0.
bool LoadLevel(int which) {
  Device();
  if (g_loaded == which) return true;
  if (g_loaded != -1) UnloadLevelData();
  g_loaded = -1;
  static std::string largeDir;
  const std::string demoDir = BenchGameDir();
  if (which == 1 && largeDir.empty()) largeDir = BenchWriteLevelDir(BenchTenTimes(BenchDemoLevelScene(demoDir)));
  if (chdir((which == 1 ? largeDir : demoDir).c_str()) != 0) return false;
  TheArchiveManager().CloseArchive("Gens");
  if (std::filesystem::exists("Datas/Gens.gtz")) TheArchiveManager().AddArchive("Gens", "Datas/Gens.gtz", "");
  LoadLevelData(25, 0, 0);
  if (ZoneMap.empty()) return false;
  g_loaded = which;
  ScreenWidth = 640;
  ScreenHeight = 480;
  ScreenRectSet(&FullScreenRect, 0, 0, 639, 479);
  CameraSlot& c = CameraTable[kCamera];
  c.fieldOfView = 76.0f;
  c.view.SetNear(1.0f);
  c.view.SetFar(5000.0f);
  c.zoneCode[0] = '\0';
  FrameSetPosition(&c.view.viewFrame, WorldFrame(), kCameraPlace);
  FrameSetOrientation(&c.view.viewFrame, WorldFrame(), QuatFromAxisAngle(UnitY, kLookEast));
  MonitorTable[0] = Monitor{1, kCamera, 0, 0, 640, 480};
  MainCameraIndex = kCamera;
  GameOptionFlags = kOptionLightingHigh;
  return true;
}

void BM_RenderFrame(benchmark::State& state) {
  if (!LoadLevel(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the demo game directory is not built");
    return;
  }
  for (int i = 0; i < 4; ++i) RenderFrame();  // warm-up: every list at its size
  if (VisibleZoneList.size() < 3) {
    state.SkipWithError(("the camera sees only " + VisibleZoneCodes).c_str());
    return;
  }
  platform::Device3D& device = Device().device();
  FrameClock::duration frame{}, walk{}, geometry{}, zones{};
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t a0 = HeapAllocationCount();
    const auto t0 = FrameClock::now();
    RenderFrame();
    const auto t1 = FrameClock::now();
    allocations += HeapAllocationCount() - a0;
    ++FrameNumber;
    // The parts alone, inside a scene as the frame draws them.
    ResetVisibleZoneCodes();
    TraverseZones();
    const auto t2 = FrameClock::now();
    device.BeginScene();
    ResetRenderLists();
    GlobalVertexBatch.Reset();
    DrawZoneObjects();
    const auto t3 = FrameClock::now();
    DrawVisibleZones();
    const auto t4 = FrameClock::now();
    GlobalVertexBatch.Reset();
    device.EndScene();
    frame += t1 - t0;
    walk += t2 - t1;
    geometry += t3 - t2;
    zones += t4 - t3;
  }
  const double frames = static_cast<double>(state.iterations());
  const double f = Seconds(frame);
  state.counters["frame_ms"] = f / frames * 1000.0;
  state.counters["walk_share"] = Seconds(walk) / f;
  state.counters["geometry_share"] = Seconds(geometry) / f;
  state.counters["zones_share"] = Seconds(zones) / f;
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / frames;
  state.counters["visible_objects"] = static_cast<double>(VisibleObjectList.size());
  state.counters["zones_walked"] = static_cast<double>(VisibleZoneList.size());
  static double demoFrame = 0.0;
  if (state.range(0) == 0) demoFrame = f / frames;
  if (state.range(0) == 1 && demoFrame > 0.0) state.counters["ten_times_vs_demo"] = (f / frames) / demoFrame;
}

// The device counts of one frame alone (no parts drawn beside it).
void BM_RenderFrameCalls(benchmark::State& state) {
  if (!LoadLevel(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the demo game directory is not built");
    return;
  }
  for (int i = 0; i < 4; ++i) RenderFrame();
  const platform::fake::DeviceCallCounts before = platform::fake::DeviceCounts();
  for (auto _ : state) {
    RenderFrame();
    ++FrameNumber;
  }
  const platform::fake::DeviceCallCounts& after = platform::fake::DeviceCounts();
  const double frames = static_cast<double>(state.iterations());
  state.counters["draws_per_frame"] = static_cast<double>(after.drawCalls - before.drawCalls) / frames;
  state.counters["vertices_per_frame"] = static_cast<double>(after.drawVertices - before.drawVertices) / frames;
  state.counters["render_states_per_frame"] = static_cast<double>(after.renderStates - before.renderStates) / frames;
  state.counters["stage_states_per_frame"] = static_cast<double>(after.stageStates - before.stageStates) / frames;
  state.counters["textures_per_frame"] = static_cast<double>(after.textures - before.textures) / frames;
  state.counters["viewports_per_frame"] = static_cast<double>(after.viewports - before.viewports) / frames;
  state.counters["scenes_per_frame"] = static_cast<double>(after.scenes - before.scenes) / frames;
}

// A pass that wants every frame, into a 128 x 128 target.
class EveryFramePass : public ScenePass {
 public:
  explicit EveryFramePass(Texture* target) : target_(target) {}
  int32_t WantsRender(int32_t) override { return 1; }
  Texture* GetTarget() override { return target_; }
  const ViewProjection& GetCameraTemplate() override { return CameraTable[kCamera].view; }
  const uint32_t* GetClearColor() override { return &colour_; }

 private:
  Texture* target_;
  uint32_t colour_ = 0xFF000000u;
};

// The plain frame (mirrors off), the frame with the mirror option on, and
// the plain frame with one 128 x 128 pass registered, in turn.
void BM_RenderFrameMirrorsAndPass(benchmark::State& state) {
  if (!LoadLevel(0)) {
    state.SkipWithError("the demo game directory is not built");
    return;
  }
  devicetest::DeviceRig& rig = Device();
  static ScenePassList* passes = new ScenePassList();
  ScenePassList* const savedList = ScenePassListInstance;
  std::unique_ptr<platform::Surface> surface =
      rig.MakeTexture(128, 128, 1, [](uint32_t, uint32_t, uint32_t) { return 0u; });
  Texture target;
  target.surface.InitializeFromSurface(surface.get());
  Zentrik::BackBufferImage.InitializeFromSurface(&rig.target());
  InstallScenePassDrawing();
  EveryFramePass pass(&target);
  const uint32_t plainOptions = kOptionLightingHigh;
  const uint32_t mirrorOptions = kOptionLightingHigh | kOptionSceneDrawing;
  auto frame = [&](uint32_t options, ScenePassList* list) {
    GameOptionFlags = options;
    ScenePassListInstance = list;
    const auto t0 = FrameClock::now();
    RenderFrame();
    const auto t1 = FrameClock::now();
    ++FrameNumber;
    return t1 - t0;
  };
  for (int i = 0; i < 4; ++i) frame(mirrorOptions, nullptr);
  passes->Add(new ScenePassEntry{"Predator", &pass, nullptr});
  for (int i = 0; i < 4; ++i) frame(plainOptions, passes);
  FrameClock::duration plain{}, mirrors{}, withPass{};
  for (auto _ : state) {
    plain += frame(plainOptions, nullptr);
    mirrors += frame(mirrorOptions, nullptr);
    withPass += frame(plainOptions, passes);
  }
  passes->Remove(&pass);
  ScenePassListInstance = savedList;
  ScenePassScene = ScenePassSceneHooks{};
  GameOptionFlags = kOptionLightingHigh;
  target.surface.Uninitialize();
  Zentrik::BackBufferImage.Uninitialize();
  const double frames = static_cast<double>(state.iterations());
  state.counters["plain_frame_ms"] = Seconds(plain) / frames * 1000.0;
  state.counters["mirrors_vs_plain"] = Seconds(mirrors) / Seconds(plain);
  state.counters["pass_vs_plain"] = Seconds(withPass) / Seconds(plain);
}

// The demo level's frame at 1/30 s with a flash started every frame, by
// turns in the first room's group, the last room's and the group of no
// zone, each living 0.3 s, so that lights start, fade and retire in every
// frame; every fifth frame a spark of no length in a group of its own,
// which comes and goes.
void BM_RenderFrameWithDynamicLights(benchmark::State& state) {
  if (!LoadLevel(0)) {
    state.SkipWithError("the demo game directory is not built");
    return;
  }
  DynamicLightGroups groups;
  DynamicLightGroups* const previous = DynamicLightGroupsInstance;
  DynamicLightGroupsInstance = &groups;
  const double previousLapTime = LapTime;
  LapTime = 1.0 / 30.0;
  int count = 0;
  auto frame = [&] {
    static const char* const kGroups[3] = {"R1", "R3", "XX"};
    static const Vec3 kPlaces[3] = {{-1500.0f, -100.0f, -2300.0f}, {-900.0f, -100.0f, -2300.0f},
                                    {-1200.0f, -100.0f, -2300.0f}};
    DynamicLight* flash = groups.AddLight(Vec4{1.0f, 0.6f, 0.2f, 1.0f}, 0.1f, 0.1f, 0.1f, kLightPoint,
                                          kGroups[count % 3]);
    FrameSetPosition(&flash->light.frame, WorldFrame(), kPlaces[count % 3]);
    flash->light.range = 50.0f;
    flash->light.attenuation1 = 300.0f;
    if (count % 5 == 0) groups.AddLight(Vec4{1.0f, 1.0f, 1.0f, 1.0f}, 0, 0, 0, kLightPoint, "R2");
    ++count;
    RenderFrame();
    ++FrameNumber;
  };
  for (int i = 0; i < 30; ++i) frame();  // warm-up: every list and the free lists at their size
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t a0 = HeapAllocationCount();
    frame();
    allocations += HeapAllocationCount() - a0;
  }
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["live_lights"] = groups.liveLights();
  DynamicLightGroupsInstance = previous;
  LapTime = previousLapTime;
}

}  // namespace

BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFrameWithDynamicLights)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFrameCalls)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFrameMirrorsAndPass)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
