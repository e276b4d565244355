// Scene files of every version and record layout, read back; damaged files.
#include "resources/scene/scene_reader.h"
#include "resources/scene/scene_writer.h"
#include "resources/scene/tests/scene_fixtures.h"
#include "tools/testing/address_space_limit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Little-endian bytes built by hand, independent of the writer.
struct Bytes {
  std::vector<uint8_t> b;
  // Lowest byte first: 11 becomes 0B 00 00 00. Returning the object lets a test chain the fields
  // in file order.
  Bytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  // Copies the bits of the float unchanged and writes them as a 32-bit word.
  Bytes& F32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return U32(v);
  }
  // Writes the length n and then exactly n bytes, filling with zeros or cutting s to fit. Str("M",
  // 2) gives 02 00 00 00 4D 00, where the length counts the closing NUL; a length of 0 writes no
  // bytes after it.
  Bytes& Str(const std::string& s, uint32_t n) {
    U32(n);
    for (uint32_t i = 0; i < n; ++i) b.push_back(i < s.size() ? uint8_t(s[i]) : 0);
    return *this;
  }
  Bytes& Raw(std::initializer_list<uint8_t> bytes) {
    b.insert(b.end(), bytes);
    return *this;
  }
};

// Two scenes are compared through their bytes at one common file version. Written at their own
// version, parts which that version does not store would be missing from both sides, and a
// difference there would go unseen. The argument is a copy, so the caller's version stays.
std::vector<uint8_t> AsVersion11(SceneDb db) {
  db.version = 11;
  return WriteSceneDb(db);
}

// The name given here is the one that the error tests look for. Errors pass through to the caller.
SceneDb Load(const std::vector<uint8_t>& bytes) {
  SceneDb db;
  LoadSceneDb(bytes, db, "TEST.DB");
  return db;
}

// Every file version with every record layout, each kind going through its
// versions together: the scene read equals the sample cut down to what the
// layouts store.
TEST(SceneReader, EveryFileAndRecordVersionLoads) {
  const SceneDb full = MakeSampleScene();
  for (uint32_t version = 0; version <= 11; ++version) {
    for (uint32_t i = 0; i <= 11; ++i) {
      // Once i passes a kind's current version, that kind stays at it while the others go on.
      SceneRecordVersions recs{std::min(i, kSceneMeshRecordVersion), std::min(i, kSceneNodeRecordVersion),
                               std::min(i, kSceneMaterialRecordVersion), std::min(i, kSceneAnimationRecordVersion)};
      SCOPED_TRACE("file version " + std::to_string(version) + ", record step " + std::to_string(i));
      SceneDb expected = StripScene(full, version, recs);
      SceneDb read = Load(WriteSceneDb(expected));
      EXPECT_EQ(read.version, version);
      EXPECT_EQ(read.header, kSceneDbHeaderTag);
      // Record versions are part of the bytes, so this compares them along with the contents.
      EXPECT_EQ(AsVersion11(read), AsVersion11(expected));
      // "Quad" and "Unused"; a version 0 file holds no records.
      EXPECT_EQ(read.meshes.size(), version == 0 ? 0u : 2u);
      EXPECT_EQ(read.lights.size(), version >= 2 ? 1u : 0u);
    }
  }
}

TEST(SceneReader, CurrentFileRoundTripsByteForByte) {
  std::vector<uint8_t> bytes = WriteSceneDb(MakeSampleScene());
  EXPECT_EQ(WriteSceneDb(Load(bytes)), bytes);
}

TEST(SceneReader, OldLayoutsFillWhatTheyDoNotStore) {
  const SceneDb full = MakeSampleScene();
  // Mesh 5, node 6, material 3 and animation 8: each falls below a limit at which StripScene drops
  // fields.
  SceneDb read = Load(WriteSceneDb(StripScene(full, 8, {5, 6, 3, 8})));
  const SceneMesh& mesh = read.meshes.at("Quad");
  // Face planes rebuilt from the normals: d = n . first corner.
  ASSERT_EQ(mesh.facePlanes.size(), 2u);
  // Normal (0, 0, 1) times the first corner (0, 0, 2) gives 2.
  EXPECT_FLOAT_EQ(mesh.facePlanes[1].d, 2.0f);
  EXPECT_TRUE(mesh.edgePlanes.empty());
  // The sample sets 1, but node layouts below 7 do not store flags.
  EXPECT_EQ(read.nodes.at("Bone").flags, 0u);
  EXPECT_EQ(read.nodes.at("Root").rotation.y, 0.6f);
  EXPECT_EQ(read.materials.at("Mat").value2, 1.0f);
  const SceneAnimation& anim = read.animations.at("Root");
  ASSERT_EQ(anim.rotationKeys.size(), 3u);
  // Key 2, word 13: 1000 * 2 + 13.
  EXPECT_EQ(anim.rotationKeys[2].rest[13], 2013u);
  // Notes are stored from animation version 4 on and linear keys from 11, so version 8 has the
  // first and lacks the second.
  EXPECT_EQ(anim.notes.size(), 2u);
  EXPECT_TRUE(anim.linearPositionKeys.empty());
}

TEST(SceneReader, OldKeyLayoutsAreLonger) {
  SceneDb db = MakeSampleScene();
  SceneAnimation& anim = db.animations.at("Root");
  // The same animation is written at two versions, so the difference in size comes from the record
  // layout alone.
  anim.rec = 9;
  size_t current = WriteSceneDb(db).size();
  anim.rec = 8;
  size_t old = WriteSceneDb(db).size();
  // Three rotation, scale and position keys: 16 + 12 + 12 extra bytes each.
  EXPECT_EQ(old - current, 3u * (16 + 12 + 12));
}

TEST(SceneReader, HandBuiltVersionOneMaterialAndStrings) {
  Bytes f;
  f.U32(0xDEADBEEF).U32(1);
  f.U32(1).Str("k", 2).Str("te\0xt", 5);  // the text ends at its first NUL
  f.U32(0);                                // meshes
  f.U32(0);                                // nodes
  f.U32(2);                                // materials: the same key twice
  for (uint32_t colour : {0x11111111u, 0x22222222u}) {
    f.Str("M", 2).U32(1).Str("M", 2).Str("", 0).Str("t.tga", 6);
    for (int i = 0; i < 4; ++i) f.Str("", 1);
    // The second float is the transparency checked below. Nothing follows for value2, which
    // version 1 does not store and the reader sets to 1.
    f.U32(colour).U32(2).U32(3).U32(4).F32(0.5f).F32(0.25f).U32(7);
  }
  f.U32(0);  // animations
  SceneDb db = Load(f.b);
  EXPECT_EQ(db.header, 0xDEADBEEFu);
  EXPECT_EQ(db.stringTable.at("k"), "te");
  ASSERT_EQ(db.materials.size(), 1u);
  const SceneMaterial& m = db.materials.at("M");
  // The later of two records with the same key wins.
  EXPECT_EQ(m.colour1, 0x22222222u);
  EXPECT_EQ(m.textureFile, "t.tga");
  EXPECT_EQ(m.name2, "");
  EXPECT_EQ(m.transparency, 0.25f);
  EXPECT_EQ(m.value2, 1.0f);
  EXPECT_TRUE(db.lights.empty());
}

TEST(SceneReader, NodeMapIsOrderedByBytes) {
  SceneDb db = MakeSampleScene();
  for (const char* name : {"b", "B", "a", "_"}) {
    db.nodes[name] = SceneNode{};
    db.nodes[name].rec = kSceneNodeRecordVersion;
  }
  SceneDb read = Load(WriteSceneDb(db));
  std::string order;
  for (const auto& [key, node] : read.nodes) order += key + ",";
  // Capitals sort before the underscore and the underscore before small letters (42, 52, 5F, 61 in
  // hex). An order that ignored case would put "a" first.
  EXPECT_EQ(order, "B,Bone,Root,_,a,b,");
}

TEST(SceneReader, VersionAboveElevenIsRefused) {
  SceneDb db = MakeSampleScene();
  try {
    // A header and a version are enough, since the version is refused before anything else is
    // read.
    Load(Bytes().U32(0).U32(12).b);
    FAIL();
  } catch (const SceneDbError& e) {
    // Finding the text at position 0 means that the message starts with it.
    EXPECT_EQ(std::string(e.what()).rfind("Load, invalid .db file", 0), 0u);
    EXPECT_NE(std::string(e.what()).find("TEST.DB"), std::string::npos);
  }
  // The game's own exception class, which the framework shows as fatal.
  EXPECT_THROW(ClearAndLoadSceneDb(Bytes().U32(0).U32(12).b, db, "X.DB"), Zentrik::CException);
  // The database held the sample scene before. This call empties it even though the load fails,
  // and the refused version stays readable.
  EXPECT_EQ(db.version, 12u);
  EXPECT_TRUE(db.Empty());
}

// Every cut of a sound file is refused with the file's name, and the
// database keeps what it held.
TEST(SceneReader, EveryTruncationIsReportedAndChangesNothing) {
  std::vector<uint8_t> bytes = WriteSceneDb(MakeSampleScene());
  SceneDb before;
  before.meshes["Kept"] = SceneMesh{};
  for (size_t size = 0; size < bytes.size(); ++size) {
    // A fresh copy for each size, so a change made by one failed load cannot hide in the next
    // round.
    SceneDb db = before;
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + size);
    try {
      LoadSceneDb(cut, db, "CUT.DB");
      ADD_FAILURE() << "size " << size << " was accepted";
    } catch (const SceneDbError& e) {
      EXPECT_EQ(e.file(), "CUT.DB");
      // The reason must be that the data ends, and not some later check that happens to fail on
      // half-read values.
      EXPECT_NE(e.reason().find("ends"), std::string::npos) << e.reason();
    }
    EXPECT_EQ(db.meshes.size(), 1u);
    EXPECT_TRUE(db.meshes.count("Kept"));
  }
}

TEST(SceneReader, HugeCountsAreRefusedBeforeAllocating) {
  Bytes f;
  // Header, version 11, no strings and one mesh: its key, record version 8, its name and an empty
  // second name. The zeros that follow bring the reader to the list counts.
  f.U32(0).U32(11).U32(0).U32(1).Str("M", 2).U32(8).Str("M", 2).Str("", 1);
  f.Raw({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  for (int i = 0; i < 12; ++i) f.U32(0);
  f.U32(0).U32(0).U32(0);  // counts
  f.U32(0);                // material names
  // 4294967280 as a decimal number, which the expected message quotes. The file ends right after
  // it, so no such list can be there.
  f.U32(0xFFFFFFF0);       // vertices
  try {
    Load(f.b);
    FAIL();
  } catch (const SceneDbError& e) {
    EXPECT_NE(e.reason().find("mesh \"M\": vertices: count 4294967280"), std::string::npos) << e.reason();
  }
  // The same rule for the string table, the first count in a version 1 file.
  EXPECT_THROW(Load(Bytes().U32(0).U32(1).U32(0x40000000).b), SceneDbError);
}

TEST(SceneReader, AClaimedCountCostsNoMoreThanTheBytesBeforeItsElementsAreRead) {
  // A mesh whose material names claim the four million strings 16 MB could
  // hold, the first one running past the end: refused there, without an
  // allocation for the claim (128 MB of strings).
  constexpr uint32_t kClaimed = 4u << 20;
  Bytes f;
  f.U32(0).U32(11).U32(0).U32(1).Str("M", 2).U32(8).Str("M", 2).Str("", 1);
  f.Raw({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  for (int i = 0; i < 12; ++i) f.U32(0);
  f.U32(0).U32(0).U32(0);  // counts
  f.U32(kClaimed);         // material names
  f.U32(0x7FFFFFFF);       // the first one's length
  // Four zero bytes for each claimed string, 16 MB in all. A string takes at least its four length
  // bytes, so the claimed count could fit and a check of the count against the remaining bytes
  // lets it pass. The refusal has to come from the first string's length.
  f.b.resize(f.b.size() + size_t(kClaimed) * 4, 0);
  // Runs the load with little spare address space, so reserving room for the claimed strings would
  // fail. The code tells the outcomes apart: 0 for the expected reason, 2 for another reason, 3
  // for a load that was accepted.
  const int code = RunWithAddressSpaceHeadroom(kReaderHeadroom, [&] {
    try {
      Load(f.b);
    } catch (const SceneDbError& e) {
      return e.reason().find("materialNames: the file ends") != std::string::npos ? 0 : 2;
    }
    return 3;
  });
  EXPECT_EQ(code, 0);
}

TEST(SceneReader, MeshesMustKeepTheirCounts) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, because the lambdas below capture nothing.
    void (*damage)(SceneMesh&);
    // A part of the reason that must appear, with the list and the numbers involved.
    const char* expected;
  };
  // Each case breaks one rule of the sample mesh. Four vertices allow indices 0 to 3, so 4 is the
  // first wrong one; face counts {5, 1} add up to 6 for two faces; with one bone name, bone 1 does
  // not exist.
  const Case cases[] = {
      {"index past the vertices", [](SceneMesh& m) { m.indices[4] = 4; }, "indices[4] = 4 is not below the 4"},
      {"missing vertices", [](SceneMesh& m) { m.vertices.pop_back(); }, "vertices holds 3 entries for 4"},
      {"short index list", [](SceneMesh& m) { m.indices.pop_back(); }, "indices holds 5"},
      {"corner count", [](SceneMesh& m) { m.cornerCount = 7; }, "cornerCount 7"},
      {"face material", [](SceneMesh& m) { m.faceMaterials[1] = 2; }, "faceMaterials[1] = 2"},
      {"walls", [](SceneMesh& m) { m.faceWalls.pop_back(); }, "faceWalls holds 1"},
      {"face counts", [](SceneMesh& m) { m.materialFaceCounts[0] = 5; }, "materialFaceCounts add up to 6"},
      {"bones", [](SceneMesh& m) { m.vertexBones[3] = 1; }, "vertexBones[3] = 1"},
      {"uvs", [](SceneMesh& m) { m.cornerUVs.pop_back(); }, "cornerUVs holds 5"},
      {"lit corner", [](SceneMesh& m) { m.cornerLitVertex[0] = 6; }, "cornerLitVertex[0] = 6"},
      {"lit vertex", [](SceneMesh& m) { m.litVertexVertex[5] = 9; }, "litVertexVertex[5] = 9"},
      {"edge planes", [](SceneMesh& m) { m.edgePlanes.pop_back(); }, "edgePlanes holds 5"},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so that one damage never adds to another.
    SceneDb db = MakeSampleScene();
    c.damage(db.meshes.at("Quad"));
    try {
      Load(WriteSceneDb(db));
      ADD_FAILURE() << c.what;
    } catch (const SceneDbError& e) {
      // The reason must name the mesh as well as the broken rule, since a file can hold many
      // meshes.
      EXPECT_NE(e.reason().find("mesh \"Quad\""), std::string::npos) << c.what << ": " << e.reason();
      EXPECT_NE(e.reason().find(c.expected), std::string::npos) << c.what << ": " << e.reason();
    }
  }
}

}  // namespace
