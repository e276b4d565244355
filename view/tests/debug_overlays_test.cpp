// The trajectory overlay on the fake platform: which level trajectories it
// draws (the hero's zone, known kinds only, and those in use) and in which
// colours, and the counts at the top of the screen; and the per-zone light
// view, which only takes the overlay image and gives it back.
#include "view/debug_overlays.h"

#include "characters/perso.h"
#include "platform/display_results.h"
#include "platform/fake/fake_display.h"
#include "resources/level/tests/tot_fixtures.h"
#include "resources/level/trajectories.h"
#include "shell/directx/directdraw_window.h"
#include "view/dynamic_lights.h"
#include "view/projection/view_projection.h"
#include "view/tests/display_rig.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

// Draws the debug overlays into a small back buffer and judges them by the colours found there
// rather than by exact pixels. The trajectory fixture borrows rows of the global trajectory and
// character tables, the hero pointer and the current view, and gives them back before the display
// closes. Install gives a row a three-point path whose kind, zone prefix and colour decide how it
// is drawn. The light view is checked through the lock it takes on the back buffer.
constexpr int kOverlayRows = 4;

class TrajectoryOverlay : public DisplayRig {
 protected:
  void SetUp() override {
    DisplayRig::SetUp();
    Open(320, 240);
    for (int row = 0; row < kOverlayRows; ++row) saved_[row] = TrajectTable[row];
    savedCount_ = TrajectTotalCount;
    // These globals are shared with other tests in the same program, so their values are kept here
    // and put back in TearDown. A new test that changes another row or field has to save it too.
    savedHero_ = HeroPerso;
    savedLife_ = PersoTable[3].life;
    savedBound_ = PersoTable[3].pathBound;
    savedTraject_ = PersoTable[3].pathTraject;
    std::memcpy(savedZone_, PersoTable[0].zoneCode, sizeof savedZone_);
    savedView_ = CurrentViewProjection;
    ScreenRect clip;
    view_.SetClipRect(*ScreenRectSet(&clip, 0, 0, 319, 239));
    view_.SetScales(200.0f, 200.0f);
    view_.SetCentre(160.0f, 120.0f);
    view_.SetNear(1.0f);
    view_.SetFar(5000.0f);
    CurrentViewProjection = &view_;
    HeroPerso = &PersoTable[0];
    std::strcpy(PersoTable[0].zoneCode, "ab");
  }
  void TearDown() override {
    for (int row = 0; row < kOverlayRows; ++row) TrajectTable[row] = saved_[row];
    TrajectTotalCount = savedCount_;
    HeroPerso = savedHero_;
    PersoTable[3].life = savedLife_;
    PersoTable[3].pathBound = savedBound_;
    PersoTable[3].pathTraject = savedTraject_;
    std::memcpy(PersoTable[0].zoneCode, savedZone_, sizeof savedZone_);
    CurrentViewProjection = savedView_;
    DisplayRig::TearDown();
  }
  // A trajectory of three points in front of the camera, `height` apart.
  void Install(int row, uint16_t kind, const char* name, int32_t colour, float height) {
    TrajectEntry& t = TrajectTable[row];
    t.kind = kind;
    t.loaded = 1;
    t.file = MakeTot(colour, {{-60.0f, height, 400.0f}, {0.0f, height, 400.0f}, {60.0f, height, 400.0f}});
    // The 32-byte name field is zeroed before the copy, which leaves out the terminator. Names
    // therefore have to stay shorter than 32 characters to end in a zero.
    std::memset(t.file.data() + kTotHideoutParamOffset, 0, 32);
    std::memcpy(t.file.data() + kTotHideoutParamOffset, name, std::strlen(name));
  }
  // Skips rows 0 to 39, where the counts are written, so text colours stay out of the set. The
  // paths are well clear of them: a height of 80 at depth 400 with a scale of 200 is 40 rows from
  // the centre row 120.
  std::set<uint32_t> ColoursBelowTheCounts() {
    std::set<uint32_t> colours;
    for (int y = 40; y < 240; y += 1)
      for (int x = 0; x < 320; ++x) colours.insert(BackBufferPixel(x, y));
    return colours;
  }

  ViewProjection view_;
  TrajectEntry saved_[kOverlayRows];
  int savedCount_ = 0;
  Perso* savedHero_ = nullptr;
  int32_t savedLife_ = 0, savedBound_ = 0, savedTraject_ = -1;
  char savedZone_[3] = {};
  ViewProjection* savedView_ = nullptr;
};

TEST_F(TrajectoryOverlay, DrawsTheKnownKindsOfTheHerosZoneAndThoseInUse) {
  // The first two letters of a name are its zone, compared with the hero's "ab". The colours of
  // rows 1 and 2 are used by nothing else here, so finding one would prove that its trajectory was
  // drawn.
  Install(0, kTrajectHideouts, "ABhide", 0x0000FF, -80.0f);
  Install(1, 5, "ABother", 0x00FF80, -30.0f);           // a kind it does not draw
  Install(2, kTrajectOpenPath, "CDpath", 0xFF8000, 20.0f);  // another zone
  Install(3, kTrajectAttackPositions, "abattack", 0x808000, 70.0f);
  TrajectTotalCount = kOverlayRows;
  FillBackBuffer(0);
  DrawTrajectoryDebug();
  std::set<uint32_t> colours = ColoursBelowTheCounts();
  EXPECT_TRUE(colours.count(0x00FFFF)) << "hideouts in cyan";
  EXPECT_TRUE(colours.count(0x0000FF)) << "segments in the file's colour";
  EXPECT_TRUE(colours.count(0xFF0000)) << "attack positions in red, the zone matched in any case";
  EXPECT_TRUE(colours.count(0xFF00FF)) << "last points in magenta";
  EXPECT_FALSE(colours.count(0x00FF80)) << "kind 5 is not drawn";
  EXPECT_FALSE(colours.count(0xFF8000)) << "another zone's path is not drawn";
  // Green marks a trajectory in use, and no character has been put on one yet.
  EXPECT_FALSE(colours.count(0x00FF00));
  bool countsShown = false;
  for (int x = 0; x < 120 && !countsShown; ++x)
    for (int y = 0; y < 32 && !countsShown; ++y) countsShown = BackBufferPixel(x, y) == 0xFFFFFF;
  EXPECT_TRUE(countsShown);
  EXPECT_FALSE(Zentrik::BackBufferImage.IsLocked());

  // Puts a living character on trajectory 2, the one left out above for its zone. Being in use is
  // enough to have it drawn, whatever the hero's zone.
  PersoTable[3].life = 100;
  PersoTable[3].pathBound = 1;
  PersoTable[3].pathTraject = 2;
  EXPECT_EQ(IsTrajectoryInUse(2), 1);
  EXPECT_EQ(IsTrajectoryInUse(1), 0);
  FillBackBuffer(0);
  DrawTrajectoryDebug();
  colours = ColoursBelowTheCounts();
  EXPECT_TRUE(colours.count(0x00FF00)) << "a followed trajectory in green";
  // Green replaces the file's colour for a trajectory in use, so the orange still must not appear.
  EXPECT_FALSE(colours.count(0xFF8000));
}

using LightDebugView = DisplayRig;

TEST_F(LightDebugView, LocksTheOverlayOnlyForAGroupThatExistsAndDrawsNothing) {
  Open(320, 240);
  DynamicLightGroups groups;
  groups.AddLight(Vec4{1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, 1.0f, 0.0f, 0, "ab");
  FillBackBuffer(0x123456);
  // A lock that fails shows whether the view tried one.
  platform::fake::FailDisplayCall("Lock", platform::DDERR_SURFACEBUSY, 1);
  // The one prepared failure is still waiting after this call, because no lock was tried. The next
  // call runs into it, and the last one locks normally.
  EXPECT_NO_THROW(groups.DebugDraw("cd")) << "locked for a group that does not exist";
  EXPECT_ANY_THROW(groups.DebugDraw("ab")) << "no lock for the group";
  // Drops lock bits that the failed try may have left, so the check below speaks for the last
  // call.
  Zentrik::BackBufferImage.ClearLockBits();
  // Locked and given back, and nothing drawn.
  EXPECT_NO_THROW(groups.DebugDraw("ab"));
  EXPECT_FALSE(Zentrik::BackBufferImage.IsLocked());
  // Each pixel read locks the buffer once, so a step of 7 makes 35 x 46 = 1610 locks instead of
  // 76,800.
  for (int y = 0; y < 240; y += 7)
    for (int x = 0; x < 320; x += 7) ASSERT_EQ(BackBufferPixel(x, y), 0x123456u) << x << ", " << y;
}

}  // namespace
