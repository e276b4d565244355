// The characters' shots and area hits, and the choice of a lying enemy to
// finish off.
#include "weapons/character_attacks.h"

#include "characters/perso.h"
#include "characters/perso_record.h"
#include "resources/level/bullet_defs.h"
#include "resources/scene/mesh_object.h"
#include "weapons/projectiles.h"
#include "weapons/shot_math.h"
#include "weapons/tests/shot_rig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Places characters at known coordinates and checks who is aimed at, hurt or chosen as a target.
// The shot test fires through FirePersoAttack and reads the direction back from the projectile
// pool, while the other two call the area and ground attack functions directly. The character
// table and the pool are global, so the fixture frees its projectiles and resets its two rows
// after each test.
constexpr int kShooter = 8;
constexpr int kVictim = 9;
constexpr int kGunBullet = 5;

// A shooter at the origin whose TARGET node lies 100 units ahead along +z.
class PersoShotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProjectilePool();
    MakePlainBullet(kGunBullet);
    Perso& p = PersoTable[kShooter];
    p.life = 100;
    p.classId = 1;
    for (const char* name : {"gun", "TARGET"}) {
      p.model.nodes.push_back(std::make_unique<MeshNode>(&p.model.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
      p.model.nodes.back()->name = name;
    }
    // Moves the second node, TARGET, ahead of the first, gun, so the line between them runs along
    // +z.
    FrameSetPosition(&p.model.nodes[1]->frame, WorldFrame(), Vec3{0, 0, 100});
    PersoAttack& a = p.attacks[0];
    a.selected = 1;
    a.bullet = kGunBullet;
    a.damage = 7;
    a.frame = &p.model.nodes[0]->frame;
    p.targetRow = kVictim;
    PersoTable[kVictim].life = 100;
    // The table now points into the fixture, which is why TearDown has to reset the row before the
    // fixture is destroyed.
    PersoTable[kVictim].bodyNodes[kBodyNodeTorso] = &torso;
  }
  void TearDown() override {
    ReleaseAllProjectiles();
    PersoTable[kShooter].model.nodes.clear();
    ResetPersoRecord(kShooter);
    ResetPersoRecord(kVictim);
  }
  // The direction of the shot fired at a target `aside` units off the
  // node's line, 1000 units ahead.
  Vec3 ShotDirection(float aside) {
    FrameSetPosition(&torso, WorldFrame(), Vec3{aside, 0, 1000});
    const int before = CountFlying();
    FirePersoAttack(kShooter, 0);
    EXPECT_EQ(CountFlying(), before + 1);
    for (int i = kProjectileCount - 1; i >= 0; --i)
      if (ProjectilePool[i].state == kProjectileFlying) {
        const Vec3 d = shot::Rotate(&ProjectilePool[i].frame, UnitZ);
        // Freed before returning, so the next call finds only its own shot in flight.
        ReleaseProjectile(i);
        return d;
      }
    return Vec3{0, 0, 0};
  }
  static int CountFlying() {
    int n = 0;
    for (const Projectile& p : ProjectilePool) n += p.state == kProjectileFlying;
    return n;
  }

  Frame torso;
};

TEST_F(PersoShotTest, ShotTurnsToATargetCloseToTheNodeLineOnly) {
  const Vec3 near = ShotDirection(100.0f);
  // About 0.0997 radians. The tolerance of 0.06 leaves room for spread but still fails a shot that
  // went straight ahead at 0.
  const float wanted = std::atan2(100.0f, 1000.0f);
  EXPECT_NEAR(std::atan2(near.x, near.z), wanted, 0.06f);
  // 200 units aside is about 0.197 radians, too far off the line, so the shot must keep the node's
  // direction.
  const Vec3 far = ShotDirection(200.0f);
  EXPECT_NEAR(far.x, 0.0f, 1e-4f);
  EXPECT_NEAR(far.z, 1.0f, 1e-4f);
}

TEST(AreaHit, ReachesTorsosWithinFiveRadiiButHitsOnlyNearBodyParts) {
  const Vec3 centre{0, 0, 0};
  SquareTarget nearPart(20, Vec3{30, 0, 0});    // bone 30 away, torso 150 away
  SquareTarget farPart(21, Vec3{0, 0, 80});     // bone 80 away, torso 150 away
  SquareTarget farTorso(22, Vec3{0, 30, 0});    // bone 30 away, torso 250 away
  Frame t1, t2, t3;
  FrameSetPosition(&t1, WorldFrame(), Vec3{150, 0, 0});
  FrameSetPosition(&t2, WorldFrame(), Vec3{0, 0, 150});
  FrameSetPosition(&t3, WorldFrame(), Vec3{0, 250, 0});
  PersoTable[20].bodyNodes[kBodyNodeTorso] = &t1;
  PersoTable[21].bodyNodes[kBodyNodeTorso] = &t2;
  PersoTable[22].bodyNodes[kBodyNodeTorso] = &t3;
  // A radius of 40 makes the torso reach 200, which admits the two at 150 and drops the one at
  // 250. Of those two, only row 20 has a part within 40, so it alone falls from 100 to 88.
  DamagePersosInRadius(-1, centre, 40.0f, 12, 0);
  EXPECT_EQ(PersoTable[20].life, 88);
  EXPECT_EQ(PersoTable[21].life, 100);
  EXPECT_EQ(PersoTable[22].life, 100);
}

TEST(GroundAttack, OnlyALyingEnemyInReachBecomesTheFinishingTarget) {
  SquareTarget striker(30, Vec3{0, 0, 0}, 0);
  SquareTarget enemy(31, Vec3{0, 0, 60}, 1);
  Perso& s = PersoTable[30];
  s.flags |= kPersoFlagHasStickAttack;
  s.attackCount = 1;
  s.attacks[0].selected = 1;
  s.attacks[0].type = 2;
  s.attacks[0].group = s.posture;
  // The enemy starts 60 units away, inside this reach; the later move to 160 puts it outside.
  s.attacks[0].maxDistance = 100.0f;
  s.perceptionCount = 1;
  s.perception[0].row = 31;
  s.perception[0].kind = 2;
  Perso& e = PersoTable[31];
  e.stateCode = 0;
  e.posture = 0;  // standing
  SelectGroundAttackTargets();
  EXPECT_EQ(s.finishingTarget, -1);
  // Posture is the only thing changed between the two calls, so it alone explains the new target.
  e.posture = 1;  // lying
  SelectGroundAttackTargets();
  EXPECT_EQ(s.finishingTarget, 31);
  enemy.MoveTo(Vec3{0, 0, 160});  // out of reach
  SelectGroundAttackTargets();
  // The earlier choice of 31 must be cleared, not just left unrenewed.
  EXPECT_EQ(s.finishingTarget, -1);
}

}  // namespace
