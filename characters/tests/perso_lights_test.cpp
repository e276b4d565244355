// The characters' light memories: emptied together when a level goes, and
// kept in light order without growing.
#include "characters/perso.h"
#include "characters/perso_lights.h"
#include "characters/perso_light_memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PersoLights, FreePersoLightMapsEmptiesEveryRow) {
  for (int row : {0, 17, kPersoCount - 1}) PersoTable[row].lightMap.Add(row, Vec4{0.5f, 0.5f, 0.5f, 1.0f});
  PersoTable[3].life = 100;
  FreePersoLightMaps();
  for (const Perso& p : PersoTable) EXPECT_TRUE(p.lightMap.empty());
  EXPECT_EQ(PersoTable[3].life, 100);  // nothing else of the row changes
  PersoTable[3].life = 0;
  SwitchHeroLight(nullptr, 0);  // no light effects yet: nothing to remove
}

}  // namespace

namespace {

Vec4 Grey(float v) { return Vec4{v, v, v, 1.0f}; }

std::vector<int32_t> Lights(const PersoLightMemory& m) {
  std::vector<int32_t> lights;
  for (const PersoLightEntry& e : m) lights.push_back(e.light);
  return lights;
}

// Kept in ascending light index; an entry added twice is the same entry.
TEST(PersoLightMemoryTest, EntriesStayInLightOrder) {
  PersoLightMemory m;
  for (int32_t light : {7, 2, 30, 4}) m.Add(light, Grey(0.1f));
  EXPECT_EQ(Lights(m), (std::vector<int32_t>{2, 4, 7, 30}));
  PersoLightEntry* four = m.Find(4);
  ASSERT_NE(four, nullptr);
  four->colour = Grey(0.5f);
  EXPECT_EQ(m.Add(4, Grey(0.9f)), four);
  EXPECT_FLOAT_EQ(four->colour.x, 0.5f);
  EXPECT_EQ(m.Find(5), nullptr);
  m.Erase(m.Find(7));
  EXPECT_EQ(Lights(m), (std::vector<int32_t>{2, 4, 30}));
  m.Erase(nullptr);  // nothing
  EXPECT_EQ(m.size(), 3);
  m.Clear();
  EXPECT_TRUE(m.empty());
}

// Full, a new light takes the place of the faintest entry not chosen this
// frame; when every entry was chosen it is not kept.
TEST(PersoLightMemoryTest, AFullMemoryGivesUpItsFaintestUnusedLight) {
  PersoLightMemory m;
  for (int32_t light = 0; light < PersoLightMemory::kCapacity; ++light) {
    PersoLightEntry* e = m.Add(light * 10, Grey(0.5f));
    e->used = 1;
  }
  m.Find(50)->used = 0;
  m.Find(50)->colour = Grey(0.3f);
  m.Find(90)->used = 0;
  m.Find(90)->colour = Grey(0.2f);
  PersoLightEntry* added = m.Add(55, Grey(0.01f));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->light, 55);
  EXPECT_EQ(m.Find(90), nullptr);
  EXPECT_NE(m.Find(50), nullptr);
  EXPECT_EQ(m.size(), PersoLightMemory::kCapacity);
  m.Find(50)->used = 1;
  m.Find(55)->used = 1;
  EXPECT_EQ(m.Add(1000, Grey(0.01f)), nullptr);
  EXPECT_EQ(m.Find(1000), nullptr);
}

}  // namespace
