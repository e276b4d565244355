// The SSE face and vertex-normal kernels: object-space facing four faces a
// step from the grouped planes, view-space facing and face normals one
// face a step, and the vertex normals with the processor's reciprocal
// square root. Compiled with -frounding-math: the caller's control word
// rounds toward zero.
#include "render/kernels/sse_kernels.h"

#include "render/kernels/bit_expand_table.h"
#include "render/kernels/scalar_kernels.h"
#include "render/mesh_renderer_base.h"

#include <emmintrin.h>

#include <cstring>

namespace {

inline __m128 Mask(int x, int y, int z, int w) { return _mm_castsi128_ps(_mm_setr_epi32(x, y, z, w)); }

// (a.x + a.y) + a.z in the low lane.
inline __m128 SumXyz(__m128 a) {
  return _mm_add_ss(_mm_add_ss(a, _mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 1, 1, 1))),
                    _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 2, 2, 2)));
}

// The processor's 1 / sqrt(length squared) in all lanes; 0 for a zero (or
// denormal) length, never an infinity.
inline __m128 UnitScale(__m128 v) {
  const __m128 lengthSq = SumXyz(_mm_mul_ps(v, v));
  const __m128 scale = _mm_and_ps(_mm_rsqrt_ss(lengthSq), _mm_cmpge_ss(lengthSq, _mm_set_ss(1.17549435e-38f)));
  return _mm_shuffle_ps(scale, scale, _MM_SHUFFLE(0, 0, 0, 0));
}

}  // namespace

namespace sse_grouped {

void CullFacesObjectSpace(const Vec3& eye, const float* planeGroups, const uint16_t* indices, uint32_t faceCount,
                          uint8_t* codes, uint8_t* faceBytes, bool withCodes) {
  const __m128 ex = _mm_set1_ps(eye.x), ey = _mm_set1_ps(eye.y), ez = _mm_set1_ps(eye.z);
  constexpr uint32_t kAllRejected = 0x40404040u;
  const uint32_t groups = (faceCount + 3) / 4;
  for (uint32_t g = 0; g < groups; ++g) {
    const float* p = planeGroups + g * kPlaneGroupFloats;
    _mm_prefetch(reinterpret_cast<const char*>(p) + 0x40, _MM_HINT_NTA);
    _mm_prefetch(reinterpret_cast<const char*>(p) + 0x60, _MM_HINT_NTA);
    std::memcpy(faceBytes + 4 * g, &kAllRejected, 4);
    const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(p), ex), _mm_mul_ps(_mm_load_ps(p + 4), ey)),
                                  _mm_mul_ps(_mm_load_ps(p + 8), ez));
    // Facing when dot > d; the missing lanes of a last group have d at the
    // largest float, and are masked off besides, so no index past the list
    // is read whatever the eye.
    uint32_t facing = static_cast<uint32_t>(_mm_movemask_ps(_mm_cmpgt_ps(dot, _mm_load_ps(p + 12))));
    const uint32_t lanes = faceCount - 4 * g;
    if (lanes < 4) facing &= (1u << lanes) - 1;
    if (!facing) continue;
    if (!withCodes) {
      // Kept lanes 0, the others 0x40.
      const uint32_t bytes = static_cast<uint32_t>(~BitExpandTable[facing] & 0x01010101u) << 6;
      std::memcpy(faceBytes + 4 * g, &bytes, 4);
    }
    for (uint32_t lane = 0; lane < 4; ++lane) {
      if (!(facing & (1u << lane))) continue;
      const uint32_t f = 4 * g + lane;
      const uint16_t* corner = indices + 3 * f;
      const uint8_t byte = MarkKeptFace(codes, corner[0], corner[1], corner[2], withCodes);
      if (withCodes) faceBytes[f] = byte;
    }
  }
}

}  // namespace sse_grouped

namespace sse_single {

void CullFacesViewSpace(const Vec4* viewPositions, const uint16_t* indices, uint32_t faceCount, uint8_t* codes,
                        Vec4* faceNormals, uint8_t* faceBytes, bool withCodes) {
  const __m128 xyz = Mask(-1, -1, -1, 0);
  for (uint32_t f = 0; f < faceCount; ++f) {
    const uint16_t* corner = indices + 3 * f;
    if (f + 1 < faceCount) {
      for (int k = 3; k < 6; ++k) _mm_prefetch(reinterpret_cast<const char*>(&viewPositions[corner[k]]), _MM_HINT_T0);
    }
    const __m128 p0 = _mm_load_ps(&viewPositions[corner[0]].x);
    const __m128 a = _mm_sub_ps(_mm_load_ps(&viewPositions[corner[1]].x), p0);
    const __m128 b = _mm_sub_ps(_mm_load_ps(&viewPositions[corner[2]].x), p0);
    // (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x)
    const __m128 n = _mm_and_ps(
        _mm_sub_ps(
            _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1)), _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2))),
            _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2)), _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1)))),
        xyz);
    _mm_stream_ps(&faceNormals[f].x, n);
    // In front when the sign bit of N.P0 is set (-0 included).
    const bool front = _mm_movemask_ps(SumXyz(_mm_mul_ps(n, p0))) & 1;
    faceBytes[f] = front ? MarkKeptFace(codes, corner[0], corner[1], corner[2], withCodes) : kFaceRejected;
  }
  _mm_sfence();
}

void AccumulateVertexNormals(const uint8_t* faceBytes, const Vec4* faceNormals, const uint16_t* indices,
                             const uint16_t* cornerNormals, uint32_t faceCount, const uint8_t* codes,
                             uint32_t normalCount, NormalSum* normals) {
  const __m128 xyz = Mask(-1, -1, -1, 0), w = Mask(0, 0, 0, -1);
  for (uint32_t f = 0; f < faceCount; ++f) {
    const uint16_t* corner = indices + 3 * f;
    // A rejected face counts once any of its corners is used by a kept face.
    if (faceBytes[f] == kFaceRejected && !((codes[corner[0]] | codes[corner[1]] | codes[corner[2]]) & kVertexUsed))
      continue;
    _mm_prefetch(reinterpret_cast<const char*>(faceNormals + f) + 0x40, _MM_HINT_NTA);
    const __m128 n = _mm_and_ps(_mm_load_ps(&faceNormals[f].x), xyz);
    const __m128 unit = _mm_mul_ps(n, UnitScale(n));
    for (int c = 0; c < 3; ++c) {
      const uint16_t slot = cornerNormals[3 * f + c];
      if (slot >= normalCount) continue;
      float* sum = &normals[slot].x;
      _mm_store_ps(sum, _mm_add_ps(_mm_load_ps(sum), unit));
      normals[slot].touched = 1;
    }
  }
  for (uint32_t j = 0; j < normalCount; ++j) {
    if (!normals[j].touched) continue;
    float* sum = &normals[j].x;
    const __m128 v = _mm_load_ps(sum);
    const __m128 scaled = _mm_mul_ps(v, UnitScale(_mm_and_ps(v, xyz)));
    _mm_stream_ps(sum, _mm_or_ps(_mm_and_ps(scaled, xyz), _mm_and_ps(v, w)));
  }
  _mm_sfence();
}

}  // namespace sse_single
