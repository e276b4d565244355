// Comparing with, and rewriting, the committed reference logs and pictures.
#include "tools/testing/golden_files.h"

#include "image/tga.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <system_error>

namespace {

// Written beside the file and renamed over it.
bool WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The temporary file sits in the same directory, so the rename stays on one file system and
  // replaces the reference in one step; a failed write leaves the old reference as it was.
  const std::string temporary = path + ".tmp";
  {
    // The inner block closes the stream, and so flushes it, before the file is renamed.
    std::ofstream out(temporary, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  return !ec;
}

// `found` tells whether the file could be opened, so an existing empty file is told apart from a
// missing one though both give an empty string.
std::string ReadFile(const std::string& path, bool* found) {
  std::ifstream in(path, std::ios::binary);
  *found = static_cast<bool>(in);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A 32-bit TGA of the picture, or empty.
std::string EncodePicture(const GoldenPicture& picture) {
  std::vector<uint32_t> argb(picture.rgb.size());
  // The alpha byte is set to opaque: 0x00123456 becomes 0xFF123456.
  for (size_t i = 0; i < argb.size(); ++i) argb[i] = 0xFF000000u | picture.rgb[i];
  ImageBuffer image;
  image.Init(picture.width, picture.height, PixelFormatFromId(kFormatA8R8G8B8), 0, 0, 1);
  // The image points into `argb` instead of holding its own pixels, so `argb` must live until
  // WriteTga has finished.
  image.pixels = reinterpret_cast<uint8_t*>(argb.data());
  std::ostringstream out;
  if (!WriteTga(out, image)) return {};
  return out.str();
}

// What a failed comparison got, kept for a reviewer in the test's working
// directory (its build folder): golden-failures/<reference name><suffix>.
// The sentence that says where, or why it could not be written.
std::string KeepFailure(const std::string& relative, const std::string& suffix, const std::string& bytes,
                        const char* what) {
  std::error_code ec;
  const std::filesystem::path directory = std::filesystem::current_path(ec) / "golden-failures";
  // The stem drops folders and the last extension: logs/run.log with ".got.log" is kept as
  // run.got.log.
  const std::filesystem::path file =
      directory / (std::filesystem::path(relative).stem().string() + suffix);
  // Empty bytes mean there is nothing to keep, such as a picture that could not be encoded. A
  // failure here only changes the sentence added to the message; the mismatch itself is still
  // reported.
  if (ec || bytes.empty() || !WriteFile(file.string(), bytes)) return std::string(" (") + what + " not written)";
  return std::string("; ") + what + ": " + file.string();
}

std::string TextOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

bool RegeneratingGoldens() { return platform::GetEnv("KVX_REGEN_GOLDENS") == "1"; }

std::string SourcePath(const std::string& relative) {
  // Without KVX_SOURCE_DIR the reference is looked up from the working directory.
  const std::string root = platform::GetEnv("KVX_SOURCE_DIR");
  return (root.empty() ? std::string(".") : root) + "/" + relative;
}

namespace {

// Where `text` first differs from `expected`; empty when they match.
std::string LogDifference(const std::string& path, const std::string& expected, const std::string& text) {
  if (expected == text) return "";
  std::istringstream want(expected), got(text);
  std::string a, b;
  for (int line = 1;; ++line) {
    const bool moreWant = static_cast<bool>(std::getline(want, a));
    const bool moreGot = static_cast<bool>(std::getline(got, b));
    if (!moreWant && !moreGot) break;
    if (!moreWant || !moreGot || a != b) {
      return path + " line " + std::to_string(line) + ": expected \"" + (moreWant ? a : "<end>") + "\", got \"" +
             (moreGot ? b : "<end>") + "\"";
    }
  }
  // Reached when every line matches but the texts do not, which happens when just one of them
  // lacks the final newline.
  return path + ": differs";
}

}  // namespace

std::string CheckGoldenLog(const std::string& relative, const std::vector<std::string>& lines) {
  const std::string text = TextOf(lines);
  const std::string path = SourcePath(relative);
  // When regenerating, the new text replaces the reference and nothing is compared. An empty
  // result means success here as in a comparison.
  if (RegeneratingGoldens()) return WriteFile(path, text) ? "" : path + ": cannot be written";
  bool found = false;
  const std::string expected = ReadFile(path, &found);
  const std::string problem =
      found ? LogDifference(path, expected, text) : path + ": missing (scripts/regen-goldens.sh writes it)";
  return problem.empty() ? "" : problem + KeepFailure(relative, ".got.log", text, "got");
}

namespace {

bool ParseNumber(const std::string& word, double* value) {
  char* end = nullptr;
  *value = std::strtod(word.c_str(), &end);
  // The whole word must be consumed: "1.5" is a number, while "1.5x" stops at the x and is
  // compared as text by the caller.
  return !word.empty() && end == word.c_str() + word.size();
}

// Empty when the two lines hold the same words, numbers within tolerance.
bool SameNumbers(const std::string& a, const std::string& b, double tolerance) {
  // Words are split at white space, so a different amount of spacing between them does not count.
  std::istringstream wa(a), wb(b);
  std::string x, y;
  for (;;) {
    const bool moreA = static_cast<bool>(wa >> x);
    const bool moreB = static_cast<bool>(wb >> y);
    // Equal only when both lines run out of words on the same turn; a leftover word on one side is
    // a difference.
    if (!moreA || !moreB) return moreA == moreB;
    double u = 0.0, v = 0.0;
    if (ParseNumber(x, &u) && ParseNumber(y, &v)) {
      // The tolerance is relative above 1 and absolute below it. With 0.01, an expected 200 may be
      // off by 2 and an expected 0.5 by 0.01.
      const double scale = std::fabs(u) > 1.0 ? std::fabs(u) : 1.0;
      // Written as a negated comparison so that a NaN fails: every ordered comparison with it is
      // false.
      if (!(std::fabs(u - v) <= tolerance * scale)) return false;
    } else if (x != y) {
      return false;
    }
  }
}

}  // namespace

namespace {

// Where `lines` first leave `expected` (see CheckGoldenNumbers); empty when
// they hold.
std::string NumbersDifference(const std::string& path, const std::string& expected,
                              const std::vector<std::string>& lines, double tolerance) {
  std::istringstream want(expected);
  std::string a;
  size_t line = 0;
  for (; std::getline(want, a); ++line) {
    if (line >= lines.size())
      return path + " line " + std::to_string(line + 1) + ": expected \"" + a + "\", got \"<end>\"";
    if (!SameNumbers(a, lines[line], tolerance))
      return path + " line " + std::to_string(line + 1) + ": expected \"" + a + "\", got \"" + lines[line] + "\"";
  }
  // After the loop `line` equals the number of expected lines, so anything still at that index was
  // produced in excess.
  if (line < lines.size())
    return path + " line " + std::to_string(line + 1) + ": expected \"<end>\", got \"" + lines[line] + "\"";
  return "";
}

}  // namespace

std::string CheckGoldenNumbers(const std::string& relative, const std::vector<std::string>& lines,
                               double tolerance) {
  // The text is needed for regenerating and for the kept failure; the comparison itself works on
  // the separate lines.
  const std::string text = TextOf(lines);
  const std::string path = SourcePath(relative);
  if (RegeneratingGoldens()) return WriteFile(path, text) ? "" : path + ": cannot be written";
  bool found = false;
  const std::string expected = ReadFile(path, &found);
  const std::string problem = found ? NumbersDifference(path, expected, lines, tolerance)
                                    : path + ": missing (scripts/regen-goldens.sh writes it)";
  return problem.empty() ? "" : problem + KeepFailure(relative, ".got.log", text, "got");
}

namespace {

// The channel whose levels differ most between two 0x00RRGGBB pixels.
int LargestChannelDifference(uint32_t want, uint32_t got) {
  int largest = 0;
  for (int shift = 0; shift < 24; shift += 8)
    largest = std::max(largest, std::abs(static_cast<int>((want >> shift) & 0xFF) - static_cast<int>((got >> shift) & 0xFF)));
  return largest;
}

// Matching pixels as a dim grey of the reference; differing ones red, the
// brighter the larger the difference.
GoldenPicture DifferencePicture(const GoldenPicture& want, const GoldenPicture& got, int tolerance) {
  // Copied for its size; the loop overwrites every pixel. Both pictures must have the same
  // dimensions, which ReadGoldenPicture has checked before this is reached.
  GoldenPicture difference = got;
  for (size_t i = 0; i < got.rgb.size(); ++i) {
    const uint32_t w = want.rgb[i];
    const int d = LargestChannelDifference(w, got.rgb[i]);
    if (d > tolerance) {
      // Starting at 128 keeps a small difference visible: 5 gives red 133, and from 127 upward it
      // stays at 255.
      difference.rgb[i] = static_cast<uint32_t>(std::min(255, 128 + d)) << 16;
    } else {
      // Dividing the sum of three channels by 12 gives a quarter of their average, so white, 765,
      // becomes 63. The multiplication below copies that level into all three channels.
      const uint32_t grey = (((w >> 16) & 0xFF) + ((w >> 8) & 0xFF) + (w & 0xFF)) / 12;
      difference.rgb[i] = grey * 0x010101u;
    }
  }
  return difference;
}

// The committed picture, or why it cannot be read as one of `width` x `height`.
std::string ReadGoldenPicture(const std::string& path, uint32_t width, uint32_t height, GoldenPicture* out) {
  bool found = false;
  const std::string bytes = ReadFile(path, &found);
  if (!found) return path + ": missing (scripts/regen-goldens.sh writes it)";
  TgaPicture file;
  std::string reason;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (!ReadTgaPicture(std::span<const uint8_t>(data, bytes.size()), path, file, &reason)) return path + ": " + reason;
  MipImage& stored = file.picture;
  // Checked before any pixel is touched: the copy below reads four bytes per pixel, and the caller
  // indexes both pictures with one width and height.
  if (stored.width != width || stored.height != height || stored.format.bitCount != 32)
    return path + ": not a 32-bit picture of " + std::to_string(width) + "x" + std::to_string(height);
  // The read flag is set before the lock, and the lock is held until the last pixel has been
  // copied.
  stored.flags |= kImageLockRead;
  stored.Lock(0);
  out->width = width;
  out->height = height;
  out->rgb.resize(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t pixel;
      // Copying the bytes avoids any assumption about the alignment of the stored pixel.
      std::memcpy(&pixel, stored.PixelAddress(static_cast<int32_t>(x), static_cast<int32_t>(y)), 4);
      out->rgb[static_cast<size_t>(y) * width + x] = pixel & 0xFFFFFFu;
    }
  }
  stored.ClearLockBits();
  stored.Unlock();
  return "";
}

}  // namespace

std::string CheckGoldenPicture(const std::string& relative, const GoldenPicture& picture, int tolerance,
                               int allowedPixels) {
  const std::string path = SourcePath(relative);
  if (RegeneratingGoldens()) {
    const std::string bytes = EncodePicture(picture);
    // An encoding failure comes back as empty bytes and must stop here, or the reference would be
    // replaced by an empty file.
    if (bytes.empty()) return path + ": cannot be encoded";
    return WriteFile(path, bytes) ? "" : path + ": cannot be written";
  }
  GoldenPicture want;
  const std::string unreadable = ReadGoldenPicture(path, picture.width, picture.height, &want);
  // The produced picture is kept even when there is no usable reference, so it can still be looked
  // at.
  if (!unreadable.empty()) return unreadable + KeepFailure(relative, ".got.tga", EncodePicture(picture), "got");
  std::string first;
  int differing = 0;
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      const uint32_t w = want.At(x, y), got = picture.At(x, y);
      if (LargestChannelDifference(w, got) <= tolerance) continue;
      // Only the first differing pixel, counted row by row from y 0, is described; the rest are
      // just counted.
      if (first.empty()) {
        char text[96];
        std::snprintf(text, sizeof text, " first at (%u, %u): expected 0x%06X, got 0x%06X", x, y, w, got);
        first = text;
      }
      ++differing;
    }
  }
  // Two limits work together: `tolerance` is per channel and `allowedPixels` counts the pixels
  // beyond it. With 2 and 10, ten pixels off by 3 pass and eleven fail.
  if (differing <= allowedPixels) return "";
  return path + ": " + std::to_string(differing) + " pixels differ by more than " + std::to_string(tolerance) + ";" +
         first + KeepFailure(relative, ".got.tga", EncodePicture(picture), "got") +
         KeepFailure(relative, ".diff.tga", EncodePicture(DifferencePicture(want, picture, tolerance)), "difference");
}
