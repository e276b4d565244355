// Mirrors in the scene drawing on the fake device: a visible mirror makes a
// reflection scene of its own and clears the depth over its rectangle; a
// mirror off the camera rectangle makes neither; a mirror reaching before
// the near plane reflects into the whole camera rectangle; without the
// mirror option nothing of a mirror is collected or drawn. And the mirrored
// rectangles.
#include "view/tests/scene_drawing_fixture.h"

#include "characters/perso.h"
#include "resources/level/level_tables.h"
#include "shell/config_file.h"
#include "view/mirrors.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class Mirrors : public SceneDrawingTest {
 protected:
  // A mirror of zone AB: a thin box longer along z than along x, so that
  // its plane faces -x, turned by `yaw` about y.
  MeshNode* AddMirror(const Vec3& at, float yaw = 0.0f) {
    MeshNode* node = AddPart("AB", at, Vec3{2, 60, 40});
    // A mirror is a zone object, not a part of the zone's geometry.
    auto& parts = ZonePartLists["AB"].members;
    parts.erase(std::remove_if(parts.begin(), parts.end(), [&](const ZoneMember& m) { return m.node == node; }),
                parts.end());
    ZoneEntry& objects = ZoneObjectLists["AB"];
    objects.code = "AB";
    objects.members.push_back(ZoneMember{node, 0});
    node->name = "AB_MIR_01";
    node->objectFlags = kObjectCollides | kObjectMirror | kObjectMirrorAlongZ;
    FrameSetOrientation(&node->frame, WorldFrame(), QuatFromAxisAngle(UnitY, yaw));
    return node;
  }
  static int Count(const std::vector<std::string>& lines, const std::string& start) {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
  }
  static std::vector<std::string> DepthClears(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.rfind("Clear2 1 0x2 ", 0) == 0) out.push_back(l);
    return out;
  }
};

TEST_F(Mirrors, AVisibleMirrorGetsAReflectionSceneAndADepthClear) {
  GameOptionFlags = kOptionLightingHigh | kOptionSceneDrawing;
  // A mirror straight ahead facing the camera, a box between them whose
  // image lies inside the mirror.
  AddPart("AB", Vec3{20, 0, 200}, Vec3{15, 15, 15});
  AddMirror(Vec3{0, 0, 400}, -1.5707964f);
  TakeLog();
  DrawScene(CurrentCamera->clipRect, 1, 1, 1);
  const std::vector<std::string> log = TakeLog();
  ASSERT_EQ(MirrorList.size(), 1u);
  EXPECT_EQ(MirrorSeen, 1);
  EXPECT_EQ(MirrorViewActive, 0);
  // Reflection, mirror surfaces, main scene, second scene.
  EXPECT_EQ(Count(log, "BeginScene"), 4);
  ASSERT_EQ(DepthClears(log).size(), 1u);
  // The reflection (the first scene) drew the zone's box inside the mirror.
  const auto end = std::find(log.begin(), log.end(), "EndScene");
  EXPECT_GT(DrawnVertices(std::vector<std::string>(log.begin(), end)), 0);

}

TEST_F(Mirrors, AMirrorOffTheCameraRectangleMakesNoSceneAndNoDepthClear) {
  GameOptionFlags = kOptionLightingHigh | kOptionSceneDrawing;
  AddMirror(Vec3{200, 0, 400}, -1.5707964f);  // on the right of the screen
  ScreenRect leftHalf;
  ScreenRectSet(&leftHalf, 0, 0, 199, 479);
  TakeLog();
  DrawScene(leftHalf, 1, 1, 1);
  const std::vector<std::string> log = TakeLog();
  ASSERT_EQ(MirrorList.size(), 1u);  // seen by the walk over the whole viewport
  EXPECT_EQ(Count(log, "BeginScene"), 3);  // mirror surfaces, main scene, second scene
  EXPECT_TRUE(DepthClears(log).empty());
}

TEST_F(Mirrors, AMirrorBeforeTheNearPlaneReflectsIntoTheWholeCameraRectangle) {
  GameOptionFlags = kOptionLightingHigh | kOptionSceneDrawing;
  AddMirror(Vec3{0, 0, 0}, -1.5707964f);  // across the eye, facing it
  TakeLog();
  DrawScene(CurrentCamera->clipRect, 1, 1, 1);
  const std::vector<std::string> clears = DepthClears(TakeLog());
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0], "Clear2 1 0x2 0x0 [0,0,640,480]");
}

TEST_F(Mirrors, WithoutTheMirrorOptionNothingOfAMirrorIsCollectedOrDrawn) {
  GameOptionFlags = kOptionLightingHigh;
  AddMirror(Vec3{0, 0, 400}, -1.5707964f);
  TakeLog();
  DrawScene(CurrentCamera->clipRect, 1, 1, 1);
  const std::vector<std::string> log = TakeLog();
  EXPECT_TRUE(MirrorList.empty());
  EXPECT_EQ(MirrorSeen, 0);
  EXPECT_EQ(DrawnVertices(log), 0);  // the mirror node lacks the drawn flag
  EXPECT_TRUE(DepthClears(log).empty());
}

TEST_F(Mirrors, OnlyCharactersMarkedForMirrorsAppearInAReflection) {
  constexpr uint32_t kPersoInMirrors = 0x1000000;
  GameOptionFlags = kOptionLightingHigh | kOptionSceneDrawing;
  Perso* const savedHero = HeroPerso;
  HeroPerso = nullptr;
  AddMirror(Vec3{0, 0, 400}, -1.5707964f);
  // Between the camera and the mirror, his image inside it.
  Perso& perso = AddBoxPerso(1, "AB", Vec3{15, 15, 15});
  FrameSetPosition(&perso.model.frame, WorldFrame(), Vec3{20, 0, 200});
  auto reflected = [&] {
    TakeLog();
    DrawScene(CurrentCamera->clipRect, 1, 1, 1);
    const std::vector<std::string> log = TakeLog();
    const auto end = std::find(log.begin(), log.end(), "EndScene");
    return DrawnVertices(std::vector<std::string>(log.begin(), end));
  };
  perso.flags &= ~kPersoInMirrors;
  const int without = reflected();
  perso.flags |= kPersoInMirrors;
  const int with = reflected();
  EXPECT_EQ(without, 0);
  EXPECT_GT(with, 0);
  RemoveBoxPerso(1);
  HeroPerso = savedHero;
}

TEST(MirrorRects, MirroringIsAboutTheCentreAndUndoesItself) {
  ScreenRect r;
  ScreenRectSet(&r, 10, 20, 100, 200);
  const ScreenRect m = MirrorScreenRect(r, 320.0f);
  EXPECT_EQ(m.left, 540);
  EXPECT_EQ(m.right, 630);
  EXPECT_EQ(m.top, 20);
  EXPECT_EQ(m.bottom, 200);
  const ScreenRect back = MirrorScreenRect(m, 320.0f);
  EXPECT_EQ(back.left, 10);
  EXPECT_EQ(back.right, 100);
}

}  // namespace
