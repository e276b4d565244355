// How much the face box tree saves over testing every face, and what
// building a tree costs at different mesh sizes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "math/box_tree.h"
#include "math/geometry_queries.h"

namespace {

// A rolling terrain of width x depth quads (two faces each), with planes.
struct Terrain {
  // Vertices are shared between faces. The other three vectors grow together per face: three
  // indices, one face plane and three edge planes in corner order, so face f owns indices and edge
  // planes 3f to 3f + 2.
  std::vector<Vec3> vertices;
  std::vector<uint16_t> indices;
  std::vector<Plane> facePlanes, edgePlanes;
  MeshFaces View() const { return MeshFaces{vertices, indices, facePlanes, edgePlanes}; }
};

// Scales to unit length in place. A zero vector would divide by zero; the grid triangles always
// have area, because their corners lie one unit apart in x and z.
void Unit(Vec3* v) { Vec3Div(v, *v, std::sqrt(Vec3LengthSq(*v))); }

// Vertex numbers are 16 bits, so big meshes reuse one vertex grid: the tree
// build only looks at the faces.
Terrain MakeTerrain(int faceTarget) {
  Terrain t;
  // 128 x 128 gives 16384 vertices, which fits 16-bit numbers, and 127 x 127 = 16129 cells, or
  // 32258 faces before the cells repeat.
  const int side = 128;
  for (int z = 0; z < side; ++z) {
    for (int x = 0; x < side; ++x) {
      t.vertices.push_back(Vec3{static_cast<float>(x), std::sin(x * 0.3f) * std::cos(z * 0.2f) * 3.0f,
                                static_cast<float>(z)});
    }
  }
  int faces = 0;
  for (int cell = 0; faces < faceTarget; ++cell) {
    // Cells run along x, then z, and wrap to the first row once the grid is used up: cell 127 is x
    // 0, z 1, and cell 16129 is x 0, z 0 again.
    const int x = cell % (side - 1), z = (cell / (side - 1)) % (side - 1);
    const uint16_t a = static_cast<uint16_t>(z * side + x), b = a + 1, c = a + side, d = c + 1;
    // Both triangles are wound so that the cross product below points up (+y). The shots come from
    // above, so they start on the front side of the faces.
    const uint16_t quad[6] = {a, c, b, b, c, d};
    // The face count is tested per triangle, so the mesh gets exactly faceTarget faces even when
    // that ends halfway through a quad.
    for (int i = 0; i < 6 && faces < faceTarget; i += 3, ++faces) {
      const Vec3 corners[3] = {t.vertices[quad[i]], t.vertices[quad[i + 1]], t.vertices[quad[i + 2]]};
      Vec3 ab, ac, n;
      Vec3Sub(&ab, corners[1], corners[0]);
      Vec3Sub(&ac, corners[2], corners[0]);
      Vec3Cross(&n, ab, ac);
      Unit(&n);
      t.facePlanes.push_back(Plane{n, Vec3Dot(n, corners[0])});
      for (int e = 0; e < 3; ++e) {
        Vec3 edge, inward;
        Vec3Sub(&edge, corners[(e + 1) % 3], corners[e]);
        // Normal times edge points into the triangle: with n = (0, 1, 0) and an edge along +z the
        // result is +x, where the third corner lies. Reversing the winding flips both, so inward
        // stays inward.
        Vec3Cross(&inward, n, edge);
        Unit(&inward);
        t.edgePlanes.push_back(Plane{inward, Vec3Dot(inward, corners[e])});
      }
      t.indices.insert(t.indices.end(), quad + i, quad + i + 3);
    }
  }
  return t;
}

std::vector<std::pair<Vec3, Vec3>> MakeShots(int count) {
  std::vector<std::pair<Vec3, Vec3>> shots;
  // The fixed seed gives the same shots on each run, so timings of different builds can be
  // compared. The unsigned product wraps by design.
  uint32_t seed = 99;
  auto next = [&seed](float range) {
    seed = seed * 1103515245u + 12345u;
    // Takes 16 middle bits of the state and scales them to 0 up to, but not including, range.
    return static_cast<float>((seed >> 8) & 0xFFFF) / 65536.0f * range;
  };
  for (int i = 0; i < count; ++i) {
    const Vec3 start{next(126.0f), 10.0f, next(126.0f)};
    // The terrain height stays within 3 of zero, so a segment from y 10 to y -10 passes through
    // its whole height range. The end drifts up to 4 units sideways and can leave the grid.
    shots.push_back({start, Vec3{start.x + next(8.0f) - 4.0f, -10.0f, start.z + next(8.0f) - 4.0f}});
  }
  return shots;
}

// Segment queries against all faces: through the tree, then by brute force.
// Reports both rates and the ratio.
void BM_SegmentQueriesTreeVsBruteForce(benchmark::State& state) {
  const Terrain terrain = MakeTerrain(static_cast<int>(state.range(0)));
  const MeshFaces mesh = terrain.View();
  BoxTree tree;
  // Built once before the timed loop, so the query rates leave out the build cost. Leaf size 1
  // gives the finest tree.
  BuildMeshBoxTree(mesh, &tree, 1);
  const auto shots = MakeShots(256);
  BoxTreeQuery query;
  using Clock = std::chrono::steady_clock;
  Clock::duration treeTime{}, bruteTime{};
  int64_t queries = 0;
  for (auto _ : state) {
    int hitsTree = 0, hitsBrute = 0;
    const auto t0 = Clock::now();
    for (const auto& [start, end] : shots) {
      BoxTreeQuerySegment(&query, &tree, start, end);
      // The tree only yields faces whose leaf boxes the segment touches, so each candidate still
      // needs the exact test. The count is right only if results holds the faces of this shot
      // alone.
      for (uint16_t face : query.results) {
        SegmentHit hit;
        SegmentFaceTest(&hit, start, end, mesh, face, 3);
        hitsTree += hit.flags != 0;
      }
    }
    const auto t1 = Clock::now();
    for (const auto& [start, end] : shots) {
      for (uint32_t face = 0; face < mesh.FaceCount(); ++face) {
        SegmentHit hit;
        // Same test and arguments as in the tree pass, so the two hit totals must be equal.
        SegmentFaceTest(&hit, start, end, mesh, face, 3);
        hitsBrute += hit.flags != 0;
      }
    }
    const auto t2 = Clock::now();
    // The two passes share one benchmark iteration, so they are timed by hand; the time the
    // library reports covers both.
    treeTime += t1 - t0;
    bruteTime += t2 - t1;
    queries += static_cast<int64_t>(shots.size());
    // Also guards correctness: a tree that drops a face the segment really hits would look fast
    // but give a lower count.
    if (hitsTree != hitsBrute) state.SkipWithError("tree and brute force disagree");
    benchmark::DoNotOptimize(hitsTree);
  }
  const double treeSeconds = std::chrono::duration<double>(treeTime).count();
  const double bruteSeconds = std::chrono::duration<double>(bruteTime).count();
  // queries counts each shot once per iteration, and both passes fire all of them, so the same
  // total serves both rates.
  state.counters["tree_queries_per_s"] = queries / treeSeconds;
  state.counters["brute_queries_per_s"] = queries / bruteSeconds;
  state.counters["tree_speedup"] = bruteSeconds / treeSeconds;
}
// One iteration runs 256 x 1000 or 256 x 10000 brute-force tests. The 1000-face mesh only covers z
// below 4, while shots start anywhere from z 0 to 126.
BENCHMARK(BM_SegmentQueriesTreeVsBruteForce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Item numbers are 16 bits, so 65536 faces is the largest tree there is.
void BM_BuildMeshBoxTree(benchmark::State& state) {
  const Terrain terrain = MakeTerrain(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Declared inside the loop, so each iteration starts from an empty tree and its time includes
    // deleting the nodes.
    BoxTree tree;
    BuildMeshBoxTree(terrain.View(), &tree, 1);
    benchmark::DoNotOptimize(tree.root);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// At 65536 faces the grid is covered more than twice, so this size also exercises the splitting of
// faces that coincide.
BENCHMARK(BM_BuildMeshBoxTree)->Arg(1000)->Arg(10000)->Arg(65536)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
