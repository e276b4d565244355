// Action rays: which characters a ray reaches by zone, how long it acts,
// its strength over distance and time, shields and immune owners.
#include "fx/action_rays.h"

#include "characters/perso.h"
#include "characters/perso_record.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// A character whose skin is a 40 x 40 square around its position.
class RayTarget {
 public:
  // Fills a row of the global character table, where Compute finds its targets. Tests give each
  // target a row of its own, since two on one row would overwrite each other.
  RayTarget(int row, Vec3 at, const char* zone) : row_(row) {
    Perso& p = PersoTable[row];
    p.model.nodes.push_back(std::make_unique<MeshNode>(&p.model.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    for (int i = 0; i < 2; ++i)
      p.secondModel.nodes.push_back(
          std::make_unique<MeshNode>(&p.secondModel.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    // The node only points at this object's mesh, so the target must outlive every Compute that is
    // to reach it.
    p.secondModel.nodes[1]->mesh = &mesh_;
    mesh_.vertices = {{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}};
    mesh_.vertexCount = 4;
    mesh_.indices = {0, 1, 2, 0, 2, 3};
    mesh_.faceCount = 2;
    mesh_.boneVertexCounts = {4};
    mesh_.vertexBones = {0, 0, 0, 0};
    p.life = 100;
    p.row = row;
    std::snprintf(p.instanceName, sizeof p.instanceName, "ray_target_%d", row);
    // Copies the two letters and the terminator, so a zone code must be exactly two characters
    // long.
    std::memcpy(p.zoneCode, zone, 3);
    p.position = at;
    FrameSetPosition(&p.model.frame, WorldFrame(), at);
  }
  // The nodes go first, while the mesh they point to still exists; the reset then leaves the row
  // clear for later tests.
  ~RayTarget() {
    PersoTable[row_].model.nodes.clear();
    PersoTable[row_].secondModel.nodes.clear();
    ResetPersoRecord(row_);
  }
  // Counts from the 100 set in the constructor, so losses add up over several rays until Heal.
  int Lost() const { return 100 - PersoTable[row_].life; }
  void Heal() { PersoTable[row_].life = 100; }

 private:
  int row_;
  CompiledMesh mesh_;
};

ARayImpact* Impact(const char* name, int immune = 0) {
  auto* d = new ARayImpact;
  d->name = name;
  d->ownerImmune = immune;
  return d;
}

// 100 units in front of a target at the world origin, well within the inner radius of 150 used
// below, so distance takes nothing off the power.
const Vec3 kOrigin{0, 0, -100};

TEST(ActionRays, ZoneGroupsReachTheirZoneAndGlobalRaysHitXXTwice) {
  ARayManager m;
  m.AddImpact(Impact("BLAST"));
  RayTarget inAB(40, Vec3{0, 0, 0}, "AB"), inCD(41, Vec3{0, 0, 0}, "CD"), inXX(42, Vec3{0, 0, 0}, "XX");
  m.StartImpact("BLAST", &kOrigin, 10, 150, 200, 1.0f, kARayEndless, "AB");
  // A step of 0 applies the rays without ageing them.
  m.Compute(0.0f);
  EXPECT_EQ(inAB.Lost(), 10);
  EXPECT_EQ(inCD.Lost(), 0);
  EXPECT_EQ(inXX.Lost(), 0);
  ARayManager g;
  g.AddImpact(Impact("BLAST"));
  g.StartImpact("BLAST", &kOrigin, 10, 150, 200, 1.0f, kARayEndless, "XX");
  g.Compute(0.0f);
  // Adds to the earlier loss: AB goes from 10 to 20, CD from 0 to 10, and XX from 0 to 20 because
  // the global ray hits it twice.
  EXPECT_EQ(inAB.Lost(), 20);
  EXPECT_EQ(inCD.Lost(), 10);
  EXPECT_EQ(inXX.Lost(), 20);
  EXPECT_EQ(g.StartImpact("NONE", &kOrigin, 10, 100, 200, 1.0f, 0, "XX"), nullptr);
}

TEST(ActionRays, OneFrameAndZeroLifetimeRaysActOnceAtFullPower) {
  ARayManager m;
  m.AddImpact(Impact("SHOCK"));
  RayTarget target(43, Vec3{0, 0, 0}, "AB");
  // The flag outweighs the lifetime of 5 seconds: two steps of 0.1 still cost the target 10, not
  // 20.
  ARayInstance* once = m.StartImpact("SHOCK", &kOrigin, 10, 150, 200, 5.0f, kARayOneFrame, "AB");
  m.Compute(0.1f);
  m.Compute(0.1f);
  EXPECT_EQ(target.Lost(), 10);  // applied once, before it ages
  EXPECT_EQ(m.instanceCount, 0);
  // A finished ray's record is kept for reuse, and a group left without rays is removed.
  EXPECT_EQ(m.freeList, once);
  EXPECT_EQ(m.zoneGroups, nullptr);
  target.Heal();
  EXPECT_EQ(m.StartImpact("SHOCK", &kOrigin, 10, 150, 200, 0.0f, 0, "AB"), once);  // recycled
  m.Compute(0.1f);
  m.Compute(0.1f);
  EXPECT_EQ(target.Lost(), 10);
  EXPECT_EQ(m.instanceCount, 0);
}

TEST(ActionRays, StrengthFallsOffWithDistanceAndTimeLeft) {
  struct Case {
    float power, rayIn, rayOut, timeLeft, timeTotal, distance, strength;
  };
  // Halfway between the radii, 50 * (200 - 150) / (200 - 100) = 25; with 1 of 2 seconds left that
  // halves to 12.5. A total time of 0 means no time factor, and with equal radii the edge itself
  // still gets full power.
  const Case cases[] = {{50, 100, 200, 0, 0, 150, 25},  {50, 100, 200, 0, 0, 50, 50}, {50, 100, 200, 1, 2, 150, 12.5f},
                        {50, 100, 100, 0, 0, 100, 50},  {50, 100, 200, 0, 0, 200, 0}};
  for (const Case& c : cases) {
    ARayInstance ray;
    ray.power = c.power;
    ray.rayIn = c.rayIn;
    ray.rayOut = c.rayOut;
    ray.timeLeft = c.timeLeft;
    ray.timeTotal = c.timeTotal;
    EXPECT_FLOAT_EQ(ARayStrength(ray, c.distance), c.strength) << c.rayIn << "/" << c.rayOut << " at " << c.distance;
  }
}

TEST(ActionRays, OriginInsideShieldsAndImmuneOwners) {
  ARayManager m;
  m.AddImpact(Impact("WAVE", 1));
  RayTarget owner(44, Vec3{0, 0, 0}, "AB"), other(45, Vec3{500, 0, 0}, "AB"), shielded(46, Vec3{1000, 0, 0}, "AB");
  // At 1000 units the ray would still take about 7 from this character, so its loss of 0 is due to
  // the shield.
  PersoTable[46].actionRayShield = 1.0f;
  const Vec3 inside{0, 0, 0};
  ARayInstance* ray = m.StartImpact("WAVE", &inside, 30, 10, 2000, 2.0f, 0, "AB");
  // The owner is matched by instance name; with ownerImmune set, that character is spared even at
  // the centre of the ray.
  ray->owner = PersoTable[44].instanceName;
  // Half of the 2-second lifetime is left, which halves the strength.
  ray->timeLeft = 1.0f;
  m.Compute(0.0f);
  EXPECT_EQ(owner.Lost(), 0);
  EXPECT_GT(other.Lost(), 0);
  EXPECT_EQ(shielded.Lost(), 0);
  // The owner's own box holds the origin: an immune-free ray hits it with the
  // full power times the time factor.
  ARayManager n;
  n.AddImpact(Impact("WAVE"));
  ARayInstance* full = n.StartImpact("WAVE", &inside, 30, 10, 2000, 2.0f, 0, "AB");
  full->timeLeft = 1.0f;
  n.Compute(0.0f);
  // The first ray took nothing from this character, so the loss is this ray's alone: 30 * 1 / 2 =
  // 15.
  EXPECT_EQ(owner.Lost(), 15);
}

}  // namespace
