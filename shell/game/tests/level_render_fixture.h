// The fixture of the tests that draw the demo level as the game draws it:
// a render request for the demo game directory (the hero turned to face
// down the three rooms, 30 frames at 1/30 s), a scratch directory, and the
// comparison of the last frame's picture with a committed golden.
#pragma once

#include "shell/game/level_render.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The hero turned to face down the rooms, his chase camera behind him.
inline constexpr float kTurnTowardsTheRooms = -1.5707964f;

struct Vec3;

// The main camera fixed at `at`, looking at `target`; the current view
// is placed there at once, so that effects started before the first frame
// see from where the frames will.
void HoldMainCameraLooking(const Vec3& at, const Vec3& target);

class LevelRender : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Renders the request and compares its picture with the golden `name`
  // (shell/game/tests/goldens/<name>.tga); the picture stays in `picture_`
  // as 0xRRGGBB values, row by row.
  void ExpectGolden(const std::string& name);
  // Renders the request into `picture_` only (`name` names the picture file).
  void RenderPicture(const std::string& name);
  uint32_t PixelAt(uint32_t x, uint32_t y) const { return picture_[size_t{y} * request_.width + x]; }

  LevelRenderRequest request_;
  std::filesystem::path out_;
  std::vector<uint32_t> picture_;
};
