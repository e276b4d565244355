// Shared helpers of the launcher tests: a scratch game directory, file
// access, and the window's state built on the fake platform.
#pragma once

#include "platform/fake/fake_platform.h"
#include "platform/random.h"
#include "setup/launcher_config.h"
#include "setup/launcher_dialog.h"
#include "setup/launcher_displays.h"
#include "setup/launcher_elements.h"
#include "setup/launcher_frame.h"
#include "setup/launcher_sparks.h"
#include "setup/launcher_texts.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace launcher_test {

namespace fs = std::filesystem;

inline fs::path MakeScratchDirectory(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("kvxsetup-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The first mask pixel of exactly this colour.
inline bool FindMaskColour(uint32_t colour, int& x, int& y) {
  for (y = 0; y < LauncherFrame.height; ++y)
    for (x = 0; x < LauncherFrame.width; ++x)
      if (MaskColorAt(x, y) == colour) return true;
  return false;
}

// The centre of the mask area of an element id.
inline bool FindElement(int id, int& x, int& y) {
  long sx = 0, sy = 0, n = 0;
  for (int j = 0; j < LauncherFrame.height; ++j)
    for (int i = 0; i < LauncherFrame.width; ++i)
      if (HitTestMask(i, j) == id) sx += i, sy += j, ++n;
  if (n == 0) return false;
  x = static_cast<int>(sx / n);
  y = static_cast<int>(sy / n);
  return HitTestMask(x, y) == id;
}

// The state of the golden frame (setup/tests/golden/launcher_frame.png):
// Launch hovered for eight ticks after a fixed seed.
inline void EnterGoldenFrameState() {
  platform::SRand(7);
  SpawnBurstSpark(-1);
  SpawnStreamSpark(-1);
  OnMouseMove(418, 342, false);
  for (int i = 0; i < 8; ++i) OnTimer();
}

inline std::string GoldenFramePath() {
  const char* source = std::getenv("KVX_SOURCE_DIR");
  return std::string(source ? source : ".") + "/setup/tests/golden/launcher_frame.png";
}

// The fake platform with a still clock and a scratch game directory.
class FakeLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
    platform::fake::SetAutoStep(0);
    dir_ = MakeScratchDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
    SetGameDirectory(dir_.string());
    ConfigSettings = ConfigSettingsRecord{};
  }
  void TearDown() override {
    ReleaseLauncherUI();
    FreeLauncherTexts();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // The window's state as the launcher builds it, without a window.
  void BuildUi() {
    std::string error;
    ASSERT_TRUE(CreateFrameBuffer(&error)) << error;
    ASSERT_TRUE(LayoutElements());
    LoadLauncherTexts();
    ASSERT_TRUE(EnumerateAdapters());
    EnumerateModes();
  }
  fs::path dir_;
};

}  // namespace launcher_test
