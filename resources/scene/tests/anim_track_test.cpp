// Track conversion, sampling and blending; scene light conversion.
#include "resources/scene/anim_track.h"
#include "resources/scene/light.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks how scene animations become tracks, how tracks are sampled and applied to frames, and how
// a scene light record becomes a Light. The track tests convert the animation built here, and
// their expected numbers follow from its keys at times 0, 10 and 20. Several of its values are
// there to be ignored or changed: the zero scale, the y and z scales, the unsorted notes and the
// linear position key. The light test presets fields to show which ones a record leaves alone.
SceneAnimation KeyedAnimation() {
  SceneAnimation a;
  a.rec = 11;
  a.name = "Arm";
  a.animWord = 77;
  // sqrt(0.5) is both the sine and cosine of 45 degrees, so (0, 0, h, h) is a quarter turn about
  // z.
  const float h = std::sqrt(0.5f);
  a.rotationKeys = {{0, {0, 0, 0, 1}, {}}, {10, {0, 0, h, h}, {}}};
  a.positionKeys = {{0, {0, 0, 0}, {}}, {10, {10, 20, -10}, {}}, {20, {0, 0, 0}, {}}};
  a.scaleKeys = {{0, {0, 9, 9}, {}}, {10, {3, 0, 0}, {}}};
  a.notes = {{5, "b"}, {5, "a"}, {0, "start"}};
  a.linearPositionKeys = {{0, {100, 100, 100}}};
  return a;
}

TEST(AnimTrack, ConvertTakesKeyedListsOrElseTheLinearOnes) {
  AnimTrack t;
  ConvertTrack(KeyedAnimation(), t);
  EXPECT_EQ(t.name, "Arm");
  EXPECT_EQ(t.word, 77u);
  ASSERT_EQ(t.positionKeys.size(), 3u);
  EXPECT_EQ(t.positionKeys[1].time, 10.0f);
  // A zero scale is stored as 1; only x counts.
  ASSERT_EQ(t.scaleKeys.size(), 2u);
  EXPECT_EQ(t.scaleKeys[0].scale, 1.0f);
  EXPECT_EQ(t.scaleKeys[1].scale, 3.0f);
  // All three notes survive although two share time 5, and they come out ordered by time, with
  // "start" at 0 first.
  ASSERT_EQ(t.TrackEvents.size(), 3u);
  EXPECT_EQ(t.TrackEvents.begin()->second, "start");

  // Only one keyed channel present: the linear lists are still ignored.
  SceneAnimation onlyScale = KeyedAnimation();
  onlyScale.rotationKeys.clear();
  onlyScale.positionKeys.clear();
  AnimTrack u;
  ConvertTrack(onlyScale, u);
  EXPECT_TRUE(u.positionKeys.empty());

  // With all three keyed lists empty, the linear ones are taken. Their zero scale also becomes 1.
  SceneAnimation linear = onlyScale;
  linear.scaleKeys.clear();
  linear.linearRotationKeys = {{3, {0, 0, 0, 1}}};
  linear.linearScaleKeys = {{3, {0, 0, 0}}};
  AnimTrack v;
  ConvertTrack(linear, v);
  ASSERT_EQ(v.positionKeys.size(), 1u);
  EXPECT_EQ(v.positionKeys[0].position.x, 100.0f);
  EXPECT_EQ(v.rotationKeys[0].time, 3.0f);
  EXPECT_EQ(v.scaleKeys[0].scale, 1.0f);
}

TEST(AnimTrack, SamplingTable) {
  AnimTrack t;
  ConvertTrack(KeyedAnimation(), t);
  struct Case {
    float time;
    Vec3 position;
    float scale;
  };
  const Case cases[] = {
      {-5, {0, 0, 0}, 1},     // before the first key: the first
      {0, {0, 0, 0}, 1},      // at a key: that key
      {2.5f, {2.5f, 5, -2.5f}, 1.5f},
      {10, {10, 20, -10}, 3},
      {15, {5, 10, -5}, 3},   // after the last scale key: the last
      {99, {0, 0, 0}, 3},
  };
  for (const Case& c : cases) {
    Vec3 p = SamplePosition(t, c.time);
    EXPECT_FLOAT_EQ(p.x, c.position.x) << c.time;
    EXPECT_FLOAT_EQ(p.y, c.position.y) << c.time;
    EXPECT_FLOAT_EQ(p.z, c.position.z) << c.time;
    EXPECT_FLOAT_EQ(SampleScale(t, c.time), c.scale) << c.time;
  }
  // Half-way between identity and a quarter turn about z: an eighth turn.
  Quaternion q = SampleRotation(t, 5);
  // A quaternion holds half the angle, so an eighth turn of 45 degrees has the sine and cosine of
  // 22.5 degrees, which is pi / 8.
  EXPECT_NEAR(q.z, std::sin(3.14159265f / 8), 1e-6);
  EXPECT_NEAR(q.w, std::cos(3.14159265f / 8), 1e-6);

  AnimTrack single;
  single.rotationKeys = {{4, {0, 1, 0, 0}}};
  for (float time : {-1.0f, 4.0f, 100.0f}) EXPECT_EQ(SampleRotation(single, time).y, 1.0f);

  // Scale interpolation that lands exactly on zero becomes 1.
  AnimTrack crossing;
  // Half-way from -1 to 1 is 0, which is then replaced.
  crossing.scaleKeys = {{0, -1}, {2, 1}};
  EXPECT_EQ(SampleScale(crossing, 1), 1.0f);
}

TEST(AnimTrack, EvaluateAndBlendOnAFrame) {
  AnimTrack t;
  ConvertTrack(KeyedAnimation(), t);
  // The parent's offset and scale would show up in the results if world values were written
  // instead of local ones.
  Frame parent(WorldFrame(), Vec3{100, 0, 0}, Quaternion{0, 0, 0, 1}, 2.0f);
  struct Case {
    uint32_t mask;
    bool rotation, position, scale;
  };
  // Mask 2 changes the position alone, and mask 5 the rotation and scale. Masks 0 and 8 have none
  // of the bits 1, 2 and 4 and change all three.
  for (Case c : {Case{0, true, true, true}, Case{8, true, true, true}, Case{2, false, true, false},
                 Case{5, true, false, true}}) {
    Frame f(&parent, Vec3{1, 1, 1}, Quaternion{0, 0, 0, 1}, 5.0f);
    EvaluateTrack(t, 10, &f, c.mask);
    EXPECT_EQ(f.localPos.x, c.position ? 10.0f : 1.0f) << c.mask;
    EXPECT_EQ(f.localScale, c.scale ? 3.0f : 5.0f) << c.mask;
    EXPECT_NEAR(f.localQ.z, c.rotation ? std::sqrt(0.5f) : 0.0f, 1e-6) << c.mask;
  }

  Frame f(&parent, Vec3{2, 2, 2}, Quaternion{0, 0, 0, 1}, 5.0f);
  // Weight 0 leaves the frame as it was, so the next blend still starts from position 2 and scale
  // 5.
  BlendTrack(t, 10, 0.0f, &f, 0);
  EXPECT_EQ(f.localPos.x, 2.0f);
  EXPECT_EQ(f.localScale, 5.0f);
  EXPECT_FLOAT_EQ(f.localQ.w, 1.0f);
  BlendTrack(t, 10, 0.5f, &f, 0);
  // Half-way to the key: x is (2 + 10) / 2 = 6, y is (2 + 20) / 2 = 11 and the scale is (5 + 3) /
  // 2 = 4.
  EXPECT_EQ(f.localPos.x, 6.0f);
  EXPECT_EQ(f.localPos.y, 11.0f);
  EXPECT_EQ(f.localScale, 4.0f);
  // A fresh frame, because f has already been moved by the half blend.
  Frame g(&parent, Vec3{2, 2, 2}, Quaternion{0, 0, 0, 1}, 5.0f);
  BlendTrack(t, 10, 1.0f, &g, 0);
  EXPECT_EQ(g.localPos.y, 20.0f);
  EXPECT_EQ(g.localScale, 3.0f);
  EXPECT_NEAR(g.localQ.z, std::sqrt(0.5f), 1e-6);
}

TEST(Light, ConvertFromSceneRecord) {
  Light light;
  // Preset so that the negative values in the record can be seen to keep them.
  light.range = 42.0f;
  light.attenuation2 = 7.0f;
  SceneLightRecord s;
  s.name = "Lamp";
  s.lightType = 0x1F | 0x20 | 0x40 | 0x100 | 0x10000000 | 0x80000000;
  s.colour1 = 0xFF102030;
  s.colour2 = 0x80FF0000;
  s.value5 = 2.0f;
  s.value1 = -1.0f;  // keeps the old range
  s.value2 = 0.0f;
  s.value3 = -0.5f;  // keeps the old attenuation
  s.value4 = 0.0f;
  s.position = {1, 2, 3};
  s.rotation = {0, 0, 0, 1};
  ConvertLight(s, light);
  EXPECT_EQ(light.name, "Lamp");
  EXPECT_EQ(light.kindFlags, 0x1Fu | 0x100u | 0x1000u | 0x20000000u);
  // In 0xFF102030 the top byte 0xFF goes to w and 0x10 = 16 to x, each scaled by about 1 / 255.
  EXPECT_EQ(light.colours[0].x, 16 * 0.003921569f);
  EXPECT_EQ(light.colours[0].w, 255 * 0.003921569f);
  // value5 = 2 doubles the second colour but not the first.
  EXPECT_EQ(light.colours[1].x, 255 * 0.003921569f * 2.0f);
  EXPECT_EQ(light.colours[1].w, 128 * 0.003921569f * 2.0f);
  EXPECT_EQ(light.range, 42.0f);
  EXPECT_EQ(light.attenuation1, 0.0f);
  EXPECT_EQ(light.attenuation2, 7.0f);
  EXPECT_EQ(light.coneCosine, 1.0f);
  EXPECT_EQ(light.spotExponent, 4.0f);
  Vec3 p;
  GetWorldPosition(&p, &light.frame);
  EXPECT_EQ(p.y, 2.0f);

  SceneLightRecord spot = s;
  spot.lightType = 0x200 | 0x400;
  spot.value1 = 50.0f;
  ConvertLight(spot, light);
  // The flags of the first conversion are gone, so they are replaced and not added to. The range
  // of 50 is not negative, so it overrides the old 42.
  EXPECT_EQ(light.kindFlags, 0x3000u | 0x5000u);
  EXPECT_EQ(light.range, 50.0f);
}

}  // namespace
