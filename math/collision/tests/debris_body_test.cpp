// Debris bodies: flight under gravity (y down) and drag, per-step turns,
// bounces off a level floor, settling, and the one-shot impact effect.
#include "math/collision/debris_body.h"

#include "fx/fx_generator.h"
#include "math/collision/ray_query.h"
#include "math/collision/tests/collision_fixture.h"
#include "math/quaternion.h"
#include "resources/scene/mesh_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {


class RecordingGenerator : public FXGenerator {
 public:
  RecordingGenerator() : FXGenerator("RECORDER") {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return "RecordingGenerator"; }
  void Generate(FXSpawnInfo* info) override { calls.push_back(*info); }
  std::vector<FXSpawnInfo> calls;
};

// A floor slab whose upper face lies at y = 9 (y points down).
class DebrisBodyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    floor = level.Add("aa_floor", {50, 1, 50}, {0, 10, 0}, 0x3);
    level.Build();
    WorldRayQuery = &query;
    DebrisBodyInit(&body);
  }
  void TearDown() override { WorldRayQuery = nullptr; }

  // A body at (0, y, 0) moving (0, vy, 0), colliding, radius 0.5.
  void Drop(float y, float vy) {
    DebrisBodySetup(&body, kDebrisCollide, 1.0f, 0.5f, 0, y, 0, 0, vy, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0);
  }

  CollisionLevel level;
  RayQuery query;
  DebrisBody body;
  int floor = -1;
};

TEST_F(DebrisBodyTest, InitAndSetupValues) {
  EXPECT_EQ(body.flags, 0);
  EXPECT_EQ(body.inverseMass, 1.0f);
  EXPECT_EQ(body.orientation.w, 1.0f);
  EXPECT_EQ(body.extraTurn.w, 1.0f);
  body.acceleration = {1, 2, 3};
  body.extraTurn = {0, 1, 0, 0};
  RecordingGenerator listener;
  body.impactListener = &listener;
  body.impactReported = 1;
  DebrisBodySetup(&body, 0x9, 4.0f, 2.0f, 1, 2, 3, 4, 5, 6, 0, 0, 0, 1, 0, 0, 1, 0, 0.5f);
  EXPECT_EQ(body.flags, 0x9);
  EXPECT_EQ(body.inverseMass, 0.25f);
  EXPECT_EQ(body.radius, 2.0f);
  EXPECT_EQ(body.drag, 0.5f);
  EXPECT_EQ(body.velocity.z, 6.0f);
  EXPECT_EQ(body.spin.z, 1.0f);
  EXPECT_EQ(body.impactListener, nullptr);
  EXPECT_EQ(body.impactReported, 0);
  // Acceleration and the extra turn belong to the owner.
  EXPECT_EQ(body.acceleration.y, 2.0f);
  EXPECT_EQ(body.extraTurn.y, 1.0f);
}

TEST_F(DebrisBodyTest, FlightUnderGravityAndDrag) {
  struct Case {
    int flags;
    float mass, drag, dt;
    float vy0;
    float expectAccY, expectVelY, expectPosY;
    int expectMoved;
  };
  const Case cases[] = {
      // gravity only: v = 0 + 0.1 * 100, y = -100 + 0.1 * 10
      {kDebrisCollide, 1.0f, 0.0f, 0.1f, 0.0f, 100.0f, 10.0f, -99.0f, 1},
      // drag 2 on mass 2 against vy 10: acc = 100 - 10 * 2 / 2 = 90
      {kDebrisCollide, 2.0f, 2.0f, 0.1f, 10.0f, 90.0f, 19.0f, -98.1f, 1},
      // not colliding: still flies
      {0, 1.0f, 0.0f, 0.1f, 0.0f, 100.0f, 10.0f, -99.0f, 1},
      // dt 0: only the drag term is added
      {kDebrisCollide, 1.0f, 1.0f, 0.0f, 10.0f, 90.0f, 10.0f, -100.0f, 0},
      // frozen: nothing changes, not even the acceleration
      {kDebrisCollide | kDebrisFrozen, 1.0f, 1.0f, 0.1f, 10.0f, 100.0f, 10.0f, -100.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " drag " << c.drag << " dt " << c.dt);
    DebrisBodySetup(&body, c.flags, c.mass, 0.5f, 0, -100, 0, 0, c.vy0, 0, 0, 0, 0, 1, 0, 0, 0, 1,
                    c.drag);
    body.acceleration = {0, 100, 0};
    EXPECT_EQ(DebrisBodyStep(&body, c.dt, 0.5f, 1.0f), 0);
    EXPECT_NEAR(body.acceleration.y, c.expectAccY, kEps);
    EXPECT_NEAR(body.velocity.y, c.expectVelY, kEps);
    EXPECT_NEAR(body.position.y, c.expectPosY, kEps);
    EXPECT_EQ(body.position.x, 0.0f);
  }
}

TEST_F(DebrisBodyTest, BodyAtRestDoesNotCast) {
  Drop(0.0f, 0.0f);
  query.name = "untouched";
  EXPECT_EQ(DebrisBodyStep(&body, 0.1f, 0.5f, 1.0f), 0);
  EXPECT_EQ(query.name, "untouched");
  EXPECT_EQ(body.position.y, 0.0f);
}

TEST_F(DebrisBodyTest, FallOntoFloorBouncesAtRadius) {
  Drop(0.0f, 100.0f);  // would reach y = 10, through the face at y = 9
  body.velocity.x = 20.0f;
  EXPECT_EQ(DebrisBodyStep(&body, 0.1f, 0.5f, 1.0f), 1);
  // Backed off from the contact point by the radius along the path.
  const float len = std::sqrt(2.0f * 2.0f + 10.0f * 10.0f);
  EXPECT_NEAR(body.position.y, 9.0f - 0.5f * 10.0f / len, 1e-3f);
  EXPECT_NEAR(body.position.x, 1.8f - 0.5f * 2.0f / len, 1e-3f);
  EXPECT_NEAR(body.velocity.y, -50.0f, kEps);  // halved and reversed
  EXPECT_NEAR(body.velocity.x, 10.0f, kEps);

  // Straight down: exactly radius above the face.
  Drop(0.0f, 100.0f);
  EXPECT_EQ(DebrisBodyStep(&body, 0.1f, 0.5f, 1.0f), 1);
  EXPECT_NEAR(body.position.y, 8.5f, kEps);
  EXPECT_NEAR(body.velocity.y, -50.0f, kEps);

  // Falling short of the face: a free step.
  Drop(0.0f, 80.0f);  // end = 8 + 0.5 < 9
  EXPECT_EQ(DebrisBodyStep(&body, 0.1f, 0.5f, 1.0f), 0);
  EXPECT_NEAR(body.position.y, 8.0f, kEps);
}

TEST_F(DebrisBodyTest, SettlesOnTheFloorUnderGravity) {
  Drop(0.0f, 0.0f);
  float lowest = -1e9f;
  int bounces = 0;
  for (int i = 0; i < 300; ++i) {
    body.acceleration = {0, 100, 0};
    bounces += DebrisBodyStep(&body, 1.0f / 30.0f, 0.5f, 1.0f);
    lowest = std::max(lowest, body.position.y);
  }
  EXPECT_GT(bounces, 10);
  EXPECT_LE(lowest, 8.5f + kEps);  // never sinks into the floor
  EXPECT_NEAR(body.position.y, 8.5f, 1e-3f);
  EXPECT_EQ(body.position.x, 0.0f);
  EXPECT_EQ(body.position.z, 0.0f);
}

TEST_F(DebrisBodyTest, TurnsPerStepWhateverTheFrameTime) {
  const Vec3 z{0, 0, 1}, x{1, 0, 0};
  for (float dt : {1.0f / 60.0f, 1.0f / 30.0f, 0.5f}) {
    SCOPED_TRACE(dt);
    DebrisBodySetup(&body, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0);
    body.spin = QuatFromAxisAngle(z, 0.2f);
    for (int i = 0; i < 3; ++i) DebrisBodyStep(&body, dt, 1.0f, 1.0f);
    Vec3 axis;
    EXPECT_NEAR(QuatToAxisAngle(body.orientation, &axis), 0.6f, kEps);
    EXPECT_NEAR(axis.z, 1.0f, kEps);
  }
  // The extra turn comes first, both about the body's own axes.
  DebrisBodySetup(&body, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0);
  body.orientation = QuatFromAxisAngle(x, 0.7f);
  body.extraTurn = QuatFromAxisAngle(z, 1.5707964f);
  body.spin = QuatFromAxisAngle(x, 1.5707964f);
  Quaternion expect, tmp;
  QuatMultiply(&tmp, body.orientation, body.extraTurn);
  QuatMultiply(&expect, tmp, body.spin);
  DebrisBodyStep(&body, 0.1f, 1.0f, 1.0f);
  EXPECT_NEAR(body.orientation.x, expect.x, kEps);
  EXPECT_NEAR(body.orientation.y, expect.y, kEps);
  EXPECT_NEAR(body.orientation.z, expect.z, kEps);
  EXPECT_NEAR(body.orientation.w, expect.w, kEps);
}

TEST_F(DebrisBodyTest, BounceMirrorsAndScalesTheSpin) {
  struct Case {
    Vec3 axis;
    Vec3 expectAxis;  // mirrored in the floor (normal (0, -1, 0))
  };
  const Case cases[] = {
      {{0, 0, 1}, {0, 0, 1}},
      {{0, 1, 0}, {0, -1, 0}},
      {{0.6f, 0.8f, 0}, {0.6f, -0.8f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.axis.x << "," << c.axis.y << "," << c.axis.z);
    Drop(0.0f, 100.0f);
    body.spin = QuatFromAxisAngle(c.axis, 1.0f);
    ASSERT_EQ(DebrisBodyStep(&body, 0.1f, 0.5f, 0.25f), 1);
    Vec3 axis;
    EXPECT_NEAR(QuatToAxisAngle(body.spin, &axis), 0.25f, kEps);
    EXPECT_NEAR(axis.x, c.expectAxis.x, kEps);
    EXPECT_NEAR(axis.y, c.expectAxis.y, kEps);
    EXPECT_NEAR(axis.z, c.expectAxis.z, kEps);
  }
}

TEST_F(DebrisBodyTest, QuatToAxisAngleEdges) {
  Vec3 axis;
  EXPECT_EQ(QuatToAxisAngle({0, 0, 0, 1}, &axis), 0.0f);
  EXPECT_EQ(axis.x, 0.0f);
  EXPECT_EQ(axis.y, 0.0f);
  // w a hair above 1 from rounding still gives a finite angle.
  EXPECT_EQ(QuatToAxisAngle({0, 0, 0, 1.0000001f}, &axis), 0.0f);
  EXPECT_NEAR(QuatToAxisAngle(QuatFromAxisAngle({2, 0, 0}, 2.0f), &axis), 2.0f, kEps);
  EXPECT_NEAR(axis.x, 1.0f, kEps);
}

TEST_F(DebrisBodyTest, ImpactListenerOnFirstBounceOnly) {
  RecordingGenerator listener;
  Drop(0.0f, 100.0f);
  body.impactListener = &listener;
  ASSERT_EQ(DebrisBodyStep(&body, 0.1f, 0.5f, 1.0f), 1);
  ASSERT_EQ(listener.calls.size(), 1u);
  const FXSpawnInfo& info = listener.calls[0];
  EXPECT_EQ(info.name, "aa_floor");
  EXPECT_EQ(info.ownerModel, level.Node(floor)->mesh);
  EXPECT_EQ(info.frameNode, RayQueryGetHitFrame(&query));
  EXPECT_EQ(info.polygonKey, query.hitFace);
  EXPECT_NEAR(info.position.y, 9.0f, kEps);
  EXPECT_NEAR(info.shotDirection.y, 1.0f, kEps);   // path
  EXPECT_NEAR(info.normal.y, -1.0f, kEps);  // face normal
  EXPECT_NEAR(info.bounceDirection.y, -1.0f, kEps);  // path mirrored
  EXPECT_EQ(info.passCode, "XX");
  EXPECT_EQ(info.power, 1.0f);
  EXPECT_EQ(body.impactReported, 1);

  // Bouncing again while touching: no new effect.
  body.velocity = {0, 100, 0};
  ASSERT_EQ(DebrisBodyStep(&body, 0.1f, 0.5f, 1.0f), 1);
  EXPECT_EQ(listener.calls.size(), 1u);

  // A free step re-arms the listener.
  body.velocity = {0, -10, 0};
  ASSERT_EQ(DebrisBodyStep(&body, 0.1f, 0.5f, 1.0f), 0);
  EXPECT_EQ(body.impactReported, 0);
  body.velocity = {0, 100, 0};
  ASSERT_EQ(DebrisBodyStep(&body, 0.1f, 0.5f, 1.0f), 1);
  EXPECT_EQ(listener.calls.size(), 2u);
}

}  // namespace
