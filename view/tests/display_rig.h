// A game display opened by InitDisplay on the fake platform, in a temporary
// game directory, for the tests of the display and screen services.
#pragma once

#include "image/pixel_format.h"
#include "platform/display_formats.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <memory>

class DisplayRig : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens the display at width x height through InitDisplay.
  void Open(int width = 640, int height = 480);
  // Fills the whole back buffer with 0x00RRGGBB.
  void FillBackBuffer(uint32_t rgb);
  // The back buffer's pixel at (x, y) as 0x00RRGGBB.
  uint32_t BackBufferPixel(int x, int y);

  std::unique_ptr<TempGameDir> dir_;
  int savedWidth_ = 0, savedHeight_ = 0;
};

// Device formats for the format-choice tables.
platform::DevicePixelFormat DeviceRgb(uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a);
PixelFormat GameFormat(uint32_t id);
