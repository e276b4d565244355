// The demo level's Main on the built demo data, run frame by frame as the
// game frame task runs it: it loads the zone volumes, waits, walks the hero
// through the rooms, notes zone R2 once and ends the level in the last room;
// Escape shortens its pause.
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "math/collision/character_collision.h"
#include "platform/fake/fake_platform.h"
#include "resources/archive_manager.h"
#include "resources/level/level_data.h"
#include "script/level_script_data.h"
#include "script/level_scripts.h"
#include "script/script_lists.h"
#include "script/script_slots.h"
#include "script/script_vm.h"
#include "shell/frame_state.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

class DemoScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* game = std::getenv("KVX_GAME_DIR");
    ASSERT_NE(game, nullptr);
    platform::fake::Use();
    char buf[4096];
    previous_ = getcwd(buf, sizeof buf) ? buf : ".";
    ASSERT_EQ(chdir(game), 0) << "the demo game directory is not built: " << game;
    TheArchiveManager().AddArchive("Gens", "Datas/Gens.gtz", "");
    ResetAllPersoRows();
    HeroState.Init();
    HeroRow = 0;
    HeroPerso = &PersoTable[0];
    PersoTable[0].life = 100;
    PersoTable[0].flags |= kPersoFlagPlayer;
    MenuRequestA = 0;
    LoadLevelData(25, 0, 50);
    InitLevelScripts(25);
  }
  void TearDown() override {
    ReleaseZoneScene();
    UnloadLevelData();
    TheArchiveManager().CloseAll();
    ResetAllPersoRows();
    MenuRequestA = 0;
    KeyWaitPending = 0;
    EXPECT_EQ(chdir(previous_.c_str()), 0);
  }
  // Frames of 1/100 s until the level's end is requested; their count.
  int FramesToTheEnd(int limit, int escapeAtFrame = -1) {
    for (int frame = 1; frame <= limit; ++frame) {
      if (frame == escapeAtFrame && KeyWaitPending) ReleaseKeyWaitScripts();
      LapTime = 0.01;
      GereAllScript();
      CheckZoneCollisionHero();
      if (MenuRequestA) return frame;
    }
    return -1;
  }
  std::string previous_;
};

TEST_F(DemoScripts, MainWalksTheHeroIntoTheLastRoomAndEndsTheLevel) {
  const int frames = FramesToTheEnd(3000);
  ASSERT_GT(frames, 2000);  // the pause held twenty seconds
  EXPECT_STREQ(PersoTable[0].zoneCode, "R3");  // the room list says "r3": any case
  const int32_t steps = ScriptVars[0], x = ScriptVars[1], seenR2 = ScriptVars[2];
  EXPECT_EQ(steps, 19);  // placed at -1542 + 25 * 18, past the last room's edge at -1100
  EXPECT_EQ(x, -1542 + 25 * steps);
  EXPECT_EQ(seenR2, 1);
  EXPECT_EQ(ScriptOnceFlags[0], 1);
  EXPECT_EQ(ScriptSlots[0].runState, kScriptRunning);
  // The instruction after the level's end stops the script.
  LapTime = 0.01;
  GereAllScript();
  EXPECT_EQ(ScriptSlots[0].runState, kScriptFree);
}

TEST_F(DemoScripts, EscapeEndsThePause) {
  const int frames = FramesToTheEnd(1000, 50);
  EXPECT_GT(frames, 50);
  EXPECT_LT(frames, 150);
  EXPECT_EQ(KeyWaitPending, 0);
}
