// The JSON description: dump then create gives the same file, byte for
// byte; hand-written descriptions fill the defaults.
#include "resources/scene/tools/scene_json.h"
#include "resources/scene/scene_reader.h"
#include "resources/scene/scene_writer.h"
#include "resources/scene/tests/scene_fixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

namespace {

// Checks that the JSON text carries a scene without loss and that short descriptions are
// completed. The first test writes a scene, reads it, dumps it to text, builds it again and
// compares the written bytes, with values chosen to be hard to hold in text. The second gives
// partial or wrong text and looks at the filled fields and the error messages.
TEST(SceneJson, DumpThenCreateReproducesTheFile) {
  SceneDb db = MakeSampleScene();
  // JSON has no number for infinity, so the dump needs its own way to write it.
  db.materials.at("Mat").value1 = std::numeric_limits<float>::infinity();
  db.nodes.at("Root").name = "Caf\xE9";  // Windows-1252
  db.nodes.at("Root").kindName = "\x81\x8D\x8F\x90\x9D";  // bytes the code page leaves undefined
  db.stringTable["\x9D key"] = "\x90 value";
  // A NaN with an extra low bit set. NaN never equals itself, so only the byte comparison below
  // can show that the exact bits survived.
  db.meshes.at("Quad").placement[5] = std::bit_cast<float>(0x7FC00001u);
  std::vector<uint8_t> bytes = WriteSceneDb(db);
  SceneDb read;
  LoadSceneDb(bytes, read, "A.DB");
  std::string text = SceneDbToJson(read);
  // The single byte E9 becomes the two UTF-8 bytes C3 A9 in the text.
  EXPECT_NE(text.find("Caf\xC3\xA9"), std::string::npos);
  EXPECT_EQ(WriteSceneDb(SceneDbFromJson(text)), bytes);
  // Old layouts too.
  SceneDb old = StripScene(MakeSampleScene(), 8, {5, 8, 3, 8});
  // These record versions leave fields out, so the text must carry the versions too or the
  // rewritten file would have another layout.
  std::vector<uint8_t> oldBytes = WriteSceneDb(old);
  SceneDb oldRead;
  LoadSceneDb(oldBytes, oldRead, "B.DB");
  EXPECT_EQ(WriteSceneDb(SceneDbFromJson(SceneDbToJson(oldRead))), oldBytes);
}

TEST(SceneJson, HandWrittenDescriptionTakesDefaults) {
  SceneDb db = SceneDbFromJson(R"({
    "meshes": {"Tri": {"name": "Tri", "vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1,2],
                       "materialNames": ["M"]}},
    "nodes": {"Tri": {"name": "Tri", "meshName": "Tri"}},
    "materials": {"M": {"name": "M", "textureFile": "m.tga"}}
  })");
  EXPECT_EQ(db.version, 11u);
  const SceneMesh& m = db.meshes.at("Tri");
  EXPECT_EQ(m.rec, kSceneMeshRecordVersion);
  // The text gives no counts: three vertices and three indices lead to 3, 3 and one wall entry for
  // the one face.
  EXPECT_EQ(m.vertexCount, 3u);
  EXPECT_EQ(m.cornerCount, 3u);
  EXPECT_EQ(m.faceWalls.size(), 1u);
  EXPECT_TRUE(CheckSceneMesh(m).empty());
  EXPECT_EQ(db.nodes.at("Tri").scale, 1.0f);
  EXPECT_EQ(db.nodes.at("Tri").rotation.w, 1.0f);
  EXPECT_EQ(db.materials.at("M").value2, 1.0f);
  try {
    SceneDbFromJson(R"({"nodes": {"A": {"scale": "big"}}})");
    FAIL();
  } catch (const std::runtime_error& e) {
    // The message must name the kind and key of the record, so the author of a description can
    // find the wrong value.
    EXPECT_NE(std::string(e.what()).find("nodes \"A\""), std::string::npos) << e.what();
  }
  // Text that is cut off, and sound JSON whose top level is not an object.
  EXPECT_THROW(SceneDbFromJson("{"), std::runtime_error);
  EXPECT_THROW(SceneDbFromJson("[]"), std::runtime_error);
  try {
    SceneDbFromJson(R"({"strings": {"k": "\u4e2d"}})");  // a character no byte stands for
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("strings \"k\": \"\xE4\xB8\xAD\" holds a character that is not in Windows-1252"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
