// The picture screens: the five seconds counted on the clamped frame time,
// the end and the call after it, the quarters of each variant and a frame
// against its call log (a missing quarter: the screens' golden test).
#include "frontend/picture_screens.h"

#include "frontend/tests/screen_frame_fixture.h"
#include "tools/testing/golden_files.h"

#include <gtest/gtest.h>

namespace {

using PictureScreensTest = ScreenFrameTest;

TEST_F(PictureScreensTest, FiveSecondsOfClampedFrameTime) {
  struct Case {
    double lap;
    int framesToEnd;  // the frame whose time runs past five seconds
  };
  for (const Case c : {Case{0.5, 11}, Case{2.0, 11}, Case{0.25, 21}, Case{1.0 / 3, 16}}) {
    PictureScreens p;
    p.Start(0);
    LapTime = c.lap;
    int frames = 0;
    while (p.Step(0) == 0 && frames < 100) ++frames;
    EXPECT_EQ(frames, c.framesToEnd) << c.lap;
    platform::fake::ClearDisplayCalls();
    EXPECT_EQ(p.Step(0), 1) << "done at once";
    EXPECT_EQ(DrawCount(), 0);
  }
  PictureScreens p;
  p.Start(1);
  LapTime = 2.0;
  p.Step(1);
  EXPECT_FLOAT_EQ(p.timer, 4.5f) << "a 2 s frame counts 0.5 s";
}

TEST_F(PictureScreensTest, TheStillAndTheSlidingQuarters) {
  PictureScreens p;
  for (const MenuQuad& q : p.quarters) {
    EXPECT_FLOAT_EQ(q.scaleX, 1.5625f);
    EXPECT_FLOAT_EQ(q.scaleY, 1.171875f);
  }
  EXPECT_EQ(p.quarters[0].material, &p.FindPicture("im1gh")->material);
  EXPECT_EQ(p.quarters[7].material, &p.FindPicture("im2db")->material);
  EXPECT_EQ(p.quarters[19].material, &p.FindPicture("im5db")->material);
  EXPECT_EQ(p.FindPicture("im1"), nullptr);

  const float placeX[4] = {0.25f, 0.75f, 0.25f, 0.75f}, placeY[4] = {0.25f, 0.25f, 0.75f, 0.75f};
  p.Start(0);
  LapTime = 0.25;
  platform::fake::ClearDisplayCalls();
  p.Step(0);
  ASSERT_EQ(DrawCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(p.quarters[i].x, placeX[i]);
    EXPECT_FLOAT_EQ(p.quarters[i].fade, 0.25f) << "fading in over a second";
  }
  p.Start(1);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(p.quarters[4 + i].x, placeX[i] - 0.1f);
  LapTime = 0.3;
  for (int frame = 0; frame < 6; ++frame) p.Step(1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(p.quarters[4 + i].x, placeX[i]) << "held at its place, not overshooting";
    EXPECT_FLOAT_EQ(p.quarters[4 + i].y, placeY[i]);
    EXPECT_FLOAT_EQ(p.quarters[4 + i].fade, 1.0f);
  }
  // Half-way the slide is half done.
  p.Start(1);
  LapTime = 0.5;
  p.Step(1);
  EXPECT_NEAR(p.quarters[4].x, 0.2f, 1e-5);
}

TEST_F(PictureScreensTest, AFrameAgainstItsLog) {
  PictureScreens p;
  p.Start(1);
  LapTime = 0.5;
  platform::fake::ClearDisplayCalls();
  p.Step(1);
  const std::string problem = CheckGoldenLog("frontend/tests/logs/picture_screen_frame.log", Calls());
  EXPECT_TRUE(problem.empty()) << problem;
}

}  // namespace
