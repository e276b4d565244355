// Laser beams in the game's view: a beam that hits nothing, one that hits
// a wall with its pointer and end halo, a beam on a moving frame, the
// pass codes, the texture scroll, the hand-driven beam, the ray-test
// period, removal, and Laser.GEN read.
#include "fx/laser_effects.h"

#include "fx/tests/effect_view_fixture.h"
#include "fx/gen_manager_list.h"
#include "fx/halo_lights.h"
#include "math/collision/last_hit.h"
#include "math/collision/tests/collision_fixture.h"
#include "math/frame.h"
#include "render/material.h"
#include "resources/gen_writer.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

namespace {

// Each test adds beams to one laser list and calls Draw with a frame number, a time step and a
// pass code; a single Draw both advances the beams and queues their quads. The checks then read
// the beam's own fields and the queued quad count. The fixture registers the halo list before the
// laser list and builds one wall that the beams' ray tests can find. The last test goes the longer
// way, from the GEN files through generators to lasers, and back through removal into the pool.
class LaserTest : public EffectViewTest {
 protected:
  void SetUp() override {
    EffectViewTest::SetUp();
    halos_ = new HaloLightFXList;
    lists_.AddList(halos_);
    lasers_ = new LasersFXList;
    lists_.AddList(lasers_);
    // The sizes are half extents: centre z 300 less 1 puts the near face at 299, so a beam from z
    // 100 along +z measures 199.
    level_.Add("aa_wall", {200, 200, 1}, {0, 0, 300}, 0x3);
    level_.Build();
  }
  LaserInstance* Add(const Vec3& from, const Vec3& towards, Frame* frame = nullptr, const char* pass = "XX") {
    LaserInstance* l = lasers_->AddLaser(from, towards, frame, nullptr, 2.0f, 2.0f, pass);
    return l;
  }

  HaloLightFXList* halos_ = nullptr;
  LasersFXList* lasers_ = nullptr;
  CollisionLevel level_;
  Material pointer_;  // a pointer material (not the cache's)
};

TEST_F(LaserTest, ABeamStopsAtTheWallWithItsPointerOrRunsEndless) {
  LaserInstance* hit = Add({0, 0, 100}, {0, 0, 1});
  hit->pointerMaterial = &pointer_;
  hit->pointerWidth = hit->pointerHeight = 4.0f;
  lasers_->Draw(1, 0.0f, "XX");
  EXPECT_NEAR(hit->length, 199.0f, 0.01f);  // to the wall's face at z 299
  EXPECT_NEAR(hit->end.z, 299.0f, 0.01f);
  EXPECT_NEAR(hit->hitNormal.z, -1.0f, 1e-4f);
  EXPECT_EQ(Count(), 5u);  // four sides and the pointer

  ResetRenderLists(GlobalMeshRenderer);
  LaserInstance* free = Add({0, 0, 100}, {0, 0, -1});  // away from the wall, behind the camera
  free->pointerMaterial = &pointer_;
  lasers_->Draw(2, 0.0f, "XX");
  EXPECT_FLOAT_EQ(free->length, kLaserEndless);
  // Both beams are still in the list at teardown, so they let go of the fixture's own material
  // first.
  hit->pointerMaterial = free->pointerMaterial = nullptr;
}

TEST_F(LaserTest, ABeamOnAMovingFrameFollowsItAndTestsOnItsPeriod) {
  Frame carrier(WorldFrame(), Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  LaserInstance* l = Add({0, 0, 100}, {0, 0, 1}, &carrier);
  l->period = 4;
  // A known start makes the next four updates count 1, 2, 3, 4, so that only the fourth falls on
  // the period of 4.
  l->updateCounter = 0;
  lasers_->Draw(1, 0.0f, "XX");  // length unknown: tested at once
  EXPECT_NEAR(l->length, 199.0f, 0.01f);
  FrameSetPosition(&carrier, WorldFrame(), Vec3{0, 0, 100});
  lasers_->Draw(2, 0.0f, "XX");  // counter 2: no test, the start moved
  Vec3 p, d;
  l->WorldPlacement(&p, &d);
  EXPECT_NEAR(p.z, 200.0f, 1e-3f);
  // The old length is kept between tests, so the beam reaches past the wall for now: 200 + 199 =
  // 399.
  EXPECT_NEAR(l->length, 199.0f, 0.01f);
  lasers_->Draw(3, 0.0f, "XX");
  lasers_->Draw(4, 0.0f, "XX");  // counter 4: tested
  EXPECT_NEAR(l->length, 99.0f, 0.01f);
  lasers_->Draw(4, 0.0f, "XX");  // the same frame again: no update
  EXPECT_EQ(l->updateCounter, 4u);
}

TEST_F(LaserTest, APeriodOfZeroTestsEveryUpdate) {
  LaserInstance* l = Add({0, 0, 100}, {0, 0, 1});
  l->period = 0;
  l->updateCounter = 6;
  // This first update is tested anyway because the length is unknown; only the second Draw shows
  // what a period of 0 does.
  lasers_->Draw(1, 0.0f, "XX");
  level_.Add("bb_near", {200, 200, 1}, {0, 0, 200}, 0x3);
  level_.Build();
  lasers_->Draw(2, 0.0f, "XX");
  EXPECT_NEAR(l->length, 99.0f, 0.01f);
}

TEST_F(LaserTest, EveryLaserDrawsInEveryPass) {
  Add({0, 0, 100}, {0, 0, 1}, nullptr, "AB");
  Add({10, 0, 100}, {0, 0, 1}, nullptr, "CD");
  lasers_->Draw(1, 0.0f, "XX");
  // Two beams of four sides each: the codes AB and CD sort them into two groups but do not keep
  // them out of pass XX.
  EXPECT_EQ(Count(), 8u);
  EXPECT_EQ(lasers_->groupCount, 2);
}

TEST_F(LaserTest, APositiveVScaleScrollsDownWithoutBound) {
  LaserInstance* l = Add({0, 0, 100}, {0, 0, 1});
  l->vScale = 1.0f;
  for (int f = 1; f <= 5; ++f) lasers_->Draw(f, 0.5f, "XX");
  // The offset moves by -90 a second times vScale: 5 steps of 0.5 s give -225, and nothing wraps
  // it on the negative side.
  EXPECT_FLOAT_EQ(l->vOffset, -225.0f);
  l->vScale = -1.0f;
  l->vOffset = 95.0f;
  lasers_->Draw(6, 0.1f, "XX");
  // 95 + 90 * 0.1 = 104, and passing 100 takes 100 off.
  EXPECT_FLOAT_EQ(l->vOffset, 4.0f);  // above 100: wrapped
}

TEST_F(LaserTest, SetBeamMovesOnlyAHandDrivenLaser) {
  LaserInstance* l = Add({0, 0, 100}, {0, 0, 1});
  l->SetBeam(Vec3{1, 2, 3}, Vec3{1, 2, 13}, false);
  EXPECT_FLOAT_EQ(l->start.z, 100.0f);  // not manual: nothing
  l->manual = 1;
  // No ray has been cast in this test, so the hit record is filled in by hand before the beam is
  // placed.
  ResetLastHit();
  LastHit.kind = kLastHitObject;
  LastHit.objectIndex = 0;
  LastHit.faceIndex = 0;
  l->SetBeam(Vec3{1, 2, 3}, Vec3{1, 2, 13}, false);
  EXPECT_FLOAT_EQ(l->length, 10.0f);
  EXPECT_FLOAT_EQ(l->direction.z, 1.0f);
  l->SetBeam(Vec3{1, 2, 3}, Vec3{1, 2, 13}, true);
  EXPECT_FLOAT_EQ(l->length, kLaserEndless);
  // The beam now points at the wall, so a ray test in Draw would have cut the endless length
  // short.
  lasers_->Draw(1, 0.0f, "XX");
  EXPECT_FLOAT_EQ(l->length, kLaserEndless);  // no ray test of its own
}

TEST_F(LaserTest, RemovalGivesBackTheLaserAndItsHalos) {
  TempGameDir dir;
  GenWriter halos;
  halos.Section("HALO", 0).Key("Name", "dot");
  dir.Write("DATAS/GENs/HALO/HaloDef.GEN", halos.Text());
  GenWriter lasers;
  lasers.Key("MAPDIR", "beams");
  lasers.Section("LASER", 0).Key("Name", "sight").Key("SizeX", "3").Key("Alpha", "0.5").Key("HaloEnd", "dot");
  lasers.Key("HaloBegin", "none").Key("GenereDir", "SHOOT");
  lasers.Section("LASER", 1).Key("Name", "fixed").Key("GenerAuto", 0).Key("DirGenere", "X_:0.0_Y_:0.0_Z_:2.0");
  dir.Write("DATAS/GENs/SFX/Laser.GEN", lasers.Text());
  GenManagerListRecord managers;
  GenManagerListRecord* const saved = GenManagerList;
  // The managers read their files as they are constructed, and the laser's halo names are looked
  // up through this global. The files must therefore be written first and the halo manager added
  // before the laser manager.
  GenManagerList = &managers;
  managers.AddManager(new HaloGenManager);
  auto* manager = new LaserGenManager;
  managers.AddManager(manager);
  GenManagerList = saved;
  EXPECT_EQ(manager->mapDir, "BEAMS");
  EXPECT_EQ(manager->FindGenerator("DEFAULT"), nullptr);
  auto* sight = static_cast<LaserGenerator*>(manager->FindGenerator("SIGHT"));
  ASSERT_NE(sight, nullptr);
  EXPECT_EQ(sight->haloBegin, nullptr);  // unknown: skipped
  ASSERT_NE(sight->haloEnd, nullptr);
  EXPECT_EQ(sight->colChecker, 0);
  auto* fixed = static_cast<LaserGenerator*>(manager->FindGenerator("FIXED"));
  EXPECT_FLOAT_EQ(fixed->fixedDirection.z, 1.0f);
  // The section has no GenereDir, so this is the default; the DirGenere vector of length 2 was
  // brought to unit length.
  EXPECT_EQ(fixed->direction, kGenereBounce);

  FXSpawnInfo spawn;
  spawn.position = Vec3{0, 0, 100};
  spawn.shotDirection = Vec3{0, 0, 5};
  CompiledMesh* owner = reinterpret_cast<CompiledMesh*>(&spawn);  // only compared
  spawn.ownerModel = owner;
  sight->Generate(&spawn);
  fixed->Generate(&spawn);
  ASSERT_EQ(lasers_->LaserCount(), 2);
  // New lasers go in at the head of their group, so the one generated first comes second.
  LaserInstance* made = lasers_->groups->head->next;  // the sight's, older
  EXPECT_FLOAT_EQ(made->width, 3.0f);
  EXPECT_FLOAT_EQ(made->alpha, 0.5f);
  EXPECT_FLOAT_EQ(made->direction.z, 1.0f);
  ASSERT_NE(made->endHalo, nullptr);
  // The halo takes its intensity from the beam's alpha of 0.5.
  EXPECT_FLOAT_EQ(made->endHalo->intensity, 0.5f);
  EXPECT_EQ(halos_->FindGroup("XX")->count, 1);
  lasers_->Draw(1, 0.0f, "XX");
  EXPECT_NEAR(made->endHalo->position.z, 299.0f, 0.01f);

  LaserInstance stranger;
  EXPECT_FALSE(lasers_->RemoveLaser(&stranger));
  // Both lasers carry this owner, so one call removes the two of them and the halo the first one
  // held.
  lasers_->DetachModel(owner, 0.0f);
  EXPECT_EQ(lasers_->LaserCount(), 0);
  EXPECT_EQ(halos_->FindGroup("XX")->count, 0);
  EXPECT_NE(lasers_->pool, nullptr);  // kept for the next laser
  LaserInstance* again = sight->CreateLaser(nullptr, Vec3{0, 0, 0}, Vec3{0, 0, 10}, "XX");
  // A laser made after the removal must not show the owner of an earlier one.
  EXPECT_EQ(again->ownerModel, nullptr);
  EXPECT_TRUE(lasers_->RemoveLaser(again));
}

}  // namespace
