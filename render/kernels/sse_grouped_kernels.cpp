// The SSE grouped vertex kernels: the box test, the transform with clip
// codes eight vertices a step, the fast path of meshes wholly inside, the
// projection a block of four at a time and the turning of blocks into
// four-float records. Compiled with -frounding-math: the caller's control
// word rounds toward zero.
#include "render/kernels/sse_kernels.h"

#include "render/kernels/bit_expand_table.h"
#include "render/kernels/kernel_frame.h"
#include "render/kernels/scalar_kernels.h"
#include "render/mesh_renderer_base.h"
#include "resources/scene/compiled_mesh.h"
#include "view/projection/view_projection.h"

#include <xmmintrin.h>

#include <cstring>

namespace sse_grouped {
namespace {

// The cached transform, each element in all four lanes.
struct Rows {
  __m128 m[3][3];
  __m128 t[3];
};

Rows LoadRows(const KernelCache& cache) {
  Rows r;
  for (int k = 0; k < 3; ++k) {
    for (int c = 0; c < 3; ++c) r.m[k][c] = _mm_set1_ps(cache.M[k][c]);
    r.t[k] = _mm_set1_ps(cache.T[k]);
  }
  return r;
}

// Row k of the transform over four points, summed as the reference does.
inline __m128 RowSum(const Rows& r, int k, __m128 x, __m128 y, __m128 z) {
  return _mm_add_ps(
      _mm_add_ps(_mm_add_ps(_mm_mul_ps(r.m[k][0], x), _mm_mul_ps(r.m[k][1], y)), _mm_mul_ps(r.m[k][2], z)), r.t[k]);
}

void EnsureTransform(ViewProjection& view, Frame* objectFrame) {
  const uint32_t valid = KernelCacheInstance.valid;
  if (!(valid & kCacheTransform) || (valid & kCacheProjectionFolded))
    BuildObjectToView(objectFrame, &view.viewFrame, SseReciprocal);
}

// The four code bytes of block b, as one word.
inline uint32_t BlockCodes(const uint8_t* codes, uint32_t b) {
  uint32_t four;
  std::memcpy(&four, codes + 4 * b, sizeof four);
  return four;
}
constexpr uint32_t kUsedInAnyLane = 0x80808080u;

inline void Prefetch(const void* base, int offset) {
  _mm_prefetch(static_cast<const char*>(base) + offset, _MM_HINT_NTA);
}

}  // namespace

uint32_t TestMeshBox(ViewProjection& view, Frame* objectFrame, const CompiledMesh& mesh) {
  KernelCache& cache = KernelCacheInstance;
  if (!(cache.valid & kCacheBox)) {
    BuildObjectToView(objectFrame, &view.viewFrame, SseReciprocal);
    const Rows r = LoadRows(cache);
    // Lanes: centre, half-axes 1, 2, 3; only the centre moves by T.
    const __m128 x = _mm_loadu_ps(mesh.boxRows[0]);
    const __m128 y = _mm_loadu_ps(mesh.boxRows[1]);
    const __m128 z = _mm_loadu_ps(mesh.boxRows[2]);
    float turned[3][4];
    for (int k = 0; k < 3; ++k) {
      const __m128 rotated =
          _mm_add_ps(_mm_add_ps(_mm_mul_ps(r.m[k][0], x), _mm_mul_ps(r.m[k][1], y)), _mm_mul_ps(r.m[k][2], z));
      _mm_storeu_ps(turned[k], _mm_add_ps(rotated, _mm_set_ss(cache.T[k])));
    }
    for (int lane = 0; lane < 4; ++lane)
      for (int k = 0; k < 3; ++k) cache.box[lane][k] = turned[k][lane];
    cache.valid |= kCacheTransform | kCacheBox;
  }
  return ClassifyViewBox(view, cache.box);
}

ClipResult TransformAndClip(ViewProjection& view, Frame* objectFrame, const float* groupedPositions, uint32_t groups,
                            float* groupedViewOut, uint8_t* codesOut) {
  EnsureTransform(view, objectFrame);
  LoadViewConstants(view);
  const KernelCache& cache = KernelCacheInstance;
  const KernelViewConstants& c = cache.view;
  const Rows r = LoadRows(cache);
  const __m128 nearZ = _mm_set1_ps(c.nearZ), farZ = _mm_set1_ps(c.farZ);
  const __m128 left = _mm_set1_ps(c.leftSlope), top = _mm_set1_ps(c.topSlope);
  const __m128 right = _mm_set1_ps(c.rightSlope), bottom = _mm_set1_ps(c.bottomSlope);
  uint64_t all = ~uint64_t{0}, any = 0;
  // One block: its view positions stored, the lane masks of the six tests
  // (in the order of the code bits) returned. "Not at least" for left, top
  // and near, so that a NaN sets them.
  auto block = [&](const float* in, float* out, int masks[6]) {
    const __m128 px = _mm_load_ps(in), py = _mm_load_ps(in + 4), pz = _mm_load_ps(in + 8);
    const __m128 x = RowSum(r, 0, px, py, pz), y = RowSum(r, 1, px, py, pz), z = RowSum(r, 2, px, py, pz);
    _mm_store_ps(out, x);
    _mm_store_ps(out + 4, y);
    _mm_store_ps(out + 8, z);
    masks[0] = _mm_movemask_ps(_mm_cmpnge_ps(x, _mm_mul_ps(z, left)));
    masks[1] = _mm_movemask_ps(_mm_cmpnge_ps(y, _mm_mul_ps(z, top)));
    masks[2] = _mm_movemask_ps(_mm_cmpgt_ps(x, _mm_mul_ps(z, right)));
    masks[3] = _mm_movemask_ps(_mm_cmpgt_ps(y, _mm_mul_ps(z, bottom)));
    masks[4] = _mm_movemask_ps(_mm_cmpnge_ps(z, nearZ));
    masks[5] = _mm_movemask_ps(_mm_cmpgt_ps(z, farZ));
  };
  for (uint32_t g = 0; g < groups; ++g) {
    const float* in = groupedPositions + g * 2 * kBlockFloats;
    Prefetch(in, 0x60);
    Prefetch(in, 0x80);
    Prefetch(in, 0xA0);
    float* out = groupedViewOut + g * 2 * kBlockFloats;
    int low[6], high[6];
    block(in, out, low);
    block(in + kBlockFloats, out + kBlockFloats, high);
    // Eight code bytes: each test's eight lane bits expanded to bytes and
    // shifted to its code bit.
    const uint64_t codes = BitExpandTable[low[0] | high[0] << 4] | BitExpandTable[low[1] | high[1] << 4] << 1 |
                           BitExpandTable[low[2] | high[2] << 4] << 2 | BitExpandTable[low[3] | high[3] << 4] << 3 |
                           BitExpandTable[low[4] | high[4] << 4] << 4 | BitExpandTable[low[5] | high[5] << 4] << 5;
    std::memcpy(codesOut + 8 * g, &codes, sizeof codes);
    all &= codes;
    any |= codes;
  }
  // Filler lanes repeat real vertices, so they change neither.
  ClipResult result;
  for (int k = 0; k < 8; ++k) {
    result.clipAnd &= static_cast<uint8_t>(all >> (8 * k));
    result.clipOr |= static_cast<uint8_t>(any >> (8 * k));
  }
  return result;
}

void TransformAndProjectUsed(ViewProjection& view, Frame* objectFrame, const float* groupedPositions, uint32_t groups,
                             const uint8_t* codes, Vec4* projectedOut) {
  KernelCache& cache = KernelCacheInstance;
  if (!(cache.valid & kCacheTransform)) BuildObjectToView(objectFrame, &view.viewFrame, SseReciprocal);
  LoadViewConstants(view);
  const KernelViewConstants& c = cache.view;
  if (!(cache.valid & kCacheProjectionFolded)) {
    for (int k = 0; k < 3; ++k) {
      cache.M[0][k] *= c.scaleX;
      cache.M[1][k] *= c.scaleY;
    }
    cache.T[0] *= c.scaleX;
    cache.T[1] *= c.scaleY;
    cache.valid |= kCacheProjectionFolded;
  }
  const Rows r = LoadRows(cache);
  const __m128 centreX = _mm_set1_ps(c.centreX), centreY = _mm_set1_ps(c.centreY);
  const __m128 depthScale = _mm_set1_ps(c.depthScale), depthOffset = _mm_set1_ps(c.depthOffset);
  float* out = reinterpret_cast<float*>(projectedOut);
  for (uint32_t g = 0; g < groups; ++g) {
    const float* in = groupedPositions + g * 2 * kBlockFloats;
    Prefetch(in, 0x60);
    Prefetch(in, 0x80);
    Prefetch(in, 0xA0);
    for (uint32_t h = 0; h < 2; ++h) {
      const float* block = in + h * kBlockFloats;
      const __m128 px = _mm_load_ps(block), py = _mm_load_ps(block + 4), pz = _mm_load_ps(block + 8);
      const __m128 rhw = _mm_rcp_ps(RowSum(r, 2, px, py, pz));
      float* o = out + (g * 2 + h) * 16;
      _mm_store_ps(o, _mm_add_ps(_mm_mul_ps(RowSum(r, 0, px, py, pz), rhw), centreX));
      _mm_store_ps(o + 4, _mm_add_ps(_mm_mul_ps(RowSum(r, 1, px, py, pz), rhw), centreY));
      _mm_store_ps(o + 8, _mm_sub_ps(depthScale, _mm_mul_ps(depthOffset, rhw)));
      _mm_store_ps(o + 12, rhw);
    }
  }
  UngroupProjected(projectedOut, codes, groups * 2);
}

void ProjectUsedVertices(const ViewProjection& view, Vec4* viewPositions, const uint8_t* codes, uint32_t blocks,
                         Vec4* projectedOut) {
  LoadViewConstants(view);
  const KernelViewConstants& c = KernelCacheInstance.view;
  const __m128 scaleX = _mm_set1_ps(c.scaleX), scaleY = _mm_set1_ps(c.scaleY);
  const __m128 centreX = _mm_set1_ps(c.centreX), centreY = _mm_set1_ps(c.centreY);
  const __m128 depthScale = _mm_set1_ps(c.depthScale), depthOffset = _mm_set1_ps(c.depthOffset);
  float* views = reinterpret_cast<float*>(viewPositions);
  float* out = reinterpret_cast<float*>(projectedOut);
  // One walk from the last block to the first projects each block and turns
  // both its view positions and its screen vertices into records at once
  // (one pass instead of three): a block of view records (64 bytes) lies
  // over the grouped blocks (48 bytes) after it, which the walk has left
  // behind. Blocks without a used vertex are passed over.
  uint32_t b = blocks;
  auto previousUsed = [&](uint32_t from) {
    while (from > 0 && !(BlockCodes(codes, from - 1) & kUsedInAnyLane)) --from;
    return from;
  };
  b = previousUsed(b);
  while (b > 0) {
    --b;
    const uint32_t next = previousUsed(b);
    if (next > 0) Prefetch(views + (next - 1) * kBlockFloats, 0);
    const float* block = views + b * kBlockFloats;
    __m128 x = _mm_load_ps(block), y = _mm_load_ps(block + 4), z = _mm_load_ps(block + 8);
    const __m128 rhwRow = _mm_rcp_ps(z);
    __m128 sx = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(x, scaleX), rhwRow), centreX);
    __m128 sy = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(y, scaleY), rhwRow), centreY);
    __m128 depth = _mm_sub_ps(depthScale, _mm_mul_ps(depthOffset, rhwRow));
    __m128 rhw = rhwRow;
    __m128 w = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(x, y, z, w);
    float* records = views + b * 16;
    _mm_stream_ps(records, x);
    _mm_stream_ps(records + 4, y);
    _mm_stream_ps(records + 8, z);
    _mm_stream_ps(records + 12, w);
    _MM_TRANSPOSE4_PS(sx, sy, depth, rhw);
    float* screen = out + b * 16;
    _mm_stream_ps(screen, sx);
    _mm_stream_ps(screen + 4, sy);
    _mm_stream_ps(screen + 8, depth);
    _mm_stream_ps(screen + 12, rhw);
    b = next;
  }
  _mm_sfence();
}

void UngroupProjected(Vec4* projected, const uint8_t* codes, uint32_t blocks) {
  float* data = reinterpret_cast<float*>(projected);
  for (uint32_t b = blocks; b-- > 0;) {
    if (!(BlockCodes(codes, b) & kUsedInAnyLane)) continue;
    float* block = data + b * 16;
    __m128 x = _mm_load_ps(block), y = _mm_load_ps(block + 4), depth = _mm_load_ps(block + 8);
    __m128 rhw = _mm_load_ps(block + 12);
    _MM_TRANSPOSE4_PS(x, y, depth, rhw);
    _mm_stream_ps(block, x);
    _mm_stream_ps(block + 4, y);
    _mm_stream_ps(block + 8, depth);
    _mm_stream_ps(block + 12, rhw);
  }
  _mm_sfence();
}

}  // namespace sse_grouped
