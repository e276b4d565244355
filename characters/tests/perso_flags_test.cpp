// Hit flags and groups: the name files, the hierarchy files shared by name,
// the damaged entries they skip, and the group lives a hit on a flag costs.
#include "characters/perso_flag_state.h"
#include "characters/perso_flags.h"
#include "resources/gen_file.h"
#include "shell/debug_stream.h"
#include "tools/testing/test_dir.h"
#include "weapons/def_lists.h"

#include "tools/testing/test_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {


// Flags HEAD 0, ARM 1, BODY 2, SHIELD 3; groups TOP 0, LIMBS 1, CORE 2,
// TIP 3 (TIP below LIMBS below TOP).
constexpr char kFlagNames[] =
    "FPERSO_0 :\r\nName : head\r\nNumFlag : 0\r\nFPERSO_1 :\r\nName : ARM\r\nNumFlag : 1\r\n"
    "FPERSO_2 :\r\nName : BODY\r\nNumFlag : 2\r\nFPERSO_3 :\r\nName : SHIELD\r\nNumFlag : 3\r\n";
// The number, not the place in the file, is the index that lookups return and hierarchies use.
constexpr char kGroupNames[] =
    "GPERSO_0 :\r\nName : TOP\r\nNumGroup : 0\r\nGPERSO_1 :\r\nName : LIMBS\r\nNumGroup : 1\r\n"
    "GPERSO_2 :\r\nName : CORE\r\nNumGroup : 2\r\nGPERSO_3 :\r\nName : TIP\r\nNumGroup : 3\r\n";
// The number in FLAG_n is no index either: FLAG_4 names SHIELD and is stored at 3. An entry whose
// own name is undefined is skipped, while an undefined group or material only leaves -1 in an
// entry that is kept.
constexpr char kFlagHierarchy[] =
    "FLAG_0 :\r\nName : HEAD\r\nDestroyable : 1\r\nShield : 0.25\r\nGroup : TOP\r\nMaterial : FLESH\r\n"
    "FLAG_1 :\r\nName : ARM\r\nDestroyable : 1\r\nRegenerable : 0\r\nGroup : LIMBS\r\nMaterial : STONE\r\n"
    "FLAG_2 :\r\nName : BODY\r\nGroup : CORE\r\n"
    "FLAG_3 :\r\nName : NOBODY\r\nGroup : CORE\r\n"
    "FLAG_4 :\r\nName : SHIELD\r\nGroup : NOWHERE\r\n";
// A life is a share of the character's life unless PercentagePerso is 0: TOP's 0.5 means 50 of
// 100, CORE's 30 means 30 points. GROUP_4 repeats the animation and walk keys of GROUP_1, so only
// its parent can make a difference, and that parent is LIMBS' own child. GHOST has no number in
// the name file.
constexpr char kGroupHierarchy[] =
    "GROUP_0 :\r\nName : TOP\r\nLifeGroup : 0.5\r\nMortal : 1\r\nAnim : a_lay\r\nNameFrame : Tete\r\n"
    "GROUP_1 :\r\nName : LIMBS\r\nParent : TOP\r\nAnim : A_IMPACT_JD2\r\nCanWalk : 0\r\n"
    "GROUP_2 :\r\nName : CORE\r\nParent : TOP\r\nPercentagePerso : 0\r\nLifeGroup : 30\r\nAnim : A_DANCE\r\n"
    "GROUP_3 :\r\nName : TIP\r\nParent : LIMBS\r\n"
    "GROUP_4 :\r\nName : LIMBS\r\nParent : TIP\r\nAnim : A_IMPACT_JD2\r\nCanWalk : 0\r\n"
    "GROUP_5 :\r\nName : TIP\r\nParent : TIP\r\n"
    "GROUP_6 :\r\nName : GHOST\r\n";

// Loading runs in two stages. SetUp loads the names into defs through the global pointer, and each
// test then loads the hierarchies, whose names are resolved against defs and the material list.
// The materials and name files must therefore be in place before LoadPersoFlagDefs. The globals
// point into the fixture, so TearDown clears them before it is destroyed.
class PersoFlagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DebugLines.clear();
    LogHook = CaptureLine;
    materials.AddFront("FLESH", 4);
    MaterialDefList = &materials;
    PersoFlagDefs = &defs;
    dir.Write("DATAS/GENs/Flag/FlagOnPersoDefs.GEN", kFlagNames);
    dir.Write("DATAS/GENs/Flag/GroupOnPersoDefs.GEN", kGroupNames);
    dir.Write("DATAS/GENs/FLAGS.GEN", kFlagHierarchy);
    dir.Write("DATAS/GENs/GROUPS.GEN", kGroupHierarchy);
    LoadPersoFlagDefs();
  }
  void TearDown() override {
    PersoFlagDefs = nullptr;
    MaterialDefList = nullptr;
    LogHook = nullptr;
  }
  TempGameDir dir;
  DefList materials;
  // The word class is needed because the global pointer of the same name hides the type.
  class PersoFlagDefs defs;
};

TEST_F(PersoFlagsTest, NamesGetTheirNumbersAndNegativeOrDuplicateEntriesAreNoted) {
  EXPECT_EQ(defs.flagCount, 4);
  EXPECT_EQ(FindFlagIndexByName(&defs, "HEAD"), 0);
  EXPECT_EQ(FindFlagIndexByName(&defs, "SHIELD"), 3);
  // The file says "head", but names are stored in capitals and the lookup does not convert its
  // argument.
  EXPECT_EQ(FindFlagIndexByName(&defs, "head"), -1);  // exact
  EXPECT_EQ(FindGroupIndexByName(&defs, "TIP"), 3);

  class PersoFlagDefs other;
  GenFile gen;
  const std::string text =
      "FPERSO_0 :\r\nName : A\r\nNumFlag : 5\r\nFPERSO_1 :\r\nName : B\r\nFPERSO_2 :\r\nName : A\r\nNumFlag : 2\r\n"
      "FPERSO_3 :\r\nName : C\r\nNumFlag : 2\r\nFPERSO_4 :\r\nName : HUGE\r\nNumFlag : 2000000000\r\n";
  gen.LoadText(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  ReadPersoFlagNames(other, gen, false);
  // The size is the highest accepted number plus one, here 5 + 1, with empty names in the gaps. B
  // has no number and counts as -1; it and HUGE are refused, so neither affects the size. Slot 2,
  // asked for by the second A and by C, ends up with C, and A stays at 5.
  EXPECT_EQ(other.flagCount, 6);
  EXPECT_EQ(other.flagNames, (std::vector<std::string>{"", "", "C", "", "", "A"}));
  EXPECT_NE(DebugLines.find("Error Name already exit :A"), std::string::npos);
  EXPECT_NE(DebugLines.find("NumFlag 2 is already used"), std::string::npos);
  EXPECT_NE(DebugLines.find("NumFlag -1 is out of range :B"), std::string::npos);
  EXPECT_NE(DebugLines.find("NumFlag 2000000000 is out of range :HUGE"), std::string::npos);
}

TEST_F(PersoFlagsTest, HierarchiesReadTheirKeysAndSkipUndefinedNames) {
  FlagHierarchy* flags = LoadFlagHierarchy(&defs, "FLAGS.GEN");
  GroupHierarchy* groups = LoadGroupHierarchy(&defs, "GROUPS.GEN");
  ASSERT_NE(flags, nullptr);
  ASSERT_NE(groups, nullptr);
  // The count follows the four defined names, not the five entries of the file.
  ASSERT_EQ(flags->count, 4);
  const FlagDef& head = flags->flags[0];
  EXPECT_EQ(head.group, 0);
  EXPECT_EQ(head.material, 4);
  EXPECT_EQ(head.destroyable, 1);
  // HEAD has no Regenerable key, so this is the default; ARM turns it off.
  EXPECT_EQ(head.regenerable, 1);
  EXPECT_FLOAT_EQ(head.shield, 0.25f);
  EXPECT_EQ(flags->flags[1].material, -1);  // unknown material
  EXPECT_EQ(flags->flags[1].regenerable, 0);
  EXPECT_EQ(flags->flags[3].group, -1);  // an unknown group name
  EXPECT_NE(DebugLines.find("FLAGS.GEN<>:: invalid Name (not defined):NOBODY"), std::string::npos);
  EXPECT_NE(DebugLines.find("invalid Group Name (not defined):NOWHERE"), std::string::npos);
  EXPECT_NE(DebugLines.find("invalid Material Name (not defined) for flag 1: STONE"), std::string::npos);

  ASSERT_EQ(groups->count, 4);
  const GroupDef& top = groups->groups[0];
  EXPECT_EQ(top.anim, 133);  // "a_lay"
  EXPECT_EQ(top.nameFrame, "TETE");
  EXPECT_EQ(top.mortal, 1);
  // Two children naming TOP: the later stands first.
  EXPECT_EQ(top.children, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(groups->groups[1].anim, 30);
  EXPECT_EQ(groups->groups[1].canWalk, 0);
  EXPECT_EQ(groups->groups[2].anim, 7);  // unknown: A_IMPACT
  // An entry without LifeGroup gets 0.5, unlike the 0.33 of a hierarchy whose file is missing.
  EXPECT_EQ(groups->groups[3].lifeGroup, 0.5f);
  EXPECT_EQ(groups->groups[3].nameFrame, "NULL - -9999");
  // LIMBS under its own child, or TIP under itself, would be a loop.
  EXPECT_EQ(groups->groups[1].children, std::vector<int32_t>{3});
  EXPECT_EQ(groups->groups[3].children, std::vector<int32_t>{});
  EXPECT_EQ(top.hasParent, 0);
  // LIMBS keeps TOP as its parent, since a refused parent leaves the earlier link alone.
  EXPECT_EQ(groups->groups[1].hasParent, 1);
  EXPECT_NE(DebugLines.find("Parent makes a loop:TIP"), std::string::npos);
  // GROUP_4 names a second parent for LIMBS, but it is refused as a loop and not reported as a
  // second parent.
  EXPECT_EQ(DebugLines.find("already have a parent"), std::string::npos);
  EXPECT_NE(DebugLines.find("invalid Anim Name:A_DANCE"), std::string::npos);

  // One hierarchy per file name; a missing file gives null once, then its
  // default-filled hierarchy.
  EXPECT_EQ(LoadFlagHierarchy(&defs, "FLAGS.GEN"), flags);
  // Loading the same name again returns the same object and adds no entry.
  EXPECT_EQ(defs.flagHierarchyCount, 1);
  EXPECT_EQ(LoadGroupHierarchy(&defs, "MISSING.GEN"), nullptr);
  GroupHierarchy* missing = LoadGroupHierarchy(&defs, "MISSING.GEN");
  ASSERT_NE(missing, nullptr);
  EXPECT_FLOAT_EQ(missing->groups[0].lifeGroup, 0.33f);
  // GROUPS.GEN is one and MISSING.GEN the other: the failed load left an entry behind, which the
  // second call found by its name.
  EXPECT_EQ(defs.groupHierarchyCount, 2);
}

TEST_F(PersoFlagsTest, AHitCostsTheGroupItsShareAndDestroysBelow) {
  FlagHierarchy* flags = LoadFlagHierarchy(&defs, "FLAGS.GEN");
  GroupHierarchy* groups = LoadGroupHierarchy(&defs, "GROUPS.GEN");
  // On TOP, which is mortal, the hit would return the killing damage instead of the capped share.
  // The change stays within this test, as the hierarchy belongs to the fixture's own defs.
  flags->flags[0].group = 1;  // HEAD on LIMBS, not mortal
  PersoFlagState state(flags, groups, 100.0f);
  float life, max;
  GetGroupLife(&state, 1, &life, &max);
  EXPECT_FLOAT_EQ(max, 50.0f);
  EXPECT_FLOAT_EQ(life, 50.0f);

  // 80 points through shield 0.25: the group pays 60 of its 50, the
  // character loses the capped share.
  float damage = 80.0f;
  // The damage goes in as the raw hit and comes back as what the character has to lose. The result
  // is 1 only when the hit destroys the group.
  EXPECT_EQ(DamageFlag(&state, 0, damage), 1);
  EXPECT_FLOAT_EQ(damage, 50.0f);
  EXPECT_EQ(state.groups[1].bits, kGroupDestroyed | kGroupDestroyedPending);
  EXPECT_EQ(state.groups[3].bits, kGroupDestroyed | kGroupDestroyedPending);  // below LIMBS
  EXPECT_EQ(state.groups[0].bits, 0);
  EXPECT_EQ(state.lastDestroyedGroup, 1);
  // The upper group comes first: TIP is below TOP through LIMBS, and not the other way round.
  EXPECT_EQ(IsGroupDescendant(&state, 0, 3), 1);
  EXPECT_EQ(IsGroupDescendant(&state, 3, 0), 0);

  std::vector<int32_t> list;
  // Both collectors take the flags of groups with the pending bit and differ only in the
  // regenerable key. HEAD and ARM are both on LIMBS here, so each list gets one. Once the pending
  // bit is cleared from LIMBS down, there is nothing left to collect.
  EXPECT_EQ(CollectFlagsNotRegenerable(&state, list), 1);
  EXPECT_EQ(list, (std::vector<int32_t>{1}));
  EXPECT_EQ(CollectFlagsRegenerable(&state, list), 1);
  EXPECT_EQ(list, (std::vector<int32_t>{0}));
  ClearGroupFlagRecursive(&state, 1, kGroupDestroyedPending);
  EXPECT_EQ(CollectFlagsRegenerable(&state, list), 0);

  RegenerateGroups(&state, 20.0f);
  EXPECT_FLOAT_EQ(state.groups[1].life, 20.0f);
  EXPECT_FLOAT_EQ(state.groups[2].life, 30.0f);  // absolute lives do not regrow
  InitGroupLives(&state, 200.0f);
  // Half of the new 200. The lives are filled up even for a destroyed group.
  EXPECT_FLOAT_EQ(state.groups[1].life, 100.0f);
  EXPECT_NE(state.groups[1].bits & kGroupDestroyed, 0);  // the bits stay
}

TEST_F(PersoFlagsTest, WorkedHitsAndTheFlagsThatCostNothing) {
  FlagHierarchy* flags = LoadFlagHierarchy(&defs, "FLAGS.GEN");
  GroupHierarchy* groups = LoadGroupHierarchy(&defs, "GROUPS.GEN");
  struct Case {
    const char* name;
    int32_t flag;
    float damage;
    int result;
    float after;
  };
  {
    // The mortal TOP group: max 50, the shielded head's 60 destroys it.
    PersoFlagState state(flags, groups, 100.0f);
    float damage = 80.0f;
    EXPECT_EQ(DamageFlag(&state, 0, damage), 1);
    // A destroyed mortal group returns 10000 in place of the capped 50, far more than the
    // character's 100.
    EXPECT_FLOAT_EQ(damage, 10000.0f);
    EXPECT_FLOAT_EQ(state.groups[0].life, 0.0f);
  }
  {
    // Not destroyable: the group runs out, the character loses the capped 50.
    flags->flags[0].destroyable = 0;
    PersoFlagState state(flags, groups, 100.0f);
    float damage = 80.0f;
    EXPECT_EQ(DamageFlag(&state, 0, damage), 0);
    EXPECT_FLOAT_EQ(damage, 50.0f);
    // Each block builds a new state, but all of them read the same hierarchy, so this change has
    // to be undone. The shield set on flag 2 below can stay, because no later case hits that flag.
    flags->flags[0].destroyable = 1;
  }
  {
    // An absolute group already destroyed takes the whole hit, shield or not.
    flags->flags[2].shield = 0.5f;
    PersoFlagState state(flags, groups, 100.0f);
    state.groups[2].bits = kGroupDestroyed;
    float damage = 20.0f;
    EXPECT_EQ(DamageFlag(&state, 2, damage), 0);
    // The full 20 comes off the 30 points. With the bit cleared, the shield of 0.5 halves the next
    // hit to 10.
    EXPECT_FLOAT_EQ(state.groups[2].life, 10.0f);
    EXPECT_FLOAT_EQ(damage, 20.0f);
    state.groups[2].bits = 0;
    damage = 20.0f;
    DamageFlag(&state, 2, damage);
    EXPECT_FLOAT_EQ(damage, 10.0f);
  }
  // In each case the damage must come back unchanged. The hierarchy has four flags, so 4 is the
  // first index past its end, and SHIELD at 3 has group -1.
  const Case nothing[] = {
      {"a group taking no damage", 1, 40.0f, 0, 40.0f},
      {"a flag without a group", 3, 40.0f, 0, 40.0f},
      {"a negative flag", -1, 40.0f, 0, 40.0f},
      {"a flag past the hierarchy", 4, 40.0f, 0, 40.0f},
  };
  PersoFlagState state(flags, groups, 100.0f);
  state.groups[1].bits = kGroupNoDamage;
  for (const Case& c : nothing) {
    float damage = c.damage;
    EXPECT_EQ(DamageFlag(&state, c.flag, damage), c.result) << c.name;
    EXPECT_FLOAT_EQ(damage, c.after) << c.name;
  }
  // Still the full half of 100, so the hit on the protected group took nothing from it.
  EXPECT_FLOAT_EQ(state.groups[1].life, 50.0f);
  // Without hierarchies every flag costs nothing.
  PersoFlagState empty(nullptr, nullptr, 100.0f);
  float damage = 5.0f;
  EXPECT_EQ(DamageFlag(&empty, 0, damage), 0);
  EXPECT_FLOAT_EQ(damage, 5.0f);
}

}  // namespace
