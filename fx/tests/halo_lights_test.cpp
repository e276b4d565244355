// Halo lights and their lens flares in the game's view: behind the camera,
// the depth and angle fall-offs, one-sided halos, the alpha floor with the
// flares still drawn, the occlusion fades and snaps, the zoom attenuation,
// the flare line, the flare easing and shake, the groups and their
// removal, and both files read.
#include "fx/halo_lights.h"

#include "fx/fx_list_registry.h"
#include "fx/gen_manager_list.h"
#include "fx/lens_flares.h"
#include "image/texture/texture.h"
#include "math/collision/tests/collision_fixture.h"
#include "render/material.h"
#include "render/mesh_renderer.h"
#include "render/render_services.h"
#include "render/tests/test_mesh_builder.h"
#include "resources/gen_writer.h"
#include "tools/testing/test_dir.h"
#include "view/mirrors.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

struct Drawn {
  float cx = 0, cy = 0, width = 0, alpha = 0;
};

class HaloTest : public ::testing::Test {
 protected:
  // The view is fully set up here because the halos draw through globals: CurrentViewProjection
  // and the effect view of GlobalMeshRenderer. The lists are emptied first, so Count() starts at 0
  // in each test.
  void SetUp() override {
    view_ = GameView();
    saved_ = CurrentViewProjection;
    CurrentViewProjection = &view_;
    ResetRenderLists(GlobalMeshRenderer);
    UseViewForEffects(view_);
    texture_.surface.width = 32;
    texture_.surface.height = 32;
    material_.texture = &texture_;
  }
  void TearDown() override {
    CurrentViewProjection = saved_;
    ResetRenderLists(GlobalMeshRenderer);
    // view_ dies with the fixture, so the global renderer must not keep a pointer to it into the
    // next test.
    GlobalMeshRenderer.effectView = nullptr;
  }
  static size_t Count() { return GlobalMeshRenderer.translucentPolygons.size(); }
  // The polygon `index` drawn: its centre, width (pixels) and alpha.
  static Drawn Poly(size_t index) {
    // at() throws on a bad index, so a polygon that was not drawn fails the test instead of
    // reading past the list.
    const DeferredPolygon& p = GlobalMeshRenderer.translucentPolygons.at(index);
    const auto& v = GlobalMeshRenderer.deferredVertices;
    Drawn d;
    for (int i = 0; i < 4; ++i) {
      d.cx += v[size_t(p.firstVertex) + i].x / 4.0f;
      d.cy += v[size_t(p.firstVertex) + i].y / 4.0f;
    }
    d.width = std::hypot(v[size_t(p.firstVertex) + 1].x - v[size_t(p.firstVertex)].x,
                         v[size_t(p.firstVertex) + 1].y - v[size_t(p.firstVertex)].y);
    // Alpha is the top byte of the first corner's colour, so it moves in steps of 1/255, about
    // 0.004. The tests allow 0.01 for that rounding.
    d.alpha = float((v[size_t(p.firstVertex)].diffuse >> 24) & 0xFF) / 255.0f;
    return d;
  }
  // A halo at `at` without flares; TimeAttenuate 1 s.
  static HaloInstance* MakeHalo(const Vec3& at) {
    // The caller takes over the raw pointer: most tests wrap it in a unique_ptr, the group test
    // hands it to the list.
    auto* h = new HaloInstance;
    h->position = at;
    h->timeAttenuate = 1.0f;
    return h;
  }
  // A flare of one element at `distance` with the given flags.
  LensFlareInstance* MakeFlare(float distance, uint32_t flags) {
    auto* f = new LensFlareInstance;
    auto* e = new FlareElement;
    e->flags = flags;
    e->distance = distance;
    e->baseWidth = e->baseHeight = 0.04f;
    f->elements.push_back(e);
    return f;
  }

  ViewProjection view_;
  ViewProjection* saved_ = nullptr;
  Texture texture_;
  Material material_;
};

TEST_F(HaloTest, BehindTheCameraNothingMovesOrDraws) {
  std::unique_ptr<HaloInstance> h(MakeHalo({0, 0, -50}));
  h->UpdateAndDraw(0.1f);
  EXPECT_EQ(Count(), 0u);
  EXPECT_FLOAT_EQ(h->visibility, 0.0f);  // snapped hidden
  // Kept from the frame that snapped the halo hidden and checked at the end: a snap leaves no fade
  // running, so the speed is 0.
  const float speed = h->visibilitySpeed;
  h->UpdateAndDraw(0.5f);
  EXPECT_FLOAT_EQ(h->visibility, 0.0f);  // the fade does not advance
  h->position = Vec3{0, 0, 100};          // back in view: its fade-in goes on from there
  h->UpdateAndDraw(0.05f);
  // A fade-in takes a tenth of timeAttenuate, here 0.1 s, so 0.05 s brings the halo from 0 to 0.5.
  // Had the 0.5 s spent behind the camera counted, it would already be at 1.
  EXPECT_NEAR(h->visibility, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(speed, 0.0f);
  EXPECT_EQ(Count(), 1u);
}

TEST_F(HaloTest, TheFallOffsAndOneSidedHalos) {
  struct Case {
    const char* what;
    Vec3 at;
    float cosIn, cosOff;  // 2: the defaults
    float depthIn, depthOff;
    bool oneSided;
    Vec3 direction;
    float alpha;  // -1: not drawn
  };
  // The angle limits are passed as cosines, so the wider angle has the smaller value: 30 degrees
  // gives 0.866, 60 gives 0.5 and 90 about 0. With 90 for both limits, even a one-sided halo
  // facing away is expected at full alpha.
  const float c90 = std::cos(kPi / 2), c30 = std::cos(kPi / 6), c60 = std::cos(kPi / 3);
  const Case cases[] = {
      {"defaults, on the axis", {0, 0, 100}, c90, c90, 1e6f, 1e6f, false, {}, 1.0f},
      {"defaults, far aside", {240, 0, 100}, c90, c90, 1e6f, 1e6f, false, {}, 1.0f},
      {"defaults, one-sided away", {0, 0, 100}, c90, c90, 1e6f, 1e6f, true, {0, 0, 1}, 1.0f},
      {"one-sided away with 30/60", {0, 0, 100}, c30, c60, 1e6f, 1e6f, true, {0, 0, 1}, -1.0f},
      {"one-sided towards with 30/60", {0, 0, 100}, c30, c60, 1e6f, 1e6f, true, {0, 0, -1}, 1.0f},
      {"half way in depth", {0, 0, 150}, c90, c90, 100.0f, 200.0f, false, {}, 0.5f},
      {"beyond the depth fall-off", {0, 0, 250}, c90, c90, 100.0f, 200.0f, false, {}, -1.0f},
  };
  // The depth rows work out as (200 - 150) / (200 - 100) = 0.5 half way between the limits, while
  // 250 lies past the outer limit of 200 and draws nothing at all.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from empty lists, so Poly(0) is the polygon of this row and not one left by
    // the row before.
    ResetRenderLists(GlobalMeshRenderer);
    std::unique_ptr<HaloInstance> h(MakeHalo(c.at));
    h->SetAngleFall(c.cosIn, c.cosOff);
    h->SetDepthFall(c.depthIn, c.depthOff);
    if (c.oneSided) h->flags |= kHaloOneSided;
    h->direction = c.direction;
    // A step of 0 leaves no time for a fade. The first draw snaps the halo visible, so the alpha
    // measured is the fall-off alone.
    h->UpdateAndDraw(0.0f);
    if (c.alpha < 0) {
      EXPECT_EQ(Count(), 0u);
    } else {
      // Must be an ASSERT: Poly(0) on an empty list would throw.
      ASSERT_EQ(Count(), 1u);
      EXPECT_NEAR(Poly(0).alpha, c.alpha, 0.01f);
    }
  }
}

TEST_F(HaloTest, BelowTheAlphaFloorOnlyTheFlaresDraw) {
  std::unique_ptr<HaloInstance> h(MakeHalo({0, 0, 100}));
  // Low enough to drop the halo's own quad, yet exactly on the flares' floor, which cuts only
  // values below 0.01. The two floors therefore differ at this one value.
  h->intensity = 0.01f;
  h->lensFlares.push_back(MakeFlare(0.5f, 0));  // keeps its own alpha
  h->lensFlares.push_back(MakeFlare(0.5f, kFlareAlphaAttenuate));
  h->UpdateAndDraw(0.0f);
  // No quad at 0.01; the flares draw, the attenuated one too: its own floor
  // is "below 0.01".
  ASSERT_EQ(Count(), 2u);
  EXPECT_NEAR(Poly(0).alpha, 1.0f, 0.01f);
  // 0.01 x 255 is 2.55, stored as 2 or 3, which reads back as 0.0078 or 0.0118. The tolerance of
  // 0.005 takes either.
  EXPECT_NEAR(Poly(1).alpha, 0.01f, 0.005f);
  ResetRenderLists(GlobalMeshRenderer);
  UseViewForEffects(view_);
  h->intensity = 0.005f;
  h->UpdateAndDraw(0.0f);
  // At 0.005 the attenuated flare falls under its floor as well; the one left is the flare that
  // ignores the halo's alpha.
  ASSERT_EQ(Count(), 1u);
}

TEST_F(HaloTest, OcclusionFadesFromTheCurrentValues) {
  CollisionLevel level;
  // The wall at z = 100 hides a halo at z = 200 and leaves one at z = 50 in view, so the test
  // switches occlusion just by moving the halo.
  level.Add("aa_wall", {50, 50, 1}, {0, 0, 100}, 0x3);
  level.Build();
  // Hidden when first drawn: it starts invisible.
  std::unique_ptr<HaloInstance> hidden(MakeHalo({0, 0, 200}));
  hidden->UpdateAndDraw(0.05f);
  EXPECT_FLOAT_EQ(hidden->visibility, 0.0f);
  EXPECT_EQ(Count(), 0u);

  // Seen, then hidden: it takes TimeAttenuate (1 s) to vanish...
  std::unique_ptr<HaloInstance> h(MakeHalo({0, 0, 50}));
  h->flags |= kHaloZoomAttenuate;
  // First drawn in the open, the halo starts at full visibility with no fade-in, even with a step
  // of 0. The fades below thus start from a known 1.0.
  h->UpdateAndDraw(0.0f);
  EXPECT_FLOAT_EQ(h->visibility, 1.0f);
  h->position = Vec3{0, 0, 200};
  h->UpdateAndDraw(0.25f);
  EXPECT_TRUE(h->occluded);
  EXPECT_NEAR(h->visibility, 0.75f, 1e-4f);
  EXPECT_NEAR(h->zoom, 0.75f, 1e-4f);  // shrinking with ZoomAttenuate
  h->UpdateAndDraw(0.25f);
  EXPECT_NEAR(h->visibility, 0.5f, 1e-4f);
  // ...and a tenth of that to come back, from where it was.
  h->position = Vec3{0, 0, 50};
  // The speed comes from the distance still to go: the 0.5 missing is spread over 0.1 s, 5 per
  // second, so 0.05 s adds 0.25 and gives 0.75. A fixed 10 per second would have reached 1.0
  // already in this step.
  h->UpdateAndDraw(0.05f);
  EXPECT_FALSE(h->occluded);
  EXPECT_NEAR(h->visibility, 0.75f, 1e-4f);
  h->UpdateAndDraw(0.05f);
  EXPECT_FLOAT_EQ(h->visibility, 1.0f);
  EXPECT_FLOAT_EQ(h->zoom, 1.0f);
}

TEST_F(HaloTest, AFadeTimeOfZeroSnapsAndAPeriodOfZeroTestsEveryFrame) {
  CollisionLevel level;
  level.Add("aa_wall", {50, 50, 1}, {0, 0, 100}, 0x3);
  level.Build();
  std::unique_ptr<HaloInstance> h(MakeHalo({0, 0, 50}));
  // A speed got by dividing by this time would be infinite or NaN, so zero has to mean a jump
  // straight to the target.
  h->timeAttenuate = 0.0f;
  // With a period of 0 the very next update after each move must already notice the wall, which
  // the single steps of 0.01 s below rely on.
  h->testPeriod = 0;
  h->UpdateAndDraw(0.0f);
  h->position = Vec3{0, 0, 200};
  h->UpdateAndDraw(0.01f);
  EXPECT_FLOAT_EQ(h->visibility, 0.0f);
  EXPECT_FALSE(std::isnan(h->visibility));
  h->position = Vec3{0, 0, 50};
  h->UpdateAndDraw(0.01f);
  EXPECT_FLOAT_EQ(h->visibility, 1.0f);
}

TEST_F(HaloTest, ZoomAttenuateSizesTheQuadByTheAttenuation) {
  for (bool zoomAttenuate : {false, true}) {
    SCOPED_TRACE(zoomAttenuate);
    ResetRenderLists(GlobalMeshRenderer);
    std::unique_ptr<HaloInstance> full(MakeHalo({0, 0, 100}));
    std::unique_ptr<HaloInstance> dim(MakeHalo({0, 0, 100}));
    dim->intensity = 0.5f;
    if (zoomAttenuate) {
      full->flags |= kHaloZoomAttenuate;
      dim->flags |= kHaloZoomAttenuate;
    }
    // The drawing order fixes the indices: the full halo is polygon 0 and the dim one polygon 1.
    full->UpdateAndDraw(0.0f);
    dim->UpdateAndDraw(0.0f);
    ASSERT_EQ(Count(), 2u);
    // Halving the intensity halves the width only with the zoom flag; the alpha is halved either
    // way.
    EXPECT_NEAR(Poly(1).width / Poly(0).width, zoomAttenuate ? 0.5f : 1.0f, 1e-3f);
    EXPECT_NEAR(Poly(1).alpha, 0.5f, 0.01f);
    // The quad keeps its screen size at any depth: 0.08 x 640 pixels.
    EXPECT_NEAR(Poly(0).width, 0.08f * view_.scaleX * 1.1f / 1.1f, 0.5f);
  }
}

TEST_F(HaloTest, FlareElementsLieOnTheLineThroughTheLightAndTheCentre) {
  std::unique_ptr<HaloInstance> h(MakeHalo({100, 50, 100}));
  // With no quad drawn for the halo, polygons 0 to 3 are the four flares in the order they were
  // added. Their flags of 0 keep them visible at intensity 0.
  h->intensity = 0.0f;  // only the flares
  for (float d : {0.0f, 0.5f, 1.0f, 2.0f}) h->lensFlares.push_back(MakeFlare(d, 0));
  h->UpdateAndDraw(0.0f);
  ASSERT_EQ(Count(), 4u);
  Vec3 light;
  view_.Project(&light, Vec3{100, 50, 100});
  const float distances[] = {0.0f, 0.5f, 1.0f, 2.0f};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(distances[i]);
    // Distance 0 sits on the light, 1 on the screen centre (320, 240) and 2 as far beyond it. With
    // a light at x = 420, 0.5 would give 420 + 0.5 x (320 - 420) = 370, and 2 would give 220.
    EXPECT_NEAR(Poly(i).cx, light.x + distances[i] * (320.0f - light.x), 0.05f);
    EXPECT_NEAR(Poly(i).cy, light.y + distances[i] * (240.0f - light.y), 0.05f);
  }
}

TEST_F(HaloTest, FlareElementsEaseByFramesFollowTheirFlagsAndShake) {
  LensFlareInstance flare;
  auto* keep = new FlareElement;   // neither attenuation
  auto* follow = new FlareElement;  // both
  follow->flags = kFlareZoomAttenuate | kFlareAlphaAttenuate;
  flare.elements = {keep, follow};
  // Only the targets change here; the current zoom and alpha stay at 1 until Update moves them.
  flare.AimAtZero();
  EXPECT_FLOAT_EQ(keep->targetZoom, 1.0f);  // ZoomAttenuate 0: keeps its size...
  EXPECT_FLOAT_EQ(keep->targetAlpha, 0.0f);  // ...but fades
  EXPECT_FLOAT_EQ(follow->targetZoom, 0.0f);
  for (float dt : {0.001f, 1.0f}) flare.Update(dt);  // two frames, whatever their length
  // Each frame closes an eighth of the gap to the target: 1, then 0.875, then 0.765625. Steps of
  // 0.001 s and 1 s count the same.
  EXPECT_NEAR(keep->alpha, 0.875f * 0.875f, 1e-6f);
  EXPECT_NEAR(follow->zoom, 0.875f * 0.875f, 1e-6f);
  // Unlike AimAtZero, this moves the current values at once, but it obeys the same flags, so the
  // element without zoom attenuation keeps its size.
  flare.HideNow();
  EXPECT_FLOAT_EQ(keep->zoom, 1.0f);
  EXPECT_FLOAT_EQ(keep->alpha, 0.0f);
  EXPECT_FLOAT_EQ(follow->zoom, 0.0f);
  flare.ShowNow();
  flare.AimAtBase();

  FlareElement shaking;
  shaking.flags = kFlareShake;
  // Both start outside the expected band on the far side, so the first sample replaces them.
  float low = 2.0f, high = 0.0f;
  for (int i = 0; i < 400; ++i) {
    shaking.Update();
    low = std::min(low, shaking.zoom);
    high = std::max(high, shaking.zoom);
  }
  EXPECT_GE(low, 0.8f);
  EXPECT_LE(high, 1.2f);
  // Without a minimum spread, a shake that never moved the zoom from 1 would pass the two range
  // checks.
  EXPECT_GT(high - low, 0.05f);
}

TEST_F(HaloTest, GroupsDrawByPassSnapAfterAMissedFrameAndRemove) {
  HaloLightFXList list;
  HaloInstance* a = MakeHalo({0, 0, 100});
  HaloInstance* b = MakeHalo({10, 0, 100});
  HaloInstance* c = MakeHalo({20, 0, 100});
  Frame owner;
  b->ownerFrame = &owner;
  c->ownerFrame = &owner;
  list.AddHalo(a, "XX");
  list.AddHalo(b, "AB");
  list.AddHalo(c, "AB");
  // Three halos make two groups, since b and c share the pass name "AB".
  EXPECT_EQ(list.groupCount, 2);
  list.Draw(1, 0.0f, "AB");
  EXPECT_EQ(Count(), 2u);
  // A mirror view draws no halos, so the count stays at 2. It does not count as a draw of "XX"
  // either, which is why that group needs a snap after the purge below.
  MirrorViewActive = 1;
  list.Draw(1, 0.0f, "XX");
  MirrorViewActive = 0;
  EXPECT_EQ(Count(), 2u);
  list.PurgeDead(1, 0.0f);
  EXPECT_TRUE(list.FindGroup("XX")->needsSnap);  // not drawn in frame 1
  EXPECT_FALSE(list.FindGroup("AB")->needsSnap);
  // Takes b and c together through their shared owner frame. The emptied group stays in the list
  // and can still be found, with a count of 0.
  list.RemoveFrameHalos("AB", &owner);
  EXPECT_EQ(list.FindGroup("AB")->count, 0);
  list.RemoveHalo(a);
  EXPECT_EQ(list.FindGroup("XX")->count, 0);
}

TEST_F(HaloTest, BothFilesReadWithTheirReferences) {
  TempGameDir dir;
  GenWriter flares;
  flares.Section("FLARE", 0).Key("FName", "ring").Key("FZoom", "2").Key("Shake", 1).Key("AlphaAttenuate", 0);
  flares.Section("LENSF", 0).Key("LName", "sun").Key("Zrotate", "0.5").Key("Flare0", "ring");
  flares.Key("Flare1Dist", "1.5").Key("Flare1", "ring").Key("Flare2", "nothing");
  dir.Write("DATAS/GENs/HALO/Flare.GEN", flares.Text());
  GenWriter halos;
  halos.Key("MAPDIR", "halo");
  halos.Section("HALO", 0).Key("Name", "lamp").Key("LensFlare0", "sun").Key("LensFlare1", "moon");
  halos.Key("AngleFallIn", "30").Key("AngleFallOff", "60").Key("ColPrecision", 3).Key("ZoomAttenuate", 1);
  dir.Write("DATAS/GENs/HALO/HaloDef.GEN", halos.Text());
  GenManagerListRecord managers;
  GenManagerListRecord* const saved = GenManagerList;
  GenManagerList = &managers;
  auto* lens = new LensFlareGenManager;
  // The flare manager goes in before the halo manager is built, since the halo file names lens
  // flares that must already be known.
  managers.AddManager(lens);
  auto* haloManager = new HaloGenManager;
  managers.AddManager(haloManager);
  // Restored before the first ASSERT, because a failing one leaves the test early and would leave
  // the global pointing at a dead local.
  GenManagerList = saved;

  // Names are written in lower case in the files and looked up in upper case, so they are
  // converted on reading, as MAPDIR is.
  ASSERT_NE(lens->FindFlare("RING"), nullptr);
  EXPECT_EQ(lens->FindGenerator("DEFAULT"), nullptr);
  auto* sun = static_cast<LensFlareGenerator*>(lens->FindGenerator("SUN"));
  ASSERT_NE(sun, nullptr);
  ASSERT_EQ(sun->references.size(), 2u);  // the unknown element skipped
  EXPECT_FLOAT_EQ(sun->references[1].distance, 1.5f);
  auto* lamp = static_cast<HaloGenerator*>(haloManager->FindGenerator("LAMP"));
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(haloManager->mapDir, "HALO");
  // "moon" is defined nowhere, so it is dropped and the halo keeps only "sun".
  EXPECT_EQ(lamp->lensFlares.size(), 1u);
  EXPECT_NEAR(lamp->cosFallIn, std::cos(kPi / 6), 1e-5f);
  EXPECT_EQ(haloManager->CreateHaloByName("NONE"), nullptr);
  std::unique_ptr<HaloInstance> made(haloManager->CreateHaloByName("LAMP"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->testPeriod, 3);
  EXPECT_EQ(made->flags, kHaloZoomAttenuate);
  ASSERT_EQ(made->lensFlares.size(), 1u);
  ASSERT_EQ(made->lensFlares[0]->elements.size(), 2u);
  EXPECT_FLOAT_EQ(made->lensFlares[0]->rotation, 0.5f);
  const FlareElement* e = made->lensFlares[0]->elements[0];
  // The file turns Shake on and AlphaAttenuate off but says nothing of zoom, so the zoom flag here
  // is the default.
  EXPECT_EQ(e->flags, kFlareZoomAttenuate | kFlareShake);
  EXPECT_FLOAT_EQ(e->baseZoom, 2.0f);
}

}  // namespace
