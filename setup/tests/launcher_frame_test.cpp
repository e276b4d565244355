// The frame, its embedded pictures, the mask's hit tests and the elements.
#include "launcher_test_support.h"

#include "setup/launcher_pixels.h"
#include "setup/launcher_resources.h"

#include <set>

namespace {

using namespace launcher_test;
using LauncherFrameTest = FakeLauncherTest;

// Checks what the launcher draws and how it reads its mask: decoded bitmaps, hit tests, the
// window's shape, and how buttons, check boxes and sliders paint themselves. Apart from the bitmap
// test, each test calls BuildUi first, which fills the shared LauncherFrame and LauncherElements,
// then changes an element's fields and compares pixels of the frame with the element's own image.
// The frame is 512 pixels wide, so the pixel at x, y has index y * 512 + x.
TEST(LauncherResources, EveryBitmapHasItsSize) {
  struct Size {
    int id, width, height;
  };
  const Size sizes[] = {{136, 512, 512}, {146, 512, 512}, {144, 312, 42}, {138, 48, 48},  {145, 44, 100},
                        {216, 44, 100},  {217, 44, 100},  {163, 36, 36},  {162, 36, 36},  {164, 36, 36},
                        {168, 40, 40},   {170, 40, 40},   {169, 40, 40},  {172, 40, 40},  {174, 40, 40},
                        {173, 40, 40},   {165, 60, 28},   {167, 60, 28},  {166, 60, 28},  {176, 20, 28},
                        {177, 20, 28},   {188, 912, 76},  {180, 864, 72}, {187, 672, 56}, {184, 672, 56},
                        {183, 720, 60}};
  for (const Size& s : sizes) {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(DecodeLauncherBitmap(s.id, w, h, px)) << s.id;
    EXPECT_EQ(w, s.width) << s.id;
    EXPECT_EQ(h, s.height) << s.id;
    EXPECT_EQ(px.size(), size_t(w) * size_t(h));
  }
  int w, h;
  std::vector<uint32_t> px;
  EXPECT_FALSE(DecodeLauncherBitmap(999, w, h, px));
  ASSERT_TRUE(LauncherIconPixels(w, h, px));
  EXPECT_EQ(px[0] >> 24, 0u);                        // a corner is transparent
  // The icon has 32 pixels a row, so index 16 * 32 + 16 = 528 is row 16, column 16. The top byte
  // of a pixel is its alpha.
  EXPECT_EQ(px[16 * 32 + 16] >> 24, 0xFFu);          // the middle is not
}

TEST_F(LauncherFrameTest, TheMaskAnswersWhichElementIsUnderAPoint) {
  BuildUi();
  // Points beyond the mask must be answered without reading it; 512 is the first row past the end.
  EXPECT_EQ(HitTestMask(-1, 10), kHitOutside);
  EXPECT_EQ(HitTestMask(10, 512), kHitOutside);
  EXPECT_EQ(HitTestMask(0, 0), kHitOutside);  // the key colour
  EXPECT_EQ(HitTestMask(250, 300), kHitBody);
  struct Point {
    int x, y, id;
  };
  // The points for Quit and Launch are the ones the dialog tests press by number, so new mask art
  // that moves them breaks those tests too.
  const Point points[] = {{153, 401, kQuitButton},       {418, 342, kLaunchButton},
                          {95, 141, kSoundLowBox},       {41, 112, kSoundMediumBox},
                          {97, 77, kSoundHighBox},       {147, 235, kSpeakerFlipBox},
                          {430, 239, kNextAdapterButton}, {410, 239, kPreviousAdapterButton},
                          {349, 415, kResolutionSlider}, {104, 303, kGeneralVolumeSlider},
                          {355, 237, kVoiceVolumeSlider}, {410, 183, kSfxVolumeSlider},
                          {419, 120, kMusicVolumeSlider}};
  for (const Point& p : points) EXPECT_EQ(HitTestMask(p.x, p.y), p.id) << p.x << "," << p.y;
  // Every element can be reached, and nothing else is ever reported.
  std::set<int> seen;
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) seen.insert(HitTestMask(x, y));
  // Fifteen answers: the thirteen elements above, the body and the outside.
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
  // Each slider shows all 101 of its colours.
  for (const LauncherSlider& s : LauncherElements.sliders)
    for (uint32_t c : {s.baseColor, s.baseColor + 50, s.topColor}) {
      int x, y;
      EXPECT_TRUE(FindMaskColour(c, x, y)) << s.id << " " << std::hex << c;
    }
}

TEST_F(LauncherFrameTest, TheWindowShapeIsEveryPixelThatIsNotTheKey) {
  BuildUi();
  std::vector<uint8_t> shape = BuildWindowRegion();
  ASSERT_EQ(shape.size(), 512u * 512u);
  size_t inside = 0;
  for (size_t i = 0; i < shape.size(); ++i) {
    EXPECT_EQ(shape[i] != 0, LauncherFrame.mask[i] != kKeyColour);
    inside += shape[i] != 0;
  }
  // A lower limit of 153600 of the 262144 pixels, which catches a mask that is nearly all key
  // colour.
  EXPECT_GT(inside, 512u * 300u);
  EXPECT_EQ(shape[0], 0);
}

TEST_F(LauncherFrameTest, SliderPositionsValuesAndFrames) {
  BuildUi();
  LauncherSlider& s = *FindSlider(kGeneralVolumeSlider);
  struct FromValue {
    int value, maximum, position;
  };
  // The position is value * 100 / maximum, rounded down and held within 0..99: 3 of 4 gives 75, 1
  // of 3 gives 33, and 100 of 100 gives 99. A maximum of 0 gives 0 and must not be divided by.
  for (FromValue f : {FromValue{50, 100, 50}, {100, 100, 99}, {3, 4, 75}, {1, 3, 33}, {-5, 100, 0}, {7, 0, 0}}) {
    s.SetFromValue(f.value, f.maximum);
    EXPECT_EQ(s.position, f.position) << f.value << "/" << f.maximum;
  }
  struct ValueFor {
    int position, maximum, value;
  };
  // The way back rounds up: 33 * 3 / 100 = 0.99 becomes 1. Rounding down would turn entry 1 of 3,
  // stored as position 33, into entry 0.
  for (ValueFor v : {ValueFor{0, 100, 0}, {100, 100, 100}, {50, 100, 50}, {60, 100, 60}, {1, 4, 1}, {100, 4, 4},
                     {33, 3, 1}, {99, 100, 99}}) {
    s.position = v.position;
    EXPECT_EQ(s.ValueFor(v.maximum), v.value) << v.position << "/" << v.maximum;
  }
  // The mask colour can set 100, which SetFromValue never does, so a press at the top reaches the
  // full value.
  s.SetFromMaskColor(s.topColor);
  EXPECT_EQ(s.position, 100);
  EXPECT_EQ(s.ValueFor(100), 100);
  // Drawing keeps the position within 0..99 and shows the frame of that
  // part of the travel.
  struct Shown {
    int position, frame;
  };
  // The expected frames change every nine positions: 8 / 9 = 0, 9 / 9 = 1, 25 / 9 = 2, 50 / 9 = 5
  // and 99 / 9 = 11.
  for (Shown shown : {Shown{100, 11}, {0, 0}, {8, 0}, {9, 1}, {16, 1}, {25, 2}, {50, 5}, {99, 11}}) {
    s.position = shown.position;
    // Wipes the previous picture, so that a match can only come from this Draw.
    std::fill(LauncherFrame.frame.begin(), LauncherFrame.frame.end(), 0u);
    s.Draw();
    EXPECT_EQ(s.position, std::min(shown.position, 99));
    const LauncherBitmap& img = *s.image;
    bool same = true;
    for (int y = 0; y < s.frameHeight; ++y)
      for (int x = 0; x < s.frameWidth; ++x)
        same &= LauncherFrame.frame[size_t(s.y + y) * 512 + size_t(s.x + x)] ==
                img.pixels[size_t(y) * size_t(img.width) + size_t(shown.frame * s.frameWidth + x)];
    EXPECT_TRUE(same) << "position " << shown.position;
  }
}

TEST_F(LauncherFrameTest, AHighlightedButtonPulsesTwoPaintsAFrame) {
  BuildUi();
  LauncherButton& launch = *FindButton(kLaunchButton);
  std::fill(LauncherFrame.frame.begin(), LauncherFrame.frame.end(), 0u);
  launch.DrawHighlighted();
  EXPECT_EQ(LauncherFrame.frame[size_t(launch.y) * 512 + size_t(launch.x)], 0u);  // not highlighted: nothing
  launch.highlighted = 1;
  std::vector<int> frames;
  for (int i = 0; i < 14; ++i) {
    launch.DrawHighlighted();
    frames.push_back(launch.pulseFrame);
  }
  // Each step lasts two paints, and the steps run 0, 1, 2, 2, 1, 0, 0, 1, so both ends are held
  // for four paints. The first 0 stands alone because the second paint already moves on to 1.
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 2, 2, 1, 1, 0, 0, 0, 0, 1}));
  // Quit does not pulse: its centre pixel comes from the first image on all six paints, by which
  // time Launch has reached its last frame.
  LauncherButton& quit = *FindButton(kQuitButton);
  quit.highlighted = 1;
  for (int i = 0; i < 6; ++i) {
    std::fill(LauncherFrame.frame.begin(), LauncherFrame.frame.end(), 0u);
    quit.DrawHighlighted();
    EXPECT_EQ(LauncherFrame.frame[size_t(quit.y + 24) * 512 + size_t(quit.x + 24)],
              quit.images[0]->pixels[24 * 48 + 24]);
  }
}

TEST_F(LauncherFrameTest, ACheckBoxShowsTheImageOfItsState) {
  BuildUi();
  LauncherCheckBox& box = *FindCheckBox(kSpeakerFlipBox);
  struct State {
    int highlighted, checked;
    const LauncherBitmap* image;
  };
  // A box neither ticked nor hovered paints nothing, so the filler colour must still be there.
  for (State s : {State{0, 0, nullptr}, {1, 0, box.hoveredImage}, {0, 1, box.checkedImage},
                  {1, 1, box.hoveredCheckedImage}}) {
    std::fill(LauncherFrame.frame.begin(), LauncherFrame.frame.end(), 0x123456u);
    box.highlighted = s.highlighted;
    box.checked = s.checked;
    box.Draw();
    // Samples the middle of the 60 by 28 picture, at column 30 and row 14.
    uint32_t shown = LauncherFrame.frame[size_t(box.y + 14) * 512 + size_t(box.x + 30)];
    EXPECT_EQ(shown, s.image ? s.image->pixels[14 * 60 + 30] : 0x123456u) << s.highlighted << s.checked;
  }
}

TEST_F(LauncherFrameTest, SettingsAreShownOnTheElements) {
  BuildUi();
  LauncherConfigDefaults();
  ConfigSettings.soundQuality = 2;
  // Any value other than 0 ticks the box, and the tick itself is stored as 1.
  ConfigSettings.speakerFlip = 5;
  ConfigSettings.resolutionWidth = 800;
  ConfigSettings.resolutionHeight = 600;
  ConfigSettings.generalVolume = 100;
  ConfigSettings.voiceVolume = 40;
  ApplySettingsToElements();
  EXPECT_EQ(FindCheckBox(kSoundLowBox)->checked, 0);
  EXPECT_EQ(FindCheckBox(kSoundMediumBox)->checked, 1);
  EXPECT_EQ(FindCheckBox(kSoundHighBox)->checked, 0);
  EXPECT_EQ(FindCheckBox(kSpeakerFlipBox)->checked, 1);
  // The fake's modes: 640x480, 800x600, 1024x768.
  EXPECT_EQ(FindSlider(kResolutionSlider)->position, 33);
  EXPECT_EQ(FindSlider(kGeneralVolumeSlider)->position, 99);
  EXPECT_EQ(FindSlider(kVoiceVolumeSlider)->position, 40);
  ConfigSettings.soundQuality = 7;  // not a quality: the boxes stay
  ApplySettingsToElements();
  EXPECT_EQ(FindCheckBox(kSoundMediumBox)->checked, 1);
}

}  // namespace
