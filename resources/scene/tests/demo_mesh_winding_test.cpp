// The demo's scene descriptions are written by hand, and a box wound the
// wrong way round looks right in the JSON: its faces then point into the
// box, the renderer keeps its far inside faces, the downward floor probe
// passes through the top of a slab and stands the hero on its bottom. Every
// closed piece (a box) of every mesh of every description under demo/ must
// face outward: with the face plane the mesh compiler computes (normal =
// (v1 - v0) x (v2 - v0), the front side the one it points to), the enclosed
// signed volume is positive and every edge is crossed once each way (one
// consistent winding); and every given corner normal points to its face's
// front.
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
using FaceList = std::vector<uint32_t>;

// Corners that share a position are the same point of the surface, so a
// box with a vertex per face corner still closes.
std::vector<uint32_t> WeldedVertices(const std::vector<Vec3>& vertices) {
  std::map<std::tuple<float, float, float>, uint32_t> ids;
  std::vector<uint32_t> welded;
  for (const Vec3& v : vertices) {
    welded.push_back(ids.emplace(std::make_tuple(v.x, v.y, v.z), uint32_t(ids.size())).first->second);
  }
  return welded;
}

// How often each edge of the faces is crossed, in the direction the faces
// run round it (corners welded).
std::map<WeldedEdge, int> EdgeCrossings(const SceneMesh& mesh, const std::vector<uint32_t>& welded,
                                        const FaceList& faces) {
  std::map<WeldedEdge, int> crossings;
  for (uint32_t f : faces) {
    for (int k = 0; k < 3; ++k) {
      ++crossings[{welded[mesh.indices[3 * f + k]], welded[mesh.indices[3 * f + (k + 1) % 3]]}];
    }
  }
  return crossings;
}

// Every edge is shared by exactly two of the faces: they enclose a volume.
bool Encloses(const SceneMesh& mesh, const std::vector<uint32_t>& welded, const FaceList& faces) {
  std::map<WeldedEdge, int> undirected;
  for (const auto& [edge, count] : EdgeCrossings(mesh, welded, faces))
    undirected[{std::min(edge.first, edge.second), std::max(edge.first, edge.second)}] += count;
  return !faces.empty() &&
         std::all_of(undirected.begin(), undirected.end(), [](const auto& e) { return e.second == 2; });
}

// The closed pieces of a mesh: each set of faces joined by shared vertex
// numbers that encloses a volume by itself (a mesh of two touching boxes
// gives one piece per box), else the whole mesh when it encloses one.
std::vector<FaceList> ClosedPieces(const SceneMesh& mesh) {
  std::vector<uint32_t> root(mesh.vertexCount);
  for (uint32_t v = 0; v < mesh.vertexCount; ++v) root[v] = v;
  auto find = [&root](uint32_t v) {
    while (root[v] != v) v = root[v] = root[root[v]];
    return v;
  };
  for (uint32_t f = 0; f < mesh.faceCount; ++f) {
    for (int k = 1; k < 3; ++k) root[find(mesh.indices[3 * f + k])] = find(mesh.indices[3 * f]);
  }
  std::map<uint32_t, FaceList> byRoot;
  for (uint32_t f = 0; f < mesh.faceCount; ++f) byRoot[find(mesh.indices[3 * f])].push_back(f);
  const std::vector<uint32_t> welded = WeldedVertices(mesh.vertices);
  std::vector<FaceList> pieces;
  for (const auto& [r, faces] : byRoot) {
    if (Encloses(mesh, welded, faces)) pieces.push_back(faces);
  }
  FaceList all(mesh.faceCount);
  for (uint32_t f = 0; f < mesh.faceCount; ++f) all[f] = f;
  if (pieces.empty() && Encloses(mesh, welded, all)) pieces.push_back(all);
  return pieces;
}

// Six times the volume the faces enclose: the sum over the faces of
// v0 . (v1 x v2), positive when the face planes point out of the piece.
double SignedVolume6(const SceneMesh& mesh, const FaceList& faces) {
  double sum = 0.0;
  for (uint32_t f : faces) {
    const Vec3& a = mesh.vertices[mesh.indices[3 * f]];
    const Vec3& b = mesh.vertices[mesh.indices[3 * f + 1]];
    const Vec3& c = mesh.vertices[mesh.indices[3 * f + 2]];
    sum += double(a.x) * (double(b.y) * c.z - double(b.z) * c.y);
    sum += double(a.y) * (double(b.z) * c.x - double(b.x) * c.z);
    sum += double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
  }
  return sum;
}

// What is wrong with the winding of the mesh's closed pieces and with its
// corner normals; empty when all face outward.
std::string WindingProblem(const SceneMesh& mesh) {
  const std::vector<uint32_t> welded = WeldedVertices(mesh.vertices);
  for (const FaceList& piece : ClosedPieces(mesh)) {
    const std::string from = "the piece of face " + std::to_string(piece.front()) + ": ";
    const std::map<WeldedEdge, int> crossings = EdgeCrossings(mesh, welded, piece);
    for (const auto& [edge, count] : crossings) {
      if (count != 1)
        return from + "faces not wound one way (an edge crossed " + std::to_string(count) + " times one way)";
    }
    if (!(SignedVolume6(mesh, piece) > 0.0)) return from + "faces point into it (signed volume not positive)";
  }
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
      checked += ClosedPieces(mesh).size();
      sawFloor |= name == "r1_sol_part";
      sawHero |= name == "corvan_body";
      EXPECT_EQ(WindingProblem(mesh), "") << "demo/" << file << " mesh \"" << name << "\"";
    }
  }
  // The walk found the data (the level's floor, the hero's body, the 44
  // boxes of the level, its zones and its models).
  EXPECT_TRUE(sawFloor);
  EXPECT_TRUE(sawHero);
  EXPECT_GE(checked, 44u);
}

// The check itself, on one box: as the demo wrote it first (faces into the
// box), turned outward, and with one face turned back; the same box with a
// vertex per corner; two touching boxes in one mesh, like the third room's
// gibbet.
TEST(DemoMeshWinding, TellsAnInsideOutBoxFromAnOutwardOne) {
  const std::vector<Vec3> corners = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                                     {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};
  const std::vector<uint16_t> inward = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                        2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
  SceneMesh box = MakeMesh("Box", corners, inward);
  ASSERT_EQ(ClosedPieces(box).size(), 1u);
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

  SceneMesh mixed = box;
  std::swap(mixed.indices[1], mixed.indices[2]);
  EXPECT_NE(WindingProblem(mixed).find("not wound one way"), std::string::npos);

  // A vertex for every corner: closed once welded, checked whole.
  std::vector<Vec3> unshared;
  std::vector<uint16_t> inOrder;
  for (uint16_t i : inward) {
    inOrder.push_back(uint16_t(unshared.size()));
    unshared.push_back(corners[i]);
  }
  SceneMesh loose = MakeMesh("Loose", unshared, inOrder);
  ASSERT_EQ(ClosedPieces(loose).size(), 1u);
  EXPECT_NE(WindingProblem(loose).find("point into"), std::string::npos);

  // Two boxes meeting along an edge: each is checked by itself.
  std::vector<Vec3> twoCorners = corners;
  std::vector<uint16_t> twoIndices(box.indices.begin(), box.indices.end());
  for (const Vec3& v : corners) twoCorners.push_back(Vec3{v.x + 2, v.y + 2, v.z});
  for (uint16_t i : inward) twoIndices.push_back(uint16_t(i + 8));
  SceneMesh two = MakeMesh("Two", twoCorners, twoIndices);
  ASSERT_EQ(ClosedPieces(two).size(), 2u);
  EXPECT_NE(WindingProblem(two).find("the piece of face 12: faces point into it"), std::string::npos);
}

}  // namespace
