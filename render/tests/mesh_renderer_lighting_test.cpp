// Per-vertex lighting: the weight of each kind of light at one vertex, the
// highlight, the packing of summed colours, the light list's growth, the
// emissive colours of an unlit draw, and the moving of lights into object
// and camera space.
#include "render/light_accumulation.h"
#include "render/material.h"
#include "render/mesh_renderer_base.h"

#include "math/frame.h"
#include "math/quaternion.h"
#include "render/tests/lit_triangle_fixture.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/light.h"
#include "view/projection/view_projection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A light entry whose diffuse and specular terms are 1, so that what a light
// adds is its weight.
LightEntry UnitEntry(uint32_t kind, const Vec3& position, const Vec3& direction) {
  LightEntry e;
  e.kindFlags = kind;
  e.position = position;
  e.direction = direction;
  e.diffuseTerm = e.specularTerm = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  return e;
}

struct WeightCase {
  const char* what;
  LightEntry entry;
  float expected;
};

// What one entry adds at the origin with the normal +z.
float DiffuseWeight(const LightEntry& e) {
  Vec4 colour{0.0f, 0.0f, 0.0f, 0.0f};
  AccumulateDiffuseLight(colour, e, Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, 1.0f});
  return colour.x;
}

LightEntry Attenuated(uint32_t kind, float distance, float a0, float a1, float a2) {
  LightEntry e = UnitEntry(kind, Vec3{0.0f, 0.0f, distance}, Vec3{0.0f, 0.0f, 1.0f});
  e.a0 = a0;
  e.a1 = a1;
  e.a2 = a2;
  return e;
}

// A smooth point light of inner radius 10 and outer radius 20 above the vertex.
LightEntry SmoothPoint(float distance) {
  LightEntry e = Attenuated(kLightSmoothRange | kLightPoint, distance, 10.0f, 20.0f, 1.0f / (20.0f - 10.0f));
  return e;
}

// A smooth spot straight above: radii 0 and 20, cones 0.9 (inner) and 0.5.
LightEntry SmoothSpot(const Vec3& position) {
  LightEntry e = UnitEntry(kLightSmoothRange | kLightSpot, position, Vec3{0.0f, 0.0f, 1.0f});
  e.a0 = 0.0f;
  e.a1 = 20.0f;
  e.a2 = 0.9f;
  e.coneCosine = 0.5f;
  e.exponent = 1.0f / (0.9f - 0.5f);
  e.reciprocalOuterRadius = 1.0f / 20.0f;
  return e;
}

LightEntry Spot(uint32_t kind, float coneCosine, float exponent) {
  // Three across and four up: d / D = 0.8 and c = 0.8.
  LightEntry e = UnitEntry(kind, Vec3{0.0f, 3.0f, 4.0f}, Vec3{0.0f, 0.0f, 1.0f});
  e.coneCosine = coneCosine;
  e.exponent = exponent;
  return e;
}

}  // namespace

TEST(Lighting, DiffuseWeightOfEachKind) {
  const WeightCase cases[] = {
      {"point near", UnitEntry(kLightPoint, {0, 0, 3}, {}), 1.0f},
      {"point far: weight 1 at any distance", UnitEntry(kLightPoint, {0, 0, 50}, {}), 1.0f},
      {"point at 45 degrees", UnitEntry(kLightPoint, {3, 0, 3}, {}), 0.70710678f},
      {"point behind the surface", UnitEntry(kLightPoint, {0, 0, -3}, {}), 0.0f},
      {"0x7008 a0 1 a2 0.01 at 10", Attenuated(0x7008, 10, 1, 0, 0.01f), 0.5f},
      {"0x3008 a0 1 a1 0.1 at 10", Attenuated(0x3008, 10, 1, 0.1f, 0), 0.5f},
      {"0x5008 a0 1 a2 0.01 at 10", Attenuated(0x5008, 10, 1, 0.5f, 0.01f), 0.5f},
      {"0x2008 has no case", Attenuated(0x2008, 10, 1, 0.1f, 0), 0.0f},
      {"directional", UnitEntry(kLightDirectional, {}, {0, 0.8f, 0.6f}), 0.6f},
      {"directional from behind", UnitEntry(kLightDirectional, {}, {0, 0, -1}), 0.0f},
      {"object-directional", UnitEntry(kLightObjectDirectional, {}, {0.6f, 0, 0.8f}), 0.8f},
      {"0x3004 a0 1 a1 0.1 at 10", Attenuated(0x3004, 10, 1, 0.1f, 0), 0.5f},
      {"0x1002 has no case", Attenuated(0x1002, 10, 2, 0, 0), 0.0f},
      {"ambient adds no diffuse light", UnitEntry(kLightAmbient, {0, 0, 1}, {0, 0, 1}), 0.0f},
      {"spot inside its cone: c^e x d / D", Spot(kLightSpot, 0.5f, 2.0f), 0.8f * 0.8f * 0.8f},
      {"spot outside its cone", Spot(kLightSpot, 0.9f, 2.0f), 0.0f},
      {"0x7010 with a0 2", [] { LightEntry e = Spot(0x7010, 0.5f, 1.0f); e.a0 = 2; return e; }(), 0.8f * 0.8f / 2},
      {"smooth point inside the inner radius", SmoothPoint(5), 1.0f},
      {"smooth point at the inner radius", SmoothPoint(10), 1.0f},
      {"smooth point half way", SmoothPoint(15), 0.5f},
      {"smooth point at the outer radius", SmoothPoint(20), 0.0f},
      {"smooth point beyond", SmoothPoint(25), 0.0f},
      {"smooth spot on its axis at half the outer radius", SmoothSpot({0, 0, 10}), 0.5f},
      // c = 0.8, below the inner cone: g = (0.8 - 0.5) / 0.4; D = 10.
      {"smooth spot between its cones", SmoothSpot({0, 6, 8}), 0.8f * 0.8f * 0.75f * 0.5f},
      // Guarded: a vertex at the light, and attenuations that sum to 0.
      {"point at the vertex", UnitEntry(kLightPoint, {0, 0, 0}, {}), 0.0f},
      {"spot at the vertex", UnitEntry(kLightSpot, {0, 0, 0}, {0, 0, 1}), 0.0f},
      {"0x7008 with no attenuation counts as 1", Attenuated(0x7008, 5, 0, 0, 0), 1.0f},
      {"0x3004 with no attenuation counts as 1", Attenuated(0x3004, 5, 0, 0, 0), 1.0f},
  };
  for (const WeightCase& c : cases) {
    const float w = DiffuseWeight(c.entry);
    EXPECT_TRUE(std::isfinite(w)) << c.what;
    EXPECT_NEAR(w, c.expected, 2e-3f) << c.what;
  }
}

TEST(Lighting, HighlightOfSpecularLights) {
  // The vertex at the origin faces +z; the eye straight above it.
  const Vec3 eye{0.0f, 0.0f, 10.0f};
  auto highlight = [&](LightEntry e, float power) {
    e.specularPower = power;
    Vec4 colour{0.0f, 0.0f, 0.0f, 0.0f};
    AccumulateSpecularLight(colour, e, eye, Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, 1.0f});
    return colour.x;
  };
  const LightEntry inLine = UnitEntry(kLightSpecular | kLightPoint, {0, 0, 5}, {});
  // The table square roots are good to about 11 bits: s comes out within
  // 1e-4 of 1, which a power of 50 spreads to 5e-3.
  for (float power : {1.0f, 10.0f, 50.0f}) EXPECT_NEAR(highlight(inLine, power), 1.0f, 5e-3f) << power;
  // The light at 45 degrees: the half vector at 22.5.
  const LightEntry aside = UnitEntry(kLightSpecular, {5, 0, 5}, {});
  EXPECT_NEAR(highlight(aside, 2.0f), std::pow(std::cos(0.3926991f), 2.0f), 2e-3f);
  EXPECT_EQ(highlight(UnitEntry(kLightSpecular, {0, 0, -5}, {}), 1.0f), 0.0f);  // behind the surface
  LightEntry attenuated = inLine;
  attenuated.kindFlags = 0x1108;
  attenuated.a0 = 2.0f;
  EXPECT_NEAR(highlight(attenuated, 4.0f), 0.5f, 2e-3f);
  attenuated.a0 = 0.0f;  // a sum of 0 counts as 1
  EXPECT_NEAR(highlight(attenuated, 4.0f), 1.0f, 2e-3f);
  attenuated.kindFlags = 0x2108;  // no case
  EXPECT_EQ(highlight(attenuated, 4.0f), 0.0f);
}

namespace {

// The lit triangle placed four units in front of a view at z = -2, so that
// its vertices are used (kept face) and its normal (0, 0, -1) faces the eye.
struct LitScene {
  LitScene() {
    FrameSetPosition(&view.viewFrame, WorldFrame(), Vec3{0, 0, -2});
    FrameSetPosition(&frame, WorldFrame(), Vec3{0, 0, 4});
    material.diffuse = Vec4{0.81f, 0.41f, 0.21f, 0.99f};
    renderer.drawMaterials = {&material};
  }
  void Transform(uint32_t flags) { renderer.TransformMesh(view, &frame, mesh, kDrawTransform | flags); }
  const uint32_t* Light(uint32_t flags) {
    renderer.SetupObjectLights(view, &frame, mesh, flags);
    return renderer.ComputeVertexColors(view, &frame, mesh, flags);
  }

  ViewProjection view = LitTestView();
  Frame frame;
  CompiledMesh mesh = LitTriangleMesh({3});
  Material material;
  MeshRendererBase renderer{16, 16, 16};
};

// A light of kind `kind` at world (0, 0, z), unturned (its direction points
// back along -z, at the eye), with diffuse colour white.
Light WhiteLight(uint32_t kind, float z, float a0) {
  Light light;
  light.kindFlags = kind;
  light.colours[1] = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  light.range = a0;
  FrameSetPosition(&light.frame, WorldFrame(), Vec3{0, 0, z});
  return light;
}

}  // namespace

TEST(Lighting, TheLightListGrowsByEight) {
  MeshRendererBase r(16, 16, 16);
  std::vector<Light> lights(17);
  for (int i = 0; i < 16; ++i) r.AddDrawLight(&lights[static_cast<size_t>(i)]);
  EXPECT_EQ(r.lightCapacity, 16u);
  r.AddDrawLight(&lights[16]);
  EXPECT_EQ(r.lightCapacity, 24u);
  EXPECT_EQ(r.drawLights.size(), 17u);
  r.ClearDrawLights();
  EXPECT_EQ(r.lightCapacity, 24u);
}

TEST(Lighting, UnlitVerticesTakeTheEmissiveColour) {
  LitScene s;
  s.mesh = LitTriangleMesh({2, 1});
  s.material.emissive = Vec4{0.5f, 0.25f, 1.5f, 1.0f};  // 1.5 is out of range: 255
  s.renderer.drawMaterials = {&s.material, nullptr};
  s.Transform(0);
  s.renderer.litColors[2] = 0x12345678u;
  const uint32_t* colours = s.Light(0);
  ASSERT_EQ(colours, s.renderer.litColors);
  EXPECT_EQ(colours[0], 0xFF7F3FFFu);
  EXPECT_EQ(colours[1], 0xFF7F3FFFu);
  EXPECT_EQ(colours[2], 0x12345678u);  // the slot without a material
}

TEST(Lighting, SummedChannelsPackTruncatedAndHeld) {
  // An ambient light of 255 on a material whose ambient colour makes the
  // channels 300, -5 and 12.9.
  LitScene s;
  s.material.ambient = Vec4{300.0f / 255, -5.0f / 255, 12.9f / 255, 1.0f};
  Light ambient;
  ambient.kindFlags = kLightAmbient;
  ambient.colours[0] = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  s.renderer.AddDrawLight(&ambient);
  s.Transform(0);
  EXPECT_EQ(s.Light(0)[0], 0xFFFF000Cu);
}

TEST(Lighting, ConstantAttenuationAloneDividesTheDiffuseColour) {
  LitScene s;
  s.Transform(0);
  // Near and far: the weight is 1 either way, the colour halved by a0 = 2.
  for (float z : {1.0f, -40.0f}) {
    Light lamp = WhiteLight(0x1008, z, 2.0f);
    s.renderer.ClearDrawLights();
    s.renderer.AddDrawLight(&lamp);
    EXPECT_EQ(s.Light(0)[0], 0x7E67341Au) << z;  // 255 x (0.81, 0.41, 0.21, 0.99) / 2
    EXPECT_EQ(s.renderer.lightEntries[0].kindFlags, uint32_t{kLightPoint});
  }
  // A constant of 0 divides by 1.
  Light lamp = WhiteLight(0x1008, 1.0f, 0.0f);
  s.renderer.ClearDrawLights();
  s.renderer.AddDrawLight(&lamp);
  EXPECT_EQ(s.Light(0)[0], 0xFCCE6835u);
}

TEST(Lighting, ConstantAttenuatedDirectionalLightsLookAlikeInBothSpaces) {
  // Object space lights 0x1002 and 0x1004 as their plain kinds with the
  // colour divided by a0; camera space (which has no case for them) does
  // the same, so scenery and characters under such a light match.
  for (uint32_t kind : {0x1002u, 0x1004u}) {
    LitScene s;
    Light light = WhiteLight(kind, -1000.0f, 2.0f);
    s.renderer.AddDrawLight(&light);
    s.Transform(0);
    const uint32_t objectSpace = s.Light(0)[0];
    s.Transform(kDrawCameraSpace);
    const uint32_t cameraSpace = s.Light(kDrawCameraSpace)[0];
    EXPECT_EQ(objectSpace, 0x7E67341Au) << std::hex << kind;
    EXPECT_EQ(cameraSpace, objectSpace) << std::hex << kind;
  }
}

TEST(Lighting, LightsAreMovedIntoTheLightingSpace) {
  LitScene s;
  // Turned half a turn about y: its direction (0, 0, -1) becomes (0, 0, 1).
  Light spot = WhiteLight(kLightSpot, 10.0f, 1.0f);
  FrameSetOrientation(&spot.frame, WorldFrame(), Quaternion{0, 1, 0, 0});
  spot.coneCosine = 0.25f;
  spot.spotExponent = 3.0f;
  s.renderer.AddDrawLight(&spot);
  s.Transform(0);
  s.renderer.SetupObjectLights(s.view, &s.frame, s.mesh, 0);
  const LightEntry& inObject = s.renderer.lightEntries[0];
  EXPECT_NEAR(inObject.position.z, 6.0f, 1e-5f);
  EXPECT_NEAR(inObject.direction.z, 1.0f, 1e-5f);
  EXPECT_EQ(inObject.coneCosine, 0.25f);
  EXPECT_EQ(inObject.exponent, 3.0f);
  EXPECT_EQ(inObject.diffuse.x, 255.0f);
  s.renderer.SetupObjectLights(s.view, &s.frame, s.mesh, kDrawCameraSpace);
  EXPECT_NEAR(s.renderer.lightEntries[0].position.z, 12.0f, 1e-5f);
  // A smooth spot's radii and cones in the form the weights read.
  Light smooth = WhiteLight(kLightSmoothRange | kLightSpot, 10.0f, 2.0f);
  smooth.attenuation1 = 20.0f;
  smooth.attenuation2 = 0.9f;
  smooth.coneCosine = 0.5f;
  s.renderer.ClearDrawLights();
  s.renderer.AddDrawLight(&smooth);
  s.renderer.SetupObjectLights(s.view, &s.frame, s.mesh, 0);
  EXPECT_NEAR(s.renderer.lightEntries[0].exponent, 2.5f, 1e-5f);
  EXPECT_NEAR(s.renderer.lightEntries[0].reciprocalOuterRadius, 0.05f, 1e-7f);
}

TEST(Lighting, HighlightsOfTheUsedVertices) {
  // A specular light at the eye shines straight back from the vertex in
  // front of it.
  LitScene s;
  s.material.specular = Vec4{0.5f, 0.5f, 0.5f, 0.9f};
  s.material.specularPower = 10.0f;
  Light light = WhiteLight(kLightSpecular | kLightPoint, -2.0f, 1.0f);
  light.colours[2] = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  s.renderer.AddDrawLight(&light);
  s.Transform(0);
  std::fill_n(s.renderer.specularBuffer, 3, 0x01010101u);
  s.renderer.SetupObjectLights(s.view, &s.frame, s.mesh, kDrawSpecular);
  // Without the specular flag only the terms are set.
  EXPECT_EQ(s.renderer.ComputeSpecularColors(s.view, &s.frame, s.mesh, 0)[0], 0x01010101u);
  EXPECT_EQ(s.renderer.lightEntries[0].specularPower, 10.0f);
  const uint32_t* specular = s.renderer.ComputeSpecularColors(s.view, &s.frame, s.mesh, kDrawSpecular);
  ASSERT_EQ(specular, s.renderer.specularBuffer);
  EXPECT_EQ(specular[0], 0xE57F7F7Fu);
  // A vertex no kept face uses keeps what it had.
  s.renderer.vertexClipCodes[1] = 0;
  s.renderer.specularBuffer[1] = 0x01010101u;
  specular = s.renderer.ComputeSpecularColors(s.view, &s.frame, s.mesh, kDrawSpecular);
  EXPECT_EQ(specular[1], 0x01010101u);
}
