// Glyphs per second through the text box's HUD layout (typesetting a
// 400-character text into its TextMap pieces) next to the fonts drawing
// the same glyphs alone (FreeType rendering, through the platform's font),
// in one run; the layout's share on top of the rendering is the ratio.
#include "hud/text_box.h"
#include "platform/fonts.h"
#include "platform/platform.h"
#include "shell/screen_size.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const char* const kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";

std::string Text400() {
  std::string s;
  while (s.size() < 400) s += "The sentry guards the first room; find the way to the last. ";
  return s.substr(0, 400);
}

std::unique_ptr<platform::Font> MakeFont() {
  platform::Fonts* fonts = platform::Get().fonts;
  if (!fonts || !fonts->AddFontFile(kFace)) return nullptr;
  platform::FontRequest r;
  r.height = 16;
  r.face = "DejaVu Sans Condensed";
  r.weight = 700;
  return fonts->CreateFont(r);
}

void BM_LayoutGlyphs(benchmark::State& state) {
  ScreenWidth = 640, ScreenHeight = 480;
  auto font = MakeFont();
  if (!font) {
    state.SkipWithError("no DejaVu font");
    return;
  }
  const std::string text = Text400();
  TextBox box;
  for (auto _ : state) benchmark::DoNotOptimize(box.Layout(text, font.get(), 0xFFFFFF, true));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LayoutGlyphs)->Unit(benchmark::kMicrosecond);

void BM_RenderGlyphsAlone(benchmark::State& state) {
  auto font = MakeFont();
  if (!font) {
    state.SkipWithError("no DejaVu font");
    return;
  }
  const std::string text = Text400();
  std::vector<uint32_t> pixels(256 * 256);
  const platform::RgbaTarget target{pixels.data(), 256, 256, 256 * 4};
  platform::TextDrawState drawState;
  for (auto _ : state) {
    // The same glyphs, 32 a row as the layout's rows hold them.
    for (size_t at = 0, row = 0; at < text.size(); at += 32, ++row)
      font->Draw(target, 0, int(row % 16) * 16, std::string_view(text).substr(at, 32), drawState);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_RenderGlyphsAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
