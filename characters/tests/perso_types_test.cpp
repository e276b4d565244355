// Character types: PersoDefs.GEN with its defaults, duplicates and gaps,
// the hit tables by parental level, the shared hierarchies, the ammunition
// counts, the draw style by tag, and binding characters to their type.
#include "characters/perso.h"
#include "characters/perso_flag_state.h"
#include "characters/perso_flags.h"
#include "characters/perso_record.h"
#include "characters/perso_types.h"
#include "fx/fx_managers.h"
#include "fx/hit_tables.h"
#include "math/collision/footsteps.h"
#include "platform/random.h"
#include "shell/config_file.h"
#include "shell/debug_stream.h"
#include "tools/testing/test_dir.h"

#include "tools/testing/test_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {


// The irregularities are deliberate: PERSO_0 and PERSO_2 share a name apart from case, PERSO_1 and
// PERSO_2 share number 2, PERSO_3 is absent, and PERSO_1 names a foot table that is never written.
// Keys left out, such as ImpactBody in the last two types loaded, exercise the defaults.
constexpr char kPersoDefs[] =
    "PERSO_0 :\r\nName : Guard\r\nNumperso : 1\r\nDrawing : human\r\nImpactBody : Red.Gen\r\n"
    "FlagHierarchy : FLAGS.GEN\r\nNbBulletByReload : 12\r\nNbBulletBeforeEventMin : 2\r\n"
    "NbBulletBeforeEventMax : 2\r\nActionRayShield : 0.5\r\nFireShield : 0.25\r\n"
    "PERSO_1 :\r\nName : Ghost\r\nNumperso : 2\r\nDrawing : SHIMMER\r\nImpactFoot : Nowhere.Gen\r\n"
    "FlagHierarchy : FLAGS.GEN\r\nNbBulletBeforeEventMax : 1\r\n"
    "PERSO_2 :\r\nName : GUARD\r\nNumperso : 2\r\nDrawing : CORVAN\r\n"
    "PERSO_4 :\r\nName : Never\r\n";

// Each test gets its own managers, flag definitions and type table, reached by the code under test
// through global pointers, plus a temporary game directory holding small data files. SetUp stops
// short of LoadPersoDefs, so a test can first change the parental level or rewrite PersoDefs.GEN.
class PersoTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DebugLines.clear();
    // Loading errors are only visible as log lines, so they are captured in DebugLines for the
    // tests to search.
    LogHook = CaptureLine;
    ResetAllPersoRows();
    GenManagerList = &managers;
    InitAllGenManagers();
    PersoFlagDefs = &defs;
    PersoType = &types;
    dir.Write("DATAS/GENs/Flag/FlagOnPersoDefs.GEN", "FPERSO_0 :\r\nName : SKIN\r\nNumFlag : 0\r\n");
    dir.Write("DATAS/GENs/Flag/GroupOnPersoDefs.GEN", "GPERSO_0 :\r\nName : ALL\r\nNumGroup : 0\r\n");
    dir.Write("DATAS/GENs/FLAGS.GEN", "FLAG_0 :\r\nName : SKIN\r\nGroup : ALL\r\nDestroyable : 1\r\n");
    dir.Write("DATAS/GENs/Flag/FlagHierarchyDefault.Gen", "FLAG_0 :\r\nName : SKIN\r\n");
    dir.Write("DATAS/GENs/Flag/GroupHierarchyDefault.Gen", "GROUP_0 :\r\nName : ALL\r\nLifeGroup : 0.5\r\n");
    // The four body tables have the same content, because the tests look at which file was chosen
    // and not at what it holds.
    for (const char* body : {"Red.Gen", "ImpactBodyDefault.Gen", "ImpactBodyNoBlood.Gen", "ImpactBodyBlueBlood.Gen"})
      dir.Write(std::string("DATAS/GENs/SFX/") + body, "MAXFX : 3\r\nIMPACTB_2 :\r\nTypeMaterial : FLESH\r\n");
    dir.Write("DATAS/GENs/SFX/ImpactFootDefault.Gen", "FOOTW_0 :\r\nTypeMaterial : DEFAULT\r\n");
    dir.Write("DATAS/GENs/PersoDefs.GEN", kPersoDefs);
    // This comes after the pointer to defs is set and the flag and group files are written, since
    // it fills the definitions from them.
    LoadPersoFlagDefs();
  }
  void TearDown() override {
    // Rows go first: a bound character points into tables that the managers own, so its binding is
    // dropped before they are released.
    ResetAllPersoRows();
    // The parental level is a global that one test changes. The other tests count on 3, the level
    // at which a type's own body table is used.
    ParentalLevel = 3;
    managers.Release();
    GenManagerList = nullptr;
    PersoFlagDefs = nullptr;
    PersoType = nullptr;
    LogHook = nullptr;
  }
  BulletHitBodyGenManager* Body() {
    return static_cast<BulletHitBodyGenManager*>(managers.FindManager("BulletHitBodyGenManager"));
  }
  FootHitWallGenManager* Foot() {
    return static_cast<FootHitWallGenManager*>(managers.FindManager("FootHitWallGenManager"));
  }
  TempGameDir dir;
  GenManagerListRecord managers;
  // The word class is needed here because a global pointer of the same name hides the type; the
  // same goes for PersoType.
  class PersoFlagDefs defs;
  class PersoType types;
};

TEST_F(PersoTypesTest, TypesWithTheirTablesDuplicatesAndTheFirstGap) {
  types.LoadPersoDefs();
  ASSERT_EQ(types.entries.size(), 3u);  // PERSO_3 is missing: PERSO_4 is never read
  EXPECT_EQ(types.FindByName("NEVER"), nullptr);
  // The later of two names and of two numbers is found first.
  PersoTypeEntry* guard = types.FindByName("GUARD");
  ASSERT_NE(guard, nullptr);
  // Duplicates are reported but kept, and the later entry wins a search. PERSO_2 therefore answers
  // to both GUARD and number 2, PERSO_0 is reached only by number 1, and the ghost only by its
  // name.
  EXPECT_EQ(guard->drawing, "CORVAN");
  EXPECT_EQ(types.FindByNumber(2), guard);
  // The file says "human"; the tag is upper-cased on loading, which matters because
  // DrawStyleForTag compares case.
  EXPECT_EQ(types.FindByNumber(1)->drawing, "HUMAN");
  EXPECT_NE(DebugLines.find("PersoDefs.GEN<>::Error Perso already exit :GUARD"), std::string::npos);
  EXPECT_NE(DebugLines.find("PersoDefs.GEN<>::Error PersoNumber 2 is already used"), std::string::npos);

  const PersoTypeEntry& first = *types.FindByNumber(1);
  EXPECT_EQ(first.name, "GUARD");
  EXPECT_EQ(first.impactBody, FindLoadedImpactFile(Body(), "RED.GEN"));
  ASSERT_NE(first.impactBody, nullptr);
  ASSERT_NE(first.impactFoot, nullptr);
  EXPECT_EQ(first.impactFoot->name, "ImpactFootDefault.Gen");
  EXPECT_EQ(first.nbBulletByReload, 12);
  EXPECT_FLOAT_EQ(first.actionRayShield, 0.5f);
  EXPECT_FLOAT_EQ(first.fireShield, 0.25f);
  ASSERT_NE(first.flagHierarchy, nullptr);
  ASSERT_NE(first.groupHierarchy, nullptr);

  const PersoTypeEntry& ghost = *types.FindByName("GHOST");
  // A named table that fails to load leaves null, not the default, so users of impactFoot must
  // expect null.
  EXPECT_EQ(ghost.impactFoot, nullptr);  // a table that cannot be loaded
  EXPECT_NE(DebugLines.find("Error Loading ImpactFoot :NOWHERE.GEN"), std::string::npos);
  // One table and one hierarchy per file name, shared by every type.
  EXPECT_EQ(ghost.impactBody, guard->impactBody);
  // Red.Gen for PERSO_0 and one default table for the two types without the key; the failed foot
  // table belongs to another manager.
  EXPECT_EQ(Body()->fileCount, 2);
  EXPECT_EQ(ghost.flagHierarchy, first.flagHierarchy);
  // The default name and the same name given by a key (upper-cased) are
  // two hierarchies of one file.
  EXPECT_NE(guard->flagHierarchy, first.flagHierarchy);
  EXPECT_EQ(defs.flagHierarchyCount, 2);
  EXPECT_EQ(ghost.groupHierarchy, first.groupHierarchy);
}

TEST_F(PersoTypesTest, TheParentalLevelChoosesTheBodyTable) {
  const struct {
    int level;
    const char* table;
  } cases[] = {{1, "ImpactBodyNoBlood.Gen"}, {2, "ImpactBodyBlueBlood.Gen"}, {3, "RED.GEN"}};
  for (const auto& c : cases) {
    // The table is chosen while the definitions load, so each level needs a fresh type table and
    // must be set before LoadPersoDefs. PERSO_0 asks for Red.Gen each time, but levels 1 and 2
    // override it.
    class PersoType table;
    ParentalLevel = c.level;
    table.LoadPersoDefs();
    EXPECT_EQ(table.FindByNumber(1)->impactBody->name, c.table) << c.level;
  }
}

TEST_F(PersoTypesTest, DrawStylesByTagAndAmmunitionEvents) {
  // Matching is exact and case-sensitive, and whatever is not recognised, the empty tag included,
  // falls back to the particle dissolve.
  const struct {
    const char* tag;
    DrawStyleKind kind;
  } styles[] = {{"CORVAN", DrawStyleKind::kCorvan},       {"BLUR", DrawStyleKind::kBlur},
                {"HUMAN", DrawStyleKind::kHuman},         {"PREDATOR", DrawStyleKind::kPredator},
                {"INVISIBLE", DrawStyleKind::kInvisible}, {"HBOMB", DrawStyleKind::kHBomb},
                {"", DrawStyleKind::kParticleDissolve},   {"human", DrawStyleKind::kParticleDissolve},
                {"SHIMMER", DrawStyleKind::kParticleDissolve}};
  for (const auto& s : styles) EXPECT_EQ(DrawStyleForTag(s.tag), s.kind) << s.tag;

  PersoTypeEntry entry;
  entry.nbBulletByReload = 8;
  // Equal bounds leave the draw a single outcome, so the event count can be checked exactly.
  entry.nbBulletBeforeEventMin = 2;
  entry.nbBulletBeforeEventMax = 2;
  PersoAmmo* ammo = CreatePersoAmmo(entry);
  EXPECT_EQ(ammo->bulletsPerReload, 8);
  EXPECT_EQ(ammo->bulletsLeft, 8);
  EXPECT_EQ(ammo->eventCount, 2);
  delete ammo;
  // Both bounds are inclusive: with 0 and 1, forty seeded draws must produce each value at least
  // once and nothing else.
  entry.nbBulletBeforeEventMin = 0;
  entry.nbBulletBeforeEventMax = 1;
  bool seen[2] = {false, false};
  platform::SRand(5);
  for (int draw = 0; draw < 40; ++draw) {
    ammo = CreatePersoAmmo(entry);
    // This has to be an ASSERT, because the count is used as an index into the two-element array
    // on the next line.
    ASSERT_TRUE(ammo->eventCount == 0 || ammo->eventCount == 1);
    seen[ammo->eventCount] = true;
    delete ammo;
  }
  EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(PersoTypesTest, BindingCreatesTheCharactersObjectsAndAnUnknownTypeNone) {
  types.LoadPersoDefs();
  Perso& p = PersoTable[4];
  std::strcpy(p.definitionName, "Guard");
  // Life must be set before binding, because the group lives are computed from it at that moment:
  // 80 times the LifeGroup of 0.5 gives 40.
  p.life = 80;
  IniPerso(&types, &p);
  const PersoTypeEntry* guard = types.FindByName("GUARD");
  EXPECT_EQ(p.impactBody, guard->impactBody);
  ASSERT_NE(p.footImpact, nullptr);
  EXPECT_EQ(p.footImpact->impactFile, guard->impactFoot);
  EXPECT_EQ(p.footstepsEnabled, kFootStateCount);  // the character now steps
  ResetPersoRecord(4);                              // a record reset keeps it
  EXPECT_EQ(p.footstepsEnabled, kFootStateCount);
  ASSERT_NE(p.flagState, nullptr);
  EXPECT_EQ(p.flagState->groupHierarchy, guard->groupHierarchy);
  EXPECT_FLOAT_EQ(p.flagState->groups[0].life, 40.0f);  // half of the life
  EXPECT_NE(p.burnState, nullptr);
  ASSERT_NE(p.drawStyle, nullptr);
  EXPECT_EQ(p.drawStyle->kind, DrawStyleKind::kCorvan);
  ASSERT_NE(p.ammo, nullptr);

  // Binding again replaces the objects; an unknown type leaves none.
  IniPerso(&types, &p);
  // A failed lookup still drops the earlier binding, so the character does not keep the guard's
  // objects under an unknown type. The log line quotes the name as it was written, not
  // upper-cased.
  std::strcpy(p.definitionName, "Stranger");
  IniPerso(&types, &p);
  EXPECT_EQ(p.drawStyle, nullptr);
  EXPECT_EQ(p.flagState, nullptr);
  EXPECT_EQ(p.footImpact, nullptr);
  EXPECT_EQ(p.footstepsEnabled, 0);
  EXPECT_EQ(p.impactBody, nullptr);
  EXPECT_NE(DebugLines.find("PersoType<>:: IniPerso failed with :Stranger"), std::string::npos);
  ReleasePersoType(&p);  // nothing bound: nothing to do
}

TEST_F(PersoTypesTest, WithoutPersoDefsTheTableStaysEmpty) {
  // Replaces the file from SetUp with an empty one, so the search for PERSO_0 already fails and no
  // entry is made.
  dir.Write("DATAS/GENs/PersoDefs.GEN", "");
  types.LoadPersoDefs();
  EXPECT_TRUE(types.entries.empty());
}

}  // namespace
