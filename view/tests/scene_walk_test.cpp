// The zone and portal walk on the fake device: which zones a camera sees,
// through which rectangles, and what VisibleZoneCodes gathers.
#include "view/tests/scene_drawing_fixture.h"

#include "resources/level/level_tables.h"
#include "shell/directx/d3d_viewport.h"
#include "view/camera_tables.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"
#include "view/visible_zones.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using SceneWalk = SceneDrawingTest;
using Zones = std::vector<std::string>;

TEST_F(SceneWalk, AZoneWithoutPortalsIsWalkedAlone) {
  MeshNode* seen = AddPart("AB", Vec3{0, 0, 500}, Vec3{50, 50, 50});
  AddPart("AB", Vec3{0, 0, -500}, Vec3{50, 50, 50});  // behind the camera
  AddPart("CD", Vec3{0, 0, 800}, Vec3{50, 50, 50});   // no portal leads there
  TraverseZones();
  EXPECT_EQ(VisibleZoneCodes, "XX-AB-");
  EXPECT_EQ(WalkedZones(), Zones{"AB@0,0,639,479"});
  ASSERT_EQ(VisibleObjectList.size(), 1u);
  EXPECT_EQ(VisibleObjectList[0].node, seen);
}

TEST_F(SceneWalk, AZoneReachedThroughTwoPortalsIsWalkedOncePerPortal) {
  AddPart("CD", Vec3{0, 0, 2000}, Vec3{400, 400, 50});
  AddPortal("AB_POR_CD1", "AB", "CD", Vec3{-200, 0, 1000}, Vec3{50, 50, 5});
  AddPortal("AB_POR_CD2", "AB", "CD", Vec3{200, 0, 1000}, Vec3{50, 50, 5});
  TraverseZones();
  EXPECT_EQ(VisibleZoneCodes, "XX-AB-CD-CD-");
  const std::vector<std::string> zones = WalkedZones();
  ASSERT_EQ(zones.size(), 3u);
  EXPECT_EQ(zones[0], "AB@0,0,639,479");
  // Last pushed, first walked: the second portal's view comes first; each
  // lies within its portal's half of the screen.
  EXPECT_EQ(VisibleZoneList[1].zone, "CD");
  EXPECT_GT(VisibleZoneList[1].rect.left, 320);
  EXPECT_LT(VisibleZoneList[2].rect.right, 320);
  ASSERT_EQ(VisibleObjectList.size(), 2u);
  EXPECT_EQ(VisibleObjectList[0].node, VisibleObjectList[1].node);
  EXPECT_EQ(VisibleObjectList[0].rect.left, VisibleZoneList[1].rect.left);
  EXPECT_EQ(VisibleObjectList[1].rect.left, VisibleZoneList[2].rect.left);
}

TEST_F(SceneWalk, APortalAcrossTheNearPlanePassesTheWholeRectangle) {
  // The camera stands in the doorway, seen through a viewport that is not
  // the whole screen.
  ScreenRect viewport;
  Zentrik::CDirect3DViewport::Viewport(*ScreenRectSet(&viewport, 100, 50, 539, 429));
  AddPortal("AB_POR_CD", "AB", "CD", Vec3{0, 0, 0}, Vec3{60, 60, 10});
  TraverseZones();
  EXPECT_EQ(WalkedZones(), (Zones{"AB@100,50,539,429", "CD@100,50,539,429"}));
}

TEST_F(SceneWalk, AClosedDoorHidesTheZoneBehindItAndAPortalIsPassedOnce) {
  AddPortal("AB_DOR_CD", "AB", "CD", Vec3{0, 0, 1000}, Vec3{100, 100, 5}, false);
  // EF leads back to AB through a second portal: the walk does not loop.
  AddPortal("AB_POR_EF", "AB", "EF", Vec3{0, 0, 600}, Vec3{200, 200, 5});
  AddPortal("EF_POR_AB", "EF", "AB", Vec3{0, 0, 700}, Vec3{200, 200, 5});
  TraverseZones();
  EXPECT_EQ(VisibleZoneCodes.find("CD"), std::string::npos);
  EXPECT_EQ(VisibleZoneCodes, "XX-AB-EF-EF-AB-");
  PortalObjectMap["AB_DOR_CD"].linked = 1;
  PortalObjectMap.erase("AB_POR_EF");
  PortalObjectMap.erase("EF_POR_AB");
  ResetVisibleZoneCodes();
  TraverseZones();
  EXPECT_EQ(VisibleZoneCodes, "XX-AB-CD-");
}

TEST_F(SceneWalk, VisibleZoneCodesKeepEveryZoneOfTheFrame) {
  // More zones than the game's fixed text had room for (49 after "XX-").
  AddPart("AB", Vec3{0, 0, 500}, Vec3{50, 50, 50});
  for (int i = 0; i < 60; ++i) TraverseZones();
  EXPECT_EQ(VisibleZoneCodes.size(), 3u + 60u * 3u);
  EXPECT_TRUE(IsZoneCodeVisible("AB"));
  ResetVisibleZoneCodes();
  EXPECT_EQ(VisibleZoneCodes, "XX-");
}

TEST_F(SceneWalk, TheCameraKeepsItsZoneWhenNoProbeHits) {
  std::strcpy(camera().zoneCode, "CD");
  AddPart("CD", Vec3{0, 0, 500}, Vec3{50, 50, 50});
  TraverseZones();
  EXPECT_STREQ(camera().zoneCode, "CD");
  EXPECT_EQ(VisibleZoneCodes, "XX-CD-");
}

}  // namespace
