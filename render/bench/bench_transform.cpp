// Vertices transformed, clip-coded and projected per second by every
// processor form of the renderer (the reference pass, CMOV, the 3DNow!
// model, SSE grouped and SSE single), next to a plain scalar loop and an
// AVX2 structure-of-arrays loop doing the same arithmetic on the same
// vertices, for a mesh inside, across and outside the view. All run in the
// same iteration; the counters give their rates and their ratios to the
// AVX2 loop (absent when the processor has no AVX2). The forms skip what
// their box test rejects (SSE single has none) and take their fast path
// for a mesh wholly inside, as in a draw; the used marks of the face pass
// are set between transform and projection, outside the timing.
#include "render/bench/bench_meshes.h"
#include "render/bench/form_vertex_stage.h"
#include "render/mesh_renderer_base.h"
#include "math/transform.h"

#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <chrono>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Outputs of the comparison loops.
struct Plain {
  std::vector<Vec4> view, screen;
  std::vector<uint8_t> codes;
};

// One vertex: matrix and translation, the six plane tests, the projection.
void PlainLoop(const ViewProjection& v, const Transform& T, const Vec3* in, size_t n, Plain* out) {
  const Matrix3& m = T.matrix;
  for (size_t i = 0; i < n; ++i) {
    const Vec3& p = in[i];
    const float x = T.translation.x + (m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z);
    const float y = T.translation.y + (m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z);
    const float z = T.translation.z + (m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z);
    out->view[i] = Vec4{x, y, z, 0.0f};
    uint8_t code = z < v.nearDistance ? 0x10 : (z > v.farDistance ? 0x20 : 0);
    code |= z * v.leftSlope > x ? 1 : (x > z * v.rightSlope ? 4 : 0);
    code |= z * v.topSlope > y ? 2 : (y > z * v.bottomSlope ? 8 : 0);
    out->codes[i] = code;
    if (code & 0x10) continue;
    const float rhw = 1.0f / z;
    out->screen[i] = Vec4{v.centreX + rhw * (v.scaleX * x), v.centreY + rhw * (v.scaleY * y),
                          v.depthScale - v.depthOffset * rhw, rhw};
  }
}

// The vertices as separate x, y, z arrays (a multiple of 8 long).
struct Soa {
  std::vector<float> x, y, z, vx, vy, vz, sx, sy, depth, rhw;
  std::vector<int32_t> codes;
  explicit Soa(const std::vector<Vec3>& v) {
    const size_t n = (v.size() + 7) / 8 * 8;
    for (auto* a : {&x, &y, &z, &vx, &vy, &vz, &sx, &sy, &depth, &rhw}) a->assign(n, 1.0f);
    codes.assign(n, 0);
    for (size_t i = 0; i < v.size(); ++i) {
      x[i] = v[i].x;
      y[i] = v[i].y;
      z[i] = v[i].z;
    }
  }
};

// The same arithmetic eight vertices at a time. No lambdas: they would not
// inherit the target.
__attribute__((target("avx2"))) void Avx2Loop(const ViewProjection& v, const Transform& T, Soa* s) {
  const Matrix3& m = T.matrix;
  const __m256 m00 = _mm256_set1_ps(m.m[0][0]), m01 = _mm256_set1_ps(m.m[0][1]), m02 = _mm256_set1_ps(m.m[0][2]);
  const __m256 m10 = _mm256_set1_ps(m.m[1][0]), m11 = _mm256_set1_ps(m.m[1][1]), m12 = _mm256_set1_ps(m.m[1][2]);
  const __m256 m20 = _mm256_set1_ps(m.m[2][0]), m21 = _mm256_set1_ps(m.m[2][1]), m22 = _mm256_set1_ps(m.m[2][2]);
  const __m256 tx = _mm256_set1_ps(T.translation.x), ty = _mm256_set1_ps(T.translation.y);
  const __m256 tz = _mm256_set1_ps(T.translation.z);
  const __m256 nearZ = _mm256_set1_ps(v.nearDistance), farZ = _mm256_set1_ps(v.farDistance);
  const __m256 ls = _mm256_set1_ps(v.leftSlope), rs = _mm256_set1_ps(v.rightSlope);
  const __m256 ts = _mm256_set1_ps(v.topSlope), bs = _mm256_set1_ps(v.bottomSlope);
  const __m256 one = _mm256_set1_ps(1.0f), cx = _mm256_set1_ps(v.centreX), cy = _mm256_set1_ps(v.centreY);
  const __m256 scx = _mm256_set1_ps(v.scaleX), scy = _mm256_set1_ps(v.scaleY);
  const __m256 dScale = _mm256_set1_ps(v.depthScale), dOffset = _mm256_set1_ps(v.depthOffset);
  const __m256 b1 = _mm256_castsi256_ps(_mm256_set1_epi32(1)), b2 = _mm256_castsi256_ps(_mm256_set1_epi32(2));
  const __m256 b4 = _mm256_castsi256_ps(_mm256_set1_epi32(4)), b8 = _mm256_castsi256_ps(_mm256_set1_epi32(8));
  const __m256 b16 = _mm256_castsi256_ps(_mm256_set1_epi32(16)), b32 = _mm256_castsi256_ps(_mm256_set1_epi32(32));
#define KVX_ROW(a, b, c, t) \
  _mm256_add_ps(t, _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(a, px), _mm256_mul_ps(b, py)), _mm256_mul_ps(c, pz)))
  for (size_t i = 0; i < s->x.size(); i += 8) {
    const __m256 px = _mm256_loadu_ps(&s->x[i]), py = _mm256_loadu_ps(&s->y[i]), pz = _mm256_loadu_ps(&s->z[i]);
    const __m256 x = KVX_ROW(m00, m01, m02, tx), y = KVX_ROW(m10, m11, m12, ty), z = KVX_ROW(m20, m21, m22, tz);
    _mm256_storeu_ps(&s->vx[i], x);
    _mm256_storeu_ps(&s->vy[i], y);
    _mm256_storeu_ps(&s->vz[i], z);
    const __m256 isNear = _mm256_cmp_ps(z, nearZ, _CMP_LT_OQ);
    const __m256 isFar = _mm256_andnot_ps(isNear, _mm256_cmp_ps(z, farZ, _CMP_GT_OQ));
    const __m256 left = _mm256_cmp_ps(_mm256_mul_ps(z, ls), x, _CMP_GT_OQ);
    const __m256 right = _mm256_andnot_ps(left, _mm256_cmp_ps(x, _mm256_mul_ps(z, rs), _CMP_GT_OQ));
    const __m256 top = _mm256_cmp_ps(_mm256_mul_ps(z, ts), y, _CMP_GT_OQ);
    const __m256 bottom = _mm256_andnot_ps(top, _mm256_cmp_ps(y, _mm256_mul_ps(z, bs), _CMP_GT_OQ));
    __m256 code = _mm256_or_ps(_mm256_and_ps(isNear, b16), _mm256_and_ps(isFar, b32));
    code = _mm256_or_ps(code, _mm256_or_ps(_mm256_and_ps(left, b1), _mm256_and_ps(right, b4)));
    code = _mm256_or_ps(code, _mm256_or_ps(_mm256_and_ps(top, b2), _mm256_and_ps(bottom, b8)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(&s->codes[i]), _mm256_castps_si256(code));
    const __m256 r = _mm256_div_ps(one, z);
    _mm256_storeu_ps(&s->sx[i], _mm256_add_ps(cx, _mm256_mul_ps(r, _mm256_mul_ps(scx, x))));
    _mm256_storeu_ps(&s->sy[i], _mm256_add_ps(cy, _mm256_mul_ps(r, _mm256_mul_ps(scy, y))));
    _mm256_storeu_ps(&s->depth[i], _mm256_sub_ps(dScale, _mm256_mul_ps(dOffset, r)));
    _mm256_storeu_ps(&s->rhw[i], r);
  }
#undef KVX_ROW
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_TransformPass(benchmark::State& state, BenchPlacement placement) {
  BenchScene scene(placement);
  const CompiledMesh& mesh = scene.mesh;
  const size_t n = mesh.vertexCount;
  MeshRendererBase renderer(2048, 2048, 0);
  renderer.EnsureCapacity(mesh);
  Transform T;
  GetRelativeTransform(&T, &scene.view.viewFrame, &scene.frame, kTransformFull);
  Plain plain{std::vector<Vec4>(n), std::vector<Vec4>(n), std::vector<uint8_t>(n)};
  Soa soa(std::vector<Vec3>(mesh.vertices.begin(), mesh.vertices.begin() + static_cast<long>(n)));
  const bool avx2 = __builtin_cpu_supports("avx2");
  Clock::duration forms[std::size(kVertexForms)]{}, scalar{}, vector{};
  for (auto _ : state) {
    for (size_t f = 0; f < std::size(kVertexForms); ++f) {
      const auto t0 = Clock::now();
      const bool project = TransformInForm(kVertexForms[f], renderer, scene.view, &scene.frame, mesh);
      forms[f] += Clock::now() - t0;
      if (project) {
        for (size_t i = 0; i < n; ++i) renderer.vertexClipCodes[i] |= kVertexUsed;  // the face pass's marks
        const auto t1 = Clock::now();
        ProjectInForm(kVertexForms[f], renderer, scene.view, mesh);
        forms[f] += Clock::now() - t1;
      }
      benchmark::DoNotOptimize(renderer.screenPositions);
    }
    const auto t1 = Clock::now();
    PlainLoop(scene.view, T, mesh.vertices.data(), n, &plain);
    const auto t2 = Clock::now();
    if (avx2) Avx2Loop(scene.view, T, &soa);
    const auto t3 = Clock::now();
    scalar += t2 - t1;
    vector += t3 - t2;
    benchmark::DoNotOptimize(plain.screen.data());
    benchmark::DoNotOptimize(soa.rhw.data());
  }
  const double vertices = static_cast<double>(n) * static_cast<double>(state.iterations());
  for (size_t f = 0; f < std::size(kVertexForms); ++f) {
    const std::string name = VertexFormName(kVertexForms[f]);
    state.counters[name + "_vertices_per_s"] = vertices / Seconds(forms[f]);
    if (avx2) state.counters[name + "_vs_avx2"] = Seconds(vector) / Seconds(forms[f]);
  }
  state.counters["scalar_vertices_per_s"] = vertices / Seconds(scalar);
  if (avx2) {
    state.counters["avx2_vertices_per_s"] = vertices / Seconds(vector);
    state.counters["scalar_vs_avx2"] = Seconds(vector) / Seconds(scalar);
  } else {
    state.SetLabel("no AVX2: the AVX2 loop is skipped");
  }
}
BENCHMARK_CAPTURE(BM_TransformPass, inside, BenchPlacement::kInside)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TransformPass, crossing, BenchPlacement::kCrossing)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TransformPass, outside, BenchPlacement::kOutside)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
