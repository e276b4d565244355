// The loading screen and its runner on the fake device: when frames are
// drawn (the first progress a whole second, later ones one frame, nothing
// before opening or after closing), the bar's geometry and fade, the two
// looks' draws, and a frame of each look against its call log.
#include "frontend/loading_screen.h"

#include "frontend/tests/screen_frame_fixture.h"
#include "platform/fake/fake_platform.h"
#include "tools/testing/golden_files.h"

#include <gtest/gtest.h>

namespace {

class LoadingScreenTest : public ScreenFrameTest {
 protected:
  void TearDown() override {
    delete CurrentLoadingScreen;
    CurrentLoadingScreen = nullptr;
    ScreenFrameTest::TearDown();
  }
  // The fill quad of the last frame: the second-last draw of a title frame
  // and of a corner frame once opened (the frame, then the fill).
  static const platform::fake::DrawRecord& DrawFromEnd(int back) { return Draws()[Draws().size() - 1 - back]; }
};

TEST_F(LoadingScreenTest, ProgressDrawsOnlyWhileAScreenIsOpen) {
  SetLoadingProgress(40);
  EXPECT_EQ(Count("BeginScene"), 0);
  EXPECT_EQ(LoadingProgress, 40);
  OpenLoadingScreen(1);
  EXPECT_EQ(LoadingProgress, 0);
  CloseLoadingScreen();
  EXPECT_EQ(CurrentLoadingScreen, nullptr);
  platform::fake::ClearDisplayCalls();
  SetLoadingProgress(50);
  CloseLoadingScreen();
  EXPECT_EQ(Count("BeginScene"), 0);
}

TEST_F(LoadingScreenTest, TheFirstProgressDrawsTheOpeningSecondAndLaterOnesOneFrame) {
  struct Case {
    int title;
    int barDraws;  // draws a frame once opened: the title or the corners, the bar
  };
  for (const Case c : {Case{1, 3}, Case{0, 6}}) {
    OpenLoadingScreen(c.title);
    platform::fake::ClearDisplayCalls();
    SetLoadingProgress(0);
    // A tenth of a second a frame: ten frames (the last may fall just
    // short of the second).
    const std::vector<int> opening = DrawsPerFrame();
    EXPECT_GE(opening.size(), 10u) << c.title;
    EXPECT_LE(opening.size(), 11u) << c.title;
    // The corner look darkens the screen until it is opened (its last
    // frame too: the time runs out after the drawing); the title look never
    // draws the overlay.
    for (int draws : opening) EXPECT_EQ(draws, c.barDraws + (c.title ? 0 : 1)) << c.title;
    for (int p : {10, 20}) {
      platform::fake::ClearDisplayCalls();
      SetLoadingProgress(p);
      EXPECT_EQ(DrawsPerFrame(), std::vector<int>{c.barDraws}) << c.title << " " << p;
    }
    platform::fake::ClearDisplayCalls();
    CloseLoadingScreen();
    const std::vector<int> closing = DrawsPerFrame();
    EXPECT_GE(closing.size(), 10u);
    EXPECT_EQ(closing.back(), c.barDraws + (c.title ? 0 : 1)) << "faded out at the end";
  }
}

TEST_F(LoadingScreenTest, ALongLoadingStepIsOneFrameCoveringThePause) {
  OpenLoadingScreen(0);
  SetLoadingProgress(0);
  platform::fake::AdvanceTime(7.0);
  platform::fake::ClearDisplayCalls();
  SetLoadingProgress(50);
  EXPECT_EQ(DrawsPerFrame().size(), 1u);
  EXPECT_NEAR(LapTime, 7.1, 1e-6) << "not clamped";
}

TEST_F(LoadingScreenTest, TheBarAndItsFade) {
  // Bar: x from 0.3 W to 0.7 W, the fill 0.9 of the frame's height, on
  // the 0.7 H line (title) or the 0.9 H line (corners).
  struct Case {
    int title, percent;
    float fillRight, line;
  };
  const float W = 799.0f, H = 599.0f;
  for (const Case c : {Case{1, 0, 0.3f * W, 0.7f * H}, Case{1, 100, 0.7f * W, 0.7f * H},
                       Case{0, 50, 0.5f * W, 0.9f * H}}) {
    OpenLoadingScreen(c.title);
    SetLoadingProgress(0);
    SetLoadingProgress(c.percent);
    const auto& frame = DrawFromEnd(1);
    const auto& fill = DrawFromEnd(0);
    ASSERT_EQ(fill.vertices.size(), 6u);
    float right = 0, top = 1e9f, bottom = 0;
    for (const auto& v : fill.vertices) right = std::max(right, v.x), top = std::min(top, v.y), bottom = std::max(bottom, v.y);
    EXPECT_NEAR(right, c.fillRight, 1e-3) << c.percent;
    EXPECT_NEAR(fill.vertices[0].x, 0.3f * W, 1e-3);
    EXPECT_NEAR((top + bottom) / 2, c.line, 1e-3);
    EXPECT_NEAR(bottom - top, 2 * 0.9f * 0.005f * H, 1e-3);
    // Faded in: alpha 255 and the colours of each corner.
    EXPECT_EQ(frame.vertices[0].diffuse, 0xFF80329Bu);
    EXPECT_EQ(frame.vertices[1].diffuse, 0xFF803280u);
    EXPECT_EQ(fill.vertices[0].diffuse, 0xFF803237u);
    EXPECT_EQ(fill.vertices[1].diffuse, 0xFFFFC8CDu);
    CloseLoadingScreen();
  }
  // Mid-way through the opening the bar is half faded.
  platform::fake::SetAutoStep(0.5);
  OpenLoadingScreen(1);
  platform::fake::SetAutoStep(0);
  CurrentLoadingScreen->timeLeft = 0.5f;
  LapTime = 0;
  CurrentLoadingScreen->Frame(30);
  EXPECT_EQ(DrawFromEnd(1).vertices[0].diffuse >> 24, 128u);
  CurrentLoadingScreen->closing = 1;
  CurrentLoadingScreen->Frame(30);
  EXPECT_EQ(DrawFromEnd(1).vertices[0].diffuse >> 24, 127u);
}

TEST_F(LoadingScreenTest, AFrameOfEachLookAgainstItsLog) {
  std::vector<std::string> log;
  for (int title : {1, 0}) {
    OpenLoadingScreen(title);
    SetLoadingProgress(0);
    CurrentLoadingScreen->timeLeft = 0.2f;  // in the last fifth of the opening
    platform::fake::SetAutoStep(0);
    LapTime = 0.1;
    platform::fake::ClearDisplayCalls();
    CurrentLoadingScreen->Frame(40);
    log.push_back(title ? "== title" : "== corners");
    log.insert(log.end(), Calls().begin(), Calls().end());
    platform::fake::SetAutoStep(kFrameStep);
    CloseLoadingScreen();
  }
  const std::string problem = CheckGoldenLog("frontend/tests/logs/loading_frames.log", log);
  EXPECT_TRUE(problem.empty()) << problem;
}

}  // namespace
