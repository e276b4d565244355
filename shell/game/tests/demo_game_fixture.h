// A new game of the demo level in one test process on the fake platform:
// the built game directory is copied into a folder of the test's own, the
// process enters it (with its own fake single-instance lock), the clock is
// stepped by hand and a new game is started. The demo-level tests of the
// game share it, so each says only what its run is about.
#pragma once

#include "math/vec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

// The demo hero's colt: its weapon number and its rounds' ammunition number.
inline constexpr int kColt = 0;
inline constexpr int kColtAmmo = 1;

// Where the hero's root bone faces, level, as a unit vector.
Vec3 DemoHeroFacing();

class DemoGameTest : public ::testing::Test {
 protected:
  // Starts the game in a copy of the directory named by `gameDirVariable`
  // (an environment variable). `requiredFile`, when not empty, must exist
  // in it (the demo data is built). `beforeNewGame` runs after start-up,
  // just before the new game. Fatal failures end the caller's SetUp.
  void StartDemoGame(const char* gameDirVariable, const std::string& requiredFile,
                     const std::function<void()>& beforeNewGame = {});
  void TearDown() override;

  std::filesystem::path dir_;
  // When set, runs in the test's directory just before start-up (it may
  // write a Config.ini of the test's own).
  std::function<void()> beforeStartup_;
  std::string previous_;
  bool started_ = false;
};
