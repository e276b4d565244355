// Screenshots per second at two screen sizes (the back buffer read, encoded
// as TGA and written whole to a file), next to a plain copy of the same
// pixels, on the fake platform in a temporary game directory.
#include "platform/fake/fake_platform.h"
#include "shell/clock.h"
#include "shell/config_file.h"
#include "shell/directx/directdraw_window.h"
#include "shell/directx/display_startup.h"
#include "shell/screen_size.h"
#include "view/display_setup.h"
#include "view/screen_services.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Opens the display at the size in a directory of its own; removes it after.
class ScreenshotScope {
 public:
  ScreenshotScope(int width, int height) {
    char pattern[] = "/tmp/kvx_bench_shot_XXXXXX";
    dir_ = mkdtemp(pattern) ? pattern : "";
    previous_ = std::filesystem::current_path().string();
    if (!dir_.empty()) std::filesystem::current_path(dir_);
    platform::fake::Use();
    platform::fake::Reset();
    ClockInit();
    ConfigSettings.device = "display";
    ScreenWidth = width;
    ScreenHeight = height;
    InitDisplay();
    Zentrik::Clear(Zentrik::BackBufferImage, 0x336699);
  }
  ~ScreenshotScope() {
    Zentrik::CloseGameDisplay();
    std::filesystem::current_path(previous_);
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

 private:
  std::string dir_, previous_;
};

void BM_Screenshot(benchmark::State& state) {
  ScreenshotScope scope(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    ScreenshotNumber = 0;
    TakeScreenshot();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * state.range(1) * 4);
}

void BM_CopyScreenPixels(benchmark::State& state) {
  ScreenshotScope scope(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Image& screen = Zentrik::BackBufferImage;
  const size_t bytes = static_cast<size_t>(state.range(0) * state.range(1) * 4);
  std::vector<uint8_t> copy(bytes);
  for (auto _ : state) {
    screen.flags |= kImageLockRead;
    screen.Lock(0);
    std::memcpy(copy.data(), screen.pixels, bytes);
    screen.ClearLockBits();
    screen.Unlock();
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

}  // namespace

BENCHMARK(BM_Screenshot)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyScreenPixels)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
