// The game-state tables and global objects as they stand before start-up.
#include "characters/perso.h"
#include "characters/perso_services.h"
#include "math/vec.h"
#include "resources/level/level_tables.h"
#include "shell/game/game_window.h"
#include "shell/numeric_helpers.h"
#include "view/camera_tables.h"
#include "weapons/world_objects.h"

#include <gtest/gtest.h>

namespace {

TEST(GameStateTables, StartEmptyWithTheirInitialValues) {
  // This test binary never starts the game, so the tables are untouched.
  for (const Perso& p : PersoTable) EXPECT_FALSE(IsPersoPresent(&p));
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(HeroState.torsoRest[i].w, 1.0f);
    EXPECT_EQ(HeroState.torsoRestShooting[i].x, 0.0f);
  }
  EXPECT_EQ(LevelObjectList.size(), 1000u);
  EXPECT_EQ(ObjectBoxes.size(), 1000u);
  EXPECT_EQ(MainCameraIndex, 0);
  for (const Monitor& m : MonitorTable) EXPECT_EQ(m.active, 0);
  for (const Pickup& r : PickupTable) EXPECT_EQ(r.state, 0);
  EXPECT_EQ(ObjectBoxTree, nullptr);
  EXPECT_EQ(UnitX.x, 1.0f);
  EXPECT_EQ(NegUnitY.y, -1.0f);
  EXPECT_EQ(OpaqueBlack, 0xFF000000u);
}

TEST(GameStateTables, NumericHelpers) {
  uint32_t words[4] = {};
  EXPECT_EQ(FillDwords(words, 3, 7u), 7u);
  EXPECT_EQ(words[2], 7u);
  EXPECT_EQ(words[3], 0u);
  EXPECT_EQ(FloatToInt(2.5f), 2);  // to nearest even
  EXPECT_EQ(FloatToInt(-1.6f), -2);
  EXPECT_FLOAT_EQ(SqrtFloat(9.0f), 3.0f);
}

}  // namespace
