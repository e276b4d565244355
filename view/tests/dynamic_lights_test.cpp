// The dynamic lights: the fade-in, hold and fade-out envelope (and its
// odd cases), the groups named by their first two characters, retirement
// and reuse, submission by view and by the characters-only flag, and the
// zones' submission order.
#include "view/dynamic_lights.h"

#include "math/frame.h"
#include "math/tests/vec_expect.h"
#include "render/light_accumulation.h"
#include "render/mesh_renderer.h"
#include "view/light_sampling.h"
#include "view/scene_drawing.h"
#include "view/tests/light_rig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The envelope tests step a single DynamicLight by hand and compare its scaled colour and
// remaining times. The group tests run on the LightRig fixture, which gives them an empty groups
// object, an empty draw list and a default view; they add lights by name, update or submit them,
// and compare addresses and order. The flash colour differs in each component, so a mixed-up
// channel shows.
constexpr Vec4 kFlashColour{0.2f, 0.4f, 0.6f, 1.0f};

TEST(DynamicLightEnvelope, FadesInHoldsAndFadesOut) {
  struct Case {
    const char* what;
    float fadeIn, hold, fadeOut;
    int32_t permanent;
    std::vector<float> steps;
    float factor;
    bool finished;
  };
  // A phase that ends in a step passes on the time it still had before that step. With times 0.5,
  // 1 and 0.5, the second step of 0.25 ends the fade-in and also takes 0.25 from the hold, leaving
  // 0.75. The 0.5 step leaves 0.25, and the fourth step ends the hold and takes 0.25 from the
  // fade-out, so the factor is 0.25 / 0.5 = 0.5.
  const std::vector<Case> cases = {
      {"half way in", 0.5f, 1, 0.5f, 0, {0.25f}, 0.5f, false},
      {"holding", 0.5f, 1, 0.5f, 0, {0.25f, 0.25f, 0.5f}, 1.0f, false},
      {"half way out", 0.5f, 1, 0.5f, 0, {0.25f, 0.25f, 0.5f, 0.25f}, 0.5f, false},
      {"retired when the fade-out ends", 0.5f, 1, 0.5f, 0, {0.25f, 0.25f, 0.5f, 0.25f, 0.25f}, 0.0f, true},
      {"all times zero: retired at once", 0, 0, 0, 0, {0.05f}, 1.0f, true},
      {"permanent stays full", 0.5f, 0, 0.5f, kDynamicLightPermanent, {10.0f}, 1.0f, false},
      // Without a hold the fade-out runs beside the fade-in and its factor
      // is the one that counts.
      {"no hold: the fade-out from the start", 1, 0, 1, 0, {0.25f}, 0.75f, false},
      // Nothing to fade out to: the fade-in's factor, never 0 / 0.
      {"fade-in alone", 1, 0, 0, 0, {0.25f}, 0.25f, false},
      {"fade-in alone, ended", 1, 0, 0, 0, {0.25f, 0.25f, 0.25f, 0.25f}, 1.0f, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    DynamicLight light;
    light.Start(kFlashColour, k.fadeIn, k.hold, k.fadeOut, kLightPoint);
    // Set after Start, which resets permanent to 0.
    light.permanent = k.permanent;
    light.intensity = 2.0f;
    for (float dt : k.steps) light.Update(dt);
    // Intensity multiplies the envelope: half way in, green is 2 x 0.5 x 0.4 = 0.4.
    EXPECT_NEAR(light.light.colours[1].y, 2.0f * k.factor * kFlashColour.y, 1e-6f);
    EXPECT_NEAR(light.light.colours[1].w, 2.0f * k.factor, 1e-6f);
    EXPECT_EQ(light.Finished(), k.finished);
  }
}

TEST(DynamicLightEnvelope, AnEndedPhaseHandsOnItsRemainingTime) {
  // The fade-in ends 0.1 s into a 0.5 s update and hands 0.1 s to the hold.
  DynamicLight light;
  light.Start(kFlashColour, 0.1f, 1.0f, 1.0f, kLightPoint);
  light.Update(0.5f);
  // The 0.1 s is what the fade-in had left, not the 0.4 s by which the step overran it; that
  // excess is not passed on.
  EXPECT_NEAR(light.holdLeft, 0.9f, 1e-6f);
  EXPECT_EQ(light.fadeOutLeft, 1.0f);
}

TEST(DynamicLightEnvelope, StartKeepsWhatTheCallerSets) {
  DynamicLight light;
  light.light.attenuation1 = 60.0f;
  light.charactersOnly = 1;
  light.permanent = kDynamicLightPermanent;
  light.Start(kFlashColour, 0, 1, 0, kLightSpot);
  // Start adds the smooth range flag to the kind it is given.
  EXPECT_EQ(light.light.kindFlags, kLightSpot | kLightSmoothRange);
  EXPECT_EQ(light.light.attenuation1, 60.0f);
  EXPECT_EQ(light.charactersOnly, 1);
  EXPECT_EQ(light.permanent, 0);
  EXPECT_EQ(light.light.colours[1].z, kFlashColour.z);
}

TEST(DynamicLightEnvelope, AnAttachedLightFollowsItsParent) {
  Frame parent;
  FrameSetPosition(&parent, WorldFrame(), Vec3{10, 0, 0});
  DynamicLight light;
  light.Start(kFlashColour, 0, 1, 0, kLightPoint);
  light.AttachTo(&parent);
  FrameTranslate(&parent, WorldFrame(), Vec3{0, 5, 0});
  Vec3 at;
  // Attaching kept the light at the world origin, 10 beside its parent, so it shares the parent's
  // move of 5 without jumping to it.
  ExpectVecNear(*GetWorldPosition(&at, &light.light.frame), Vec3{0, 5, 0});
  light.AttachTo(nullptr);
  EXPECT_EQ(light.parent, nullptr);
  // Once detached, the light keeps the world position it had reached, and this second move does
  // not carry it along.
  FrameTranslate(&parent, WorldFrame(), Vec3{0, 5, 0});
  ExpectVecNear(*GetWorldPosition(&at, &light.light.frame), Vec3{0, 5, 0});
}

using DynamicLightGroupsTest = LightRig;

TEST_F(DynamicLightGroupsTest, NamesSharingTheirFirstTwoCharactersAreOneGroup) {
  DynamicLightGroups& groups = *DynamicLightGroupsInstance;
  DynamicLight* first = groups.AddLight(kFlashColour, 0, 1, 0, kLightPoint, "AB");
  DynamicLight* second = groups.AddLight(kFlashColour, 0, 1, 0, kLightPoint, "ABC");
  DynamicLight* other = groups.AddLight(kFlashColour, 0, 1, 0, kLightPoint, "AC");
  EXPECT_EQ(groups.FirstLight("AB"), second);  // new lights at the head
  EXPECT_EQ(second->next, first);
  EXPECT_EQ(first->next, nullptr);
  EXPECT_EQ(groups.FirstLight("ACX"), other);
  EXPECT_EQ(groups.FirstLight("XX"), nullptr);
  EXPECT_EQ(groups.liveLights(), 3);
}

TEST_F(DynamicLightGroupsTest, FinishedLightsAreRetiredAndReused) {
  DynamicLightGroups& groups = *DynamicLightGroupsInstance;
  DynamicLight* lasting = groups.AddLight(kFlashColour, 0, 1, 0, kLightPoint, "AB");
  DynamicLight* flash = groups.AddLight(kFlashColour, 0, 0.1f, 0, kLightPoint, "AB");
  DynamicLight* spark = groups.AddLight(kFlashColour, 0, 0, 0, kLightPoint, "CD");
  // Spark has no time in any phase and goes in this update; flash keeps 0.05 of its hold and goes
  // in the next.
  groups.UpdateAll(0.05f);
  EXPECT_EQ(groups.liveLights(), 2);
  EXPECT_EQ(groups.FirstLight("CD"), nullptr);  // its group went with it
  groups.UpdateAll(0.05f);
  EXPECT_EQ(groups.liveLights(), 1);
  // Flash was added later and stood at the head of the group, so its removal has to make lasting
  // the head.
  EXPECT_EQ(groups.FirstLight("AB"), lasting);
  EXPECT_EQ(lasting->next, nullptr);
  // The last retired comes back first, with a fresh envelope.
  DynamicLight* again = groups.AddLight(kFlashColour, 0, 2, 0, kLightPoint, "EF");
  EXPECT_EQ(again, flash);
  EXPECT_EQ(again->holdLeft, 2.0f);
  EXPECT_EQ(groups.AddLight(kFlashColour, 0, 2, 0, kLightPoint, "EF"), spark);
  EXPECT_EQ(groups.liveLights(), 3);
}

TEST_F(DynamicLightGroupsTest, OnlyLightsInViewAreSubmittedAndSomeOnlyForCharacters) {
  struct Case {
    const char* what;
    Vec3 position;
    int32_t charactersOnly;
    int forced;
    bool submitted;
  };
  const Case cases[] = {
      {"in view", {0, 0, 500}, 0, 0, true},
      {"behind the view", {0, 0, -500}, 0, 0, false},
      {"its radius reaches into the view", {0, 0, -30}, 0, 0, true},
      {"for characters, drawing an object", {0, 0, 500}, 1, 0, false},
      {"for characters, drawing a character", {0, 0, 500}, 1, 1, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    DynamicLightGroups groups;
    DynamicLight* light = groups.AddLight(kFlashColour, 0, 1, 0, kLightPoint, "XX");
    FrameSetPosition(&light->light.frame, WorldFrame(), k.position);
    // This is the radius tested against the view: at z -30 the light reaches forward to z 20,
    // while at z -500 it ends at -450, still behind the viewer.
    light->light.attenuation1 = 50.0f;
    light->charactersOnly = k.charactersOnly;
    GlobalMeshRenderer.ClearDrawLights();
    groups.SubmitGroup("XX", k.forced);
    groups.SubmitGroup("YY", k.forced);  // no such group: nothing
    EXPECT_EQ(DrawLights(), k.submitted ? std::vector<const Light*>{&light->light} : std::vector<const Light*>{});
  }
}

TEST_F(DynamicLightGroupsTest, TheZonesInViewSubmitAfterTheLightsOfNoZone) {
  DynamicLightGroups& groups = *DynamicLightGroupsInstance;
  const char* names[] = {"AA", "XX", "BB", "CC"};
  std::vector<const Light*> lights;
  for (const char* name : names) {
    DynamicLight* light = groups.AddLight(kFlashColour, 0, 1, 0, kLightPoint, name);
    FrameSetPosition(&light->light.frame, WorldFrame(), Vec3{0, 0, 500});
    lights.push_back(&light->light);
  }
  // Zones match groups by their first two characters and submit in list order: XX belongs to no
  // zone and comes first, then BB and AA. CC has no zone in view and is left out.
  VisibleZoneList = {ZoneView{"BB_room", {}}, ZoneView{"AA_hall", {}}};
  SubmitZoneDynamicLights(0);
  // The list is global and the rig does not reset it, so it is emptied here for later tests.
  VisibleZoneList.clear();
  EXPECT_EQ(DrawLights(), (std::vector<const Light*>{lights[1], lights[2], lights[0]}));
}

}  // namespace
