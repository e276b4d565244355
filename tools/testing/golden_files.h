// Reference files committed beside the tests (device call logs, rendered
// pictures): a test compares what it produced with its file, or, when
// KVX_REGEN_GOLDENS=1 (scripts/regen-goldens.sh), writes the file anew so
// that a reviewed change can be committed with its new references. A
// comparison that fails keeps what the test got (and, for a picture, a
// difference picture: matching pixels dim grey, differing ones red) in
// golden-failures/ in the test's working directory, its build folder, and
// names the files in its message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool RegeneratingGoldens();
// A path below the source tree (KVX_SOURCE_DIR, set by every test).
std::string SourcePath(const std::string& relative);

// One line per entry. Empty when the lines match the file (or it was
// written); otherwise what differs, first difference first.
std::string CheckGoldenLog(const std::string& relative, const std::vector<std::string>& lines);

// The same with the numbers of each line compared within `tolerance`
// (relative to the expected value's size when above 1; the other words of
// a line exactly): logs of positions and angles that an arithmetic change
// of no consequence may move in their last digits.
std::string CheckGoldenNumbers(const std::string& relative, const std::vector<std::string>& lines,
                               double tolerance);

// A picture as 0x00RRGGBB, rows top first.
struct GoldenPicture {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> rgb;
  uint32_t At(uint32_t x, uint32_t y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};
// Compared channel by channel within `tolerance` levels (stored as a
// 32-bit TGA); up to `allowedPixels` pixels may differ by more (edge pixels
// of a drawing whose arithmetic may differ between processors). Empty when
// it matches (or was written).
std::string CheckGoldenPicture(const std::string& relative, const GoldenPicture& picture, int tolerance = 2,
                               int allowedPixels = 0);
