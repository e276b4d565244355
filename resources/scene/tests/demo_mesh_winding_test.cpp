// The demo's scene descriptions are written by hand, and a box wound the
// wrong way round looks right in the JSON: its faces then point into the
// box, the renderer keeps its far inside faces, the downward floor probe
// passes through the top of a slab and stands the hero on its bottom. Every
// closed mesh of every description under demo/ must face outward: with the
// face plane the mesh compiler computes (normal = (v1 - v0) x (v2 - v0), the
// front side the one it points to), the enclosed signed volume is positive,
// every edge is crossed once each way (one consistent winding), and every
// given corner normal points to its face's front.
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/tools/scene_json.h"
#include "tools/json/json_value.h"
#include "resources/scene/tests/scene_fixtures.h"
#include "tools/testing/run_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using WeldedEdge = std::pair<uint32_t, uint32_t>;

// Corners that share a position are the same point of the surface, so a
// box with a vertex per face corner still closes.
std::vector<uint32_t> WeldedVertices(const std::vector<Vec3>& vertices) {
  std::map<std::tuple<float, float, float>, uint32_t> ids;
  std::vector<uint32_t> welded;
  for (const Vec3& v : vertices) welded.push_back(ids.emplace(std::make_tuple(v.x, v.y, v.z), ids.size()).first->second);
  return welded;
}

// Empty when every edge of the mesh is crossed once in each direction.
std::string OpenOrMixedEdge(const SceneMesh& mesh, const std::vector<uint32_t>& welded) {
  std::map<WeldedEdge, int> crossings;
  for (uint32_t f = 0; f < mesh.faceCount; ++f) {
    for (int k = 0; k < 3; ++k) {
      const uint32_t a = welded[mesh.indices[3 * f + k]], b = welded[mesh.indices[3 * f + (k + 1) % 3]];
      ++crossings[{a, b}];
    }
  }
  for (const auto& [edge, count] : crossings) {
    const auto back = crossings.find({edge.second, edge.first});
    if (count != 1 || back == crossings.end() || back->second != 1)
      return "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) + " is crossed " +
             std::to_string(count) + " time(s) this way and " +
             std::to_string(back == crossings.end() ? 0 : back->second) + " the other";
  }
  return {};
}

bool IsClosed(const SceneMesh& mesh) {
  std::map<std::pair<uint32_t, uint32_t>, int> undirected;
  const std::vector<uint32_t> welded = WeldedVertices(mesh.vertices);
  for (uint32_t f = 0; f < mesh.faceCount; ++f) {
    for (int k = 0; k < 3; ++k) {
      const uint32_t a = welded[mesh.indices[3 * f + k]], b = welded[mesh.indices[3 * f + (k + 1) % 3]];
      ++undirected[{std::min(a, b), std::max(a, b)}];
    }
  }
  return mesh.faceCount > 0 &&
         std::all_of(undirected.begin(), undirected.end(), [](const auto& e) { return e.second == 2; });
}

// Six times the volume the faces enclose: the sum over the faces of
// v0 . (v1 x v2), positive when the face planes point out of the mesh.
double SignedVolume6(const SceneMesh& mesh) {
  double sum = 0.0;
  for (uint32_t f = 0; f < mesh.faceCount; ++f) {
    const Vec3& a = mesh.vertices[mesh.indices[3 * f]];
    const Vec3& b = mesh.vertices[mesh.indices[3 * f + 1]];
    const Vec3& c = mesh.vertices[mesh.indices[3 * f + 2]];
    sum += double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) + double(a.y) * (double(b.z) * c.x - double(b.x) * c.z) +
           double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
  }
  return sum;
}

// What is wrong with the mesh's winding; empty when it faces outward (or is
// open, where outward means nothing).
std::string WindingProblem(const SceneMesh& mesh) {
  const std::string mixed = OpenOrMixedEdge(mesh, WeldedVertices(mesh.vertices));
  if (!mixed.empty()) return "faces not wound one way: " + mixed;
  if (!(SignedVolume6(mesh) > 0.0)) return "faces point into the mesh (signed volume not positive)";
  CompiledMesh compiled;
  CompileMesh(mesh, compiled, 0);
  for (uint32_t c = 0; c < mesh.cornerNormals.size() && c < mesh.cornerCount; ++c) {
    if (!(Vec3Dot(mesh.cornerNormals[c], compiled.facePlanes[c / 3].normal) > 0.0f))
      return "normal of corner " + std::to_string(c) + " points behind its face";
  }
  return {};
}

// Every scene description below demo/ (a JSON object with meshes), as the
// demo build's `kvxdata scene create` reads it.
std::vector<std::pair<std::string, SceneDb>> DemoScenes() {
  std::vector<std::pair<std::string, SceneDb>> scenes;
  const char* source = std::getenv("KVX_SOURCE_DIR");
  if (source == nullptr) return scenes;
  const std::filesystem::path root = std::filesystem::path(source) / "demo";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    const std::string text = ReadFileContents(entry.path().string());
    const JsonValue json = JsonValue::Parse(text);
    if (!json.IsObject() || !json.Contains("meshes")) continue;
    scenes.emplace_back(std::filesystem::relative(entry.path(), root).generic_string(), SceneDbFromJson(text));
  }
  std::sort(scenes.begin(), scenes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return scenes;
}

TEST(DemoMeshWinding, EveryClosedDemoMeshFacesOutward) {
  size_t checked = 0;
  bool sawFloor = false, sawHero = false;
  const auto scenes = DemoScenes();
  ASSERT_FALSE(scenes.empty()) << "no scene description under $KVX_SOURCE_DIR/demo";
  for (const auto& [file, db] : scenes) {
    for (const auto& [name, mesh] : db.meshes) {
      if (!IsClosed(mesh)) continue;
      ++checked;
      sawFloor |= name == "r1_sol_part";
      sawHero |= name == "corvan_body";
      EXPECT_EQ(WindingProblem(mesh), "") << "demo/" << file << " mesh \"" << name << "\"";
    }
  }
  // The walk found the data (the level's floor, the hero's body).
  EXPECT_TRUE(sawFloor);
  EXPECT_TRUE(sawHero);
  EXPECT_GE(checked, 40u);
}

// The check itself, on one box: as the demo wrote it first (faces into the
// box), turned outward, and with one face turned back.
TEST(DemoMeshWinding, TellsAnInsideOutBoxFromAnOutwardOne) {
  SceneMesh box = MakeMesh(
      "Box", {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},
      {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3});
  ASSERT_TRUE(IsClosed(box));
  EXPECT_NE(WindingProblem(box).find("point into"), std::string::npos);

  for (size_t i = 0; i < box.indices.size(); i += 3) std::swap(box.indices[i + 1], box.indices[i + 2]);
  EXPECT_EQ(WindingProblem(box), "");
  // The top (y = -1, up is -y) now faces up.
  CompiledMesh compiled;
  CompileMesh(box, compiled, 0);
  EXPECT_EQ(compiled.facePlanes[4].normal.y, -1.0f);

  // Corner normals that still point in.
  SceneMesh lit = box;
  for (uint32_t c = 0; c < 36; ++c) lit.cornerNormals.push_back(compiled.facePlanes[c / 3].normal);
  EXPECT_EQ(WindingProblem(lit), "");
  lit.cornerNormals[7] = Vec3{-lit.cornerNormals[7].x, -lit.cornerNormals[7].y, -lit.cornerNormals[7].z};
  EXPECT_NE(WindingProblem(lit).find("corner 7"), std::string::npos);

  std::swap(box.indices[1], box.indices[2]);
  EXPECT_NE(WindingProblem(box).find("not wound one way"), std::string::npos);
}

}  // namespace
