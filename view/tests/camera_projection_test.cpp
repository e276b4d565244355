// World points through a game camera, and the visible-zone text.
#include "view/camera_projection.h"

#include "view/camera_tables.h"
#include "view/visible_zones.h"

#include <gtest/gtest.h>

namespace {

// Checks ProjectPointToScreen on a point in view and on rejected points or camera indices, then
// IsZoneCodeVisible against two texts. The first test sets up the shared CameraTable slot 3
// itself.
TEST(ProjectPointToScreen, InsideBehindAndUnknownCamera) {
  ViewProjection& view = CameraTable[3].view;
  ScreenRect clip;
  view.SetClipRect(*ScreenRectSet(&clip, 0, 0, 639, 479));
  view.SetCentre(320.0f, 240.0f);
  FrameSetPosition(&view.viewFrame, WorldFrame(), Vec3{0, 0, -10});

  // From z -10 to z 10 the depth is 20, so one unit sideways shifts x by scaleX / 20, and z holds
  // the reciprocal depth.
  const Vec3 ahead = ProjectPointToScreen(3, Vec3{1, 0, 10});
  EXPECT_NEAR(ahead.x, 320.0f + view.scaleX / 20.0f, 1e-3f);
  EXPECT_FLOAT_EQ(ahead.y, 240.0f);
  EXPECT_FLOAT_EQ(ahead.z, 1.0f / 20.0f);

  struct Case {
    const char* name;
    int camera;
    Vec3 world;
  } outside[] = {
      {"behind the camera", 3, {0, 0, -20}},
      {"beyond the left side", 3, {-100, 0, 10}},
      {"no such camera", 110, {0, 0, 10}},
      {"negative index", -1, {0, 0, 10}},
  };
  // Each rejection gives -1 in all three components.
  for (const Case& c : outside) {
    const Vec3 s = ProjectPointToScreen(c.camera, c.world);
    EXPECT_EQ(s.x, -1.0f) << c.name;
    EXPECT_EQ(s.y, -1.0f) << c.name;
    EXPECT_EQ(s.z, -1.0f) << c.name;
  }
  // CameraTable outlives this test, so the frame goes back to the origin.
  FrameSetPosition(&view.viewFrame, WorldFrame(), Vec3{0, 0, 0});
}

TEST(VisibleZones, SubstringOfTheFrameText) {
  VisibleZoneCodes = "XX-AB-CD-";
  EXPECT_TRUE(IsZoneCodeVisible("XX"));
  EXPECT_TRUE(IsZoneCodeVisible("CD"));
  EXPECT_FALSE(IsZoneCodeVisible("EF"));
  VisibleZoneCodes = "XX-";
  EXPECT_TRUE(IsZoneCodeVisible("XX"));
  EXPECT_FALSE(IsZoneCodeVisible("AB"));
}

}  // namespace
