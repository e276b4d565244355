// Sparks: the burst sizes over seeded draws, the file's keys and shared
// settings, collision timing and look-ahead against a floor, sparks that
// pass through walls, the trail cross of steep motion, sparks released by
// their frame, and the ribbons drawn per pass.
#include "fx/spark_effects.h"

#include "fx/fx_list_registry.h"
#include "math/collision/ray_query.h"
#include "math/collision/tests/collision_fixture.h"
#include "math/frame.h"
#include "platform/random.h"
#include "render/mesh_renderer.h"
#include "render/render_services.h"
#include "render/tests/test_mesh_builder.h"
#include "resources/gen_writer.h"
#include "tools/testing/test_dir.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

float Length(const Vec3& v) { return std::sqrt(Vec3LengthSq(v)); }

// Swaps the global spark settings, ray query and list registry for the test's own and puts them
// back afterwards. The list is handed to the registry, so the tests do not delete it themselves.
class SparkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings_ = SparkSettingsValues;
    SparkSettingsValues = SparkSettings{};
    // Without gravity a free spark keeps its velocity, so the positions and speeds expected below
    // follow from speed times time alone.
    SparkSettingsValues.gravity = Vec3{0, 0, 0};
    savedQuery_ = WorldRayQuery;
    WorldRayQuery = &query_;
    savedLists_ = FXListRegistryInstance;
    FXListRegistryInstance = &lists_;
    list_ = new EtincelleFXList;
    lists_.AddList(list_);
  }
  void TearDown() override {
    // The lists go while the global still points at their registry. The globals are restored after
    // that, so none is left pointing into a fixture about to be destroyed.
    lists_.DestroyAll();
    FXListRegistryInstance = savedLists_;
    WorldRayQuery = savedQuery_;
    SparkSettingsValues = savedSettings_;
  }
  // Tests count on the life of 1.0 and the size of 2 given here: an attached spark keeps that
  // life, and the arms of a trail cross are 4 long.
  Spark* Add(const Vec3& at, const Vec3& direction, float speed, int collide = 1, const char* pass = "XX") {
    return list_->AddSpark(pass, 1.0f, nullptr, at, direction, speed, 2.0f, 0.5f, collide, 0.5f, 0.5f);
  }

  SparkSettings savedSettings_;
  RayQuery query_;
  RayQuery* savedQuery_ = nullptr;
  FXListRegistry lists_;
  FXListRegistry* savedLists_ = nullptr;
  EtincelleFXList* list_ = nullptr;
};

// The expected shares match a uniform draw from 0 to 5 rounded to the nearest whole number: 0 gets
// only the stretch from 0 to 0.5, a tenth of the range, while 1 gets 0.5 to 1.5, a fifth.
TEST_F(SparkTest, BurstsOfZeroToFiveWithTheEndsHalfAsLikely) {
  EtincelleGenerator burst("BURST");
  // A start of 100 with no width makes every drawn speed 100, which the length check at the end
  // relies on.
  burst.speed = EffectRange{100.0f, 0.0f};
  FXSpawnInfo spawn;
  platform::SRand(99);
  int sizes[6] = {};
  const int draws = 6000;
  for (int i = 0; i < draws; ++i) {
    // Nothing is updated or purged in this loop, so the growth of the live count is exactly the
    // size of this burst.
    const int before = list_->liveCount;
    burst.Generate(&spawn);
    const int n = list_->liveCount - before;
    // These checks are fatal because n indexes the six counters just below.
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 5);
    ++sizes[n];
  }
  const double expected[6] = {0.1, 0.2, 0.2, 0.2, 0.2, 0.1};
  for (int n = 0; n < 6; ++n) EXPECT_NEAR(double(sizes[n]) / draws, expected[n], 0.02) << n;
  // Every spark flies within the variance cone about the bounce direction (0, -1, 0).
  const Spark* s = list_->groups->sparks;
  EXPECT_NEAR(Length(s->velocity), 100.0f, 1e-3f);
  // At a speed of 100, more than 90 along -y keeps the spark within about 26 degrees of the axis.
  EXPECT_LT(s->velocity.y, -90.0f);
}

// The bound holds for each burst and not for the total, so three bursts leave three times the
// bound alive. Even the smallest count in the file is above it, so every draw is cut.
TEST_F(SparkTest, ABurstOfAHugeCountThrowsAtMostTheBound) {
  TempGameDir dir;
  GenWriter w;
  w.Section("ETINC", 0).Key("Name", "storm").Key("NbEtincelleMin", "100000").Key("NbEtincelleMax", "200000");
  dir.Write("DATAS/GENs/SFX/Etincelles.GEN", w.Text());
  // Building the manager overwrites the shared settings from the file, so the fixture's values,
  // zero gravity among them, are kept aside and put back before any spark is thrown.
  const SparkSettings kept = SparkSettingsValues;
  EtincelleGenManager manager;
  SparkSettingsValues = kept;
  FXSpawnInfo spawn;
  for (int burst = 1; burst <= 3; ++burst) {
    manager.FindGenerator("STORM")->Generate(&spawn);
    EXPECT_EQ(list_->liveCount, burst * kMaxSparksPerBurst);
  }
}

TEST_F(SparkTest, KeysAndSharedSettingsFromTheFile) {
  TempGameDir dir;
  GenWriter w;
  // Keys written ahead of the first section set the shared settings and belong to no single
  // generator.
  w.Key("COLLAPTIME", "0.1").Key("VINC", "0.5").Key("GY", "100");
  w.Section("ETINC", 0).Key("Name", "lone").Key("PercentTimeAlphaRemananceMax", "0.4").Key("ColBackground", "0");
  w.Section("ETINC", 1).Key("Name", "plain");
  dir.Write("DATAS/GENs/SFX/Etincelles.GEN", w.Text());
  EtincelleGenManager manager;
  EXPECT_FLOAT_EQ(SparkSettingsValues.collapTime, 0.1f);
  EXPECT_FLOAT_EQ(SparkSettingsValues.vinc, 0.5f);
  EXPECT_FLOAT_EQ(SparkSettingsValues.gravity.y, 100.0f);
  EXPECT_FLOAT_EQ(SparkSettingsValues.interNewPos, 0.05f);
  auto* lone = static_cast<EtincelleGenerator*>(manager.FindGenerator("LONE"));
  auto* plain = static_cast<EtincelleGenerator*>(manager.FindGenerator("PLAIN"));
  ASSERT_NE(lone, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_FLOAT_EQ(lone->trailFadeFraction.min, 0.4f);  // one key, both ends
  EXPECT_FLOAT_EQ(lone->trailFadeFraction.range, 0.0f);
  EXPECT_EQ(lone->collide, 0);
  // A range is held as its start and its width, so with neither key in the file the fraction lies
  // between 0.1 and 0.3.
  EXPECT_FLOAT_EQ(plain->trailFadeFraction.min, 0.1f);
  EXPECT_FLOAT_EQ(plain->trailFadeFraction.range, 0.2f);
  EXPECT_FLOAT_EQ(plain->speed.min, 0.0f);  // the file's 0/0, not the constructor's 800/1000
  EXPECT_FLOAT_EQ(plain->speed.range, 0.0f);
  EXPECT_EQ(plain->countRange, 5);
  // The file has no DEFAULT section, yet the manager offers that generator, and it keeps the
  // constructor's speed.
  auto* fallback = static_cast<EtincelleGenerator*>(manager.FindGenerator("DEFAULT"));
  EXPECT_FLOAT_EQ(fallback->speed.min, 800.0f);
}

TEST_F(SparkTest, CollisionTimingLookAheadAndBounce) {
  CollisionLevel level;
  level.Add("aa_floor", {100, 1, 100}, {0, 10, 0}, 0x3);  // top face at y 9 (down is +y)
  level.Build();
  const float dt = 1.0f / 30.0f;
  struct Case {
    float collapTime;
    int collide;
    float yAfterFirst;  // 6 + 60 x dt = 8 without a hit
    bool bouncedAfterSecond;
  };
  const Case cases[] = {{0.0f, 1, 8.0f, true}, {0.1f, 1, 8.5f, true}, {0.0f, 0, 8.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.collapTime) + " collide " + std::to_string(c.collide));
    SparkSettingsValues.collapTime = c.collapTime;
    SparkSettingsValues.frottement = 0.5f;
    // A new list for each case keeps sparks and timers of the case before out of the result.
    EtincelleFXList list;
    Spark* s = list.AddSpark("XX", 1.0f, nullptr, {0, 6, 0}, {0, 1, 0}, 60.0f, 1.0f, 0.5f, c.collide, 0.5f, 0.5f);
    list.Update(0, dt);
    EXPECT_NEAR(s->position.y, c.yAfterFirst, 1e-3f);
    if (c.collide) {
      EXPECT_FLOAT_EQ(s->collisionTimer, c.collapTime);  // a cast resets the timer
    }
    list.Update(0, dt);
    if (c.bouncedAfterSecond) {
      EXPECT_LT(s->velocity.y, 0.0f);
      EXPECT_NEAR(Length(s->velocity), 30.0f, 1e-2f);  // reflected, times FROTTEMENT
      EXPECT_LE(s->position.y, 9.0f);
    } else {
      EXPECT_GT(s->position.y, 9.0f);  // through the floor
    }
  }
  // With COLLAPTIME 0.1 no ray is cast until the timer runs out.
  SparkSettingsValues.collapTime = 0.1f;
  EtincelleFXList list;
  // The floor is 59 units away, far beyond the 6 covered in 0.1 seconds. The first update casts
  // and sets the timer to 0.1, and the second only takes dt off it, leaving about 0.067.
  Spark* s = list.AddSpark("XX", 1.0f, nullptr, {0, -50, 0}, {0, 1, 0}, 60.0f, 1.0f, 0.5f, 1, 0.5f, 0.5f);
  list.Update(0, dt);
  list.Update(0, dt);
  EXPECT_NEAR(s->collisionTimer, 0.1f - dt, 1e-5f);
}

// The four points of a node form two arms, 0 to 1 and 2 to 3. Motion along y is the delicate case,
// since a cross product with the vertical axis vanishes there, yet the arms must keep their length
// and right angle.
TEST_F(SparkTest, TheTrailCrossOfSteepMotionIsWellFormed) {
  Spark* s = Add({0, 0, 0}, {0, 1, 0}, 10.0f);
  for (const Vec3& v : {Vec3{0, -5, 0}, Vec3{0, 5, 0.01f}, Vec3{3, 0, 4}, Vec3{0, 0, 0}}) {
    SparkTrailNode node;
    s->MakeTrailNode(&node, Vec3{1, 2, 3}, v);
    const Vec3 first = Vec3{node.points[0].x - node.points[1].x, node.points[0].y - node.points[1].y,
                            node.points[0].z - node.points[1].z};
    const Vec3 second = Vec3{node.points[2].x - node.points[3].x, node.points[2].y - node.points[3].y,
                             node.points[2].z - node.points[3].z};
    EXPECT_NEAR(Length(first), 4.0f, 1e-4f);  // 2 x size
    EXPECT_NEAR(Length(second), 4.0f, 1e-4f);
    EXPECT_NEAR(Vec3Dot(first, second), 0.0f, 1e-3f);
    // A spark at rest has no direction for the arm to be perpendicular to.
    if (Vec3LengthSq(v) > 0.0f) {
      EXPECT_NEAR(Vec3Dot(first, v), 0.0f, 1e-3f);
    }
  }
}

TEST_F(SparkTest, AReleasedSparkFadesWhereItWasTrailIncluded) {
  Frame carrier;
  FrameSetPosition(&carrier, WorldFrame(), Vec3{10, 0, 0});
  Spark* s = Add({10, 0, 5}, {0, 0, 1}, 100.0f);
  s->LinkToFrame(&carrier);
  EXPECT_EQ(s->trailCount, 1);
  for (int i = 0; i < 30; ++i) list_->Update(i, 0.02f);
  EXPECT_FLOAT_EQ(s->life, 1.0f);  // attached sparks do not age
  FrameSetPosition(&carrier, WorldFrame(), Vec3{20, 0, 0});
  list_->Update(31, 0.02f);
  EXPECT_GT(s->trailCount, 1);
  // The second argument becomes the life left to the released spark: 0.1, then 0.05 after the next
  // update, then below zero after another 0.06, when the purge removes it.
  list_->DetachNode(&carrier, 0.1f);
  EXPECT_EQ(s->detached, 1);
  EXPECT_NEAR(s->position.x, 20.0f, 1e-3f);
  const Vec3 at = s->position;
  const int trail = s->trailCount;
  list_->Update(32, 0.05f);
  EXPECT_NEAR(s->life, 0.05f, 1e-5f);
  EXPECT_EQ(s->trailCount, trail);  // no new nodes, none aged out
  // At its speed of 100 the spark would have moved 5 units in this update had it not stopped on
  // release.
  EXPECT_FLOAT_EQ(s->position.z, at.z);
  list_->PurgeDead(32, 0.0f);
  EXPECT_EQ(list_->liveCount, 1);
  list_->Update(33, 0.06f);
  list_->PurgeDead(33, 0.0f);
  EXPECT_EQ(list_->liveCount, 0);  // gone with its trail
  // The dead spark's nodes are back among the free ones. The check is a lower bound because other
  // free nodes may be there too.
  EXPECT_GE(SparkTrailNodesFree(), trail);
}

TEST_F(SparkTest, RibbonsDrawnInTheirPassOnly) {
  ViewProjection view = GameView();
  ViewProjection* savedView = CurrentViewProjection;
  CurrentViewProjection = &view;
  // The renderer is shared, so its lists are emptied first for the polygon counts to start at
  // zero, and again at the end to leave nothing behind.
  ResetRenderLists(GlobalMeshRenderer);
  Spark* s = Add({0, 0, 100}, {1, 0, 0}, 60.0f, 0, "AB");
  for (int i = 0; i < 4; ++i) list_->Update(i, 0.06f);  // a node each update
  ASSERT_EQ(s->trailCount, 4);
  list_->Draw(5, 0.0f, "XX");
  EXPECT_EQ(GlobalMeshRenderer.translucentPolygons.size(), 0u);
  list_->Draw(5, 0.0f, "AB");
  EXPECT_EQ(GlobalMeshRenderer.translucentPolygons.size(), 8u);  // two quads per pair of nodes
  EXPECT_EQ(list_->groups->lastFrame, 5);
  ResetRenderLists(GlobalMeshRenderer);
  // The view is local to this test, so the renderer must not be left pointing at it.
  GlobalMeshRenderer.effectView = nullptr;
  CurrentViewProjection = savedView;
}

}  // namespace
