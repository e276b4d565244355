// Comparing with, and rewriting, the committed reference logs and pictures.
#include "tools/testing/golden_files.h"

#include "image/tga.h"
#include "platform/platform.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Written beside the file and renamed over it.
bool WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  return !ec;
}

std::string ReadFile(const std::string& path, bool* found) {
  std::ifstream in(path, std::ios::binary);
  *found = static_cast<bool>(in);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

bool RegeneratingGoldens() { return platform::GetEnv("KVX_REGEN_GOLDENS") == "1"; }

std::string SourcePath(const std::string& relative) {
  const std::string root = platform::GetEnv("KVX_SOURCE_DIR");
  return (root.empty() ? std::string(".") : root) + "/" + relative;
}

std::string CheckGoldenLog(const std::string& relative, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  const std::string path = SourcePath(relative);
  if (RegeneratingGoldens()) return WriteFile(path, text) ? "" : path + ": cannot be written";
  bool found = false;
  const std::string expected = ReadFile(path, &found);
  if (!found) return path + ": missing (scripts/regen-goldens.sh writes it)";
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
  return path + ": differs";
}

namespace {

bool ParseNumber(const std::string& word, double* value) {
  char* end = nullptr;
  *value = std::strtod(word.c_str(), &end);
  return !word.empty() && end == word.c_str() + word.size();
}

// Empty when the two lines hold the same words, numbers within tolerance.
bool SameNumbers(const std::string& a, const std::string& b, double tolerance) {
  std::istringstream wa(a), wb(b);
  std::string x, y;
  for (;;) {
    const bool moreA = static_cast<bool>(wa >> x);
    const bool moreB = static_cast<bool>(wb >> y);
    if (!moreA || !moreB) return moreA == moreB;
    double u = 0.0, v = 0.0;
    if (ParseNumber(x, &u) && ParseNumber(y, &v)) {
      const double scale = std::fabs(u) > 1.0 ? std::fabs(u) : 1.0;
      if (!(std::fabs(u - v) <= tolerance * scale)) return false;
    } else if (x != y) {
      return false;
    }
  }
}

}  // namespace

std::string CheckGoldenNumbers(const std::string& relative, const std::vector<std::string>& lines,
                               double tolerance) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  const std::string path = SourcePath(relative);
  if (RegeneratingGoldens()) return WriteFile(path, text) ? "" : path + ": cannot be written";
  bool found = false;
  const std::string expected = ReadFile(path, &found);
  if (!found) return path + ": missing (scripts/regen-goldens.sh writes it)";
  std::istringstream want(expected);
  std::string a;
  size_t line = 0;
  for (; std::getline(want, a); ++line) {
    if (line >= lines.size())
      return path + " line " + std::to_string(line + 1) + ": expected \"" + a + "\", got \"<end>\"";
    if (!SameNumbers(a, lines[line], tolerance))
      return path + " line " + std::to_string(line + 1) + ": expected \"" + a + "\", got \"" + lines[line] + "\"";
  }
  if (line < lines.size())
    return path + " line " + std::to_string(line + 1) + ": expected \"<end>\", got \"" + lines[line] + "\"";
  return "";
}

std::string CheckGoldenPicture(const std::string& relative, const GoldenPicture& picture, int tolerance,
                               int allowedPixels) {
  const std::string path = SourcePath(relative);
  if (RegeneratingGoldens()) {
    std::vector<uint32_t> argb(picture.rgb.size());
    for (size_t i = 0; i < argb.size(); ++i) argb[i] = 0xFF000000u | picture.rgb[i];
    ImageBuffer image;
    image.Init(picture.width, picture.height, PixelFormatFromId(kFormatA8R8G8B8), 0, 0, 1);
    image.pixels = reinterpret_cast<uint8_t*>(argb.data());
    std::ostringstream out;
    if (!WriteTga(out, image)) return path + ": cannot be encoded";
    return WriteFile(path, out.str()) ? "" : path + ": cannot be written";
  }
  bool found = false;
  const std::string bytes = ReadFile(path, &found);
  if (!found) return path + ": missing (scripts/regen-goldens.sh writes it)";
  TgaPicture file;
  std::string reason;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (!ReadTgaPicture(std::span<const uint8_t>(data, bytes.size()), path, file, &reason)) return path + ": " + reason;
  MipImage& stored = file.picture;
  if (stored.width != picture.width || stored.height != picture.height || stored.format.bitCount != 32)
    return path + ": not a 32-bit picture of " + std::to_string(picture.width) + "x" + std::to_string(picture.height);
  stored.flags |= kImageLockRead;
  stored.Lock(0);
  std::string problem;
  int differing = 0;
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      uint32_t want;
      std::memcpy(&want, stored.PixelAddress(static_cast<int32_t>(x), static_cast<int32_t>(y)), 4);
      const uint32_t got = picture.At(x, y);
      for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((want >> shift) & 0xFF), b = static_cast<int>((got >> shift) & 0xFF);
        if (std::abs(a - b) <= tolerance) continue;
        if (problem.empty()) {
          char text[96];
          std::snprintf(text, sizeof text, " first at (%u, %u): expected 0x%06X, got 0x%06X", x, y, want & 0xFFFFFFu,
                        got);
          problem = text;
        }
        ++differing;
        break;
      }
    }
  }
  stored.ClearLockBits();
  stored.Unlock();
  if (differing <= allowedPixels) return "";
  return path + ": " + std::to_string(differing) + " pixels differ by more than " + std::to_string(tolerance) + ";" +
         problem;
}
