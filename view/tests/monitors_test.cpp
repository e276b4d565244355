// The monitors: their layout at two resolutions, the new-item view, the
// cameras they show and switching them on, fitting a camera to its
// monitor, the per-frame update and the mirrored rectangle.
#include "view/monitors.h"

#include "render/mesh_renderer.h"
#include "shell/screen_size.h"
#include "view/camera_modes.h"
#include "view/camera_setup.h"
#include "view/camera_tables.h"
#include "view/light_sampling.h"
#include "view/tests/camera_rig.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Lays out and switches monitors on top of the camera rig. The tests write the global screen size,
// from which the monitor rectangles are worked out, so the fixture puts the old size back after
// each test; otherwise later tests would inherit the last resolution set here.
class Monitors : public CameraRig {
 protected:
  void TearDown() override {
    ScreenWidth = savedWidth_;
    ScreenHeight = savedHeight_;
    CameraRig::TearDown();
  }
  // Read when the fixture object is built, before SetUp and the test body run, so these hold the
  // size from before the test changed it.
  int savedWidth_ = ScreenWidth, savedHeight_ = ScreenHeight;
};

struct MonitorBox {
  int x, y, width, height;
};

// Fractions are cut off, not rounded: 768 / 35 = 21.94 gives 21 for monitor 2's top edge.
TEST_F(Monitors, TheLayoutTruncatesItsSinglePrecisionFractions) {
  struct Case {
    int width, height;
    MonitorBox boxes[12];
  };
  const Case cases[] = {
      {1024,
       768,
       {{0, 0, 1024, 768},
        {0, 96, 1024, 576},
        {768, 21, 256, 192},
        {768, 277, 256, 192},
        {768, 533, 256, 192},
        {0, 0, 1024, 384},
        {0, 384, 1024, 384},
        {365, 51, 292, 192},
        {5, 30, 128, 153},
        {5, 215, 128, 153},
        {5, 399, 128, 153},
        {5, 583, 128, 153}}},
      {640,
       480,
       {{0, 0, 640, 480},
        {0, 60, 640, 360},
        {480, 13, 160, 120},  // 480 / 35 = 13.71
        {480, 173, 160, 120},
        {480, 333, 160, 120},
        {0, 0, 640, 240},
        {0, 240, 640, 240},
        {228, 32, 182, 120},
        {3, 19, 80, 96},
        {3, 134, 80, 96},
        {3, 249, 80, 96},
        {3, 364, 80, 96}}},
  };
  // The 640x480 case has to stay last, because the item view checks after the loop read what its
  // layout left behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    ScreenWidth = c.width;
    ScreenHeight = c.height;
    // Marker values written anew before each layout, so the checks after the inner loop show that
    // this very call left slot 15 alone.
    MonitorTable[15] = Monitor{0, 0, 7, 8, 9, 10};
    LayoutMonitors();
    for (int m = 0; m < 12; ++m) {
      SCOPED_TRACE(m);
      const Monitor& got = MonitorTable[m];
      EXPECT_EQ(got.x, c.boxes[m].x);
      EXPECT_EQ(got.y, c.boxes[m].y);
      EXPECT_EQ(got.width, c.boxes[m].width);
      EXPECT_EQ(got.height, c.boxes[m].height);
    }
    EXPECT_EQ(MonitorTable[15].x, 7);  // monitors 12 to 19 are not touched
    EXPECT_EQ(MonitorTable[15].height, 10);
  }
  // The new-item view takes monitor 7's rectangle.
  EXPECT_EQ(ItemViewRect.x, 228);
  EXPECT_EQ(ItemViewRect.y, 32);
  EXPECT_EQ(ItemViewRect.width, 182);
  // Right and bottom are the last pixels inside the rectangle, hence the - 1: 409 and 151.
  EXPECT_EQ(ItemViewRect.right, 228 + 182 - 1);
  EXPECT_EQ(ItemViewRect.bottom, 32 + 120 - 1);
  EXPECT_EQ(ItemViewProjection.clipRect.left, 228);
  EXPECT_EQ(ItemViewProjection.clipRect.bottom, 151);
  // The centre is the mean of the inclusive edges, 318.5, and not x + width / 2, which would be
  // 319.
  EXPECT_FLOAT_EQ(ItemViewProjection.centreX, (409.0f + 228.0f) / 2.0f);
  EXPECT_FLOAT_EQ(ItemViewProjection.centreY, (32.0f + 151.0f) / 2.0f);
  // 20 degrees in radians.
  EXPECT_FLOAT_EQ(ItemViewProjection.fieldOfView, 0.34906587f);
  EXPECT_EQ(ItemViewProjection.viewportWidth, 182);
  EXPECT_FLOAT_EQ(ItemViewProjection.nearDistance, 20.0f);
  EXPECT_FLOAT_EQ(ItemViewProjection.farDistance, 1000.0f);
}

TEST_F(Monitors, AMonitorWithoutACameraCannotBeSwitchedOn) {
  SetMonitorCamera(4, -1);
  SetMonitorActive(4, 1);
  EXPECT_EQ(MonitorTable[4].active, 0);
  ClearMonitors();  // every monitor shows camera 0 again
  for (const Monitor& m : MonitorTable) {
    EXPECT_EQ(m.camera, 0);
    EXPECT_EQ(m.active, 0);
  }
  // The same call that was refused above now succeeds, since camera 0 is a real camera and only
  // the -1 stood in the way.
  SetMonitorActive(4, 1);
  EXPECT_EQ(MonitorTable[4].active, 1);
}

TEST_F(Monitors, OnlyMonitorZerosCameraIsTheMainCamera) {
  SetMonitorCamera(3, 12);
  EXPECT_EQ(MonitorTable[3].camera, 12);
  EXPECT_EQ(MainCameraIndex, kMainCameraIndex);
  SetMonitorCamera(0, 12);
  EXPECT_EQ(MainCameraIndex, 12);
  // Undoes the change in all places together: the main camera index, monitor 0's camera and active
  // flag, and the current view.
  ResetMainMonitor();
  EXPECT_EQ(MainCameraIndex, kMainCameraIndex);
  EXPECT_EQ(MonitorTable[0].camera, kMainCameraIndex);
  EXPECT_EQ(MonitorTable[0].active, 1);
  EXPECT_EQ(CurrentViewProjection, &CameraTable[kMainCameraIndex].view);
}

TEST_F(Monitors, ACameraIsFittedToTheMonitorItIsShownIn) {
  // The expected numbers are monitor 2's rectangle at this size: x 480, y 13, 160 by 120.
  ScreenWidth = 640;
  ScreenHeight = 480;
  ClearMonitors();
  SetMonitorCamera(2, 33);
  CameraTable[33].fieldOfView = 60.0f;
  SetupMonitorView(2);
  const CameraSlot& c = CameraTable[33];
  // Here the centre is x + width / 2 = 560, unlike the item view's mean of the inclusive edges,
  // which would give 559.5.
  EXPECT_FLOAT_EQ(c.view.centreX, 480.0f + 80.0f);
  EXPECT_FLOAT_EQ(c.view.centreY, 13.0f + 60.0f);
  EXPECT_EQ(c.view.clipRect.top, 13);
  EXPECT_EQ(c.view.clipRect.bottom, 13 + 120 - 1);
  EXPECT_EQ(c.view.clipRect.right, 480 + 160 - 1);
  EXPECT_EQ(c.view.clipRect.left, 480);
  // The slot has a clip rectangle besides its view's, and both must end at 480 + 160 - 1 = 639.
  EXPECT_EQ(c.clipRect.right, 639);
  EXPECT_EQ(c.width, 160);
  EXPECT_EQ(c.viewportHeight, 120);
  // The slot's angle is in degrees and the view's in radians, so 60 becomes about 1.0472.
  EXPECT_NEAR(c.view.fieldOfView, 60.0f * 3.1415927f / 180.0f, 1e-6f);
  EXPECT_EQ(c.view.viewportWidth, 160);
  EXPECT_EQ(c.view.aspectHeight, 120);
}

// The frame's render fits monitor 0's camera to the screen and makes its
// view the current one; the per-frame step updates that camera alone.
TEST_F(Monitors, EachFrameUpdatesAndFitsMonitorZerosCamera) {
  ScreenWidth = 800;
  ScreenHeight = 600;
  ClearMonitors();
  SetupFollowCamera(31, Vec3{0, 0, 0});
  SetupFollowCamera(32, Vec3{0, 0, 0});
  SetCameraFollow(31, -1);
  SetCameraFollow(32, -1);
  // Both cameras start at the origin with the same target, so a difference after the update comes
  // from the monitor each one is shown in.
  CameraTable[31].targetPoint = CameraTable[32].targetPoint = Vec3{500, 0, 0};
  SetMonitorCamera(0, 31);
  SetMonitorCamera(1, 32);
  GereAllMonitors();
  EXPECT_GT(CameraTable[31].currentPoint.x, 0.0f);
  EXPECT_EQ(CameraTable[32].currentPoint.x, 0.0f);
  RenderFrame();
  EXPECT_EQ(CurrentViewProjection, &CameraTable[31].view);
  EXPECT_EQ(CameraTable[31].view.clipRect.right, 799);
  EXPECT_FLOAT_EQ(CameraTable[31].view.centreY, 300.0f);
  // With no camera on monitor 0 the frame keeps the previous view current instead of clearing the
  // pointer.
  SetMonitorCamera(0, -1);
  RenderFrame();  // no camera: nothing to fit
  EXPECT_EQ(CurrentViewProjection, &CameraTable[31].view);
}

TEST_F(Monitors, MirroringFlipsARectangleAboutTheFramesCentre) {
  const ScreenRect frame{0, 479, 639, 0};  // top, bottom, right, left
  struct Case {
    ScreenRect in, out;
  };
  // The edges swap roles: new left = 0 + 639 - old right, and new right = 0 + 639 - old left. In
  // the second case right 99 gives left 540 and left 0 gives right 639. Top and bottom stay.
  const Case cases[] = {
      {{10, 20, 420, 219}, {10, 20, 420, 219}},  // centred: unchanged
      {{0, 479, 99, 0}, {0, 479, 639, 540}},
      {{5, 6, 639, 600}, {5, 6, 39, 0}},
  };
  for (const Case& c : cases) {
    ScreenRect r;
    EXPECT_EQ(MirrorScreenRect(&r, frame, c.in), &r);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.bottom, c.out.bottom);
    EXPECT_EQ(r.right, c.out.right);
    EXPECT_EQ(r.left, c.out.left);
  }
  ScreenRect same{1, 2, 100, 50};
  // Both old edges must be read before either is written: storing left = 539 first and then
  // working out right from it would give 100 instead of 589.
  MirrorScreenRect(&same, frame, same);  // in place
  EXPECT_EQ(same.left, 539);
  EXPECT_EQ(same.right, 589);
}

// The AI rates every place 0, and the draw-light list is left empty.
TEST_F(Monitors, ThePlacesLightRatingIsZero) {
  Light light;
  // Puts a light in the list first, so that finding it empty afterwards shows that LightAtPoint
  // cleared it, and the 0 is returned even with a light present.
  GlobalMeshRenderer.AddDrawLight(&light);
  EXPECT_EQ(LightAtPoint(Vec3{1, 2, 3}, 150.0f), 0);
  EXPECT_TRUE(GlobalMeshRenderer.drawLights.empty());
}

}  // namespace
