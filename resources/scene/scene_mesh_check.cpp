// The consistency a mesh record needs before it is compiled: its lists must
// hold what its counts promise and every index must name an existing element,
// since the compiled mesh, the renderer and the collision index them freely.
#include "resources/scene/scene_reader.h"

#include <string>

namespace {

// CheckSceneMesh returns the first problem it finds as a text for the message, or an empty string
// when the mesh passes. It works from the counts to the list lengths to the index values, because
// each step relies on the one before: an index is compared with a count that is already known to
// be backed by a list. Many lists are optional and pass when empty, but one that is present must
// be long enough. Short words the length problems and IndexProblem the range problems.
std::string Short(const char* list, size_t have, uint64_t need, const char* unit) {
  return std::string(list) + " holds " + std::to_string(have) + " entries for " + std::to_string(need) + " " +
         unit;
}

template <class T>
std::string IndexProblem(const char* list, const std::vector<T>& values, size_t count, uint64_t limit,
                         const char* what) {
  // Stops at the end of the list even when count is larger and does not report the shortage, so
  // callers check the length first.
  for (size_t i = 0; i < count && i < values.size(); ++i) {
    if (values[i] >= limit) {
      return std::string(list) + "[" + std::to_string(i) + "] = " + std::to_string(values[i]) + " is not below the " +
             std::to_string(limit) + " " + what;
    }
  }
  return {};
}

uint64_t Sum(const std::vector<uint16_t>& counts) {
  // Summed in 64 bits so that many 16-bit counts cannot wrap round to the expected total.
  uint64_t sum = 0;
  for (uint16_t c : counts) sum += c;
  return sum;
}

}  // namespace

std::string CheckSceneMesh(const SceneMesh& m) {
  const uint64_t faces = m.faceCount;
  // The 64-bit product cannot wrap. In 32 bits, 1431655766 faces would give 2 corners, and a
  // cornerCount of 2 would pass.
  const uint64_t corners = 3 * faces;
  if (m.cornerCount != corners) {
    return "cornerCount " + std::to_string(m.cornerCount) + " is not three per face (" + std::to_string(faces) + " faces)";
  }
  if (m.vertices.size() < m.vertexCount) return Short("vertices", m.vertices.size(), m.vertexCount, "vertices");
  if (m.indices.size() < corners) return Short("indices", m.indices.size(), corners, "corners");
  // Every corner is covered, since the length was checked just above. With vertexCount 8, index 7
  // passes and 8 is reported.
  std::string p = IndexProblem("indices", m.indices, corners, m.vertexCount, "vertices");
  if (!p.empty()) return p;
  if (m.faceWalls.size() < faces) return Short("faceWalls", m.faceWalls.size(), faces, "faces");
  // An empty list is accepted; otherwise each face's entry must pick one of materialNames, so with
  // three names 2 is the highest.
  if (!m.faceMaterials.empty()) {
    if (m.faceMaterials.size() < faces) return Short("faceMaterials", m.faceMaterials.size(), faces, "faces");
    p = IndexProblem("faceMaterials", m.faceMaterials, faces, m.materialNames.size(), "material names");
    if (!p.empty()) return p;
  }
  // The total must match exactly, neither fewer nor more than the faces.
  if (!m.materialFaceCounts.empty() && Sum(m.materialFaceCounts) != faces) {
    return "materialFaceCounts add up to " + std::to_string(Sum(m.materialFaceCounts)) + " for " +
           std::to_string(faces) + " faces";
  }
  // Only record versions 1 to 5 are held to this; for 0 and from 6 up the normals may be missing.
  if (m.rec >= 1 && m.rec <= 5 && m.faceNormals.size() < faces) {
    return Short("faceNormals", m.faceNormals.size(), faces, "faces");
  }
  if (!m.facePlanes.empty() && m.facePlanes.size() < faces) return Short("facePlanes", m.facePlanes.size(), faces, "faces");
  if (!m.edgePlanes.empty() && m.edgePlanes.size() < corners) {
    return Short("edgePlanes", m.edgePlanes.size(), corners, "face edges");
  }
  struct CornerList {
    const char* name;
    size_t size;
  };
  for (CornerList c : {CornerList{"cornerColours", m.cornerColours.size()},
                       CornerList{"cornerNormals", m.cornerNormals.size()},
                       CornerList{"cornerUVs", m.cornerUVs.size()}}) {
    // All or nothing: a mesh of 10 faces passes with 0 or at least 30 entries, while 12 is
    // refused.
    if (c.size != 0 && c.size < corners) return Short(c.name, c.size, corners, "corners");
  }
  if (!m.vertexBones.empty()) {
    if (m.vertexBones.size() < m.vertexCount) return Short("vertexBones", m.vertexBones.size(), m.vertexCount, "vertices");
    // Without bone names there is no range to compare with, so only the length of vertexBones is
    // checked.
    if (!m.boneNames.empty()) {
      p = IndexProblem("vertexBones", m.vertexBones, m.vertexCount, m.boneNames.size(), "bone names");
      if (!p.empty()) return p;
    }
  }
  // Lit vertices given by the file.
  if (!m.cornerLitVertex.empty() && !m.litNormals.empty()) {
    // The length of litVertexVertex sets the number of lit vertices, and the other lit lists are
    // measured against it. This block is reached only when both cornerLitVertex and litNormals
    // have entries.
    const size_t lit = m.litVertexVertex.size();
    if (m.cornerLitVertex.size() < corners) return Short("cornerLitVertex", m.cornerLitVertex.size(), corners, "corners");
    p = IndexProblem("cornerLitVertex", m.cornerLitVertex, corners, lit, "lit vertices");
    if (!p.empty()) return p;
    // Together with the check above this makes the chain from corner to lit vertex to vertex valid
    // at both steps.
    p = IndexProblem("litVertexVertex", m.litVertexVertex, lit, m.vertexCount, "vertices");
    if (!p.empty()) return p;
    if (m.litVertexNormal.size() < lit) return Short("litVertexNormal", m.litVertexNormal.size(), lit, "lit vertices");
    if (!m.materialLitCounts.empty() && Sum(m.materialLitCounts) != lit) {
      return "materialLitCounts add up to " + std::to_string(Sum(m.materialLitCounts)) + " for " +
             std::to_string(lit) + " lit vertices";
    }
  }
  return {};
}
