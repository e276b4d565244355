// One menu frame on the fake device in counting mode: the page (forty
// sprites, four quarters, the overlay) with the pointer's ribbon of 150
// quads, each menu quad its own bind and draw; next to the same quads
// written with one bind and one draw, in one run. Time and draw calls per
// frame; the ratio of the two times is the cost of drawing quad by quad.
// And a frame of the options panel as the menu tree builds it from the demo
// data (its texts and pictures): time, draw calls and state changes per
// frame, and its time against a frame of the page alone, timed in the same
// run.
#include "frontend/menu_page.h"
#include "frontend/menu_panel.h"
#include "frontend/menu_system.h"
#include "frontend/menu_tree.h"
#include "hud/text_manager.h"
#include "image/texture/texture_manager.h"
#include "resources/archive_manager.h"
#include "shell/clock.h"
#include "tools/testing/bench_data.h"
#include "frontend/menu_pointer.h"
#include "frontend/menu_resources.h"
#include "frontend/menu_screen_quad.h"
#include "platform/device3d.h"
#include "platform/fake/fake_display.h"
#include "platform/fake/fake_platform.h"
#include "render/material_states.h"
#include "render/vertex_batch.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_support.h"
#include "shell/frame_state.h"
#include "shell/input/input_dispatch.h"
#include "shell/screen_size.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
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
    return r;
  }();
  return rig;
}

struct MenuScene {
  MenuScene() {
    for (const char* name : {"Mmouse", "MEclat", "bando"}) {
      pictures.push_back(std::make_unique<MenuElement>(name, std::string(name) + ".tga"));
      MenuPictures.push_back(pictures.back().get());
    }
    page = std::make_unique<MenuPage>();
    page->Open(2);
    pointer = std::make_unique<MenuPointer>();
  }
  ~MenuScene() { MenuPictures.clear(); }
  std::vector<std::unique_ptr<MenuElement>> pictures;
  std::unique_ptr<MenuPage> page;
  std::unique_ptr<MenuPointer> pointer;
};

void ReportDraws(benchmark::State& state, uint64_t before) {
  const uint64_t draws = platform::fake::DeviceCounts().drawCalls - before;
  state.counters["draws/frame"] = benchmark::Counter(double(draws) / double(state.iterations()));
}

void BM_MenuFrameQuadByQuad(benchmark::State& state) {
  if (!Device()) return state.SkipWithError("no fake device");
  platform::fake::SetDeviceCounting(true);
  MenuScene scene;
  LapTime = 1.0 / 60.0;
  const uint64_t before = platform::fake::DeviceCounts().drawCalls;
  for (auto _ : state) {
    MouseDeltaX = 3, MouseDeltaY = 1;
    MouseX = (MouseX + 3) % 800;
    scene.page->Draw();
    scene.pointer->Draw();
  }
  ReportDraws(state, before);
}
BENCHMARK(BM_MenuFrameQuadByQuad)->Unit(benchmark::kMicrosecond);

// The same number of quads (45 of the page, 150 of the ribbon, the
// pointer) with one bind and one draw.
void BM_SameQuadsInOneDraw(benchmark::State& state) {
  if (!Device()) return state.SkipWithError("no fake device");
  platform::fake::SetDeviceCounting(true);
  MenuScene scene;
  MenuQuadStates states;
  states.sourceBlend = platform::BLEND_SRCALPHA;
  states.destinationBlend = platform::BLEND_ONE;
  const Material* material = &scene.pictures[2]->material;
  const uint64_t before = platform::fake::DeviceCounts().drawCalls;
  for (auto _ : state) {
    BindMenuQuads(material, states);
    for (int i = 0; i < 45 + MenuPointer::kRibbonSteps + 1; ++i) {
      const float x = float(i % 40) * 20.0f, y = float(i / 40) * 20.0f;
      const MenuCorner corners[4] = {{x, y, 0xFFFFFFFF, 0, 0}, {x + 18, y, 0xFFFFFFFF, 1, 0},
                                     {x + 18, y + 18, 0xFFFFFFFF, 1, 1}, {x, y + 18, 0xFFFFFFFF, 0, 1}};
      AddMenuQuad(states, corners);
    }
    FlushMenuQuads(material);
  }
  ReportDraws(state, before);
}
BENCHMARK(BM_SameQuadsInOneDraw)->Unit(benchmark::kMicrosecond);

// The menu tree built from the demo data, once: its texts and pictures from
// the game directory's archives. The program ends with an error naming the
// folder when the demo data are not built.
bool BuildDemoMenus() {
  static bool built = [] {
    const std::string dir = BenchGameDir();
    if (chdir(dir.c_str()) != 0) BenchDataError("cannot enter " + dir);
    for (const char* needed : {"Datas/Menus.gtz", "Datas/UsTxt.gtz"})
      if (access(needed, R_OK) != 0) BenchDataError(dir + "/" + needed + " is not there");
    static TextureManager textures;
    textures.mipmapSwitch = 0;
    GlobalTextureManager = &textures;
    TheArchiveManager().AddArchive("Menus", "Datas/Menus.gtz", "");
    TheArchiveManager().AddArchive("Texts", "Datas/UsTxt.gtz", "");
    TextManagerInstance.LoadTexts("datas/textes/Us.dit");
    platform::fake::SetAutoStep(0);
    ClockInit();
    BuildMenuTree(1);
    return true;
  }();
  return built;
}

constexpr double kMenuFrameSeconds = 0.01;
constexpr int kReferenceFrames = 2000;

// The page and the pointer: the part of every menu frame under the panel.
void DrawPageAndPointer() {
  MouseDeltaX = 3, MouseDeltaY = 1;
  MouseX = (MouseX + 3) % 800;
  CurrentMenuPage->Draw();
  MenuPointerInstance->Draw();
}

void BM_OptionsPanelFrame(benchmark::State& state) {
  if (!Device()) return state.SkipWithError("no fake device");
  BuildDemoMenus();
  MenuPanel* options = FindPanel(TextManagerInstance.GetText(1810001));
  if (!options) return state.SkipWithError("the demo texts name no options panel");
  platform::fake::SetDeviceCounting(true);
  OpenPanel(options);
  LapTime = kMenuFrameSeconds;
  // Settled: the page opened, the items past their 0.6 s.
  for (int i = 0; i < 250; ++i) {
    DrawPageAndPointer();
    options->Draw();
  }
  // The reference, in this run: frames of the page and pointer alone,
  // timed before and after the panel's frames (the faster of the two).
  const auto pageFrame = [] {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kReferenceFrames; ++i) DrawPageAndPointer();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kReferenceFrames;
  };
  double reference = pageFrame();

  const platform::fake::DeviceCallCounts before = platform::fake::DeviceCounts();
  const auto loopStart = std::chrono::steady_clock::now();
  for (auto _ : state) {
    DrawPageAndPointer();
    options->Draw();
  }
  const double frame =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart).count() / double(state.iterations());
  const platform::fake::DeviceCallCounts after = platform::fake::DeviceCounts();
  reference = std::min(reference, pageFrame());
  const double frames = double(state.iterations());
  state.counters["draws/frame"] = benchmark::Counter(double(after.drawCalls - before.drawCalls) / frames);
  state.counters["states/frame"] =
      benchmark::Counter(double((after.renderStates - before.renderStates) + (after.stageStates - before.stageStates) +
                                (after.textures - before.textures)) /
                         frames);
  state.counters["vs_page_frame"] = benchmark::Counter(reference > 0 ? frame / reference : 0.0);
}
BENCHMARK(BM_OptionsPanelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
