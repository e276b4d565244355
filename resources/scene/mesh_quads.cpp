// Vertices and face planes transposed four at a time for the renderer's
// SIMD kernels. The vertex kernel reads two groups (eight vertices) a step,
// so an odd number of vertex groups gets one more group of vertex 0; plane
// groups are not paired. Each list ends with a group whose first word is all
// ones, after the groups the kernels read.
#include "resources/scene/compile_steps.h"

#include <algorithm>

void BuildVertexQuads(CompiledMesh& m) {
  const size_t count = m.vertexCount;
  size_t groups = (count + 3) / 4;
  const bool padded = groups % 2 == 1;
  if (padded) ++groups;
  m.vertexQuads.Assign((groups + 1) * kVertexGroupFloats);
  for (size_t g = 0; g < groups; ++g) {
    float* out = m.vertexQuads.data() + g * kVertexGroupFloats;
    for (size_t lane = 0; lane < 4; ++lane) {
      size_t v;
      if (padded && g == groups - 1) {
        v = 0;
      } else {
        v = std::min(g * 4 + lane, count - 1);
      }
      out[lane] = m.vertices[v].x;
      out[4 + lane] = m.vertices[v].y;
      out[8 + lane] = m.vertices[v].z;
    }
  }
  m.vertexQuads.SetWord(groups * kVertexGroupFloats, kMeshEndWord);
}

void BuildPlaneQuads(CompiledMesh& m) {
  const size_t count = m.faceCount;
  const size_t groups = (count + 3) / 4;
  m.planeQuads.Assign((groups + 1) * kPlaneGroupFloats);
  for (size_t g = 0; g < groups; ++g) {
    float* out = m.planeQuads.data() + g * kPlaneGroupFloats;
    for (size_t lane = 0; lane < 4; ++lane) {
      const size_t real = g * 4 + lane;
      const Plane& p = m.facePlanes[std::min(real, count - 1)];
      out[lane] = p.normal.x;
      out[4 + lane] = p.normal.y;
      out[8 + lane] = p.normal.z;
      out[12 + lane] = real < count ? p.d : kMissingPlaneD;
    }
  }
  m.planeQuads.SetWord(groups * kPlaneGroupFloats, kMeshEndWord);
}
