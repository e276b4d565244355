// The characters' light maps are emptied together when a level goes.
#include "characters/perso.h"
#include "characters/perso_lights.h"

#include <gtest/gtest.h>

namespace {

TEST(PersoLights, FreePersoLightMapsEmptiesEveryRow) {
  for (int row : {0, 17, kPersoCount - 1}) PersoTable[row].lightMap[row] = 0.5f;
  PersoTable[3].life = 100;
  FreePersoLightMaps();
  for (const Perso& p : PersoTable) EXPECT_TRUE(p.lightMap.empty());
  EXPECT_EQ(PersoTable[3].life, 100);  // nothing else of the row changes
  PersoTable[3].life = 0;
  SwitchHeroLight(nullptr, 0);  // no light effects yet: nothing to remove
}

}  // namespace
