// Sample scenes for the scene tests.
#include "resources/scene/tests/scene_fixtures.h"

#include "resources/scene/scene_writer.h"

#include <cmath>

namespace {

// Builds the scenes that the scene tests write, read back and compare. MakeSampleScene joins a
// mesh, an animation and one or two records of the other kinds into a database, and StripScene
// copies such a database and removes what older layouts do not store, which gives the expected
// result of reading them. The lists of the sample mesh must agree in length and range with its
// counts, since the reader tests damage them one at a time and expect an error for that one alone.
SceneMesh SampleMesh() {
  SceneMesh m;
  m.rec = kSceneMeshRecordVersion;
  m.name = "Quad";
  m.secondName = "quad-2";
  m.placement = {0.5f, 0.5f, 2.0f, 0.0f, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5f, 0.5f, 0.25f};
  // The length of the last three values: the root of 0.25 + 0.25 + 0.0625, which is 0.75.
  m.placement[3] = std::sqrt(0.5f * 0.5f + 0.5f * 0.5f + 0.25f * 0.25f);
  m.vertexCount = 4;
  m.faceCount = 2;
  m.cornerCount = 6;
  m.materialNames = {"Mat", "Other"};
  m.vertices = {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};
  m.vertexWords = {11, 12, 13, 14};
  // One face for each of the two materials, which is why materialFaceCounts is {1, 1}; its sum
  // must be faceCount.
  m.faceMaterials = {0, 1};
  m.faceWalls = {3, 4};
  // Two triangles that share vertices 0 and 2, so four vertices give six corners.
  m.indices = {0, 1, 2, 0, 2, 3};
  m.cornerColours = {0xFF101010, 0x00FF0000, 0xFF202020, 0xFF303030, 0xFF404040, 0xFF505050};
  m.cornerNormals.assign(6, Vec3{0, 0, 1});
  // The corner lists need one entry for each of the six corners. The values differ from corner to
  // corner, so a swapped or shifted entry shows up in a byte comparison.
  for (int i = 0; i < 6; ++i) {
    m.cornerUVs.emplace_back(0.125f * i, 1.0f - 0.125f * i);
    m.cornerUVs2.emplace_back(0.5f, 0.25f * i);
    m.cornerUVs3.emplace_back(0.75f * i, 0.5f);
    m.cornerWords.push_back(100 + i);
  }
  m.faceWords16 = {7, 8};
  m.materialFaceCounts = {1, 1};
  m.boneNames = {"Bone"};
  m.vertexBones = {0, 0, 0, 0};
  // Each corner has a lit vertex of its own, three per material. litVertexVertex then leads back
  // to the same vertices as indices, and litVertexNormal points to the single normal.
  m.cornerLitVertex = {0, 1, 2, 3, 4, 5};
  m.materialLitCounts = {3, 3};
  m.litVertexVertex = {0, 1, 2, 0, 2, 3};
  m.litVertexNormal = {0, 0, 0, 0, 0, 0};
  m.litNormals = {{0, 0, 1}};
  for (uint32_t f = 0; f < 2; ++f) {
    Vec3 n{0, 0, 1};
    // The distance is the normal times the face's first corner. Both faces start at vertex 0, (0,
    // 0, 2), so d is 2; the reader rebuilds the same value for layouts that store normals alone.
    m.facePlanes.push_back(Plane{n, Vec3Dot(n, m.vertices[m.indices[3 * f]])});
    // Three planes per face, six in all. The values are markers and not real edge geometry.
    for (int e = 0; e < 3; ++e) m.edgePlanes.push_back(Plane{{float(e), float(f), 0.5f}, -1.5f * e});
  }
  return m;
}

SceneAnimation SampleAnimation() {
  SceneAnimation a;
  a.rec = kSceneAnimationRecordVersion;
  a.name = "Root";
  a.secondName = "root-anim";
  a.animWord = 0xABCD;
  for (int i = 0; i < 3; ++i) {
    SceneRotationKey r;
    r.time = 10 * i;
    r.value = {0.0f, 0.0f, std::sin(0.25f * i), std::cos(0.25f * i)};
    // Each word tells its key and place: word 13 of key 2 is 2013. Scale and position keys do the
    // same from 2000 and 3000.
    for (size_t w = 0; w < r.rest.size(); ++w) r.rest[w] = uint32_t(1000 * i + w);
    a.rotationKeys.push_back(r);
    SceneScaleKey s;
    s.time = 10 * i;
    s.value = {1.0f + i, 2.0f, 3.0f};
    for (size_t w = 0; w < s.rest.size(); ++w) s.rest[w] = uint32_t(2000 * i + w);
    a.scaleKeys.push_back(s);
    ScenePositionKey p;
    p.time = 10 * i;
    p.value = {float(i), 2.0f * i, -1.0f};
    for (size_t w = 0; w < p.rest.size(); ++w) p.rest[w] = uint32_t(3000 * i + w);
    a.positionKeys.push_back(p);
  }
  ScenePointListKey pl;
  pl.name = "points";
  pl.time = 5;
  pl.points = {{1, 2, 3}, {4, 5, 6}};
  pl.rest = {1, 2, 3, 4, 5};
  a.pointListKeys.push_back(pl);
  a.notes = {{0, "start"}, {20, "step"}};
  a.linearRotationKeys = {{0, {0, 0, 0, 1}}};
  a.linearScaleKeys = {{0, {2, 2, 2}}};
  a.linearPositionKeys = {{0, {1, 1, 1}}, {5, {2, 2, 2}}};
  return a;
}

}  // namespace

// The counts come from the lists. The division rounds down, so the length of indices should be a
// multiple of 3: seven indices would give two faces and a cornerCount of 6 that no longer matches
// the list.
SceneMesh MakeMesh(const char* name, const std::vector<Vec3>& vertices, const std::vector<uint16_t>& indices) {
  SceneMesh m;
  m.rec = kSceneMeshRecordVersion;
  m.name = name;
  m.vertexCount = uint32_t(vertices.size());
  m.faceCount = uint32_t(indices.size() / 3);
  m.cornerCount = m.faceCount * 3;
  m.vertices = vertices;
  m.indices = indices;
  m.faceWalls.assign(m.faceCount, 0);
  m.materialNames = {"Mat"};
  return m;
}

SceneDb MakeSampleScene() {
  SceneDb db;
  db.header = kSceneDbHeaderTag;
  db.version = kSceneDbMaxVersion;
  db.stringTable = {{"author", "kvx"}, {"empty", ""}};
  db.meshes["Quad"] = SampleMesh();
  // A mesh record left at its defaults, to cover a record without content beside the full one.
  SceneMesh empty;
  db.meshes["Unused"] = empty;

  SceneNode root;
  root.rec = kSceneNodeRecordVersion;
  root.name = "Root";
  root.kindName = "mesh";
  root.meshName = "Quad";
  root.rotation = {0.0f, 0.6f, 0.0f, 0.8f};
  root.position = {1, 2, 3};
  root.scale = 2.0f;
  root.flags = 4;
  root.values = {5, 6};
  root.entries = {{1, 2}, {3, 4}};
  root.materialNames = {"Mat"};
  root.entryMaterials = {0, 0};
  db.nodes["Root"] = root;
  SceneNode bone;
  bone.rec = kSceneNodeRecordVersion;
  bone.name = "Bone";
  bone.kindName = "skeleton";
  bone.parentName = "Root";
  bone.flags = 1;
  db.nodes["Bone"] = bone;

  SceneMaterial mat;
  mat.rec = kSceneMaterialRecordVersion;
  mat.name = "Mat";
  mat.name2 = "mat-2";
  mat.textureFile = "wall.tga";
  // The empty name in the middle checks that the names after it keep their places.
  mat.otherNames = {"a", "b", "", "d"};
  mat.colour1 = 0xFF102030;
  mat.colour2 = 0x80FFFFFF;
  mat.colour3 = 0x00000000;
  mat.colour4 = 0x12345678;
  mat.value1 = 0.25f;
  mat.transparency = 0.5f;
  mat.materialFlags = 0x70000011;
  mat.value2 = 0.75f;
  db.materials["Mat"] = mat;

  db.animations["Root"] = SampleAnimation();

  SceneExtra extra;
  extra.name = "Dummy";
  extra.secondName = "dummy-2";
  extra.position = {9, 8, 7};
  extra.words = {1, 2, 3, 4};
  db.extras["Dummy"] = extra;

  SceneLightRecord light;
  light.name = "Ambient";
  light.secondName = "amb";
  light.rotation = {0, 0, 0.6f, 0.8f};
  light.position = {0, -10, 0};
  light.colour1 = 0xFF808080;
  light.colour2 = 0xFFFFFFFF;
  light.colour3 = 0xFF000000;
  light.value1 = 100.0f;
  light.value2 = 0.5f;
  light.value3 = -1.0f;
  light.value4 = 0.5f;
  light.value5 = 2.0f;
  light.lightType = 0x10000041;
  db.lights["Ambient"] = light;
  return db;
}

// Works on copies: the loops bind each map entry by value, so full stays as it was and can be
// stripped again for the next layout.
SceneDb StripScene(const SceneDb& full, uint32_t fileVersion, SceneRecordVersions recs) {
  SceneDb db;
  db.header = full.header;
  db.version = fileVersion;
  // A version 0 file keeps just the header and the version.
  if (fileVersion == 0) return db;
  db.stringTable = full.stringTable;
  for (auto [key, m] : full.meshes) {
    // A mesh at record version 0 stays there and is not raised to the requested one. The next line
    // then resets both this case and a requested 0 to a default record.
    if (m.rec != 0) m.rec = recs.mesh;
    if (m.rec == 0) m = SceneMesh{};
    if (m.rec != 0 && m.rec < 4) {
      m.faceWords16.clear(), m.materialFaceCounts.clear(), m.boneNames.clear(), m.vertexBones.clear();
      m.cornerLitVertex.clear(), m.materialLitCounts.clear(), m.litVertexVertex.clear();
      m.litVertexNormal.clear(), m.litNormals.clear();
    }
    // Layouts up to 5 hold face normals in place of planes. facePlanes is kept here, because the
    // reader works the planes out again, while edge planes cannot be recovered and are dropped.
    if (m.rec != 0 && m.rec <= 5) {
      m.faceNormals.clear();
      for (const Plane& p : m.facePlanes) m.faceNormals.push_back(p.normal);
      m.edgePlanes.clear();
    } else {
      m.faceNormals.clear();
    }
    db.meshes[key] = m;
  }
  for (auto [key, n] : full.nodes) {
    n.rec = recs.node;
    if (n.rec == 0) n = SceneNode{};
    // The limits build on each other: version 6 loses flags, values and the entry lists, version 8
    // keeps flags, and version 9 loses the entry lists alone.
    if (n.rec < 7) n.flags = 0;
    if (n.rec < 9) n.values.clear();
    if (n.rec < 10) n.entries.clear(), n.materialNames.clear(), n.entryMaterials.clear();
    db.nodes[key] = n;
  }
  for (auto [key, m] : full.materials) {
    m.rec = recs.material;
    if (m.rec == 0) m = SceneMaterial{};
    // The default here is 1 and not 0, the value the reader fills in for material layouts below 4.
    if (m.rec < 4) m.value2 = 1.0f;
    db.materials[key] = m;
  }
  for (auto [key, a] : full.animations) {
    a.rec = recs.animation;
    if (a.rec == 0) a = SceneAnimation{};
    if (a.rec < 4) a.notes.clear();
    if (a.rec < 11) a.linearRotationKeys.clear(), a.linearScaleKeys.clear(), a.linearPositionKeys.clear();
    db.animations[key] = a;
  }
  // Extras and lights exist from file version 2 on, whatever the record versions are.
  if (fileVersion >= 2) {
    db.extras = full.extras;
    db.lights = full.lights;
  }
  return db;
}
