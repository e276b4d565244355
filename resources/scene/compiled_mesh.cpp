// Compiling a scene mesh: copies, completions and the per-flag data.
#include "resources/scene/compiled_mesh.h"

#include "resources/scene/compile_steps.h"
#include "resources/scene/scene_reader.h"
#include "shell/debug_stream.h"
#include "shell/fatal_error.h"

#include <cmath>

namespace {

// Builds a run-time mesh from a scene record in one pass: check the record, copy its lists, derive
// planes the record lacks, then add the collision and render data the flags ask for. Lit vertices
// come from the record or from corner normals, and are finished in one shared step.
// BuildKernelCopies runs last because it reads the finished bounds, vertices and face planes.
constexpr float kFloatEpsilon = 1.1920929e-7f;

// v / |v|; a zero vector stays zero.
Vec3 Normalised(const Vec3& v) {
  float length = std::sqrt(Vec3LengthSq(v));
  if (length == 0.0f) return v;
  return Vec3{v.x / length, v.y / length, v.z / length};
}

Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  Vec3 r;
  Vec3Cross(&r, a, b);
  return r;
}

Plane FacePlane(const Vec3& v0, const Vec3& v1, const Vec3& v2) {
  Vec3 n = Cross(Sub(v1, v0), Sub(v2, v0));
  // The cross product is twice the face's area long and its square is tested, so a face smaller
  // than about 0.00017 square units counts as having no direction and gets +z.
  if (Vec3LengthSq(n) <= kFloatEpsilon) n = Vec3{0.0f, 0.0f, 1.0f};
  n = Normalised(n);
  // The plane holds the points p with dot(n, p) equal to d, so any corner would serve to find d.
  return Plane{n, Vec3Dot(n, v0)};
}

// Each face's material: stored per face, else from the per-material runs.
std::vector<uint16_t> FaceMaterialNumbers(const SceneMesh& s) {
  std::vector<uint16_t> out;
  if (!s.faceMaterials.empty()) {
    out.assign(s.faceMaterials.begin(), s.faceMaterials.begin() + s.faceCount);
    return out;
  }
  // Run lengths {2, 3} give the faces materials 0, 0, 1, 1, 1.
  for (size_t j = 0; j < s.materialFaceCounts.size(); ++j) out.insert(out.end(), s.materialFaceCounts[j], uint16_t(j));
  // Faces beyond the runs get material 0, and a surplus is cut off.
  out.resize(s.faceCount, 0);
  return out;
}

void CopyFileLitVertices(const SceneMesh& s, CompiledMesh& m) {
  m.cornerLitVertex.assign(s.cornerLitVertex.begin(), s.cornerLitVertex.begin() + s.cornerCount);
  m.materialLitCounts = s.materialLitCounts;
  m.litVertexVertex = s.litVertexVertex;
  m.litVertexNormal.assign(s.litVertexNormal.begin(), s.litVertexNormal.begin() + s.litVertexVertex.size());
  m.litNormals.clear();
  for (const Vec3& n : s.litNormals) m.litNormals.push_back(Vec4{n.x, n.y, n.z, 0.0f});
  m.litVertexCount = int32_t(m.litVertexVertex.size());
  for (uint16_t n : m.litVertexNormal) {
    if (n >= m.litNormals.size()) DebugStream << "Error\n";
  }
}

void FinishLitVertices(CompiledMesh& m) {
  if (m.litVertexCount == 0) return;
  m.flags |= kMeshHasLitVertices;
  m.cornerNormal.clear();
  // Goes from corner to lit vertex to normal number, giving one entry per corner.
  for (uint32_t c = 0; c < m.cornerCount; ++c) m.cornerNormal.push_back(m.litVertexNormal[m.cornerLitVertex[c]]);
  m.cornerNormal.push_back(kMeshEndIndex);
  std::vector<Vec4> expanded;
  expanded.reserve(m.litVertexNormal.size());
  for (uint16_t n : m.litVertexNormal) {
    // A normal index past the list (reported above) gets a zero normal.
    expanded.push_back(n < m.litNormals.size() ? m.litNormals[n] : Vec4{0.0f, 0.0f, 0.0f, 0.0f});
  }
  // The list now has one normal per lit vertex: with litVertexNormal {2, 0, 2}, normals {A, B, C}
  // become {C, A, C}.
  m.litNormals = std::move(expanded);
  m.litNormalCount = int32_t(m.litNormals.size());
}

void DeriveBoxes(CompiledMesh& m) {
  const float* b = m.bounds.data();
  for (int i = 0; i < 3; ++i) {
    m.boxRows[i][0] = b[i];
    // Row i holds component i of the centre and of the three half-axes. For i = 1 and k = 2 this
    // is b[15] * b[11], the third half-length times the y of the third axis.
    for (int k = 0; k < 3; ++k) m.boxRows[i][1 + k] = b[13 + k] * b[4 + 3 * k + i];
  }
  for (int k = 0; k < 3; ++k) {
    // The same products laid out the other way: one row per half-axis, with the centre in the last
    // row.
    for (int i = 0; i < 3; ++i) m.boxHalfAxes[k][i] = b[13 + k] * b[4 + 3 * k + i];
    m.boxHalfAxes[k][3] = 0.0f;
  }
  for (int i = 0; i < 3; ++i) m.boxHalfAxes[3][i] = b[i];
  m.boxHalfAxes[3][3] = 0.0f;
  for (float& f : m.boxRows[3]) f = 0.0f;
}

}  // namespace

void CompileMesh(const SceneMesh& s, CompiledMesh& m, uint32_t compileFlags) {
  // Must come first, as the copies below take ranges by the record's counts and would run past a
  // list that is too short.
  std::string problem = CheckSceneMesh(s);
  if (!problem.empty()) RaiseGameError(0, "(CompileMesh) mesh \"" + s.name + "\": " + problem);
  const uint32_t faces = s.faceCount;
  const uint32_t corners = s.cornerCount;

  m.name = s.name;
  m.bounds = s.placement;
  m.flags = 0;
  m.fxPolygons = nullptr;
  m.vertexCount = s.vertexCount;
  m.faceCount = faces;
  m.cornerCount = corners;
  m.litVertexCount = m.litNormalCount = m.materialGroupCount = 0;

  // Copies exactly vertexCount entries, so the end marker always lands at index vertexCount.
  m.vertices.assign(s.vertices.begin(), s.vertices.begin() + s.vertexCount);
  m.vertices.push_back(kVertexEndMarker);
  m.indices.assign(s.indices.begin(), s.indices.begin() + corners);
  m.indices.push_back(kMeshEndIndex);
  m.faceWalls.assign(s.faceWalls.begin(), s.faceWalls.begin() + faces);

  m.facePlanes.clear();
  if (!s.facePlanes.empty()) {
    m.facePlanes.assign(s.facePlanes.begin(), s.facePlanes.begin() + faces);
  } else {
    for (uint32_t f = 0; f < faces; ++f) {
      m.facePlanes.push_back(
          FacePlane(s.vertices[s.indices[3 * f]], s.vertices[s.indices[3 * f + 1]], s.vertices[s.indices[3 * f + 2]]));
    }
  }
  m.facePlanes.push_back(kPlaneEndMarker);

  if ((compileFlags & kCompileRedMarks) && !s.cornerColours.empty()) {
    m.redMarks.assign(s.vertexCount, 0);
    for (uint32_t c = 0; c < corners; ++c) {
      // Compares the whole 32-bit word, so 0xFFFF0000 does not match. One matching corner is
      // enough to mark its vertex.
      if (s.cornerColours[c] == 0x00FF0000) m.redMarks[s.indices[c]] = 1;
    }
  }

  if (compileFlags & kCompileCollision) {
    m.flags |= kCompileCollision;
    if (!s.faceMaterials.empty()) {
      m.faceMaterials.assign(s.faceMaterials.begin(), s.faceMaterials.begin() + faces);
    } else {
      for (size_t j = 0; j < s.materialFaceCounts.size(); ++j) {
        // Appends to the list, which is why the mesh must start empty. Unlike FaceMaterialNumbers,
        // this neither pads nor cuts to the face count.
        m.faceMaterials.insert(m.faceMaterials.end(), s.materialFaceCounts[j], uint16_t(j));
      }
    }
    if (!s.edgePlanes.empty()) {
      m.edgePlanes.assign(s.edgePlanes.begin(), s.edgePlanes.begin() + 3 * size_t(faces));
    } else {
      for (uint32_t f = 0; f < faces; ++f) {
        const Vec3& a = s.vertices[s.indices[3 * f]];
        const Vec3& b = s.vertices[s.indices[3 * f + 1]];
        const Vec3& c = s.vertices[s.indices[3 * f + 2]];
        // Reads the planes stored in the mesh above, so those must be filled before this step,
        // whether copied or derived.
        const Vec3& n = m.facePlanes[f].normal;
        // The normal crossed with an edge lies in the face's plane, at right angles to that edge.
        // With a = (0,0,0), b = (1,0,0) and normal +z, e0 is (0,1,0) and its d is 0.
        Vec3 e0 = Normalised(Cross(n, Sub(b, a)));
        Vec3 e1 = Normalised(Cross(n, Sub(c, b)));
        Vec3 e2 = Normalised(Cross(n, Sub(a, c)));
        m.edgePlanes.push_back(Plane{e0, Vec3Dot(e0, a)});
        m.edgePlanes.push_back(Plane{e1, Vec3Dot(e1, b)});
        m.edgePlanes.push_back(Plane{e2, Vec3Dot(e2, a)});
      }
    }
  }

  if (compileFlags & kCompileRender) {
    m.flags |= kCompileRender;
    if (!s.cornerUVs.empty()) {
      m.cornerUVs.assign(s.cornerUVs.begin(), s.cornerUVs.begin() + corners);
      m.flags |= kMeshHasUVs;
    }
    m.boneNames = s.boneNames;
    if (!s.vertexBones.empty()) m.vertexBones.assign(s.vertexBones.begin(), s.vertexBones.begin() + s.vertexCount);
    if (!s.materialFaceCounts.empty()) {
      m.materialFaceCounts = s.materialFaceCounts;
    } else {
      for (size_t j = 0; j < s.materialNames.size(); ++j) {
        uint16_t count = 0;
        // The comparison adds 0 or 1 per face: materials {0, 1, 1} give counts 1 and 2.
        for (uint32_t f = 0; f < faces && f < s.faceMaterials.size(); ++f) count += s.faceMaterials[f] == j;
        m.materialFaceCounts.push_back(count);
      }
    }
    // Lit vertices stored in the record win over deriving them. With neither source litVertexCount
    // stays 0, and FinishLitVertices then leaves the mesh without the lit flag.
    if (!s.cornerLitVertex.empty() && !s.litNormals.empty()) {
      CopyFileLitVertices(s, m);
    } else if (!s.cornerNormals.empty()) {
      DeriveLitVertices(s, FaceMaterialNumbers(s), m);
    }
  }
  FinishLitVertices(m);
  m.materialGroupCount = int32_t(m.materialFaceCounts.size());
  BuildKernelCopies(m);
}

void BuildKernelCopies(CompiledMesh& m) {
  DeriveBoxes(m);
  // A record whose lists fall short of its counts gets no grouped copy of
  // that list (the renderer then draws it without the kernels that need it).
  if (m.vertices.size() >= m.vertexCount) {
    BuildVertexQuads(m);
  } else {
    // Drops a copy left by an earlier call, which would no longer match the lists.
    m.vertexQuads.Clear();
  }
  if (m.facePlanes.size() >= m.faceCount) {
    BuildPlaneQuads(m);
  } else {
    m.planeQuads.Clear();
  }
}

MeshFaces CompiledMesh::Faces() const {
  MeshFaces f;
  f.vertices = std::span<const Vec3>(vertices.data(), vertexCount);
  // The limit leaves out the end marker: two faces have 7 stored indices and the view shows 6. The
  // spans point into the mesh's own lists, so they hold only until those lists change.
  f.indices = std::span<const uint16_t>(indices.data(), std::min<size_t>(indices.size(), 3 * size_t(faceCount)));
  f.facePlanes = std::span<const Plane>(facePlanes.data(), std::min<size_t>(facePlanes.size(), faceCount));
  f.edgePlanes = std::span<const Plane>(edgePlanes.data(), edgePlanes.size());
  return f;
}
