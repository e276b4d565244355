// Lit vertices derived from per-corner normals: the corners of each vertex
// are split into groups of near-equal normals, and each group that material
// m uses becomes one lit vertex of material m. Groups keep one normal index
// across materials, so a vertex shared by two materials with one normal
// gives two lit vertices over one normal.
#include "resources/scene/compile_steps.h"

#include "shell/fatal_error.h"

#include <map>

namespace {

constexpr float kSameNormalDistanceSq = 0.001f;

struct NormalGroup {
  Vec3 normal;
  int normalIndex = -1;
  std::map<uint16_t, std::vector<uint32_t>> cornersByMaterial;
};

float DistanceSq(const Vec3& a, const Vec3& b) {
  float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

void DeriveLitVertices(const SceneMesh& s, const std::vector<uint16_t>& faceMaterial, CompiledMesh& m) {
  std::vector<std::vector<NormalGroup>> groups(s.vertexCount);
  for (uint32_t c = 0; c < s.cornerCount; ++c) {
    std::vector<NormalGroup>& list = groups[s.indices[c]];
    const Vec3& n = s.cornerNormals[c];
    NormalGroup* group = nullptr;
    for (NormalGroup& g : list) {
      if (DistanceSq(g.normal, n) < kSameNormalDistanceSq) {
        group = &g;
        break;
      }
    }
    if (!group) {
      list.push_back(NormalGroup{n, -1, {}});
      group = &list.back();
    }
    group->cornersByMaterial[faceMaterial[c / 3]].push_back(c);
  }

  m.cornerLitVertex.assign(s.cornerCount, 0);
  m.materialLitCounts.clear();
  m.litVertexVertex.clear();
  m.litVertexNormal.clear();
  m.litNormals.clear();
  int nextNormal = 0;
  for (size_t material = 0; material < m.materialFaceCounts.size(); ++material) {
    uint16_t count = 0;
    for (uint32_t v = 0; v < s.vertexCount; ++v) {
      for (NormalGroup& g : groups[v]) {
        auto it = g.cornersByMaterial.find(uint16_t(material));
        if (it == g.cornersByMaterial.end()) continue;
        const size_t lit = m.litVertexVertex.size();
        if (lit > 0xFFFF) RaiseGameError(0, "(CompileMesh) mesh \"" + s.name + "\": more than 65536 lit vertices");
        if (g.normalIndex < 0) {
          g.normalIndex = nextNormal++;
          m.litNormals.push_back(Vec4{g.normal.x, g.normal.y, g.normal.z, 0.0f});
        }
        m.litVertexVertex.push_back(uint16_t(v));
        m.litVertexNormal.push_back(uint16_t(g.normalIndex));
        for (uint32_t c : it->second) m.cornerLitVertex[c] = uint16_t(lit);
        ++count;
      }
    }
    m.materialLitCounts.push_back(count);
  }
  m.litVertexCount = int32_t(m.litVertexVertex.size());
}
