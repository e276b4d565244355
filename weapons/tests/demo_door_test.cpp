// The demo level's door, crate and fan as built into the demo game
// directory, on the fake backend: the hero in front of the door uses it, it
// swings open with its sounds and opens its doorway's portal, and closes by
// itself 2 s after he has gone; the crate carries its hit points; the fan
// advances 24 frames a second while its room is drawn.
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "math/frame.h"
#include "media/game/sound_manager.h"
#include "platform/fake/fake_platform.h"
#include "platform/fake/fake_sound.h"
#include "resources/archive_manager.h"
#include "resources/level/level_data.h"
#include "resources/level/level_tables.h"
#include "resources/level/obj_anims.h"
#include "script/level_script_data.h"
#include "shell/frame_state.h"
#include "view/visible_zones.h"
#include "weapons/destructible_objects.h"
#include "weapons/hero_use_action.h"
#include "weapons/obj_anim_player.h"
#include "weapons/object_actions.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

namespace {

std::string DemoGameDir() {
  const char* dir = std::getenv("KVX_GAME_DIR");
  return dir ? dir : "";
}

// How often the fake mixer was asked to play that sound.
int CountPlays(const std::string& sound) {
  int n = 0;
  for (const std::string& call : platform::fake::SoundCallsStartingWith("Play "))
    n += call.find("datas/sound/" + sound + ".wav") != std::string::npos;
  return n;
}

class DemoDoorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Use();
    platform::fake::Reset();
    char buf[4096];
    previous_ = getcwd(buf, sizeof buf) ? buf : ".";
    ASSERT_EQ(chdir(DemoGameDir().c_str()), 0) << "the demo game directory is not built: " << DemoGameDir();
    TheArchiveManager().AddArchive("Gens", "Datas/Gens.gtz", "");
    TheArchiveManager().AddArchive("Sound", "Datas/sound.gtz", "Datas/sound.str");
    GameSoundManager.Init();
    for (int row = 0; row < kPersoCount; ++row) ResetPersoRecord(row);
    HeroRow = 0;
    HeroPerso = &PersoTable[0];
    LoadLevelData(25, 0, 50);
    InitObjActions();
    door_ = FindObjActionByName("R2_DOR_R3");
    ASSERT_GE(door_, 0);
    SetDoorSound(door_, 0);  // as the demo's main script does
    platform::fake::ClearSoundCalls();
  }
  void TearDown() override {
    GameSoundManager.Shutdown();
    ClearFlaggedObjectNames();
    ObjActionCount = 0;
    DoorSoundTable.clear();
    VisibleZoneCodes.clear();
    ReleaseObjAnims();
    ReleaseZoneScene();
    UnloadLevelData();
    for (int row = 0; row < kPersoCount; ++row) ResetPersoRecord(row);
    HeroPerso = nullptr;
    LapTime = 0.0;
    TheArchiveManager().CloseArchive("Sound");
    TheArchiveManager().CloseArchive("Gens");
    EXPECT_EQ(chdir(previous_.c_str()), 0);
    platform::fake::Reset();
  }
  // The hero standing at `at`, facing +x (his model looks along its -z).
  static void PlaceHero(const Vec3& at) {
    Perso& hero = PersoTable[0];
    hero.life = 100;
    hero.position = at;
    FrameSetPosition(&hero.model.frame, WorldFrame(), at);
    FrameSetOrientation(&hero.model.frame, WorldFrame(),
                        QuatFromAxisAngle(Vec3{0, 1, 0}, -std::numbers::pi_v<float> / 2.0f));
  }
  static void Run(float seconds) {
    LapTime = 1.0 / 30.0;
    for (int i = 0; i < std::lround(seconds * 30.0f); ++i) GereAllObjAction();
  }
  static bool DoorwayOpen() { return PortalObjectMap["R2_ENC_R3"].linked != 0; }

  std::string previous_;
  int door_ = -1;
};

TEST_F(DemoDoorTest, TheHeroOpensTheDoorItClosesBehindHimWithItsSoundsAndPortal) {
  EXPECT_FALSE(DoorwayOpen());
  PlaceHero(Vec3{-1180.0f, -80.0f, -2280.0f});
  HeroUseObjAction();
  EXPECT_EQ(HeroUseFlag, 1);
  ASSERT_EQ(ObjActionTable[door_].state, kDoorOpening);
  EXPECT_EQ(ObjActionTable[door_].opener, 0);
  EXPECT_TRUE(DoorwayOpen());
  EXPECT_EQ(CountPlays("doors/OPENABLE_OUVDEBU_01_PORTE_01"), 1);
  Run(1.8f);
  EXPECT_EQ(ObjActionTable[door_].state, kDoorOpen);
  EXPECT_EQ(CountPlays("doors/OPENABLE_OUVFIN_01_PORTE_01"), 1);

  // He walks through and on into the last room.
  PlaceHero(Vec3{-1000.0f, -80.0f, -2300.0f});
  Run(3.0f);
  EXPECT_EQ(ObjActionTable[door_].state, kDoorOpen);
  PlaceHero(Vec3{-750.0f, -80.0f, -2300.0f});
  Run(1.9f);
  EXPECT_EQ(ObjActionTable[door_].state, kDoorOpen);
  Run(0.2f);
  EXPECT_EQ(ObjActionTable[door_].state, kDoorClosing);
  EXPECT_EQ(CountPlays("doors/OPENABLE_FERMDEBU_01_PORTE_01"), 0);  // it starts silently
  Run(1.8f);
  EXPECT_EQ(ObjActionTable[door_].state, kDoorClosed);
  EXPECT_FALSE(DoorwayOpen());
  EXPECT_EQ(CountPlays("doors/OPENABLE_FERMFIN_01_PORTE_01"), 1);
}

TEST_F(DemoDoorTest, TheCrateIsDestructibleWith50PointsAndTheFanTurnsAt24FramesASecond) {
  const int crate = FindDestructibleObject("R1_PMI_050");
  ASSERT_GE(crate, 0);
  EXPECT_EQ(DestructibleObjectTable[crate].hitPoints, 50);
  InitAllObjAnims(25);
  const int fan = FindObjAnim("R3_FAN_01");
  ASSERT_GE(fan, 0);
  ASSERT_FALSE(ObjAnimTable[fan].skeleton.nodes.empty());
  Frame* bone = &ObjAnimTable[fan].skeleton.nodes[0]->frame;
  Quaternion start;
  FrameGetOrientation(&start, bone, WorldFrame());
  // The level object the fan drives, where the level places it.
  const int bound = ObjAnimTable[fan].boundObject;
  ASSERT_GE(bound, 0);
  ASSERT_LT(size_t(bound), LevelRenderObject.nodes.size());
  Vec3 placed;
  GetWorldPosition(&placed, &LevelRenderObject.nodes[size_t(bound)]->frame);
  VisibleZoneCodes = "XX-R3-";
  LapTime = 1.0 / 24.0;
  for (int i = 0; i < 12; ++i) GereAllObjAnims();
  EXPECT_NEAR(ObjAnimTable[fan].frame, 12.0f, 1e-3f);
  // It turns where it hangs, in its room: its bone, its body and the level
  // object it drives stay at the level's placement.
  Vec3 at, object, body;
  GetWorldPosition(&at, bone);
  GetWorldPosition(&object, &LevelRenderObject.nodes[size_t(bound)]->frame);
  ASSERT_FALSE(ObjAnimTable[fan].body.nodes.empty());
  GetWorldPosition(&body, &ObjAnimTable[fan].body.nodes.front()->frame);
  for (const Vec3& p : {at, object, body}) {
    EXPECT_NEAR(p.x, placed.x, 1e-2f);
    EXPECT_NEAR(p.y, placed.y, 1e-2f);
    EXPECT_NEAR(p.z, placed.z, 1e-2f);
  }
  EXPECT_LT(placed.x, -100.0f);  // not the world origin
  Quaternion turned;  // its bone turned with it
  FrameGetOrientation(&turned, bone, WorldFrame());
  EXPECT_LT(std::fabs(start.x * turned.x + start.y * turned.y + start.z * turned.z + start.w * turned.w), 0.99999f);
  VisibleZoneCodes = "XX-R1-";
  for (int i = 0; i < 12; ++i) GereAllObjAnims();
  EXPECT_NEAR(ObjAnimTable[fan].frame, 12.0f, 1e-3f);
}

}  // namespace
