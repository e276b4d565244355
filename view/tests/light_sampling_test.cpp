// The light choices: a level light's intensity by distance and cone, the
// candidates around a point, the lights of an object (the fallback when
// none is near), the fades of a character's lights (in from 1 %, out when
// dropped or blocked, forgotten when faded) and the light rating.
#include "view/light_sampling.h"

#include "characters/perso.h"
#include "math/collision/tests/collision_fixture.h"
#include "render/light_accumulation.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "resources/level/level_data.h"
#include "shell/frame_state.h"
#include "view/dynamic_lights.h"
#include "view/light_intensity.h"
#include "view/tests/light_rig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr uint32_t kSmoothPoint = kLightPoint | kLightSmoothRange;
constexpr float kPickRadius = 40.0f;

Light SampledLight(uint32_t kind, float a0, float a1, float a2, const Vec4& colour = kWhite) {
  Light light;
  light.kindFlags = kind;
  light.range = a0;
  light.attenuation1 = a1;
  light.attenuation2 = a2;
  light.colours[1] = colour;
  return light;
}

TEST(LightIntensity, ByAttenuationKindAndDistance) {
  // Lightness of (1, 0.5, 0.2): (max + min) / 2 = 0.6.
  const Vec4 colour{1.0f, 0.5f, 0.2f, 1.0f};
  struct Case {
    const char* what;
    uint32_t kind;
    float a0, a1, a2, distance, expected;
  };
  const Case cases[] = {
      {"constant only, near", kLightPoint | kLightConstantAttenuation, 4, 9, 9, 0, 0.15f},
      {"constant only, far", kLightPoint | kLightConstantAttenuation, 4, 9, 9, 1000, 0.15f},
      {"linear keeps a0 in the sum", kLightPoint | kLightLinearAttenuation, 1, 1, 0, 3, 0.6f / 4},
      {"all three", kLightPoint | kLightAttenuation, 1, 0.5f, 0.25f, 2, 0.6f / 3},
      {"no attenuation", kLightPoint, 0, 0, 0, 500, 0.6f},
      {"a zero sum counts as 1", kLightPoint | kLightConstantAttenuation, 0, 0, 0, 7, 0.6f},
      {"smooth point inside the inner radius", kSmoothPoint, 10, 30, 0, 10, 0.6f},
      {"smooth point half way", kSmoothPoint, 10, 30, 0, 20, 0.3f},
      {"smooth point at the outer radius", kSmoothPoint, 10, 30, 0, 30, 0},
      {"smooth spot, linear to the outer radius", kLightSpot | kLightSmoothRange, 0, 40, 0, 10, 0.45f},
      {"smooth spot beyond it", kLightSpot | kLightSmoothRange, 0, 40, 0, 50, 0},
      {"smooth range of neither kind", kLightAmbient | kLightSmoothRange, 0, 40, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(LightIntensity(SampledLight(c.kind, c.a0, c.a1, c.a2, colour), c.distance), c.expected, 1e-6f);
  }
  // A black light with a zero sum rates 0, not NaN, so the sort stays sound.
  const Light black = SampledLight(kLightPoint | kLightConstantAttenuation, 0, 0, 0, Vec4{0, 0, 0, 1});
  EXPECT_EQ(LightIntensity(black, 3.0f), 0.0f);
}

TEST(LightIntensity, SpotsLightOnlyInsideTheirOuterCone) {
  // Spots at the origin along +z with an outer cone of 60 degrees
  // (cosine 0.5); the smooth one's inner cone has cosine 0.9.
  Light plain = SampledLight(kLightSpot, 1, 0, 0);
  plain.coneCosine = 0.5f;
  plain.spotExponent = 4.0f;
  Light smooth = SampledLight(kLightSpot | kLightSmoothRange, 0, 100, 0.9f);
  smooth.coneCosine = 0.5f;
  const float c45 = std::sqrt(0.5f), d45 = std::sqrt(200.0f);
  struct Case {
    const char* what;
    Vec3 point;
    float plainExpected, smoothExpected;
  };
  const Case cases[] = {
      {"on the axis", {0, 0, 10}, 1.0f, 0.9f},
      {"at 45 degrees: c^4, and linear between the cones", {10, 0, 10}, 0.25f,
       (1.0f - d45 / 100.0f) * (c45 - 0.5f) / (0.9f - 0.5f)},
      {"outside the outer cone", {10, 0, 2}, 0, 0},
      {"behind the spot", {0, 0, -10}, 0, 0},
      {"at the spot itself, taken as on the axis", {0, 0, 0}, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(LightIntensityAt(plain, c.point), c.plainExpected, 1e-5f);
    EXPECT_NEAR(LightIntensityAt(smooth, c.point), c.smoothExpected, 1e-5f);
  }
}

class LightChoice : public LightRig {
 protected:
  void SetUp() override {
    LightRig::SetUp();
    perso_ = &PersoTable[kPersoCount - 1];
    perso_->lightMap.Clear();
  }
  void TearDown() override {
    perso_->lightMap.Clear();
    LightRig::TearDown();
  }
  // The character standing with its chest (100 above its feet) at `chest`.
  void PickFor(const Vec3& chest, int most = 4) {
    PickPersoLights(Vec3{chest.x, chest.y + 100.0f, chest.z}, kPickRadius, most, perso_);
  }
  static const Light* Copy(int light) { return &LevelLightCopies[light]; }
  Perso* perso_ = nullptr;
};

TEST_F(LightChoice, CandidatesAreRankedStrongestFirstAndAsManyAsAreFound) {
  const int dim = AddLevelLight({10, 0, 0}, Vec4{0.2f, 0.2f, 0.2f, 1}, kLightPoint, 0, 0);
  const int bright = AddLevelLight({-10, 0, 0}, kWhite, kLightPoint, 0, 0);
  const int beyond = AddLevelLight({0, 0, 30}, kWhite, kSmoothPoint, 0, 20);  // box reaches, light does not
  auto found = GatherLightCandidates(Vec3{0, 0, 0}, kPickRadius);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].light, bright);
  EXPECT_EQ(found[1].light, dim);
  EXPECT_EQ(found[2].light, beyond);
  EXPECT_EQ(found[2].intensity, 0.0f);
  // More lights than the game's list held are all ranked.
  for (int i = 0; i < 600; ++i) AddLevelLight({0, 0, 5}, kWhite, kLightPoint, 0, 0, 0, false);
  RebuildLightTree();
  EXPECT_EQ(GatherLightCandidates(Vec3{0, 0, 0}, kPickRadius).size(), 603u);
}

TEST_F(LightChoice, AnObjectGetsItsStrongestLightsOrTheFallback) {
  DynamicLight* flash = DynamicLightGroupsInstance->AddLight(kWhite, 0, 1, 0, kLightPoint, "XX");
  FrameSetPosition(&flash->light.frame, WorldFrame(), Vec3{0, 0, 500});
  const int a = AddLevelLight({0, 0, 5}, kWhite, kLightPoint, 0, 0);
  const int b = AddLevelLight({0, 0, 10}, kWhite, kLightPoint | kLightLinearAttenuation, 1, 0.1f);
  const int c = AddLevelLight({0, 0, 15}, kWhite, kLightPoint | kLightLinearAttenuation, 1, 1);
  struct Case {
    const char* what;
    Vec3 point;
    int most;
    std::vector<const Light*> expected;
  };
  const std::vector<Case> cases = {
      {"nothing in range", {0, 0, 1000}, 2, {&FallbackLight, &AmbientLight, &flash->light}},
      {"the two strongest of three", {0, 0, 0}, 2, {&LevelLights[a], &LevelLights[b], &AmbientLight, &flash->light}},
      {"all when fewer than most", {0, 0, 0}, 5,
       {&LevelLights[a], &LevelLights[b], &LevelLights[c], &AmbientLight, &flash->light}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    GlobalMaterialStates.SetVertexColorModulate(false);
    PickObjectLights(k.point, kPickRadius, k.most);
    EXPECT_EQ(DrawLights(), k.expected);
    EXPECT_TRUE(GlobalMaterialStates.vertexColorModulate);
  }
  EXPECT_EQ(FallbackLight.kindFlags, kLightAmbient);
  EXPECT_NEAR(FallbackLight.colours[0].x, 15.0f / 255.0f, 1e-7f);
}

TEST_F(LightChoice, ANewLightFadesInFromOnePercent) {
  const Vec4 colour{0.5f, 1.0f, 0.25f, 1.0f};
  struct Case {
    double lapTime;
    float share;  // of the colour after the frame that follows the first
  };
  for (const Case& k : {Case{0.05, 0.208f}, Case{0.25, 1.0f}, Case{0.5, 1.0f}}) {
    SCOPED_TRACE(k.lapTime);
    LevelLights.clear();
    LevelLightCopies.clear();
    LightBoxes.clear();
    LightBoxIndices.clear();
    perso_->lightMap.Clear();
    const int lamp = AddLevelLight({0, 0, 20}, colour, kLightPoint, 0, 0);
    LapTime = k.lapTime;
    PickFor(Vec3{0, 0, 0});
    EXPECT_EQ(DrawLights(), (std::vector<const Light*>{Copy(lamp), &AmbientLight}));
    EXPECT_NEAR(Copy(lamp)->colours[1].y, 0.01f, 1e-6f);
    PickFor(Vec3{0, 0, 0});
    EXPECT_NEAR(Copy(lamp)->colours[1].x, 0.5f * k.share, 1e-5f);
    EXPECT_NEAR(Copy(lamp)->colours[1].y, 1.0f * k.share, 1e-5f);
    EXPECT_NEAR(Copy(lamp)->colours[1].z, 0.25f * k.share, 1e-5f);
    // The sampled light itself keeps its colour.
    EXPECT_EQ(LevelLights[lamp].colours[1].y, 1.0f);
  }
}

TEST_F(LightChoice, ACharacterTakesAtMostItsNumberOfLights) {
  for (int i = 0; i < 6; ++i) AddLevelLight({0, 0, 5.0f + i}, kWhite, kLightPoint | kLightLinearAttenuation, 1, 1);
  PickFor(Vec3{0, 0, 0}, 4);
  EXPECT_EQ(DrawLights(), (std::vector<const Light*>{Copy(0), Copy(1), Copy(2), Copy(3), &AmbientLight}));
}

TEST_F(LightChoice, BlockedLightsOnlyFadeOut) {
  CollisionLevel walls;
  const int near = AddLevelLight({0, 0, 20}, kWhite, kLightPoint, 0, 0);
  const int far = AddLevelLight({0, 0, 30}, kWhite, kLightPoint, 0, 0);
  LapTime = 0.25;  // full at the second frame
  PickFor(Vec3{0, 0, 0});
  PickFor(Vec3{0, 0, 0});
  ASSERT_EQ(Copy(near)->colours[1].x, 1.0f);

  // A wall between both lights and the character: they fade out at 4 per
  // second and are still drawn until they have.
  walls.Add("aa_mur", {100, 100, 2}, {0, 0, 10}, kObjectCollides);
  walls.Build();
  LapTime = 0.05;
  PickFor(Vec3{0, 0, 0});
  EXPECT_EQ(DrawLights(), (std::vector<const Light*>{Copy(near), Copy(far), &AmbientLight}));
  EXPECT_NEAR(Copy(near)->colours[1].x, 0.8f, 1e-6f);

  // Faded out: forgotten, and only the ambient light is left.
  LapTime = 0.25;
  PickFor(Vec3{0, 0, 0});
  EXPECT_EQ(DrawLights(), (std::vector<const Light*>{&AmbientLight}));
  EXPECT_TRUE(perso_->lightMap.empty());

  // A character that was never lit by them gets none.
  PersoTable[kPersoCount - 2].lightMap.Clear();
  PickPersoLights(Vec3{0, 100, 0}, kPickRadius, 4, &PersoTable[kPersoCount - 2]);
  EXPECT_EQ(DrawLights(), (std::vector<const Light*>{&AmbientLight}));
}

TEST_F(LightChoice, AFadingLightIsForgottenAtAComponentSumOf0001) {
  const int lamp = AddLevelLight({0, 0, 20}, kWhite, kLightPoint, 0, 0);
  struct Case {
    float each;  // every component before the frame
    double lapTime;
    bool forgotten;
  };
  const Case cases[] = {
      {0.0012f, 0.2, true},    // a sum of 0.0048 x 0.2 = 0.00096 after the frame
      {0.0013f, 0.2, false},   // 0.0052 x 0.2 = 0.00104
      {0.5f, 0.25, true},       // the whole way at once
      {0.5f, 0.05, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.each << " " << k.lapTime);
    perso_->lightMap.Clear();
    perso_->lightMap.Add(lamp, Vec4{k.each, k.each, k.each, k.each});
    LapTime = k.lapTime;
    PickFor(Vec3{0, 0, 1000});  // the lamp is out of reach
    EXPECT_EQ(perso_->lightMap.empty(), k.forgotten);
    EXPECT_EQ(DrawLights().size(), k.forgotten ? 1u : 2u);
  }
}

TEST_F(LightChoice, CharactersAloneGetTheLightsKeptForThem) {
  DynamicLight* torch = DynamicLightGroupsInstance->AddLight(kWhite, 0, 1, 0, kLightPoint, "XX");
  FrameSetPosition(&torch->light.frame, WorldFrame(), Vec3{0, 0, 500});
  torch->charactersOnly = 1;
  PickObjectLights(Vec3{0, 0, 0}, kPickRadius, 2);
  EXPECT_EQ(DrawLights(), (std::vector<const Light*>{&FallbackLight, &AmbientLight}));
  PickFor(Vec3{0, 0, 0});
  EXPECT_EQ(DrawLights(), (std::vector<const Light*>{&AmbientLight, &torch->light}));
}

TEST_F(LightChoice, ThePlaceRatingIsZeroAndEmptiesTheDrawLights) {
  AddLevelLight({0, 0, 5}, kWhite, kLightPoint, 0, 0);
  PickObjectLights(Vec3{0, 0, 0}, kPickRadius, 2);
  EXPECT_EQ(LightAtPoint(Vec3{0, 0, 0}, 150.0f), 0);
  EXPECT_TRUE(DrawLights().empty());
}

}  // namespace
