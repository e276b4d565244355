// What the kernels share: the choice of the form, the bit-expansion table,
// the frame update (the same placements as FrameUpdateWorld, a zero scale
// product kept at 1.0, rounding to nearest inside a kernel), the
// object-to-view transform within each set's precision, the 3DNow! model's
// arithmetic, and the SSE control word that never leaks out of a pass.
#include "render/kernels/tests/kernel_test_support.h"

#include "math/quaternion.h"
#include "math/transform.h"
#include "render/kernels/amd3dnow_model.h"
#include "render/kernels/bit_expand_table.h"
#include "render/kernels/kernel_cache.h"
#include "render/kernels/kernel_frame.h"
#include "render/kernels/sse_control.h"
#include "resources/scene/mesh_object.h"
#include "shell/processor_detect.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

TEST(KernelSupport, TheFormFollowsTheFeatureBits) {
  constexpr uint32_t kMmx = 0x800000;
  struct Case {
    uint32_t features;
    KernelSet set;
  } cases[] = {{kCpuFeatureSse | kCpuFeature3DNow | kCpuFeatureCmov, KernelSet::kSse},
               {kCpuFeature3DNow | kCpuFeatureCmov, KernelSet::k3DNow},
               {kCpuFeatureCmov | kMmx, KernelSet::kCmov},
               {kMmx | kCpuFeatureTsc, KernelSet::kReference},
               {1, KernelSet::kReference}};
  for (const Case& c : cases) EXPECT_EQ(KernelSetFor(c.features), c.set) << std::hex << c.features;
  for (KernelSet set : kAllKernelSets) EXPECT_EQ(KernelSetFor(FeatureWordFor(set)), set);
}

TEST(KernelSupport, BitExpandTable) {
  PrepareSseKernels();
  EXPECT_EQ(BitExpandTable[0], 0u);
  EXPECT_EQ(BitExpandTable[1], 0x01u);
  EXPECT_EQ(BitExpandTable[0x81], 0x0100000000000001u);
  EXPECT_EQ(BitExpandTable[0xFF], 0x0101010101010101u);
  for (uint32_t i = 0; i < 256; ++i)
    for (uint32_t k = 0; k < 8; ++k) ASSERT_EQ((BitExpandTable[i] >> (8 * k)) & 0xFF, (i >> k) & 1u);
}

// A chain of five frames under the world with random placements.
struct Chain {
  explicit Chain(uint32_t seed) {
    std::mt19937 engine(seed);
    auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); };
    Frame* parent = WorldFrame();
    for (int k = 0; k < 5; ++k) {
      Quaternion q{real(-1, 1), real(-1, 1), real(-1, 1), real(-1, 1)};
      Vec4Normalized(&q, q);
      frames.push_back(
          std::make_unique<Frame>(parent, Vec3{real(-50, 50), real(-50, 50), real(-50, 50)}, q, real(0.25f, 3.0f)));
      parent = frames.back().get();
    }
  }
  std::vector<std::unique_ptr<Frame>> frames;
};

bool SameWorld(const Frame& a, const Frame& b) {
  return std::memcmp(&a.worldQ, &b.worldQ, sizeof a.worldQ) == 0 &&
         std::memcmp(&a.worldPos, &b.worldPos, sizeof a.worldPos) == 0 && a.worldScale == b.worldScale;
}

TEST(KernelSupport, KernelFrameUpdateGivesFrameUpdateWorldsPlacements) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    Chain recursive(seed), kernel(seed);
    // The middle frame first made valid, so both walks stop there.
    FrameUpdateWorld(recursive.frames[2].get());
    KernelFrameUpdate(kernel.frames[2].get(), WorldFrame());
    FrameUpdateWorld(recursive.frames[4].get());
    {
      // Inside a kernel that rounds toward zero, the placements still round
      // to nearest.
      SseControlScope control;
      KernelFrameUpdate(kernel.frames[4].get(), WorldFrame());
    }
    for (int k = 0; k < 5; ++k) {
      EXPECT_TRUE(kernel.frames[k]->worldValid) << seed << ", " << k;
      EXPECT_TRUE(SameWorld(*kernel.frames[k], *recursive.frames[k])) << seed << ", " << k;
    }
  }
}

TEST(KernelSupport, AZeroScaleProductBecomesOne) {
  // A parent of scale 0 under a frame of the world: the child's product is
  // 0 and is kept at 1.0, as FrameUpdateWorld keeps it, so that no later
  // reader divides by zero.
  const Quaternion identity{0, 0, 0, 1};
  Frame top(WorldFrame(), Vec3{1, 2, 3}, identity, 2.0f);
  Frame flat(&top, Vec3{0, 0, 1}, identity, 0.0f);
  Frame child(&flat, Vec3{0, 0, 1}, identity, 5.0f);
  KernelFrameUpdate(&child, WorldFrame());
  EXPECT_EQ(flat.worldScale, 1.0f);
  EXPECT_EQ(child.worldScale, 5.0f);
  // Drawn through it, the view positions stay finite in every form.
  TestMeshBuilder b;
  b.Face(b.Vertex(0, 0, 10), b.Vertex(0, 1, 10), b.Vertex(1, 0, 10));
  const CompiledMesh mesh = b.Build();
  for (KernelSet set : kAllKernelSets) {
    ScopedProcessorFeatures form(FeatureWordFor(set));
    FrameInvalidate(&flat);
    ViewProjection view = GameView();
    MeshRendererBase r(2048, 2048, 0);
    r.TransformMesh(view, &child, mesh, kDrawTransform | kDrawCameraSpace);
    EXPECT_TRUE(std::isfinite(r.viewPositions[0].x) && std::isfinite(r.viewPositions[0].z)) << KernelSetName(set);
    EXPECT_EQ(flat.worldScale, 1.0f) << KernelSetName(set);
  }
}

TEST(KernelSupport, ObjectToViewWithinEachSetsPrecision) {
  Chain chain(5);
  ViewProjection view = GameView();
  FrameSetPosition(&view.viewFrame, WorldFrame(), Vec3{3, -4, 5});
  FrameSetScale(&view.viewFrame, WorldFrame(), 1.7f);
  Frame* object = chain.frames[4].get();
  Transform exact;
  GetRelativeTransform(&exact, &view.viewFrame, object, kTransformFull);
  struct Case {
    ScaleReciprocal reciprocal;
    double bound;  // relative, of the whole transform
  } cases[] = {{ExactReciprocal, 0}, {amd3dnow::Reciprocal, 1.0 / 16384}, {SseReciprocal, 1.5 / 4096}};
  for (const Case& c : cases) {
    ResetKernelCache();
    BuildObjectToView(object, &view.viewFrame, c.reciprocal);
    const KernelCache& cache = KernelCacheInstance;
    EXPECT_EQ(cache.valid & kCacheTransform, kCacheTransform);
    for (int r = 0; r < 3; ++r) {
      const double t = (&exact.translation.x)[r];
      EXPECT_NEAR(cache.T[r], t, std::fabs(t) * c.bound * 1.01 + 1e-5) << r;
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(cache.M[r][k], exact.matrix.m[r][k], std::fabs(exact.matrix.m[r][k]) * c.bound * 1.01 + 1e-6);
    }
    if (c.bound == 0) {
      // With the exact reciprocal: GetRelativeTransform's values to the bit.
      EXPECT_EQ(std::memcmp(cache.M, exact.matrix.m, sizeof cache.M), 0);
      EXPECT_EQ(std::memcmp(cache.T, &exact.translation, sizeof cache.T), 0);
    }
  }
}

TEST(KernelSupport, The3DNowModel) {
  using namespace amd3dnow;
  for (float x : {1.0f, 3.0f, 7.0f, 0.1f, 1234.5f, -2.5f, 1e-30f, 6e37f}) {
    EXPECT_NEAR(Reciprocal(x), 1.0 / x, std::fabs(1.0 / x) / 16384) << x;
    EXPECT_NEAR(ReciprocalSqrt(x), std::copysign(1.0 / std::sqrt(std::fabs(x)), x),
                1.0 / std::sqrt(std::fabs(x)) / 32768)
        << x;
  }
  // About 14 bits: 1/3 kept to 14 significant bits, not to float's 24.
  EXPECT_NE(Reciprocal(3.0f), 1.0f / 3.0f);
  // No zero division, no infinities, no denormals.
  EXPECT_EQ(Reciprocal(0.0f), kLargest);
  EXPECT_EQ(Reciprocal(-0.0f), -kLargest);
  EXPECT_EQ(ReciprocalSqrt(0.0f), kLargest);
  EXPECT_EQ(Mul(3e38f, 10.0f), kLargest);
  EXPECT_EQ(Add(-3e38f, -3e38f), -kLargest);
  EXPECT_EQ(Mul(1e-20f, 1e-20f), 0.0f);
  EXPECT_TRUE(std::signbit(Mul(-1e-20f, 1e-20f)));
  EXPECT_EQ(Held(1e-40f), 0.0f);
  EXPECT_EQ(Reciprocal(1e-40f), kLargest);  // a denormal reads as zero
  EXPECT_TRUE(GreaterOrEqual(1.0f, 1.0f));
  EXPECT_FALSE(Greater(1.0f, 1.0f));
}

TEST(KernelSupport, TheControlWordNeverLeaksOutOfAPass) {
  // Rounding up and two status flags raised: an unusual word, so that any
  // pass that loses it shows.
  constexpr uint32_t kCallerWord = 0x5F80 | 0x21;
  TestMeshBuilder b;
  const uint16_t v0 = b.Vertex(-50, 0, 10), v1 = b.Vertex(0, 1, 10), v2 = b.Vertex(1, 0, 10);
  b.Face(v0, v1, v2);
  b.Face(v1, b.Vertex(0.5f, 1, 12), v2);
  const CompiledMesh crossing = b.Build();
  TestMeshBuilder inside;
  inside.Face(inside.Vertex(0, 0, 10), inside.Vertex(0, 1, 10), inside.Vertex(1, 0, 10));
  const CompiledMesh whole = inside.Build();
  MeshObject object;
  object.nodes.push_back(std::make_unique<MeshNode>(&object.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
  CompiledMesh skin = crossing;
  skin.boneVertexCounts = {4};
  const uint32_t saved = _mm_getcsr();
  for (KernelSet set : kAllKernelSets) {
    ScopedProcessorFeatures form(FeatureWordFor(set));
    MeshRendererBase r(2048, 2048, 0);  // the SSE set-up runs here
    ViewProjection view = GameView();
    Frame frame;
    struct Draw {
      const char* name;
      const CompiledMesh* mesh;
      uint32_t flags;
      bool object;
    } draws[] = {{"crossing", &crossing, kDrawTransform, false},
                 {"inside (fast path)", &whole, kDrawTransform, false},
                 {"camera space", &crossing, kDrawTransform | kDrawCameraSpace, false},
                 {"object", &skin, kDrawTransform | kDrawCameraSpace, true}};
    for (const Draw& d : draws) {
      FrameInvalidate(&frame);
      _mm_setcsr(kCallerWord);
      if (d.object) {
        r.TransformObject(view, object, *d.mesh, d.flags);
      } else {
        r.TransformMesh(view, &frame, *d.mesh, d.flags);
      }
      if (d.flags & kDrawCameraSpace) r.ComputeVertexNormals(*d.mesh);
      const uint32_t after = _mm_getcsr();
      _mm_setcsr(saved);
      EXPECT_EQ(after, kCallerWord) << KernelSetName(set) << ", " << d.name;
    }
  }
}

}  // namespace
