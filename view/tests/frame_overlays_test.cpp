// What the frame render and the scene drawing do with the screen shake and
// the developer's switches, on the fake device: the shake moves the drawn
// view and leaves the camera where it was; the zone wireframe view draws no
// static node as a mesh, and only while the caller keeps the debug view.
#include "view/tests/scene_drawing_fixture.h"

#include "math/frame.h"
#include "platform/fake/fake_display.h"
#include "shell/config_file.h"
#include "shell/frame_state.h"
#include "view/camera_tables.h"
#include "view/frame_render.h"
#include "view/scene_drawing.h"
#include "view/screen_shake.h"
#include "view/view_services.h"
#include "view/visible_zones.h"

#include <gtest/gtest.h>

namespace {

using FrameOverlays = SceneDrawingTest;

// The x of the first vertex the last frame drew.
float FirstDrawnX() {
  const auto& draws = platform::fake::DrawCalls();
  return draws.empty() || draws.back().vertices.empty() ? -1.0f : draws.back().vertices.front().x;
}

TEST_F(FrameOverlays, TheShakeMovesTheDrawnViewAndLeavesTheCameraWhereItWas) {
  AddPart("AB", Vec3{0, 0, 600}, Vec3{50, 50, 50});
  const double savedLap = LapTime;
  LapTime = 0.01;
  RenderFrame();
  const float still = FirstDrawnX();
  Vec3 before;
  FrameGetPosition(&before, &camera().view.viewFrame, WorldFrame());
  StartScreenShake(0.0f, 1.0f, 0.5f, 30.0f);
  TakeLog();
  RenderFrame();
  EXPECT_NE(FirstDrawnX(), still) << "the shaken view is drawn elsewhere";
  EXPECT_GT(ScreenShake.phaseTime, 0.0f) << "the frame advanced the shake";
  Vec3 after;
  FrameGetPosition(&after, &camera().view.viewFrame, WorldFrame());
  EXPECT_FLOAT_EQ(after.x, before.x);
  EXPECT_FLOAT_EQ(after.y, before.y);
  EXPECT_FLOAT_EQ(after.z, before.z);
  ScreenShake = ScreenShakeRecord{};
  LapTime = savedLap;
}

TEST_F(FrameOverlays, TheWireframeViewReplacesTheStaticNodesWhileKept) {
  AddPart("AB", Vec3{0, 0, 600}, Vec3{50, 50, 50});
  const uint32_t saved = GameOptionFlags;
  GameOptionFlags |= kOptionZoneWireframe;
  TakeLog();
  DrawScene(camera().clipRect, 1, 1, 1);
  EXPECT_EQ(DrawnVertices(TakeLog()), 0);
  EXPECT_EQ(VisibleZoneCodes.find("AB-") != std::string::npos, true);
  DrawScene(camera().clipRect, 1, 0, 1);  // a view that does not keep the debug view
  EXPECT_GT(DrawnVertices(TakeLog()), 0);
  EXPECT_TRUE(GameOptionFlags & kOptionZoneWireframe) << "the caller's options come back";
  GameOptionFlags = saved;
}

}  // namespace
