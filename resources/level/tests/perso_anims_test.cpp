// Character rows from definition files: the model and its face states, the
// animation groups and their shared slots, the attacks, the hero's group
// poses, the releases and the table limits.
#include "characters/action_table.h"
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "characters/perso_services.h"
#include "platform/fake/fake_platform.h"
#include "resources/archive_builder.h"
#include "resources/archive_manager.h"
#include "resources/level/animation_files.h"
#include "resources/level/bullet_defs.h"
#include "resources/level/level_data.h"
#include "resources/level/perso_anims.h"
#include "resources/level/perso_attacks.h"
#include "resources/level/perso_library.h"
#include "resources/scene/scene_writer.h"
#include "tools/testing/test_dir.h"
#include "shell/debug_stream.h"

#include "tools/testing/test_capture.h"

#include "resources/level/tests/level_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>

namespace {

// Builds a small character archive and a definition text, loads character rows from them and
// checks the global tables that result. Hand-made scenes are packed into an archive, and the
// definition text names the files, groups and attacks that LoadPerso turns into a row of
// PersoTable, with models and animation sets shared through the library and animation slots
// counted by use. Those tables outlive a test, so the fixture clears them before and after. Row 0
// is the hero throughout, which changes some expected values. The later tests call the lower-level
// loaders directly, to reach cases a full load would not.
const Quaternion kStandTurn{0.0f, 0.70710677f, 0.0f, 0.70710677f};  // a quarter turn about y
const Quaternion kShootTurn{0.70710677f, 0.0f, 0.0f, 0.70710677f};  // a quarter turn about x


SceneDb EmptyScene() {
  SceneDb db;
  db.header = kSceneDbHeaderTag;
  db.version = kSceneDbMaxVersion;
  return db;
}

// Gives each face three vertices of its own, with no sharing: face f has corners (f, 0, 0), (f +
// 1, 0, 0) and (f, 1, 0) and indices 3f to 3f + 2. Three faces make nine vertices and nine
// corners; zero faces make a valid record with empty lists.
SceneMesh Mesh(const char* name, int faces) {
  SceneMesh m;
  m.rec = kSceneMeshRecordVersion;
  m.name = name;
  for (int f = 0; f < faces; ++f) {
    const float x = float(f);
    for (Vec3 v : {Vec3{x, 0, 0}, Vec3{x + 1, 0, 0}, Vec3{x, 1, 0}}) m.vertices.push_back(v);
    for (int k = 0; k < 3; ++k) m.indices.push_back(uint16_t(3 * f + k));
  }
  // The counts are taken from the filled lists, so these lines must stay after the loop.
  m.vertexCount = uint32_t(m.vertices.size());
  m.faceCount = uint32_t(faces);
  m.cornerCount = m.faceCount * 3;
  m.faceWalls.assign(m.faceCount, 0);
  m.materialNames = {"Mat"};
  return m;
}

SceneMaterial MaterialRecord(const char* name) {
  SceneMaterial m;
  m.rec = kSceneMaterialRecordVersion;
  m.name = name;
  return m;
}

// Skin nodes "A_Head" (1 face) and "B_Body" (`bodyFaces` faces), skeleton
// "Root" with its child "Torse"; materials named so that "Metal_env" is the
// first "_env" one in name order.
std::vector<uint8_t> CharacterModel(int bodyFaces, bool withBody = true) {
  SceneDb db = EmptyScene();
  db.meshes["Head"] = Mesh("Head", 1);
  db.nodes["A_Head"] = MakeChildNode("A_Head", "", "Head", 0);
  if (withBody) {
    db.meshes["Body"] = Mesh("Body", bodyFaces);
    db.nodes["B_Body"] = MakeChildNode("B_Body", "", "Body", 0);
  }
  db.nodes["Root"] = MakeChildNode("Root", "", "", 1);
  db.nodes["Torse"] = MakeChildNode("Torse", "Root", "", 1);
  for (const char* m : {"Mat", "Zinc_env", "Metal_env", "metal_ENV"}) db.materials[m] = MaterialRecord(m);
  return WriteSceneDb(db);
}

// An animation of the skeleton: the torso turned by `torso`, or the root
// moving from the origin to (3, 4, 0) over frames 0..4.
std::vector<uint8_t> Animation(const Quaternion* torso, bool rootMoves, uint32_t frames) {
  // The node names and parents repeat those of CharacterModel, since tracks are matched to the
  // skeleton by name.
  SceneDb db = EmptyScene();
  db.nodes["Root"] = MakeChildNode("Root", "", "", 1);
  db.nodes["Torse"] = MakeChildNode("Torse", "Root", "", 1);
  // A null `torso` leaves "Torse" without a track, as in STICK.DB; STAT.DB and SHOOT.DB leave
  // "Root" without one.
  if (torso) {
    SceneAnimation a;
    a.rec = kSceneAnimationRecordVersion;
    a.name = "Torse";
    // The length is given here and not taken from the keys: STAT has a single key, yet its slot
    // reports 12 frames.
    a.animWord = frames;
    SceneRotationKey key;
    key.value = *torso;
    a.rotationKeys.push_back(key);
    db.animations["Torse"] = a;
  }
  if (rootMoves) {
    SceneAnimation a;
    a.rec = kSceneAnimationRecordVersion;
    a.name = "Root";
    a.animWord = frames;
    ScenePositionKey from, to;
    to.time = 4;
    to.value = Vec3{3.0f, 4.0f, 0.0f};
    a.positionKeys = {from, to};
    db.animations["Root"] = a;
  }
  return WriteSceneDb(db);
}

// Group 0 names "stat.anm" and group 1 "STAT"; both lead to STAT.DB, whatever the case or
// extension. A_WALK names a file the archive does not hold. Group 1 has no A_STAT, which the pose
// test relies on. MAXATTACK is 3 but only two sections follow, and ATTACK_1 is made of names that
// match nothing.
const char kHeroGen[] =
    "LIFE_POINT : 100\r\nDIRECTORY : persos/hero/\r\nNAME : hero\r\nFRAME_TORSE : torse\r\n"
    "MAXGROUPANIM : 2\r\n"
    "GROUPANIM_0 :\r\nA_STAT : stat.anm\r\nA_SHOOT : shoot\r\nA_WALK : missing\r\nEND_0\r\n"
    "GROUPANIM_1 :\r\nA_RUN : STAT\r\nA_STICK : stick\r\nEND_1\r\n"
    "MAXATTACK : 3\r\n"
    "ATTACK_0 :\r\nATK_GROUPANIM : 1\r\nATK_ANIM : a_stick\r\nATK_TYPE : stick\r\nATK_FRAME : TORSE\r\n"
    "ATK_IDFRAME : 3\r\nATK_TYPEBULLET : colt_bullet\r\nATK_HIT : 12\r\nATK_DISTPERFECT : 150.5\r\n"
    "ATK_DISTMIN : 10\r\nATK_DISTMAX : 300\r\nATK_ANIMEND : A_STAT\r\nATK_FREQFIRE : 2\r\nATK_FREQMOVE : 5\r\n"
    "END_0\r\n"
    "ATTACK_1 :\r\nATK_ANIM : A_NOPE\r\nATK_TYPE : LASER\r\nATK_TYPEBULLET : NOBULLET\r\nATK_FRAME : nowhere\r\n"
    "END_1\r\n";

class PersoAnimsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCapturingTest();
    // Slots and rows are emptied before the load, because the tests compare exact use counts and
    // load numbers starting at 0.
    ReleaseAllModelSlots();
    ReleaseAllAnimationSlots();
    ResetAllPersoRows();
    HeroState.Init();
    PersoLibraryInstance = &library;
    // Makes row 0 the hero: its impact frames come one later, its torso poses are recorded, and
    // ReleasePersosExceptHero spares it.
    HeroPerso = &PersoTable[0];
    // Row 3 is the one "colt_bullet" must find. An unknown bullet name falls back to 0, so a name
    // in row 0 could not tell a match from a miss.
    BulletDefTable[3].name = "COLT_BULLET";
    std::vector<ArchiveSourceDirectory> roots(1);
    roots[0].name = "PERSOS";
    ArchiveSourceDirectory& hero = roots[0].AddDirectory("HERO");
    hero.AddFile("HERO.DB", CharacterModel(3));
    hero.AddFile("THIN.DB", CharacterModel(0, false));
    hero.AddFile("STAT.DB", Animation(&kStandTurn, false, 12));
    hero.AddFile("SHOOT.DB", Animation(&kShootTurn, false, 7));
    hero.AddFile("STICK.DB", Animation(nullptr, true, 5));
    dir.Write("Datas/Persos.gtz", BuildArchive(roots).gtz);
    TheArchiveManager().AddArchive("Persos", "Datas/Persos.gtz", "");
    dir.Write("DATAS/GENs/HERO.GEN", kHeroGen);
  }
  void TearDown() override {
    // Rows are removed while the library is still in place, since they give their model and set
    // uses back to it. The loop also covers rows a test never loaded, so RemovePerso has to accept
    // an empty row.
    for (int row = 0; row < kPersoCount; ++row) RemovePerso(row);
    ResetAllPersoRows();
    library.Clear();
    // The library is a member of the fixture and is destroyed with it, so the global pointer must
    // not outlast it.
    PersoLibraryInstance = nullptr;
    HeroPerso = nullptr;
    BulletDefTable[3].name.clear();
    ReleaseAllAnimationSlots();
    ReleaseAllModelSlots();
    TheArchiveManager().CloseAll();
    LogHook = nullptr;
  }

  // Returns the caller's own GenFile, so that a load can be written inside an argument list; the
  // result is valid as long as `gen` is.
  static GenFile& Gen(GenFile& gen, const std::string& text) {
    gen.LoadText(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return gen;
  }

  TempGameDir dir;
  PersoLibrary library;
};

TEST_F(PersoAnimsTest, HeroRowGetsModelFaceStatesHandlesAndGroupFlags) {
  LoadPerso(0, "Hero", "HERO");
  const Perso& p = PersoTable[0];
  // The scene read for the load is not left behind in the global once the row is built.
  EXPECT_TRUE(CurrentSceneDb.Empty());
  ASSERT_NE(p.modelSlot, -1);
  PersoModel* model = library.FindModel("PERSOS/HERO/HERO.DB");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->modelSlot, p.modelSlot);
  ASSERT_EQ(p.model.nodes.size(), 2u);
  EXPECT_EQ(p.envMaterial, &ModelSlotTable[p.modelSlot].materials.at("Metal_env"));
  // FRAME_TORSE says "torse" and the skeleton node is "Torse": the match ignores case and gives
  // the second node of the row's first model.
  EXPECT_EQ(p.bodyNodes[kBodyNodeTorso], &p.model.nodes[1]->frame);

  // The face count of the second model's second node's mesh, every state 1.
  EXPECT_EQ(p.meshStateFlags, 0);
  EXPECT_EQ(p.faceCount, 3);
  EXPECT_EQ(std::count(std::begin(p.faceStates), std::end(p.faceStates), 1), kPersoFaceStateCount);

  const int stat = p.animHandles[0][A_STAT];
  const int shoot = p.animHandles[0][A_SHOOT];
  const int stick = p.animHandles[1][A_STICK];
  ASSERT_GE(stat, 0);
  ASSERT_GE(shoot, 0);
  ASSERT_GE(stick, 0);
  EXPECT_EQ(p.animHandles[1][A_RUN], stat);  // the same file, one slot
  EXPECT_EQ(p.animHandles[0][A_WALK], -1);   // its file is missing
  // Counts the whole table, so a handle written in a wrong place shows up too. The four are STAT
  // twice, SHOOT and STICK.
  int used = 0;
  for (const auto& group : p.animHandles)
    for (int32_t h : group) used += h != -1;
  EXPECT_EQ(used, 4);
  EXPECT_EQ(p.postureAiFlags[0], 1);  // A_WALK named, even without its file
  EXPECT_EQ(p.postureAiFlags[1], 1);
  // MAXGROUPANIM is 2, so group 2 is past the last one read.
  EXPECT_EQ(p.postureAiFlags[2], 0);

  const AnimationSlot& s = AnimationSlotTable[stat];
  // The key is made from the full upper-case path with ".DB", not from the "stat.anm" of the
  // definition.
  EXPECT_EQ(s.nameKey, NameKey("PERSOS/HERO/STAT.DB"));
  // Kind and priority are those of A_STAT, the action that first loaded the file, not of A_RUN,
  // which shares the slot later.
  EXPECT_EQ(s.actionKind, ActionTable[A_STAT].kind);
  EXPECT_EQ(s.actionPriority, ActionTable[A_STAT].priority);
  EXPECT_EQ(s.loadNumber, 0);
  EXPECT_EQ(AnimationSlotTable[shoot].loadNumber, 1);
  EXPECT_EQ(AnimationSlotTable[shoot].actionPriority, ActionTable[A_SHOOT].priority);
  // Load numbers follow the files really loaded: the missing A_WALK and the shared A_RUN come
  // between SHOOT and STICK but use up no number.
  EXPECT_EQ(AnimationSlotTable[stick].loadNumber, 2);
  EXPECT_FLOAT_EQ(s.length, 12.0f);
  ASSERT_EQ(s.skeletonTracks.size(), 2u);
  EXPECT_EQ(s.skeletonTracks[0], nullptr);  // Root has no track in this file
  ASSERT_NE(s.skeletonTracks[1], nullptr);
  // Two handles of the row and two of the captured set.
  EXPECT_EQ(s.useCount, 4);
  EXPECT_EQ(AnimationSlotTable[shoot].useCount, 2);
}

TEST_F(PersoAnimsTest, RowsOfOneDefinitionShareTheSlotsUntilReleased) {
  LoadPerso(0, "Hero", "HERO");
  LoadPerso(1, "Guard", "HERO");
  const int stat = PersoTable[0].animHandles[0][A_STAT];
  EXPECT_EQ(PersoTable[1].animHandles[0][A_STAT], stat);
  EXPECT_EQ(PersoTable[1].animHandles[1][A_RUN], stat);
  EXPECT_EQ(PersoTable[1].postureAiFlags[0], 1);
  // Four uses from the first load, two by the row and two by the captured set, plus two by the
  // second row. The set is found again, not captured twice, so it adds none.
  EXPECT_EQ(AnimationSlotTable[stat].useCount, 6);
  PersoAnimSet* set = library.FindAnimSet("HERO");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->useCount, 2);
  EXPECT_EQ(library.animSetCount, 1);
  EXPECT_EQ(library.modelCount, 1);
  EXPECT_EQ(library.FindModel("PERSOS/HERO/HERO.DB")->useCount, 2);
  // Each row has its own copy of the model.
  EXPECT_NE(&PersoTable[1].model.nodes[0]->frame, &PersoTable[0].model.nodes[0]->frame);

  ReleasePersosExceptHero();  // row 1 gives its uses back
  // Only the two handles of row 1 are given back; the set keeps its own two while the hero still
  // uses it.
  EXPECT_EQ(AnimationSlotTable[stat].useCount, 4);
  EXPECT_EQ(set->useCount, 1);
  EXPECT_EQ(library.FindModel("PERSOS/HERO/HERO.DB")->useCount, 1);

  PersoTable[0].lightMap.Add(5, Vec4{1.0f, 1.0f, 1.0f, 1.0f});
  // Unloading the level empties the light map while the row is still loaded, so this has to come
  // before ReleaseAllPersos.
  UnloadLevelData();
  EXPECT_TRUE(PersoTable[0].lightMap.empty());

  ReleaseAllPersos();  // the hero goes too: the set and model are purged
  EXPECT_EQ(AnimationSlotTable[stat].useCount, 0);
  // A load number of -1 marks a slot that holds no animation.
  EXPECT_EQ(AnimationSlotTable[stat].loadNumber, -1);
  EXPECT_TRUE(AnimationSlotTable[stat].tracks.empty());
  EXPECT_EQ(library.animSetCount, 0);
  EXPECT_EQ(library.modelCount, 0);
}

TEST_F(PersoAnimsTest, AttacksReadWithDefaultsLookupsAndStickReach) {
  LoadPerso(0, "Hero", "HERO");
  LoadPerso(1, "Guard", "HERO");
  const Perso& hero = PersoTable[0];
  // The count is MAXATTACK itself, not the number of sections found.
  EXPECT_EQ(hero.attackCount, 3);
  EXPECT_EQ(hero.currentAttack, -1);
  EXPECT_NE(hero.flags & kPersoFlagHasStickAttack, 0);

  const PersoAttack& a = hero.attacks[0];
  EXPECT_EQ(a.selected, 1);
  EXPECT_EQ(a.group, 1);
  EXPECT_EQ(a.animation, A_STICK);
  EXPECT_EQ(a.type, kAttackTypeStick);
  // Points into this row's own copy of the model, so it is good only as long as those nodes are.
  EXPECT_EQ(a.frame, &hero.model.nodes[1]->frame);
  EXPECT_EQ(a.fireFrame, 4);  // the hero's impact frame is one later
  EXPECT_EQ(PersoTable[1].attacks[0].fireFrame, 3);
  EXPECT_EQ(a.bullet, 3);
  EXPECT_EQ(a.damage, 12);
  EXPECT_FLOAT_EQ(a.perfectDistance, 150.5f);
  EXPECT_FLOAT_EQ(a.minDistance, 10.0f);
  EXPECT_FLOAT_EQ(a.maxDistance, 300.0f);
  EXPECT_EQ(a.endAnimation, A_STAT);
  EXPECT_EQ(a.fireFrequency, 2);
  EXPECT_EQ(a.moveFrequency, 5);
  // The root posed at the impact frame: (3, 4, 0) at frame 4, three
  // quarters of it at frame 3.
  EXPECT_NEAR(a.reach, 5.0f, 1e-4f);
  // Frame 3 of 4 puts the root at (2.25, 3, 0), which is 3.75 from the origin. The hero's later
  // impact frame reaches the last key, (3, 4, 0), at distance 5.
  EXPECT_NEAR(PersoTable[1].attacks[0].reach, 3.75f, 1e-4f);

  // Unknown names give -1 or bullet 0; absent keys their defaults; a damage
  // of 0 becomes 1; a missing section repeats the one before.
  for (int i : {1, 2}) {
    const PersoAttack& b = hero.attacks[i];
    EXPECT_EQ(b.selected, 1);
    EXPECT_EQ(b.group, 0);
    EXPECT_EQ(b.animation, -1);
    EXPECT_EQ(b.type, -1);
    EXPECT_EQ(b.bullet, 0);
    EXPECT_EQ(b.damage, 1);
    EXPECT_EQ(b.fireFrame, 1);
    EXPECT_EQ(b.endAnimation, -1);
    EXPECT_EQ(b.frame, nullptr);
    EXPECT_FLOAT_EQ(b.maxDistance, 0.0f);
    EXPECT_FLOAT_EQ(b.reach, 0.0f);
  }
  EXPECT_EQ(hero.attacks[3].selected, 0);  // past the count nothing is written
}

TEST_F(PersoAnimsTest, HeroGroupPosesTakeTheTorsoInStandAndShootPoses) {
  LoadPerso(0, "Hero", "HERO");
  const Quaternion& stand = HeroState.torsoRest[0];
  const Quaternion& shoot = HeroState.torsoRestShooting[0];
  // STAT turns only the torso and SHOOT turns it about another axis, so swapped poses would fail
  // here: y and w are about 0.707 for standing, x and w for shooting.
  EXPECT_NEAR(stand.y, kStandTurn.y, 1e-5f);
  EXPECT_NEAR(stand.w, kStandTurn.w, 1e-5f);
  EXPECT_NEAR(shoot.x, kShootTurn.x, 1e-5f);
  EXPECT_NEAR(shoot.w, kShootTurn.w, 1e-5f);
  // Group 1 has no stand animation: both stay identity.
  EXPECT_FLOAT_EQ(HeroState.torsoRest[1].w, 1.0f);
  EXPECT_FLOAT_EQ(HeroState.torsoRestShooting[1].w, 1.0f);

  // Another row leaves the hero's table alone.
  HeroState.Init();
  LoadPerso(1, "Guard", "HERO");
  EXPECT_FLOAT_EQ(HeroState.torsoRest[0].w, 1.0f);
}

TEST_F(PersoAnimsTest, AttackTypesByNameIgnoringCase) {
  // "stic" shows that a name has to match in full, not just by its start.
  const struct {
    const char* text;
    int type;
  } cases[] = {{"hand", 0},   {"StickUp", 1}, {"STICK", 2}, {"gun", 3},
               {"spell", 4},  {"sphere", 5},  {"stic", -1}, {"", -1}};
  for (const auto& c : cases) {
    // The lookup turns its argument into upper case in place, so it gets a writable copy and never
    // the literal.
    std::string text = c.text;
    EXPECT_EQ(FindAttackTypeByName(text.data()), c.type) << c.text;
  }
  std::string lower = "sphere";
  FindAttackTypeByName(lower.data());
  EXPECT_EQ(lower, "SPHERE");
  EXPECT_EQ(FindAttackTypeByName(nullptr), -1);
}

TEST_F(PersoAnimsTest, MissingDefinitionKeepsTheRowNamed) {
  LoadPerso(2, "Ghost", "NOBODY");
  EXPECT_STREQ(PersoTable[2].definitionName, "NOBODY");
  EXPECT_STREQ(PersoTable[2].instanceName, "Ghost");
  // The row has no model and no animations, and both read -1, because 0 is a valid slot number.
  EXPECT_EQ(PersoTable[2].modelSlot, -1);
  EXPECT_EQ(PersoTable[2].animHandles[0][A_STAT], -1);
  EXPECT_EQ(PersoTable[2].life, 0);
}

TEST_F(PersoAnimsTest, ModelWithoutSecondMeshHasNoFaces) {
  // LoadPersoModel is called without LoadPerso, which would have filled in the definition name.
  std::strcpy(PersoTable[4].definitionName, "THIN");
  LoadPersoModel(4, "PERSOS/HERO/THIN.DB");
  // One state is set to 0 by hand, so that the 1 read below proves the reset wrote the states even
  // with no faces.
  PersoTable[4].faceStates[7] = 0;
  ResetPersoMeshState(4);
  // THIN.DB has only the head node, so there is no second node to take a face count from.
  EXPECT_EQ(PersoTable[4].faceCount, 0);
  EXPECT_EQ(PersoTable[4].faceStates[7], 1);
  // Both copies drop their nodes before the model they were built from is released.
  for (MeshObject* m : {&PersoTable[4].model, &PersoTable[4].secondModel}) m->nodes.clear();
  library.ReleaseModelBySlot(PersoTable[4].modelSlot);
}

TEST_F(PersoAnimsTest, TableLimitsStopTheGame) {
  GenFile gen;
  std::strcpy(PersoTable[3].definitionName, "LIMITS");
  // ThrownBy gives the message of the exception, or "" when there is none. The limit itself is
  // allowed: 30 groups pass and 31 stop the load; for attacks 45 pass and 46 do not.
  EXPECT_EQ(ThrownBy([&] { LoadAllAnimPerso(3, Gen(gen, "MAXGROUPANIM : 31\r\n")); }),
            "(LoadAllAnimPerso) MAX_GROUP_ANIM REACH!!!");
  EXPECT_EQ(ThrownBy([&] { LoadAllAnimPerso(3, Gen(gen, "MAXGROUPANIM : 30\r\n")); }), "");
  EXPECT_EQ(ThrownBy([&] { InitGenAttackPerso(3, Gen(gen, "MAXATTACK : 46\r\n")); }),
            "(InitGenAttackPerso) MAX_ATTACK REACH!!!");
  EXPECT_EQ(ThrownBy([&] { InitGenAttackPerso(3, Gen(gen, "MAXATTACK : 45\r\n")); }), "");
  EXPECT_EQ(PersoTable[3].attackCount, 45);

  // Makes the table look full: no slot is free, and with empty paths none can be shared as an
  // already loaded STAT.DB.
  for (AnimationSlot& s : AnimationSlotTable) {
    s.useCount = 1;
    s.path.clear();
  }
  // The group names a file that does exist in the archive, so the load gets as far as asking for a
  // slot.
  EXPECT_EQ(ThrownBy([&] {
              LoadAllAnimPerso(3, Gen(gen, "DIRECTORY : PERSOS/HERO/\r\nMAXGROUPANIM : 1\r\nGROUPANIM_0 :\r\n"
                                           "A_STAT : STAT\r\nEND_0\r\n"));
            }),
            "MAX_ANIMATIONS REACH!!!");
  // No row or set holds these uses, so no release would give them back; they are zeroed by hand.
  for (AnimationSlot& s : AnimationSlotTable) s.useCount = 0;
}

}  // namespace
