// Projectors: the definition file's sections and defaults, the placement
// of a started projector (cone, near distance, direction choice), a
// projector that follows its owner's frame, and the groups that work once
// per frame whatever passes share their code.
#include "fx/projector_effects.h"

#include "fx/fx_list_registry.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/random.h"
#include "resources/gen_writer.h"
#include "tools/testing/test_dir.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks what a projector definition reads as, where a generator places the projector it starts,
// and how the list then updates, follows and pools it. A generator turns a spawn into a projector
// in the list reached through the global registry, which the fixture swaps for its own. Draw,
// given a pass code and a frame number, then brings that group's projectors up to date, and
// viewDataValid shows whether it did. This helper and the next read the resulting position and
// direction in world space.
Vec3 ProjectorAt(ProjectorInstance& p) {
  Vec3 at;
  GetWorldPosition(&at, &p.frame);
  return at;
}

// A projector looks along its frame's own +z, so that axis turned into world space is the beam's
// direction.
Vec3 ProjectorAhead(ProjectorInstance& p) {
  Vec3 d;
  FrameRotateToWorld(&d, &p.frame, UnitZ);
  return d;
}

// Gives each test a fresh registry holding one projector list. list_ is a plain pointer for the
// tests' use and is not deleted here once lists_ has it. The view is null, so the drawing tests
// run without a camera.
class ProjectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = FXListRegistryInstance;
    FXListRegistryInstance = &lists_;
    list_ = new ProjectorFXList;
    lists_.AddList(list_);
    savedView_ = CurrentViewProjection;
    CurrentViewProjection = nullptr;
  }
  void TearDown() override {
    FXListRegistryInstance = saved_;
    CurrentViewProjection = savedView_;
  }
  FXListRegistry lists_;
  ProjectorFXList* list_ = nullptr;
  FXListRegistry* saved_ = nullptr;
  ViewProjection* savedView_ = nullptr;
};

TEST_F(ProjectorTest, SectionsAreReadConsecutivelyWithTheirDefaults) {
  TempGameDir dir;
  GenWriter w;
  w.Key("MAPDIR", "slides");
  w.Section("TACHE", 0).Key("Name", "lamp").Key("Texture", "beam.tga").Key("FovMin", "30").Key("FovMax", "40");
  w.Key("GenereDir", "shoot").Key("Transp", "alpha").Key("DirVariance", "0.5");
  w.Section("TACHE", 1).Key("Name", "plain");
  w.Section("TACHE", 3).Key("Name", "lost");  // after a gap: not read
  dir.Write("DATAS/GENs/SFX/Projector.GEN", w.Text());
  ProjectorGenManager manager;
  EXPECT_EQ(manager.FindGenerator("DEFAULT"), nullptr);  // none made beforehand
  EXPECT_EQ(manager.FindGenerator("LOST"), nullptr);
  // Read back in capitals, like the names: lamp is found as LAMP.
  EXPECT_EQ(manager.mapDir, "SLIDES");
  auto* lamp = static_cast<ProjectorGenerator*>(manager.FindGenerator("LAMP"));
  auto* plain = static_cast<ProjectorGenerator*>(manager.FindGenerator("PLAIN"));
  ASSERT_NE(lamp, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(lamp->manager, &manager);
  EXPECT_EQ(lamp->genereDir, kGenereShoot);
  EXPECT_EQ(lamp->blend, kBlendAlpha);
  EXPECT_FLOAT_EQ(lamp->fieldOfView.min, 30.0f);
  // A range is stored as a start and a width: 40 - 30 = 10.
  EXPECT_FLOAT_EQ(lamp->fieldOfView.range, 10.0f);
  EXPECT_FLOAT_EQ(lamp->dirVariance, 0.5f);
  // Without Fov keys the angle lies between 45 and 70.
  EXPECT_FLOAT_EQ(plain->fieldOfView.min, 70.0f);
  // The width is negative: the other end is 70 - 25 = 45, so min is not always the smaller bound.
  EXPECT_FLOAT_EQ(plain->fieldOfView.range, -25.0f);
  EXPECT_FLOAT_EQ(plain->farDepth.min, 300.0f);
  EXPECT_FLOAT_EQ(plain->farDepth.range, 300.0f);
  EXPECT_EQ(plain->genereDir, kGenereBounce);
  EXPECT_EQ(plain->blend, kBlendAdd);
}

TEST_F(ProjectorTest, PlacementFollowsTheChosenDirectionTheConeAndTheNearDistance) {
  struct Case {
    int genereDir;
    float variance, nearMin, nearMax;
    Vec3 expectedAhead;  // zero: anywhere in the cone
  };
  const Case cases[] = {
      {kGenereShoot, 0.0f, 0.0f, 0.0f, {1, 0, 0}},   // exactly along the shot, at the spawn
      {kGenereNormal, 0.0f, 10.0f, 10.0f, {0, -1, 0}},  // 10 behind the spawn along the normal
      {kGenereBounce, 0.0f, 4.0f, 4.0f, {0, 0, 1}},
      {kGenereShoot, 1.0f, 0.0f, 0.0f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.genereDir * 10 + int(c.variance));
    ProjectorGenerator g("P");
    g.genereDir = c.genereDir;
    g.dirVariance = c.variance;
    // The table gives both ends but the range wants a width. Equal ends make it 0, so the near
    // distance is exact.
    g.nearDistance = EffectRange{c.nearMin, c.nearMax - c.nearMin};
    g.farDepth = EffectRange{100.0f, 0.0f};
    g.fieldOfView = EffectRange{70.0f, -25.0f};
    FXSpawnInfo spawn;
    spawn.position = Vec3{5, 6, 7};
    // The three directions stand at right angles, so the result shows which one genereDir picked.
    spawn.shotDirection = Vec3{1, 0, 0};
    spawn.normal = Vec3{0, -1, 0};
    spawn.bounceDirection = Vec3{0, 0, 1};
    // A fixed seed makes the random direction and angle the same on each run.
    platform::SRand(3);
    ProjectorInstance* p = g.CreateProjector(&spawn);
    ASSERT_NE(p, nullptr);
    const Vec3 d = ProjectorAhead(*p);
    if (c.variance == 0.0f) {
      EXPECT_NEAR(d.x, c.expectedAhead.x, 1e-5f);
      EXPECT_NEAR(d.y, c.expectedAhead.y, 1e-5f);
      EXPECT_NEAR(d.z, c.expectedAhead.z, 1e-5f);
    } else {
      EXPECT_GT(d.x, 0.0f);  // inside the cone about the shot (at most about 63 degrees off)
      // The shot runs along x, so d.x is the cosine of the angle off it; for 63 degrees that is
      // about 0.454.
      EXPECT_GT(d.x, 0.44f);
    }
    const Vec3 at = ProjectorAt(*p);
    // The projector is set back by its near distance, so its near plane passes through the spawn.
    // In the normal case, 10 back along (0, -1, 0) gives y = 6 + 10 = 16.
    EXPECT_NEAR(at.x, 5.0f - c.nearMin * d.x, 1e-4f);
    EXPECT_NEAR(at.y, 6.0f - c.nearMin * d.y, 1e-4f);
    EXPECT_NEAR(at.z, 7.0f - c.nearMin * d.z, 1e-4f);
    EXPECT_FLOAT_EQ(p->nearDistance, c.nearMin);
    EXPECT_FLOAT_EQ(p->farDistance, c.nearMin + 100.0f);  // the far depth beyond the near plane
    EXPECT_FLOAT_EQ(p->fadeDepth, c.nearMin + 75.0f);
    EXPECT_GE(p->fieldOfView, 45.0f);
    EXPECT_LE(p->fieldOfView, 70.0f);
    EXPECT_EQ(p->viewDataValid, 0);
    EXPECT_EQ(p->ownerFrame, nullptr);  // the world frame: nothing to follow
    // Removal empties the list for the next case, and the 1 confirms that CreateProjector had put
    // the projector there.
    EXPECT_EQ(list_->RemoveProjector(p), 1);
  }
}

TEST_F(ProjectorTest, AProjectorOnANodeFollowsItEveryFrame) {
  Frame body(WorldFrame(), Vec3{100, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f);
  ProjectorGenerator g("TORCH");
  g.genereDir = kGenereShoot;
  g.farDepth = EffectRange{50.0f, 0.0f};
  FXSpawnInfo spawn;
  spawn.frameNode = &body;
  // The position is in world space even with a frame node: 10 along z from the body at x 100
  // becomes the local (0, 0, 10).
  spawn.position = Vec3{100, 0, 10};
  spawn.shotDirection = Vec3{0, 0, 1};
  ProjectorInstance* p = g.CreateProjector(&spawn);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->ownerFrame, &body);
  EXPECT_NEAR(p->localPosition.z, 10.0f, 1e-5f);
  // The target is a point one unit along the shot, 10 + 1 = 11, so the direction can follow the
  // body as well as the position.
  EXPECT_NEAR(p->localTarget.z, 11.0f, 1e-5f);

  // The body walks 30 along x and turns a quarter about y.
  FrameSetPosition(&body, WorldFrame(), Vec3{130, 0, 0});
  FrameSetOrientation(&body, WorldFrame(), QuatFromAxisAngle(Vec3{0, 1, 0}, float(M_PI) / 2.0f));
  list_->Draw(1, 0.0f, "XX");
  const Vec3 at = ProjectorAt(*p);
  const Vec3 d = ProjectorAhead(*p);
  Vec3 expected;
  // The frame functions supply the expected values, so the check does not depend on which way a
  // positive turn goes.
  FrameLocalToWorldPoint(&expected, &body, Vec3{0, 0, 10});
  EXPECT_NEAR(at.x, expected.x, 1e-3f);
  EXPECT_NEAR(at.z, expected.z, 1e-3f);
  Vec3 expectedAhead;
  FrameRotateToWorld(&expectedAhead, &body, UnitZ);
  EXPECT_NEAR(d.x, expectedAhead.x, 1e-4f);
  EXPECT_NEAR(d.z, expectedAhead.z, 1e-4f);
  EXPECT_EQ(p->viewDataValid, 1);  // updated for the collection
}

TEST_F(ProjectorTest, GroupsWorkOncePerFrameAndProjectorsArePooled) {
  ProjectorInstance* a = list_->AddProjector("XX");
  ProjectorInstance* b = list_->AddProjector("AB");
  ProjectorInstance* c = list_->AddProjector("XX");
  EXPECT_EQ(list_->groupCount, 2);
  EXPECT_EQ(list_->FindPassGroupByCode("XX")->count, 2);
  EXPECT_EQ(list_->FindPassGroupByCode("CD"), nullptr);
  EXPECT_EQ(list_->FindPassGroupByCode("  "), nullptr);  // two blanks name no pass

  a->viewDataValid = b->viewDataValid = c->viewDataValid = 1;
  list_->Draw(5, 0.0f, "XX");
  EXPECT_EQ(list_->FindPassGroupByCode("XX")->lastFrame, 5);
  EXPECT_EQ(list_->FindPassGroupByCode("AB")->lastFrame, -1);
  // Moved between two passes of the same frame: not processed again.
  a->viewDataValid = 0;
  list_->Draw(5, 0.0f, "XX");
  // The 0 survives because the group already carries frame 5; a projector changed after its
  // group's first pass waits for the next frame.
  EXPECT_EQ(a->viewDataValid, 0);
  // The frame mark belongs to the group, so AB still works in frame 5 after XX has.
  list_->Draw(5, 0.0f, "AB");
  EXPECT_EQ(list_->FindPassGroupByCode("AB")->lastFrame, 5);
  list_->Draw(6, 0.0f, "XX");
  EXPECT_EQ(a->viewDataValid, 1);

  // Values are set here so that the checks after the reuse can tell a reset record from one handed
  // out as it was.
  a->ownerFrame = WorldFrame();
  a->localPosition = Vec3{1, 2, 3};
  EXPECT_EQ(list_->RemoveProjector(a), 1);
  // A second removal finds nothing and must not pool the record twice.
  EXPECT_EQ(list_->RemoveProjector(a), 0);
  EXPECT_EQ(list_->PooledCount(), 1);
  // The record leaves an XX group and returns in a CD one, so the pool is shared between codes.
  ProjectorInstance* again = list_->AddProjector("CD");
  EXPECT_EQ(again, a);  // reused, reset
  EXPECT_EQ(again->ownerFrame, nullptr);
  EXPECT_FLOAT_EQ(again->localPosition.x, 0.0f);
  EXPECT_FLOAT_EQ(again->localTarget.z, 1.0f);
  EXPECT_EQ(list_->ProjectorCount(), 3);
  // XX keeps its group because c is still in it; CD makes the third.
  EXPECT_EQ(list_->groupCount, 3);
}

}  // namespace
