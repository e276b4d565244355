// Packed and float colours, and the material record's two constructors.
#include "render/colour_convert.h"
#include "render/material.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Pins the conversion between packed ARGB and float colours in both directions, then the state of
// a new and a re-initialised material. Exact comparisons are intended, since the scale factor and
// the cut to whole bytes decide the results.
TEST(ColourConvert, ToFloat) {
  const Color32 packed = 0x80FF0040u;  // alpha 128, red 255, green 0, blue 64
  Vec4 c;
  EXPECT_EQ(ColorToFloat4(&packed, &c), &c);
  EXPECT_EQ(c.x, 1.0f);
  EXPECT_EQ(c.y, 0.0f);
  EXPECT_EQ(c.z, 0.2509804f);
  EXPECT_EQ(c.w, 0.5019608f);
  EXPECT_EQ(c.x, 255.0f * 0.003921569f);  // the factor is the float just above 1/255
}

// Packing truncates: 0.5 * 255 is 127.5 and gives 0x7F, and -0.001 * 255 is -0.255 and gives 0.
TEST(ColourConvert, ToPacked) {
  struct Case {
    const char* name;
    Vec4 colour;  // r, g, b, a
    Color32 packed;
  } cases[] = {
      {"white half green", {1.0f, 0.5f, 0.0f, 1.0f}, 0xFFFF7F00u},
      {"above one", {1.2f, 0.0f, 0.0f, 1.0f}, 0xFFFF0000u},
      {"a hair below zero", {-0.001f, 0.0f, 0.0f, 1.0f}, 0xFF000000u},
      {"-1/255 and below pack as 255", {-1.0f / 255.0f, -0.5f, 0.0f, 0.0f}, 0x00FFFF00u},
      {"not a number", {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f}, 0x00FF0000u},
      {"midpoint of 0 and 255", {0.0f + 0.5f * (1.0f - 0.0f), 0.0f, 0.0f, 0.0f}, 0x007F0000u},
  };
  for (const Case& c : cases) {
    Color32 out = 0;
    EXPECT_EQ(*Float4ToColor32(&out, c.colour), c.packed) << c.name;
  }
}

TEST(ColourConvert, EveryByteSurvivesTheRoundTrip) {
  for (uint32_t v = 0; v < 256; ++v) {
    // Green runs against the other channels and never equals them, as v = 10 gives 0x0A0AF50A.
    // Because packing truncates, a product just under v would come back as v - 1.
    const Color32 packed = v << 24 | v << 16 | (255 - v) << 8 | v;
    Vec4 f;
    Color32 back = 0;
    Float4ToColor32(&back, *ColorToFloat4(&packed, &f));
    EXPECT_EQ(back, packed) << v;
  }
}

TEST(Material, ConstructorsGiveTheDefaults) {
  Material m;
  EXPECT_TRUE(m.name.empty());
  EXPECT_EQ(m.diffuse.w, 0.0f);
  EXPECT_EQ(m.emissive.x, 0.0f);
  EXPECT_EQ(m.alphaReference, 127);
  EXPECT_EQ(m.flags, 0u);
  EXPECT_EQ(m.texture, nullptr);
  m.name = "Wall";
  m.flags = 0x1000000;
  m.specularPower = 8.0f;
  // Any non-null address will do; the test only compares the pointer and never follows it.
  m.texture = reinterpret_cast<Texture*>(&m);
  m.Init();
  EXPECT_TRUE(m.name.empty());
  EXPECT_EQ(m.flags, 0u);
  EXPECT_EQ(m.specularPower, 0.0f);
  EXPECT_EQ(m.texture, nullptr);
}

}  // namespace
