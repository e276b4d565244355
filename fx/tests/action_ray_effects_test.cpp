// Action rays as effect definitions: the reactions registered with the
// action-ray manager, the ray keys and their defaults, and the start of a
// ray with the spawn's power, pass code and owner.
#include "fx/action_ray_effects.h"

#include "characters/action_table.h"
#include "fx/action_rays.h"
#include "fx/fx_managers.h"
#include "resources/gen_writer.h"
#include "tools/testing/test_capture.h"
#include "tools/testing/test_dir.h"
#include "weapons/def_lists.h"

#include <gtest/gtest.h>

namespace {

// Puts a private ray manager and bullet list behind the globals and writes the definition file. A
// test builds its ARayGenManager in its own body, because the constructor reads that file and
// registers the reactions with whatever ARayManagerInstance points to at that moment.
class ActionRayEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCapturingTest();
    saved_ = ARayManagerInstance;
    ARayManagerInstance = &rays_;
    savedBullets_ = BulletDefList;
    BulletDefList = &bullets_;
    // A reaction whose BulletType is PLASMA must come out with 6; NOPE is left out of the list on
    // purpose and gives -1.
    bullets_.AddFront("PLASMA", 6);
    // The odd entries are deliberate: lower-case names that are looked up in capitals, an unlisted
    // bullet type, an outer radius below the inner one, and a ray whose type has no reaction.
    dir_.Write("DATAS/GENs/SFX/ActionRay.GEN",
               GenWriter()
                   .Section("TYPE", 0).Key("TName", "push").Key("BulletType", "PLASMA").Key("PImunise", 1)
                   .Key("AnimName", "A_IMPACT_REPULSE")
                   .Section("TYPE", 1).Key("TName", "SHOCK").Key("BulletType", "NOPE").Key("AnimName", "A_IMPACT_JD2")
                   .Section("ARAY", 0).Key("Name", "bare").Key("Type", "PUSH")
                   .Section("ARAY", 1).Key("Name", "WIDE").Key("Type", "SHOCK").Key("RayIn", "200")
                   .Key("RayOut", "150").Key("Power", "10").Key("RLocalisation", 0).Key("Treste", "2")
                   .Key("InifLife", 1).Key("OneFrameLife", 0)
                   .Section("ARAY", 2).Key("Name", "LOST").Key("Type", "NOTHING")
                   .Text());
  }
  // The globals point at members of the fixture, so they must be put back before it is destroyed.
  void TearDown() override {
    ARayManagerInstance = saved_;
    BulletDefList = savedBullets_;
  }
  TempGameDir dir_;
  ARayManager rays_;
  ARayManager* saved_ = nullptr;
  DefList bullets_;
  DefList* savedBullets_ = nullptr;
};

TEST_F(ActionRayEffects, ReactionsAndRaysAreRead) {
  ARayGenManager manager;
  const ARayImpact* push = rays_.FindImpact("PUSH");
  ASSERT_NE(push, nullptr);
  EXPECT_EQ(push->bulletType, 6);
  EXPECT_EQ(push->ownerImmune, 1);
  EXPECT_EQ(push->animId, 131);
  const ARayImpact* shock = rays_.FindImpact("SHOCK");
  ASSERT_NE(shock, nullptr);
  EXPECT_EQ(shock->bulletType, -1);
  EXPECT_EQ(shock->animId, A_IMPACT);  // A_IMPACT_JD2 is no impact name

  auto* bare = static_cast<ActionRayGenerator*>(manager.FindGenerator("BARE"));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->impactType, "PUSH");
  // BARE gives only its name and type, so this and the values down to passCodeBound are the
  // defaults.
  EXPECT_FLOAT_EQ(bare->power, 10.0f);
  EXPECT_FLOAT_EQ(bare->rayIn, 100.0f);
  EXPECT_FLOAT_EQ(bare->rayOut, 100.0f);  // equal radii stay equal
  EXPECT_FLOAT_EQ(bare->life, 0.0f);
  EXPECT_EQ(bare->endless, 0);
  EXPECT_EQ(bare->oneFrame, 1);
  EXPECT_EQ(bare->passCodeBound, 1);
  auto* wide = static_cast<ActionRayGenerator*>(manager.FindGenerator("WIDE"));
  ASSERT_NE(wide, nullptr);
  // The file's RayOut of 150 lies inside RayIn of 200, so the outer radius is moved to just beyond
  // the inner one.
  EXPECT_FLOAT_EQ(wide->rayOut, 200.001f);
  EXPECT_NE(manager.FindGenerator("LOST"), nullptr);  // kept, starts nothing
}

TEST_F(ActionRayEffects, GenerateStartsWithPowerPassCodeAndOwner) {
  ARayGenManager manager;
  FXSpawnInfo spawn;
  spawn.name = "SENTRY";
  spawn.passCode = "AB";
  spawn.power = 2.0f;
  spawn.position = {1, 2, 3};
  manager.FindGenerator("BARE")->Generate(&spawn);
  ASSERT_NE(rays_.zoneGroups, nullptr);
  // BARE is bound to the pass code by default, so its ray lands in the group of the spawn's code.
  EXPECT_EQ(rays_.zoneGroups->name, "AB");
  const ARayInstance* ray = rays_.zoneGroups->instances;
  ASSERT_NE(ray, nullptr);
  // The definition's power times the spawn's: 10 * 2 = 20.
  EXPECT_FLOAT_EQ(ray->power, 20.0f);
  EXPECT_EQ(ray->owner, "SENTRY");
  EXPECT_EQ(ray->lifeFlags, kARayOneFrame);
  EXPECT_FLOAT_EQ(ray->origin.z, 3.0f);
  // Full power at the edge of equal radii.
  EXPECT_FLOAT_EQ(ARayStrength(*ray, 99.0f), 20.0f);

  manager.FindGenerator("WIDE")->Generate(&spawn);  // not bound: every pass
  // RLocalisation 0 files the ray under XX although the spawn says AB; the new group is at the
  // head of the list.
  EXPECT_EQ(rays_.zoneGroups->name, "XX");
  EXPECT_EQ(rays_.zoneGroups->instances->lifeFlags, kARayEndless);
  const int before = rays_.instanceCount;
  manager.FindGenerator("LOST")->Generate(&spawn);
  EXPECT_EQ(rays_.instanceCount, before);
}

// Does without the fixture, whose SetUp would write the definition file.
TEST(ActionRayEffectsFile, MissingFileRegistersNothing) {
  TempGameDir dir;
  ARayManager rays;
  ARayManager* saved = ARayManagerInstance;
  ARayManagerInstance = &rays;
  ARayGenManager manager;
  EXPECT_EQ(manager.count, 0);
  EXPECT_EQ(rays.impacts, nullptr);
  ARayManagerInstance = saved;
}

}  // namespace
