// kvxdata scene through the built binary: create from a description, info,
// and dump then create giving the same file, whatever bytes its texts hold.
#include "resources/scene/scene_db.h"
#include "resources/scene/scene_writer.h"
#include "tools/testing/test_dir.h"

#include "tools/testing/run_command.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct ToolRun {
  int code;
  std::string out;
};

ToolRun Kvxdata(const std::string& args) {
  CommandResult r = RunKvxdata(args);
  return {r.exitCode, r.output};
}

TEST(KvxdataScene, CreateInfoDumpCreate) {
  TempGameDir dir;
  dir.Write("tri.json", R"({"meshes": {"Tri": {"name": "Tri", "vertices": [[0,0,0],[1,0,0],[0,1,0]],
    "indices": [0,1,2], "materialNames": ["M"]}}, "nodes": {"Tri": {"name": "Tri", "meshName": "Tri"}},
    "materials": {"M": {"name": "M", "textureFile": "m.tga"}}})");
  ASSERT_EQ(Kvxdata("scene create tri.json tri.db").code, 0);
  ToolRun info = Kvxdata("scene info tri.db");
  EXPECT_EQ(info.code, 0);
  EXPECT_NE(info.out.find("mesh \"Tri\" rec 8: 3 vertices, 1 faces"), std::string::npos) << info.out;
  EXPECT_EQ(Kvxdata("scene dump tri.db tri2.json").code, 0);
  EXPECT_EQ(Kvxdata("scene create tri2.json tri2.db").code, 0);
  EXPECT_EQ(ReadFileBytes(dir.Path() + "/tri.db"), ReadFileBytes(dir.Path() + "/tri2.db"));

  dir.Write("bad.json", R"({"meshes": {"Tri": {"vertices": [[0,0,0]], "indices": [0,1,2]}}})");
  ToolRun bad = Kvxdata("scene create bad.json bad.db");
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.out.find("indices[1] = 1 is not below the 1 vertices"), std::string::npos) << bad.out;
  std::vector<uint8_t> cut = ReadFileBytes(dir.Path() + "/tri.db");
  cut.resize(cut.size() - 3);
  dir.Write("cut.db", cut);
  ToolRun damaged = Kvxdata("scene info cut.db");
  EXPECT_EQ(damaged.code, 1);
  EXPECT_NE(damaged.out.find("Load, invalid .db file: cut.db"), std::string::npos) << damaged.out;
}

// A scene text is its bytes up to the first NUL: every other byte value
// comes back from a dump and a create, the five that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) included.
TEST(KvxdataScene, EveryByteOfATextComesBack) {
  TempGameDir dir;
  std::string all;
  for (int b = 1; b < 256; ++b) all += char(b);
  SceneDb db;
  db.header = kSceneDbHeaderTag;
  db.version = kSceneDbMaxVersion;
  db.stringTable[all] = std::string(all.rbegin(), all.rend());
  db.stringTable["k"] = "x\x81";
  SceneNode node;
  node.rec = kSceneNodeRecordVersion;
  node.name = all;
  node.kindName = "\x81\x8D\x8F\x90\x9D";
  db.nodes[all] = node;
  const std::vector<uint8_t> bytes = WriteSceneDb(db);
  dir.Write("all.db", bytes);
  ToolRun dump = Kvxdata("scene dump all.db all.json");
  ASSERT_EQ(dump.code, 0) << dump.out;
  ToolRun create = Kvxdata("scene create all.json again.db");
  ASSERT_EQ(create.code, 0) << create.out;
  EXPECT_EQ(ReadFileBytes("again.db"), bytes);
}

}  // namespace
