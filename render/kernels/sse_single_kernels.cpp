// The SSE single vertex kernels: the transform with clip codes one vertex a
// step (camera-space meshes and objects) and the projection by pairs, both
// written with streaming stores. Compiled with -frounding-math: the
// caller's control word rounds toward zero.
#include "render/kernels/sse_kernels.h"

#include "render/kernels/kernel_frame.h"
#include "render/mesh_renderer_base.h"
#include "view/projection/view_projection.h"

#include <emmintrin.h>

namespace sse_single {
namespace {

// Codes from the lane masks of x < z left, y < z top, z < near (lanes 0-2)
// and of x >= z right, y >= z bottom, z >= far.
constexpr uint8_t kBelowCodes[8] = {0, 0x01, 0x02, 0x03, 0x10, 0x11, 0x12, 0x13};
constexpr uint8_t kAtLeastCodes[8] = {0, 0x04, 0x08, 0x0C, 0x20, 0x24, 0x28, 0x2C};

inline __m128 Mask(int x, int y, int z, int w) { return _mm_castsi128_ps(_mm_setr_epi32(x, y, z, w)); }

inline bool Qualifies(uint8_t code) { return (code & (kVertexUsed | kOutcodeNear)) == kVertexUsed; }

}  // namespace

ClipResult TransformAndClip(ViewProjection& view, Frame* objectFrame, const Vec3* positions, uint32_t count,
                            Vec4* viewOut, uint8_t* codesOut) {
  const uint32_t valid = KernelCacheInstance.valid;
  if (!(valid & kCacheTransform) || (valid & kCacheProjectionFolded))
    BuildObjectToView(objectFrame, &view.viewFrame, SseReciprocal);
  LoadViewConstants(view);
  const KernelCache& cache = KernelCacheInstance;
  const KernelViewConstants& c = cache.view;
  // The columns of M and T (fourth lane 0).
  const __m128 column0 = _mm_setr_ps(cache.M[0][0], cache.M[1][0], cache.M[2][0], 0.0f);
  const __m128 column1 = _mm_setr_ps(cache.M[0][1], cache.M[1][1], cache.M[2][1], 0.0f);
  const __m128 column2 = _mm_setr_ps(cache.M[0][2], cache.M[1][2], cache.M[2][2], 0.0f);
  const __m128 origin = _mm_setr_ps(cache.T[0], cache.T[1], cache.T[2], 0.0f);
  const __m128 xy = Mask(-1, -1, 0, 0);
  const __m128 belowSlopes = _mm_setr_ps(c.leftSlope, c.topSlope, 0.0f, 0.0f);
  const __m128 atLeastSlopes = _mm_setr_ps(c.rightSlope, c.bottomSlope, 0.0f, 0.0f);
  const __m128 nearLane = _mm_setr_ps(0.0f, 0.0f, c.nearZ, 0.0f);
  const __m128 farLane = _mm_setr_ps(0.0f, 0.0f, c.farZ, 0.0f);
  uint32_t clipAnd = 0xFF, clipOr = 0;
  for (uint32_t i = 0; i < count; ++i) {
    _mm_prefetch(reinterpret_cast<const char*>(positions + i) + 0x2C, _MM_HINT_NTA);
    const Vec3& p = positions[i];
    const __m128 v =
        _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(column0, _mm_set1_ps(p.x)), _mm_mul_ps(column1, _mm_set1_ps(p.y))),
                              _mm_mul_ps(column2, _mm_set1_ps(p.z))),
                   origin);
    _mm_stream_ps(&viewOut[i].x, v);
    const __m128 z = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
    // (z left, z top, near) and (z right, z bottom, far) against (x, y, z).
    const __m128 below = _mm_or_ps(_mm_and_ps(_mm_mul_ps(z, belowSlopes), xy), nearLane);
    const __m128 atLeast = _mm_or_ps(_mm_and_ps(_mm_mul_ps(z, atLeastSlopes), xy), farLane);
    const uint32_t code = kBelowCodes[_mm_movemask_ps(_mm_cmplt_ps(v, below)) & 7] |
                          kAtLeastCodes[_mm_movemask_ps(_mm_cmpge_ps(v, atLeast)) & 7];
    codesOut[i] = static_cast<uint8_t>(code);
    clipAnd &= code;
    clipOr |= code;
  }
  _mm_sfence();
  return ClipResult{static_cast<uint8_t>(clipAnd), static_cast<uint8_t>(clipOr)};
}

void ProjectUsedVertices(const ViewProjection& view, const Vec4* viewPositions, const uint8_t* codes, uint32_t count,
                         Vec4* projectedOut) {
  LoadViewConstants(view);
  const KernelViewConstants& c = KernelCacheInstance.view;
  // (x sx, y sy, -B) x rhw + (cx, cy, A), then rhw in the fourth lane.
  const __m128 xy = Mask(-1, -1, 0, 0), xyz = Mask(-1, -1, -1, 0), w = Mask(0, 0, 0, -1);
  const __m128 scales = _mm_setr_ps(c.scaleX, c.scaleY, 0.0f, 0.0f);
  const __m128 depthLane = _mm_setr_ps(0.0f, 0.0f, -c.depthOffset, 0.0f);
  const __m128 offsets = _mm_setr_ps(c.centreX, c.centreY, c.depthScale, 0.0f);
  auto project = [&](__m128 v, __m128 rhw) {
    const __m128 scaled = _mm_or_ps(_mm_and_ps(_mm_mul_ps(v, scales), xy), depthLane);
    const __m128 screen = _mm_add_ps(_mm_mul_ps(scaled, rhw), offsets);
    return _mm_or_ps(_mm_and_ps(screen, xyz), _mm_and_ps(rhw, w));
  };
  for (uint32_t i = 0; i < count; i += 2) {
    const bool second = i + 1 < count;
    if (!Qualifies(codes[i]) && !(second && Qualifies(codes[i + 1]))) continue;
    const __m128 v0 = _mm_load_ps(&viewPositions[i].x);
    const __m128 v1 = second ? _mm_load_ps(&viewPositions[i + 1].x) : v0;
    const __m128 rhw = _mm_rcp_ps(_mm_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 2, 2, 2)));
    _mm_stream_ps(&projectedOut[i].x, project(v0, _mm_shuffle_ps(rhw, rhw, _MM_SHUFFLE(0, 0, 0, 0))));
    if (second) _mm_stream_ps(&projectedOut[i + 1].x, project(v1, _mm_shuffle_ps(rhw, rhw, _MM_SHUFFLE(2, 2, 2, 2))));
  }
  _mm_sfence();
}

}  // namespace sse_single
