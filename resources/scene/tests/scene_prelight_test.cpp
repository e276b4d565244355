// The baked lighting of marked nodes: prelit colours per lit vertex from
// the scene's lights, lightmap pictures with their per-face pairs, and the
// errors of a node whose mesh is missing.
#include "resources/scene/tools/scene_prelight.h"

#include "resources/scene/compiled_mesh.h"
#include "resources/scene/scene_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <stdexcept>

namespace {

constexpr uint32_t kGreyAmbient = 0xFF202020u;
constexpr uint32_t kWhiteLight = 0xFFFFFFFFu;

// A flat square (two faces) at y = 0 seen from above (-y), under a point
// light 100 above its centre, with an ambient light.
SceneDb SquareUnderALamp(uint32_t nodeFlags) {
  SceneDb db;
  SceneMesh& m = db.meshes["sq"];
  m.rec = kSceneMeshRecordVersion;
  m.name = "sq";
  m.vertexCount = 4;
  m.faceCount = 2;
  m.cornerCount = 6;
  m.vertices = {{-50, 0, -50}, {50, 0, -50}, {-50, 0, 50}, {50, 0, 50}};
  m.indices = {0, 2, 1, 1, 2, 3};
  m.materialNames = {"Paint"};
  m.faceMaterials = {0, 0};
  m.faceWalls = {0, 0};
  m.materialFaceCounts = {2};
  SceneMaterial& paint = db.materials["Paint"];
  paint.rec = kSceneMaterialRecordVersion;
  paint.name = "Paint";
  paint.colour1 = 0xFF80FF40u;
  SceneNode& n = db.nodes["ab_sol_part"];
  n.rec = kSceneNodeRecordVersion;
  n.name = "ab_sol_part";
  n.meshName = "sq";
  n.flags = nodeFlags;
  SceneLightRecord& ambient = db.lights["Ambient"];
  ambient.name = "Ambient";
  ambient.colour1 = kGreyAmbient;
  SceneLightRecord& lamp = db.lights["lamp"];
  lamp.name = "lamp";
  lamp.lightType = 1;
  lamp.position = Vec3{0, -100, 0};
  lamp.colour2 = kWhiteLight;
  lamp.value1 = 400.0f;
  lamp.value2 = 100.0f;
  lamp.value5 = 0.5f;
  return db;
}

TEST(ScenePrelight, TheLightAtAPointFadesBeyondItsRangeAndBehindTheSurface) {
  const SceneDb db = SquareUnderALamp(kPrelightPrelit);
  const Vec3 up{0, -1, 0}, down{0, 1, 0};
  // Straight under the lamp: ambient 0x20 plus half of white.
  EXPECT_EQ(SceneLightAt(db, Vec3{0, 0, 0}, up), 0xFF9F9F9Fu);
  // Facing away: the ambient light alone.
  EXPECT_EQ(SceneLightAt(db, Vec3{0, 0, 0}, down), kGreyAmbient);
  // 450 away (half-way through the fade), lit at a grazing angle.
  const uint32_t far = SceneLightAt(db, Vec3{0, -100, 450}, Vec3{0, 0, -1});
  EXPECT_EQ(far, 0xFF5F5F5Fu);
  EXPECT_EQ(SceneLightAt(db, Vec3{0, -100, 600}, Vec3{0, 0, -1}), kGreyAmbient);
}

TEST(ScenePrelight, PrelitNodesGetOneColourPerLitVertexTimesTheirMaterial) {
  SceneDb db = SquareUnderALamp(kPrelightPrelit);
  EXPECT_TRUE(PrelightScene(db).empty());
  CompiledMesh compiled;
  CompileMesh(db.meshes["sq"], compiled, kCompileRender);
  ASSERT_GT(compiled.litVertexCount, 0) << "the flat normals make lit vertices";
  const SceneNode& n = db.nodes["ab_sol_part"];
  ASSERT_EQ(n.values.size(), size_t(compiled.litVertexCount));
  for (uint32_t c : n.values) {
    EXPECT_EQ(c >> 24, 0xFFu);
    EXPECT_GT(c & 0xFF00, c & 0xFF) << "the green paint shows through";
  }
  EXPECT_TRUE(n.entries.empty());
}

TEST(ScenePrelight, LightmappedNodesGetAPictureAMaterialAndPairsPerFace) {
  SceneDb db = SquareUnderALamp(kPrelightLightmapped);
  std::vector<LightmapPicture> pictures = PrelightScene(db);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].textureFile, "AB_SOL_PART@.TGA");
  ASSERT_EQ(pictures[0].argb.size(), size_t(kLightmapSize) * kLightmapSize);
  // Brightest under the lamp, in the middle of the picture.
  const uint32_t middle = pictures[0].argb[32 * kLightmapSize + 32], corner = pictures[0].argb[0];
  EXPECT_GT(middle & 0xFF, corner & 0xFF);
  const SceneNode& n = db.nodes["ab_sol_part"];
  ASSERT_EQ(n.materialNames.size(), 1u);
  const SceneMaterial& lightmap = db.materials.at(n.materialNames[0]);
  EXPECT_EQ(lightmap.textureFile, "AB_SOL_PART@.TGA");
  EXPECT_EQ(n.entryMaterials, (std::vector<uint16_t>{0, 0}));
  ASSERT_EQ(n.entries.size(), 6u);
  EXPECT_EQ(std::bit_cast<float>(n.entries[1].first), 0.0f);  // corner at x = -50
  EXPECT_EQ(std::bit_cast<float>(n.entries[1].second), 1.0f);  // and z = 50
  EXPECT_EQ(db.meshes["sq"].cornerUVs.size(), 6u);
  EXPECT_FALSE(n.values.empty()) << "prelit colours for the modes that draw them";
}

TEST(ScenePrelight, AMarkedNodeWithoutItsMeshNamesTheNode) {
  SceneDb db = SquareUnderALamp(kPrelightPrelit);
  db.nodes["ab_sol_part"].meshName = "gone";
  try {
    PrelightScene(db);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("ab_sol_part"), std::string::npos) << e.what();
  }
  db.nodes["ab_sol_part"].flags = 0;  // unmarked: left alone
  EXPECT_NO_THROW(PrelightScene(db));
}

}  // namespace
