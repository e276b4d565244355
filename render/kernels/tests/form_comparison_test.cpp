// Every processor form against the reference on seeded random scenes: the
// same meshes, frames and views drawn in each form by setting the feature
// word, compared by one comparison that knows the differences the forms
// may make, and that comparison shown to catch wrong results.
#include "render/kernels/tests/form_comparison.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

namespace {

// Draws seeded scenes in five modes, first with the reference and then with each processor form,
// and expects the comparison to return no problems. Counters gathered on the way prove that the
// scenes reached the fast path, the box rejection, clipped draws and vertex normals. The second
// test guards the comparison itself: it takes one outcome that passes, damages a single value at a
// time and expects a report for each.
struct Mode {
  const char* name;
  bool object;
  uint32_t flags;
};
constexpr Mode kModes[] = {
    {"mesh", false, kDrawTransform},
    {"mesh in camera space", false, kDrawTransform | kDrawCameraSpace},
    {"two-frame mesh", false, kDrawTransform | kDrawCameraSpace | kDrawTwoFrame},
    {"object in camera space", true, kDrawTransform | kDrawCameraSpace},
    {"object", true, kDrawTransform},
};
// The reference is absent because it is the baseline the others are held against.
constexpr KernelSet kForms[] = {KernelSet::kCmov, KernelSet::k3DNow, KernelSet::kSse};
// Sizes on and beside multiples of four and eight reach both full and partly filled SSE groups;
// odd sizes leave a last vertex without a partner in the projection by pairs.
constexpr uint32_t kSizes[] = {1, 2, 3, 5, 8, 9, 12, 16, 17, 31, 64, 100};

const char* PlacementName(Placement p) {
  return p == Placement::kInside ? "inside" : p == Placement::kCrossing ? "crossing" : "outside";
}

TEST(ProcessorForms, EveryFormMatchesTheReferenceOnRandomScenes) {
  // What the scenes exercised, so that a change of the generator cannot
  // quietly stop covering a path.
  int fastPaths = 0, boxRejections = 0, clipped = 0, normals = 0, failures = 0;
  // Failures are tested only between seeds, so the seed that reaches five still finishes its 15
  // comparisons.
  for (uint32_t seed = 1; seed <= 150 && failures < 5; ++seed) {
    const Placement placement = static_cast<Placement>(seed % 3);
    // Placement and size follow from the seed alone, so a reported seed can be repeated: seed 17
    // gives placement 17 % 3 = 2 and size index 17 % 12 = 5, nine vertices.
    const uint32_t size = kSizes[seed % std::size(kSizes)];
    const auto scene = MakeRandomScene(seed, placement, size);
    for (const Mode& mode : kModes) {
      const DrawCase draw{scene.get(), mode.object, mode.flags};
      // One reference draw serves all three forms of a mode; its outcome is a copy, so the later
      // draws leave it intact.
      const DrawOutcome reference = RunDraw(KernelSet::kReference, draw);
      for (KernelSet set : kForms) {
        const DrawOutcome form = RunDraw(set, draw);
        const std::vector<std::string> problems = CompareWithReference(set, draw, reference, form);
        if (!problems.empty()) ++failures;
        std::string all;
        for (const std::string& line : problems) all += "\n  " + line;
        EXPECT_TRUE(problems.empty()) << "seed " << seed << ", " << PlacementName(placement) << ", " << size
                                      << " vertices, " << mode.name << ", " << KernelSetName(set) << all;
        const bool visible = !(form.clipAnd & kOutcodePlanes);
        // Only plain mesh draws in SSE feed these three counters, so each of them rises by at most
        // one per seed.
        if (set == KernelSet::kSse && !mode.object && mode.flags == kDrawTransform) {
          fastPaths += visible && form.clipOr == 0;
          boxRejections += (form.clipOr & kOutsideView) != 0;
          clipped += visible && form.clipOr != 0;
        }
        // Counted over every form and mode: three camera-space modes in three forms add up to nine
        // per seed.
        normals += form.normalsComputed;
      }
    }
  }
  // A run cut short by failures has drawn fewer scenes, so these may then fail as a consequence.
  EXPECT_GT(fastPaths, 10);
  EXPECT_GT(boxRejections, 10);
  EXPECT_GT(clipped, 10);
  EXPECT_GT(normals, 30);
}

// Each wrong result planted in a correct outcome is reported.
TEST(ProcessorForms, TheComparisonCatchesWrongResults) {
  const auto scene = MakeRandomScene(7, Placement::kCrossing, 64);
  // Camera-space mode, so that face normals and vertex normals exist to be damaged.
  const DrawCase draw{scene.get(), false, kDrawTransform | kDrawCameraSpace};
  const DrawOutcome reference = RunDraw(KernelSet::kReference, draw);
  const DrawOutcome good = RunDraw(KernelSet::kSse, draw);
  // The undamaged outcome has to pass first; otherwise a report below would say nothing about the
  // planted fault.
  ASSERT_TRUE(CompareWithReference(KernelSet::kSse, draw, reference, good).empty());
  // An invisible draw would make the comparison return before it reaches faces, screen positions
  // or normals.
  ASSERT_FALSE(good.clipAnd & kOutcodePlanes);
  // A used vertex clearly inside every plane, a kept face.
  uint32_t vertex = 0;
  while (vertex < good.codes.size() && good.codes[vertex] != kVertexUsed) ++vertex;
  uint32_t face = 0;
  while (face < good.faceBytes.size() && good.faceBytes[face] == kFaceRejected) ++face;
  // Both searches stop at the size when nothing fits, and the faults use these numbers as indices
  // unchecked.
  ASSERT_LT(vertex, good.codes.size());
  ASSERT_LT(face, good.faceBytes.size());

  struct Fault {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture; the vertex and face to damage
    // are passed in.
    void (*plant)(DrawOutcome&, uint32_t vertex, uint32_t face);
  };
  // The position and normal faults grow with the value they disturb: at z = 10 the view x moves by
  // 0.01 * 11 = 0.11.
  const Fault faults[] = {
      {"a code bit", [](DrawOutcome& o, uint32_t v, uint32_t) { o.codes[v] |= kOutcodeLeft; }},
      {"a lost used mark", [](DrawOutcome& o, uint32_t v, uint32_t) { o.codes[v] &= ~kVertexUsed; }},
      {"the AND", [](DrawOutcome& o, uint32_t, uint32_t) { o.clipOr ^= kOutcodeFar; }},
      {"a view position",
       [](DrawOutcome& o, uint32_t v, uint32_t) { o.view[v].x += 0.01f * (1 + std::fabs(o.view[v].z)); }},
      {"a screen x off by a pixel", [](DrawOutcome& o, uint32_t v, uint32_t) { o.screen[v].x += 1.0f; }},
      {"a depth", [](DrawOutcome& o, uint32_t v, uint32_t) { o.screen[v].z += 0.01f; }},
      {"a kept face rejected", [](DrawOutcome& o, uint32_t, uint32_t f) { o.faceBytes[f] = kFaceRejected; }},
      {"a face byte", [](DrawOutcome& o, uint32_t, uint32_t f) { o.faceBytes[f] ^= kOutcodeNear; }},
      {"a face normal",
       [](DrawOutcome& o, uint32_t, uint32_t f) { o.faceNormals[f].y += 0.1f * (1 + std::fabs(o.faceNormals[f].y)); }},
      {"a vertex normal", [](DrawOutcome& o, uint32_t v, uint32_t) { o.normals[v].x += 0.05f; }},
      {"an untouched normal slot", [](DrawOutcome& o, uint32_t v, uint32_t) { o.normals[v].touched = 0; }},
      {"the control word", [](DrawOutcome& o, uint32_t, uint32_t) { o.controlAfter ^= 0x6000; }},
  };
  for (const Fault& fault : faults) {
    // A fresh copy for each fault, so that an earlier one cannot cause the report expected of a
    // later one.
    DrawOutcome bad = good;
    fault.plant(bad, vertex, face);
    EXPECT_FALSE(CompareWithReference(KernelSet::kSse, draw, reference, bad).empty()) << fault.name;
  }
}

}  // namespace
