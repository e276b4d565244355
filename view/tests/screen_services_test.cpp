// The screen services on the fake platform: the free screenshot number,
// screenshots and the name shown after the file is written, the paused
// clock, the thumbnail, the depth clear's rectangle, the timed message, the
// debug lines and the developer's overlay switch.
#include "view/screen_services.h"

#include "image/drawing.h"
#include "image/texture/texture_formats.h"
#include "image/tga.h"
#include "platform/fake/fake_display.h"
#include "shell/clock.h"
#include "shell/config_file.h"
#include "shell/directx/directdraw_window.h"
#include "shell/frame_state.h"
#include "shell/screen_size.h"
#include "view/debug_overlays.h"
#include "view/display_setup.h"
#include "view/tests/display_rig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

// Adds two ways of looking at pixels to the display rig: the colours in a written screenshot file,
// and a search for white text on the back buffer.
class ScreenServices : public DisplayRig {
 protected:
  // The colours of a screenshot file's pixels.
  std::set<uint32_t> FileColours(const std::string& name) {
    const std::vector<uint8_t> bytes = ReadFileBytes(name);
    TgaPicture picture;
    std::string reason;
    EXPECT_TRUE(ReadTgaPicture(bytes, name, picture, &reason)) << reason;
    // A set reduces the picture to its distinct colours, so a frame of one colour gives one
    // element and a single stray pixel adds another.
    std::set<uint32_t> colours;
    Image& image = picture.picture;
    EXPECT_EQ(image.format.bitCount, 32u);
    image.flags |= kImageLockRead;
    image.Lock(0);
    for (uint32_t y = 0; y < image.height; ++y)
      for (uint32_t x = 0; x < image.width; ++x) {
        const uint8_t* p = image.Row(y) + x * 4;
        // The bytes lie blue, green, red, so 60 40 20 in hex becomes 0x204060; the fourth byte is
        // ignored.
        colours.insert((uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0]);
      }
    image.ClearLockBits();
    image.Unlock();
    return colours;
  }
  // Whether any pixel of the rectangle (x, y, width, height) is white.
  bool WhiteIn(int x0, int y0, int width, int height) {
    // The far edges are exclusive: (8, 16, 120, 16) covers columns 8 to 127 and rows 16 to 31.
    for (int y = y0; y < y0 + height; ++y)
      for (int x = x0; x < x0 + width; ++x)
        if (BackBufferPixel(x, y) == 0xFFFFFF) return true;
    return false;
  }
};

TEST_F(ScreenServices, TheFirstScreenshotTakesTheFirstMissingOrEmptyNumber) {
  dir_->Write("F0000000.TGA", std::string_view("x"));
  dir_->Write("F0000001.TGA", std::string_view("x"));
  dir_->Write("F0000003.TGA", std::string_view("x"));
  // With 0, 1 and 3 taken, the search must stop at the gap, 2, and not go on to one past the
  // highest number.
  FindFreeScreenshotNumber();
  EXPECT_EQ(ScreenshotNumber, 2);
  dir_->Write("F0000002.TGA", std::string_view(""));
  FindFreeScreenshotNumber();
  EXPECT_EQ(ScreenshotNumber, 2) << "an empty file counts as free";
}

TEST_F(ScreenServices, EachCaptureWritesTheFrameAndThenShowsItsName) {
  Open(320, 240);
  dir_->Write("F0000000.TGA", std::string_view("x"));
  FindFreeScreenshotNumber();
  for (int frame = 0; frame < 2; ++frame) {
    // Refilled for each capture, because the name drawn by the previous one is still on the back
    // buffer and would get into the next file.
    FillBackBuffer(0x204060);
    TakeScreenshot();
    const std::string name = frame == 0 ? "F0000001.TGA" : "F0000002.TGA";
    ASSERT_TRUE(std::filesystem::exists(name)) << name;
    // One colour in the whole file shows that the name was drawn only after the pixels were taken.
    EXPECT_EQ(FileColours(name), std::set<uint32_t>{0x204060}) << "the file lacks every name";
    EXPECT_TRUE(WhiteIn(8, 16, 120, 16)) << "the name shows on the screen";
  }
  // The search found 1 free, and two captures each moved the number on by one.
  EXPECT_EQ(ScreenshotNumber, 3);
  for (const auto& entry : std::filesystem::directory_iterator("."))
    EXPECT_EQ(entry.path().extension(), ".TGA") << "no temporary file stays: " << entry.path();
}

TEST_F(ScreenServices, CaptureLeavesTheClockAsItFoundIt) {
  Open(320, 240);
  TakeScreenshot();
  EXPECT_EQ(GameTime.frozen, 0.0) << "a running clock runs on";
  PauseGameTime();
  const double frozen = GameTime.frozen;
  TakeScreenshot();
  // An exact comparison: a capture that resumed the clock and froze it again at a later moment
  // would change the value.
  EXPECT_EQ(GameTime.frozen, frozen) << "a paused game stays paused";
}

TEST_F(ScreenServices, AFileThatCannotBeWrittenIsSkipped) {
  Open(320, 240);
  // A directory with the file's name makes opening it for writing fail.
  std::filesystem::create_directory("F0000005.TGA");
  ScreenshotNumber = 5;
  TakeScreenshot();
  // The number moves on even though nothing was written, so the next capture tries another name.
  EXPECT_EQ(ScreenshotNumber, 6);
  EXPECT_TRUE(std::filesystem::is_directory("F0000005.TGA"));
}

TEST_F(ScreenServices, TheThumbnailIsTheScreenScaledDown) {
  ReleaseSaveThumbnail();  // none made yet: nothing happens
  EXPECT_EQ(ThumbnailSurface.surface(), nullptr);
  Open(320, 240);
  FillBackBuffer(0x0000FF);
  {
    Image& screen = Zentrik::BackBufferImage;
    screen.flags |= kImageLockWrite;
    screen.Lock(0);
    // The rectangle is given as top, bottom, right, left: columns 0 to 159 turn red and the right
    // half stays blue.
    FillRect(screen, ClipRect{0, 239, 159, 0}, screen.format.PackRGB(0xFF0000));
    screen.ClearLockBits();
    screen.Unlock();
  }
  SaveThumbnail();
  ASSERT_NE(ThumbnailSurface.surface(), nullptr);
  EXPECT_EQ(ThumbnailSurface.width, kThumbnailSize);
  EXPECT_EQ(ThumbnailSurface.height, kThumbnailSize);
  EXPECT_EQ(ThumbnailSurface.format, OpaqueTextureFormat);
  ThumbnailSurface.flags |= kImageLockRead;
  ThumbnailSurface.Lock(0);
  auto pixel = [&](int x, int y) {
    return *reinterpret_cast<const uint16_t*>(ThumbnailSurface.Row(y) + x * 2);
  };
  // Both samples lie well away from the middle, where scaling could mix the two colours. Comparing
  // packed values avoids widening the channels.
  EXPECT_EQ(pixel(10, 64), OpaqueTextureFormat.PackRGB(0xFF0000));
  EXPECT_EQ(pixel(120, 64), OpaqueTextureFormat.PackRGB(0x0000FF));
  ThumbnailSurface.ClearLockBits();
  ThumbnailSurface.Unlock();
  ReleaseSaveThumbnail();
  EXPECT_EQ(ThumbnailSurface.surface(), nullptr);
}

TEST_F(ScreenServices, TheDepthClearTakesTheLastRowAndColumnToo) {
  Open(320, 240);
  platform::fake::ClearDisplayCalls();
  ClearZBufferRect(ScreenRect{10, 99, 209, 20});
  ASSERT_FALSE(platform::fake::DisplayCalls().empty());
  // The inclusive right 209 and bottom 99 reach the device as the exclusive 210 and 100; the order
  // there is left, top, right, bottom.
  EXPECT_EQ(platform::fake::DisplayCalls().back(), "Clear2 1 0x2 0x0 [20,10,210,100]");
}

TEST_F(ScreenServices, TheTimedMessageCountsDownToZeroAndShowsAtTheBottom) {
  Open(320, 240);
  FillBackBuffer(0);
  TimedMessageText = "Slow motion 2";
  TimedMessageTime = 0.5f;
  const double savedLap = LapTime;
  // A fixed lap makes the countdown predictable: 0.5 falls to 0.3, then 0.1, and the third draw
  // stops at 0 instead of going to -0.1.
  LapTime = 0.2;
  DrawTimedMessage();
  EXPECT_FLOAT_EQ(TimedMessageTime, 0.3f);
  // Rows 224 to 239 are the last 16 of the 240-row screen.
  EXPECT_TRUE(WhiteIn(8, 224, 140, 16));
  EXPECT_FALSE(WhiteIn(0, 0, 320, 200));
  DrawTimedMessage();
  DrawTimedMessage();
  EXPECT_EQ(TimedMessageTime, 0.0f);
  EXPECT_FALSE(Zentrik::BackBufferImage.IsLocked());
  LapTime = savedLap;
}

TEST_F(ScreenServices, DebugLinesRunDownTheScreenAndWrapAfterThirty) {
  Open(640, 480);
  DebugLinePosition = 0;
  std::vector<int> rows;
  for (int i = 0; i < 31; ++i) {
    rows.push_back(DebugLinePosition);
    PrintDebugLine("line");
  }
  EXPECT_EQ(rows[29], 464);
  EXPECT_EQ(rows[30], 0);
  DebugLinePosition = 0;
}

TEST(DebugViewSetting, FlagsInHexAndTheWireframeSwitch) {
  const uint32_t savedOptions = GameOptionFlags;
  GameOptionFlags = 0x200;
  // The text is read as hexadecimal: "48" gives 0x48, not decimal 48, which is 0x30.
  setenv("KVX_DEBUG_VIEW", "48", 1);
  ApplyDebugViewSetting();
  EXPECT_EQ(DebugViewFlags, 0x48);
  EXPECT_EQ(GameOptionFlags, 0x200u);
  setenv("KVX_DEBUG_VIEW", "8,wire", 1);
  ApplyDebugViewSetting();
  // The new value replaces the old flags; 0x48 does not linger. The "wire" word sets bit 0 of the
  // options and keeps the rest, so 0x200 becomes 0x201.
  EXPECT_EQ(DebugViewFlags, 0x8);
  EXPECT_EQ(GameOptionFlags, 0x201u);
  // The environment and both globals are shared by the whole process, so they are put back for the
  // tests that follow.
  unsetenv("KVX_DEBUG_VIEW");
  DebugViewFlags = 0;
  GameOptionFlags = savedOptions;
}

}  // namespace
