// One HUD frame on the fake device in counting mode with every interface
// showing (fade half way, life with its panel and warning, three weapons
// with the row open, two items, the new-item window, the crosshair, the
// scope overlay), next to the same frame without the HUD (the registry
// empty), in one run. Time, draw calls and heap allocations per frame
// after warm-up.
#include "hud/cursor_interface.h"
#include "hud/fade_interface.h"
#include "hud/hud_fonts.h"
#include "hud/hud_services.h"
#include "hud/item_interface.h"
#include "hud/life_interface.h"
#include "hud/new_item_interface.h"
#include "hud/sniper_interface.h"
#include "hud/weapon_interface.h"
#include "image/texture/texture_manager.h"
#include "platform/fake/fake_display.h"
#include "platform/fake/fake_platform.h"
#include "render/bench/allocation_counter.h"
#include "render/material_cache.h"
#include "render/material_states.h"
#include "render/vertex_batch.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_support.h"
#include "shell/screen_size.h"
#include "view/camera_tables.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

devicetest::DeviceRig* Device() {
  static devicetest::DeviceRig* rig = [] {
    auto* r = new devicetest::DeviceRig();
    std::string why;
    if (!r->Open(800, 600, 32, true, &why, &platform::fake::Use())) return static_cast<devicetest::DeviceRig*>(nullptr);
    Zentrik::D3DDeviceObject = &r->device();
    GlobalMaterialStates.blendingAllowed = true;
    ScreenWidth = 800, ScreenHeight = 600;
    GlobalTextureManager = new TextureManager;
    MaterialCacheInstance = new MaterialCache;
    HudFontListInstance = new HudFontList;
    HudFontListInstance->Add("LifeNumber", "LifeNumber.Gen");  // no file: an empty font
    InterfaceRegistryInstance = new InterfaceRegistry;
    return r;
  }();
  return rig;
}

void FillHud(InterfaceRegistry& r) {
  InitHudInterfaces(0);
  auto* fade = static_cast<FadeInterface*>(r.Find("FadeInterface"));
  fade->StartFade(kFadeToBlack, 1000.0f);
  auto* weapons = static_cast<WeaponInterface*>(r.Find("WeaponInterface"));
  for (int w : {1, 2, 3}) weapons->AddWeapon("w.tga", "a.tga", w, 1.0f, 1.0f);
  weapons->SelectWeapon(1);
  auto* items = static_cast<ItemInterface*>(r.Find("ItemInterface"));
  items->AddItem(10, "i.tga", 1.0f, 0.5f);
  items->AddItem(11, "j.tga", 1.0f, 0.5f);
  static_cast<LifeInterface*>(r.Find("LifeInterface"))->SetLife(15);
  static_cast<NewItemInterface*>(r.Find("NewItemInterface"))->ShowItem(1);
  r.Add(new SniperInterface);
  r.OpenAll();
  r.HandleKey(kHudKeyLeft);  // the selection panel over the row
}

void Frame(InterfaceRegistry& r) {
  GlobalVertexBatch.Reset();
  GlobalMaterialStates.BeginFrame();
  CursorInterface::PlaceOnAimPoint(Vec3{0, 0, 100});
  r.UpdateAll(1.0f / 60.0f);
  GlobalVertexBatch.Flush();
}

void Run(benchmark::State& state, bool withHud) {
  if (!Device()) return state.SkipWithError("no fake device");
  platform::fake::SetDeviceCounting(true);
  InterfaceRegistry& r = *InterfaceRegistryInstance;
  MainCameraIndex = SniperInterface::kScopeCamera;
  if (withHud) FillHud(r);
  for (int i = 0; i < 30; ++i) Frame(r);  // warm-up: the opening animations settle
  const uint64_t draws0 = platform::fake::DeviceCounts().drawCalls;
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t a0 = HeapAllocationCount();
    Frame(r);
    allocations += HeapAllocationCount() - a0;
  }
  const double n = double(state.iterations());
  state.counters["draws/frame"] = double(platform::fake::DeviceCounts().drawCalls - draws0) / n;
  state.counters["allocs/frame"] = double(allocations) / n;
  ReleaseHudInterfaces();
}

void BM_HudFrameEveryInterface(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_HudFrameEveryInterface)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutHud(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_FrameWithoutHud)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
