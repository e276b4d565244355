// The hero's definition as built into the demo game directory: start-up's
// load of row 0 finds its model, animation groups and attack.
#include "characters/action_table.h"
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "platform/fake/fake_platform.h"
#include "resources/archive_manager.h"
#include "resources/level/perso_anims.h"
#include "resources/level/perso_attacks.h"
#include "resources/level/perso_library.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

TEST(DemoHero, CorvanLoadsWithAnimationsAndAStickAttack) {
  platform::fake::Use();
  const char* game = std::getenv("KVX_GAME_DIR");
  ASSERT_NE(game, nullptr);
  char buf[4096];
  const std::string previous = getcwd(buf, sizeof buf) ? buf : ".";
  ASSERT_EQ(chdir(game), 0) << "the demo game directory is not built: " << game;
  TheArchiveManager().AddArchive("Persos", "Datas/persos.gtz", "Datas/persos.str");
  TheArchiveManager().AddArchive("Gens", "Datas/Gens.gtz", "");
  PersoLibrary library;
  PersoLibraryInstance = &library;
  ResetAllPersoRows();
  HeroState.Init();

  LoadPerso(0, "Corvan", "Corvan");
  const Perso& hero = PersoTable[0];
  EXPECT_NE(hero.modelSlot, -1);
  EXPECT_EQ(hero.model.nodes.size(), 3u);
  EXPECT_NE(hero.bodyNodes[kBodyNodeTorso], nullptr);
  EXPECT_NE(hero.envMaterial, nullptr);
  EXPECT_EQ(hero.faceCount, 12);
  for (int action : {A_STAT, A_WALK, A_RUN, A_SHOOT}) EXPECT_NE(hero.animHandles[0][action], -1) << action;
  EXPECT_NE(hero.animHandles[1][A_STICK], -1);
  EXPECT_EQ(hero.postureAiFlags[0], 1);
  EXPECT_EQ(hero.attackCount, 1);
  EXPECT_EQ(hero.attacks[0].type, kAttackTypeStick);
  EXPECT_NE(hero.attacks[0].frame, nullptr);
  EXPECT_GT(hero.attacks[0].reach, 0.0f);
  EXPECT_NE(hero.flags & kPersoFlagHasStickAttack, 0);
  EXPECT_NE(HeroState.torsoRestShooting[0].w, 1.0f);  // the shoot pose turns the torso

  RemovePerso(0);
  ResetAllPersoRows();
  library.Clear();
  PersoLibraryInstance = nullptr;
  ReleaseAllAnimationSlots();
  ReleaseAllModelSlots();
  TheArchiveManager().CloseAll();
  EXPECT_EQ(chdir(previous.c_str()), 0);
}

}  // namespace
