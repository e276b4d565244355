// Light effects read from Light.GEN and started into the light groups: the
// defaults, the colour, the widened fall-off, names read twice, the
// direction choice, the cut-off, and the times as the groups run them.
#include "fx/light_effects.h"

#include "render/light_accumulation.h"
#include "resources/gen_writer.h"
#include "tools/testing/test_dir.h"
#include "view/dynamic_lights.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class LightEffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = DynamicLightGroupsInstance;
    DynamicLightGroupsInstance = &lights_;
  }
  void TearDown() override { DynamicLightGroupsInstance = saved_; }
  // Writes the sections and reads them.
  void Read(const GenWriter& w) {
    dir_.Write("DATAS/GENs/SFX/Light.GEN", w.Text());
    manager_ = std::make_unique<LightGenManager>();
  }
  LightGenerator* Find(const char* name) { return static_cast<LightGenerator*>(manager_->FindGenerator(name)); }

  TempGameDir dir_;
  DynamicLightGroups lights_;
  DynamicLightGroups* saved_ = nullptr;
  std::unique_ptr<LightGenManager> manager_;
};

TEST_F(LightEffectsTest, SectionsGiveColourDistancesDirectionAndCutOff) {
  GenWriter w;
  w.Section("LIGHT", 0).Key("Name", "plain");
  w.Section("LIGHT", 1).Key("Name", "twice").Key("Color", "255_0_0_255").Key("Spot", 1);
  w.Section("LIGHT", 2).Key("Name", "TWICE").Key("Color", "0_255_0_128").Key("DistConstAttenuationMin", "40");
  w.Key("DistConstAttenuationMax", "40").Key("DistLinearAttenuationMin", "40").Key("DistLinearAttenuationMax", "40");
  w.Key("GenereDir", "rebond").Key("SetCutOffMin", "0.5").Key("SetCutOffMax", "0.5").Key("Inifinite", 1);
  w.Key("OnlyLightCharacters", 1);
  w.Section("LIGHT", 3).Key("Name", "shot").Key("GenereDir", "SHOOT");
  Read(w);
  EXPECT_EQ(manager_->count, 3);  // "TWICE" once, no "DEFAULT"
  EXPECT_EQ(manager_->FindGenerator("DEFAULT"), nullptr);

  // No Color: white of alpha 1; nothing else set: point light, fall-off
  // from 0 to 0.001, the normal's direction.
  FXSpawnInfo spawn;
  spawn.position = Vec3{10, 20, 30};
  spawn.shotDirection = Vec3{1, 0, 0};
  spawn.normal = Vec3{0, 0, 2};  // not a unit vector: the light still sits 50 out
  spawn.bounceDirection = Vec3{0, -1, 0};
  DynamicLight* plain = Find("PLAIN")->CreateLight(&spawn);
  ASSERT_NE(plain, nullptr);
  EXPECT_FLOAT_EQ(plain->baseColour.x, 1.0f);
  EXPECT_FLOAT_EQ(plain->baseColour.w, 1.0f);
  EXPECT_EQ(plain->light.kindFlags & (kLightPoint | kLightSpot), uint32_t(kLightPoint));
  EXPECT_FLOAT_EQ(plain->light.range, 0.0f);
  EXPECT_FLOAT_EQ(plain->light.attenuation1, 0.001f);
  Vec3 at;
  FrameGetPosition(&at, &plain->light.frame, WorldFrame());
  EXPECT_NEAR(at.x, 10.0f, 1e-4f);
  EXPECT_NEAR(at.z, 80.0f, 1e-4f);

  // The later section's values win; REBOND takes the bounce direction.
  DynamicLight* twice = Find("TWICE")->CreateLight(&spawn);
  ASSERT_NE(twice, nullptr);
  EXPECT_FLOAT_EQ(twice->baseColour.x, 0.0f);
  EXPECT_NEAR(twice->baseColour.w, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(twice->light.kindFlags & kLightSpot, 0u);  // the later section's Spot 0
  EXPECT_FLOAT_EQ(twice->light.range, 40.0f);
  EXPECT_FLOAT_EQ(twice->light.attenuation1, 40.001f);
  EXPECT_FLOAT_EQ(twice->light.coneAngle, 0.5f);
  EXPECT_NEAR(twice->light.coneCosine, 0.8776f, 1e-4f);
  EXPECT_EQ(twice->permanent & kDynamicLightPermanent, kDynamicLightPermanent);
  EXPECT_EQ(twice->charactersOnly, 1);
  FrameGetPosition(&at, &twice->light.frame, WorldFrame());
  EXPECT_NEAR(at.y, -30.0f, 1e-4f);

  DynamicLight* shot = Find("SHOT")->CreateLight(&spawn);
  FrameGetPosition(&at, &shot->light.frame, WorldFrame());
  EXPECT_NEAR(at.x, 60.0f, 1e-4f);
}

TEST_F(LightEffectsTest, TheGroupsRunTheDrawnTimes) {
  struct Case {
    const char* name;
    float fadeIn, hold, fadeOut;
    float at;             // seconds run in 0.1 s steps
    float strength;       // the colour's share then
    bool alive;
  };
  const Case cases[] = {
      {"ZERO", 0, 0, 0, 0.1f, 0.0f, false},       // freed at the first update
      {"SLOW", 1, 0, 2, 0.5f, 0.75f, true},        // the fade-out from the first frame
      {"SLOW", 1, 0, 2, 2.1f, 0.0f, false},        // gone after 2 s
      {"QUICK", 1, 0, 0.5f, 0.6f, 0.0f, true},     // dark from 0.5 s...
      {"QUICK", 1, 0, 0.5f, 1.1f, 0.0f, false},    // ...freed when the fade-in is over
  };
  GenWriter w;
  int n = 0;
  for (const Case& c : cases) {
    w.Section("LIGHT", n++).Key("Name", c.name).Key("TappearMin", std::to_string(c.fadeIn));
    w.Key("TappearMax", std::to_string(c.fadeIn)).Key("TdisappearMin", std::to_string(c.fadeOut));
    w.Key("TdisappearMax", std::to_string(c.fadeOut));
  }
  Read(w);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.at));
    DynamicLightGroups lights;
    DynamicLightGroupsInstance = &lights;
    FXSpawnInfo spawn;
    DynamicLight* light = Find(c.name)->CreateLight(&spawn);
    ASSERT_NE(light, nullptr);
    for (float t = 0.0f; t < c.at - 1e-4f; t += 0.1f) lights.UpdateAll(0.1f);
    EXPECT_EQ(lights.liveLights(), c.alive ? 1 : 0);
    if (c.alive) {
      EXPECT_NEAR(light->light.colours[1].x, c.strength, 1e-3f);
    }
    DynamicLightGroupsInstance = &lights_;
  }
}

TEST_F(LightEffectsTest, WithoutTheFileNothingIsDefined) {
  manager_ = std::make_unique<LightGenManager>();
  EXPECT_EQ(manager_->count, 0);
  EXPECT_STREQ(manager_->GetOrCreate("PERSOLIGHT")->GetClassName(), "LightGenerator");
}

}  // namespace
