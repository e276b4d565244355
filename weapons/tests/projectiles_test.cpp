// Projectiles in flight: when a hit takes effect, the damage over distance,
// piercing, walls that let bullets through, a full pool, the difficulty's
// factors and the hero's game over.
#include "weapons/projectiles.h"

#include "characters/perso.h"
#include "characters/perso_burn_state.h"
#include "characters/perso_flag_state.h"
#include "characters/perso_flags.h"
#include "fx/explode_mesh_effects.h"
#include "fx/fx_list_registry.h"
#include "fx/gen_manager_list.h"
#include "fx/polyphy_effects.h"
#include "math/collision/last_hit.h"
#include "math/collision/tests/collision_fixture.h"
#include "render/fx_polygon_pool.h"
#include "render/material.h"
#include "render/material_cache.h"
#include "render/render_services.h"
#include "resources/level/bullet_defs.h"
#include "shell/frame_state.h"
#include "weapons/attack_damage.h"
#include "weapons/damage.h"
#include "weapons/def_lists.h"
#include "weapons/shot_math.h"
#include "weapons/tests/shot_rig.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kBullet = 3;
constexpr int kNoShooter = -1;

// Shots start at z = -120 and fly along +z towards targets near the origin. Fire puts one in the
// pool and returns its index, StepBullets moves it by frames of 0.05 s, and the tests read the
// effect from PersoTable and the pool record. The plain bullet takes 10 points of life.
class ProjectileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProjectilePool();
    MakePlainBullet(kBullet);
    FrameSetPosition(&origin, WorldFrame(), Vec3{0.0f, 0.0f, -120.0f});
  }
  void TearDown() override {
    ReleaseAllProjectiles();
    // Tests change this shared row, so it is made plain again for whatever runs next.
    MakePlainBullet(kBullet);
    ClassZeroDamageScale = OtherDamageScale = 1.0f;
  }
  int Fire(int row = kNoShooter) { return FireProjectile(row, kBullet, &origin, 0); }

  Frame origin;
};

TEST_F(ProjectileTest, HitTakesEffectAtOnceOrAfterSticking) {
  SquareTarget target(4, Vec3{0.0f, 0.0f, 0.0f});
  const int shot = Fire();
  ASSERT_EQ(shot, 0);
  StepBullets(3);
  EXPECT_EQ(PersoTable[4].life, 90);
  EXPECT_EQ(ProjectilePool[shot].state, 0);

  // A lifetime of 2 s sticks in the body part for 2 to 3 s and follows it.
  PersoTable[4].life = 100;
  BulletDefTable[kBullet].lifetime = 2.0f;
  const int stuck = Fire();
  StepBullets(3);
  ASSERT_EQ(ProjectilePool[stuck].state, kProjectileResting);
  EXPECT_EQ(ProjectilePool[stuck].stuckKind, kStuckInPerso);
  EXPECT_EQ(PersoTable[4].life, 100);
  // The stuck bullet moves with the body part, so shifting the target takes it to z = 500 without
  // a step.
  target.MoveTo(Vec3{0.0f, 0.0f, 500.0f});
  EXPECT_NEAR(shot::WorldPosition(&ProjectilePool[stuck].frame).z, 500.0f, 1e-3f);
  StepBullets(39);  // 1.95 s after sticking
  EXPECT_EQ(PersoTable[4].life, 100);
  // 39 + 21 steps of 0.05 s make 3.0 s, the longest time the bullet may stay, so the damage has
  // been dealt by now whatever delay was chosen.
  StepBullets(21);  // 3.0 s
  EXPECT_EQ(PersoTable[4].life, 90);
  EXPECT_EQ(ProjectilePool[stuck].state, 0);
}

TEST(ProjectileFalloff, PointBlankGivesOneMoreAndRangeLeavesOne) {
  struct Case {
    int hit;
    float falloff, travelled, damage;
  };
  // A hit of 10 falls in a straight line from 11 at the muzzle to 2 at the full range: halfway it
  // is 11 - 9 × 0.5 = 6.5. Beyond the range 1 is left. A hit of 1 gets no extra point, and a range
  // of 0 turns the falloff off.
  const Case cases[] = {{10, 500, 0, 11}, {10, 500, 500, 2}, {10, 500, 501, 1}, {10, 500, 250, 6.5f},
                        {1, 500, 0, 1},   {10, 0, 9000, 10}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(ProjectileFalloffDamage(c.hit, c.falloff, c.travelled), c.damage) << c.hit << " " << c.travelled;
}

TEST_F(ProjectileTest, ArmourPiercingGoesOnButNeverHitsTheFirstAgain) {
  SquareTarget first(4, Vec3{0.0f, 0.0f, 0.0f});
  SquareTarget second(5, Vec3{0.0f, 0.0f, 200.0f});
  BulletDefTable[kBullet].armourPiercing = 1;
  const int shot = Fire();
  StepBullets(10);
  // The life is 90 and not lower after ten steps, so passing through the first body hurt it once
  // only.
  EXPECT_EQ(PersoTable[4].life, 90);
  EXPECT_EQ(PersoTable[5].life, 90);
  EXPECT_NE(ProjectilePool[shot].state, 0);
  // Without piercing the first body stops it.
  PersoTable[4].life = PersoTable[5].life = 100;
  BulletDefTable[kBullet].armourPiercing = 0;
  Fire();
  StepBullets(10);
  EXPECT_EQ(PersoTable[4].life, 90);
  EXPECT_EQ(PersoTable[5].life, 100);
}

TEST_F(ProjectileTest, WallThatLetsBulletsThroughStopsOnlyThreeTypes) {
  CollisionLevel level;
  // The last argument, 7, ties this wall to the definition below whose NumWall is 7.
  level.Add("aa_wall", Vec3{100, 100, 5}, Vec3{0, 0, 100}, 0x3, 1.0f, Quaternion{0, 0, 0, 1}, 7);
  level.Build();
  // The word class is needed because the global pointer WallDefList has the same name as its type
  // and hides it.
  class WallDefList walls;
  WallDefNode thin;
  thin.name = "THIN";
  thin.NumWall = 7;
  thin.StopBullet = 0;
  walls.AddFront(thin);
  WallDefList = &walls;
  SquareTarget behind(4, Vec3{0.0f, 0.0f, 300.0f});
  struct Case {
    int type;
    int lifeAfter;
  };
  for (const Case& c : {Case{1, 90}, Case{6, 100}, Case{10, 100}, Case{13, 100}}) {
    PersoTable[4].life = 100;
    BulletDefTable[kBullet].bulletType = c.type;
    Fire();
    StepBullets(12);
    EXPECT_EQ(PersoTable[4].life, c.lifeAfter) << "bullet type " << c.type;
  }
  // A wall that stops bullets stops every type.
  walls.head->StopBullet = 1;
  PersoTable[4].life = 100;
  BulletDefTable[kBullet].bulletType = 1;
  Fire();
  StepBullets(12);
  EXPECT_EQ(PersoTable[4].life, 100);
  // The list is a local of this test, so the global pointer must be cleared before it goes away.
  WallDefList = nullptr;
}

TEST_F(ProjectileTest, FullPoolDropsTheShotAndSparesRecordZero) {
  for (int i = 0; i < kProjectileCount; ++i) ASSERT_EQ(Fire(), i);
  const Vec3 first = ProjectilePool[0].position;
  // A marker value: if the dropped shot were written over record 0, the 77 would be lost.
  ProjectilePool[0].hitValue = 77;
  EXPECT_EQ(Fire(), -1);
  EXPECT_EQ(ProjectilePool[0].hitValue, 77);
  EXPECT_EQ(ProjectilePool[0].position.z, first.z);
}

TEST_F(ProjectileTest, EasiestDifficultyScalesBothSides) {
  SetDifficultyDamageScale(0);
  PersoTable[0].classId = 0;
  PersoTable[6].classId = 1;
  BulletDefTable[kBullet].hit = 5;
  const int shot = Fire(0);
  ASSERT_GE(shot, 0);
  // Class 0 deals four times the damage on this difficulty: 5 becomes 20.
  EXPECT_EQ(ProjectilePool[shot].hitValue, 20);
  EXPECT_EQ(ScaleAttackDamage(6, 3), 0);  // 0.75 truncated
  // A damage of 0 comes out as 1 for either class, although the 3 above is cut down to 0.
  EXPECT_EQ(ScaleAttackDamage(6, 0), 1);
  EXPECT_EQ(ScaleAttackDamage(0, 0), 1);
  PersoTable[6].classId = 0;
}

TEST(BodyParts, APartTakesItsDependantsAndTheHitClimbsToIt) {
  SquareTarget target(7, Vec3{0.0f, 0.0f, 0.0f});
  // The mesh has two faces, the first belonging to part 3 and the second to part 5, so
  // faceStates[0] and faceStates[1] tell which parts are left.
  target.mesh.faceWalls = {3, 5};
  Frame* root = &PersoTable[7].model.nodes[0]->frame;
  Frame finger(root, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  LastHit.partFrame = &finger;
  RemoveBodyPart(7, 4);  // no face of 4: nothing happens
  EXPECT_EQ(PersoTable[7].meshStateFlags & 0x1, 0);
  RemoveBodyPart(7, 3);  // takes 2 and 1, not 5
  EXPECT_EQ(PersoTable[7].faceStates[0], 0);
  EXPECT_EQ(PersoTable[7].faceStates[1], 1);
  EXPECT_EQ(PersoTable[7].meshStateFlags & 0x1, 1);
  // The hit was on a child frame of the removed part; it is moved up to the parent, which still
  // exists.
  EXPECT_EQ(LastHit.partFrame, root);
  RemoveBodyPart(7, 6);  // takes 5 and 4
  EXPECT_EQ(PersoTable[7].faceStates[1], 0);
  // finger is a local, and a frame pointer left in the global hit record would outlive it.
  LastHit.partFrame = nullptr;
}

TEST(DeadPersos, HeroGameOverSoundsOncePerRun) {
  Perso& hero = PersoTable[HeroRow];
  hero.life = 1;
  hero.flags |= kPersoFlagDead;
  // Less than one frame of 0.05 s, so the body's time runs out in this single update. The hero is
  // then kept and given a new time between 10 and 20 s.
  hero.deadBodyTime = 0.01f;
  GameOverSoundPlayed = 0;
  LapTime = 0.05;
  UpdateDeadPersos();
  EXPECT_EQ(GameOverSoundPlayed, 1);
  EXPECT_EQ(hero.life, 1);  // the hero stays
  EXPECT_GE(hero.deadBodyTime, 10.0f);
  EXPECT_LE(hero.deadBodyTime, 20.0f);
  hero.life = 0;
  hero.flags &= ~kPersoFlagDead;
}

// A target whose one flag belongs to a group worth a tenth of its life
// (10 points), with the body state that grows shot-away groups back.
class GroupHitTest : public ProjectileTest {
 protected:
  void SetUp() override {
    ProjectileTest::SetUp();
    target = std::make_unique<SquareTarget>(4, Vec3{0.0f, 0.0f, 0.0f});
    Perso& p = PersoTable[4];
    // Must equal the group's nameFrame below, which is what ties the group to this node.
    p.model.nodes[0]->name = "arm - 0";
    groups.count = 1;
    groups.groups.resize(1);
    groups.groups[0].lifeGroup = 0.1f;
    groups.groups[0].nameFrame = "arm - 0";
    flags.count = 1;
    flags.flags.push_back(FlagDef{0, -1, 1, 1, 0.0f});
    // A share of 0.1 of the 100 points passed here gives the group 10 points, just what one plain
    // bullet takes, so a single shot empties it.
    flagState = std::make_unique<PersoFlagState>(&flags, &groups, 100.0f);
    p.flagState = flagState.get();
    p.burnState = &burnState;
  }
  void TearDown() override {
    // The flag and burn states belong to the fixture, so the table's pointers to them are cleared
    // before they are destroyed.
    PersoTable[4].flagState = nullptr;
    PersoTable[4].burnState = nullptr;
    target.reset();
    ProjectileTest::TearDown();
  }
  std::unique_ptr<SquareTarget> target;
  FlagHierarchy flags;
  GroupHierarchy groups;
  std::unique_ptr<PersoFlagState> flagState;
  PersoBurnState burnState;
};

TEST_F(GroupHitTest, AShotAwayShareOfTheLifeGrowsBackAndAnAbsoluteOneIsRemoved) {
  Fire();
  StepBullets(3);
  ASSERT_NE(burnState.regrowing, nullptr);
  EXPECT_EQ(burnState.regrowing->group, 0);
  EXPECT_TRUE(flagState->groups[0].bits & kGroupNoDamage);
  EXPECT_FALSE(flagState->groups[0].bits & kGroupDestroyedPending);
  EXPECT_EQ(PersoTable[4].faceStates[0], 1);  // the faces stay: the node shrinks instead
  EXPECT_EQ(PersoTable[4].life, 90);

  // Growing back, the group takes no damage (the character still does).
  Fire();
  StepBullets(3);
  EXPECT_EQ(flagState->groups[0].life, 0.0f);
  EXPECT_EQ(PersoTable[4].life, 80);
  // The second hit must not add the same group to the list again.
  EXPECT_EQ(burnState.regrowing->next, nullptr);

  // Regenerating a point a second, the group grows back once it holds a
  // fifth of its life.
  for (int frame = 1; frame <= 40; ++frame) UpdatePersoBodyState(&burnState, &PersoTable[4], 0.1f, frame);
  // The loop covers 4 s. A fifth of the group's 10 points is 2, reached after about 2 s at a point
  // a second, so the group is back well before the end.
  ASSERT_EQ(burnState.regrowing, nullptr);
  EXPECT_FALSE(flagState->groups[0].bits & kGroupNoDamage);

  // A group counted in points is not regenerable: its faces go.
  groups.groups[0].percentagePerso = 0;
  groups.groups[0].lifeGroup = 10.0f;
  // The state was worked out from the earlier share, so its bits are cleared and its 10 points set
  // by hand to match the new definition.
  flagState->groups[0] = {};
  flagState->groups[0].life = 10.0f;
  flags.flags[0].regenerable = 0;
  Fire();
  StepBullets(3);
  EXPECT_EQ(burnState.regrowing, nullptr);
  EXPECT_EQ(PersoTable[4].faceStates[0], 0);
}

// The faces of a group that does not grow back fly off as one piece of
// the "DEFAULTMEMBER" burst, along the shot.
TEST_F(GroupHitTest, AShotOffGroupFliesOffAsOnePiece) {
  // The effect code reaches its pools and lists through globals. The test points them at local
  // instances and keeps the old values, which are put back at the end, before the locals go away.
  FxPolygonPool pool;
  MaterialCache cache;
  FXListRegistry lists;
  GenManagerListRecord managers;
  BufferPool<uint16_t> indices(true);
  BufferPool<Vec3> positions(true);
  FxPolygonPool* savedPool = FxPolygonPoolInstance;
  MaterialCache* savedCache = MaterialCacheInstance;
  FXListRegistry* savedLists = FXListRegistryInstance;
  GenManagerListRecord* savedManagers = GenManagerList;
  BufferPool<uint16_t>* savedIndices = IndexArrayPool;
  BufferPool<Vec3>* savedPositions = Vec3ArrayPool;
  FxPolygonPoolInstance = &pool;
  MaterialCacheInstance = &cache;
  FXListRegistryInstance = &lists;
  GenManagerList = &managers;
  IndexArrayPool = &indices;
  Vec3ArrayPool = &positions;
  auto* pieces = new PolyPhyFXList;
  lists.AddList(pieces);
  auto* bursts = new ExplodeMeshGenManager;
  managers.AddManager(bursts);
  auto* member = static_cast<ExplodeMeshGenerator*>(bursts->GetOrCreate("DEFAULTMEMBER"));
  // The second value is 0, so there is no spread and the speed checked below is exactly 50.
  member->speed = EffectRange{50.0f, 0.0f};
  member->stay = EffectRange{1.0f, 0.0f};
  Material skin;
  target->mesh.materials = {&skin};
  // Both faces of the target use the one material, and both must end up in the single piece.
  target->mesh.materialFaceCounts = {2};

  groups.groups[0].percentagePerso = 0;
  groups.groups[0].lifeGroup = 10.0f;
  flagState->groups[0].life = 10.0f;
  flags.flags[0].regenerable = 0;
  Fire();
  StepBullets(3);
  EXPECT_EQ(PersoTable[4].faceStates[0], 0);
  ASSERT_EQ(pieces->PieceCount(), 1);
  PolyPhyPiece* piece = pieces->groups->head;
  EXPECT_EQ(piece->PolygonCount(), 2);
  EXPECT_EQ(piece->model, &target->mesh);
  EXPECT_NEAR(piece->body.velocity.z, 50.0f, 1e-3f);  // thrown along the shot (+z)
  // The index and position arrays borrowed to build the piece must be back in their pools once it
  // has been made.
  EXPECT_EQ(indices.InUseCount(), 0u);
  EXPECT_EQ(positions.InUseCount(), 0u);

  // The effects are destroyed while the globals still point at the local pools that served them;
  // restoring the pointers comes after.
  lists.DestroyAll();
  managers.Release();
  // The target lives until TearDown but skin ends with this test, so the mesh must not keep a
  // pointer to it.
  target->mesh.materials.clear();
  FxPolygonPoolInstance = savedPool;
  MaterialCacheInstance = savedCache;
  FXListRegistryInstance = savedLists;
  GenManagerList = savedManagers;
  IndexArrayPool = savedIndices;
  Vec3ArrayPool = savedPositions;
}

TEST_F(GroupHitTest, FireBurnsThroughTheShieldBesidesTheHitAndDestroysNoGroup) {
  BulletDefTable[kBullet].bulletType = 9;
  // Half of the hit's 10 points get through the shield as burning, 5, on top of the full 10 of the
  // hit itself: 100 - 5 - 10 = 85.
  PersoTable[4].fireShield = 0.5f;
  Fire();
  StepBullets(3);
  EXPECT_FLOAT_EQ(burnState.fireTimer, kFireEffectPeriod);
  EXPECT_EQ(PersoTable[4].life, 85);  // 5 burnt, 10 from the hit
  EXPECT_EQ(burnState.regrowing, nullptr);  // fire shoots nothing away
}

}  // namespace
