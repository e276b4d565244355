// The bullet, item and weapon loaders on GEN files written by the tests:
// table limits, skipped rows, defaults and conversions, names found across
// the tables, and rows with models from a small "Objects" archive.
#include "fx/effect_sequences.h"
#include "fx/fx_managers.h"
#include "platform/fake/fake_platform.h"
#include "resources/archive_builder.h"
#include "resources/archive_manager.h"
#include "resources/level/definition_tables.h"
#include "resources/scene/model_slots.h"
#include "resources/scene/scene_writer.h"
#include "tools/testing/test_dir.h"
#include "shell/debug_stream.h"

#include "tools/testing/test_capture.h"

#include "resources/level/tests/level_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Rows as at program start, so that no test sees another's rows.
template <class Row, size_t N>
void Fresh(Row (&table)[N]) {
  for (Row& row : table) {
    // Destroying and constructing in place brings back the default member values without needing
    // the row type to be assignable.
    std::destroy_at(&row);
    std::construct_at(&row);
  }
}



// A one-triangle mesh with one material.
SceneMesh Triangle(const std::string& name) {
  SceneMesh m;
  m.rec = kSceneMeshRecordVersion;
  m.name = name;
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m.indices = {0, 1, 2};
  // The counts must agree with the lists: three indices make one face with three corners, and that
  // face has one wall entry and one material.
  m.vertexCount = 3;
  m.faceCount = 1;
  m.cornerCount = 3;
  m.faceWalls = {0};
  m.materialNames = {"Paint"};
  m.materialFaceCounts = {1};
  m.placement = {0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
  return m;
}


std::vector<uint8_t> Scene(std::initializer_list<SceneNode> nodes) {
  SceneDb db;
  db.header = kSceneDbHeaderTag;
  db.version = kSceneDbMaxVersion;
  // Every scene holds the same mesh and material, so only the nodes differ. The keys must match
  // the names used elsewhere: nodes refer to "body" and the triangle to "Paint".
  db.meshes["body"] = Triangle("body");
  SceneMaterial paint;
  paint.rec = kSceneMaterialRecordVersion;
  paint.name = "Paint";
  db.materials["Paint"] = paint;
  // Nodes are keyed by name, so two of the same name would leave only the later one.
  for (const SceneNode& n : nodes) db.nodes[n.name] = n;
  return WriteSceneDb(db);
}

// Each test writes GEN files into its temporary directory and runs the real loaders on the global
// definition tables. Whatever a test loads stays in those tables until TearDown, so the clean-up
// there is what keeps the tests independent.
class DefinitionLoadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCapturingTest();
    // The models of the tests, in the archive "Objects".
    std::vector<ArchiveSourceDirectory> roots(1);
    roots[0].name = "MODELS";
    // This model has no node named FIRE, only "fire1", which exercises the fallback to the
    // numbered name. The mixed case of the names also shows that the loader's lookup ignores case.
    roots[0].AddFile("GUN.DB", Scene({MakeChildNode("Gun", "", "body"), MakeChildNode("fire1", "Gun", ""),
                                      MakeChildNode("Target", "Gun", ""), MakeChildNode("TARGET1", "Gun", ""),
                                      MakeChildNode("LAZER", "Gun", "")}));
    roots[0].AddFile("SHOT.DB", Scene({MakeChildNode("Shot", "", "body")}));
    // The nodes made with a last argument of 1 end up in the skeleton and Hull in the body, giving
    // the split of three and one expected below. The hex escape stops at L, which is not a hex
    // digit, so it yields the single byte 0xE9.
    roots[0].AddFile("DRONE.DB", Scene({MakeChildNode("Hull", "", "body"), MakeChildNode("Root", "", "", 1),
                                        MakeChildNode("1: axe rotore - 1", "Root", "", 1),
                                        MakeChildNode("2: H\xE9LICE - 2", "Root", "", 1)}));
    dir.Write("Datas/objects.gtz", BuildArchive(roots).gtz);
    TheArchiveManager().AddArchive("Objects", "Datas\\objects.gtz", "");
  }
  void TearDown() override {
    // The release functions need the slot numbers still stored in the rows, so they run before the
    // rows are rebuilt. Rebuilding first would lose those numbers and leave the model slots in use
    // for the next test.
    ReleaseWeapons();
    ReleaseItems();
    ReleaseBullets();
    Fresh(BulletDefTable);
    Fresh(ItemDefTable);
    Fresh(WeaponDefTable);
    TheArchiveManager().CloseAll();
    // The hook is global and would otherwise stay installed after the test that captured the log.
    LogHook = nullptr;
  }
  void Gen(const std::string& name, const std::string& text) { dir.Write("DATAS/GENs/" + name, text); }
  TempGameDir dir;
};

// Each pair brackets a limit: 29 bullets pass and 30 are refused, so a count equal to the limit
// already stops the game. The files hold only the count, which shows that the check does not
// depend on any rows being present.
TEST_F(DefinitionLoadersTest, CountsOverTheTableStopTheGame) {
  struct Case {
    const char* file;
    const char* key;
    int count;
    void (*load)();
    const char* message;  // empty: accepted
  } cases[] = {
      {"BULLETS.GEN", "MAX_BULLET", 29, InitAllBullets, ""},
      {"BULLETS.GEN", "MAX_BULLET", 30, InitAllBullets, "(InitAllBullets) MAX_INIT_BULLET REACH!!!"},
      {"ITEMS.GEN", "MAX_ITEMS", 129, InitAllItems, ""},
      {"ITEMS.GEN", "MAX_ITEMS", 130, InitAllItems, "(InitAllItems) MAX_INIT_ITEMS REACH!!!"},
      {"WEAPONS.GEN", "MAX_WEAPON", 9, InitAllWeapons, ""},
      {"WEAPONS.GEN", "MAX_WEAPON", 10, InitAllWeapons, "(InitAllWeapons) MAX_INIT_WEAPON REACH!!!"},
  };
  for (const Case& c : cases) {
    Gen(c.file, std::string(c.key) + " : " + std::to_string(c.count) + "\r\n");
    // An empty message stands for a load that threw nothing.
    EXPECT_EQ(ThrownBy(c.load), c.message) << c.file << " " << c.count;
  }
}

TEST_F(DefinitionLoadersTest, AbsentFilesDefineNothing) {
  InitAllBullets();
  InitAllItems();
  InitAllWeapons();
  for (const BulletDef& b : BulletDefTable) EXPECT_EQ(b.defined, 0);
  for (const WeaponDef& w : WeaponDefTable) EXPECT_EQ(w.loaded, 0);
}

// A count of 4 covers rows 0 to 3, each a different case: a full row without a model, a row
// without a name, an absent section and a row with other physics. Rows keep the index of their
// section, so Dart is found at 3 although two rows before it are undefined.
TEST_F(DefinitionLoadersTest, BulletRowsAndTheirValues) {
  Gen("BULLETS.GEN",
      "MAX_BULLET : 4\r\n"
      "BULLET_0 :\r\nB_NAME : colt\r\nB_AP : 2\r\nB_HIT : 12\r\nB_DIST : 4000.5\r\nB_MAXDIST : 6000\r\n"
      "B_SPEED : 3000\r\nB_COL : 2.5\r\nB_REBOND : 3\r\nB_LIFETIME : 1.5\r\nB_PHYSIC : 1\r\nB_Gravity : 981\r\n"
      "B_Mass : 1.5\r\nB_FX : NOSUCHFX\r\nB_TYPE : FIRE\r\nB_LINKEDSOUND_0 : WHIZ\r\n"
      "BULLET_1 :\r\nB_FILENAME : MODELS/SHOT\r\nEND_1\r\n"  // no name: skipped
      "BULLET_3 :\r\nB_NAME : Dart\r\nB_PHYSIC : 2\r\nB_Gravity : 5\r\n");
  InitAllBullets();
  const BulletDef& colt = BulletDefTable[0];
  EXPECT_EQ(colt.defined, 1);
  EXPECT_EQ(colt.name, "COLT");
  EXPECT_EQ(colt.armourPiercing, 2);
  EXPECT_EQ(colt.hit, 12);
  EXPECT_FLOAT_EQ(colt.distance, 4000.5f);
  EXPECT_FLOAT_EQ(colt.maxDistance, 6000.0f);
  EXPECT_FLOAT_EQ(colt.speed, 3000.0f);
  EXPECT_FLOAT_EQ(colt.collision, 2.5f);
  EXPECT_EQ(colt.bounces, 3);
  EXPECT_FLOAT_EQ(colt.lifetime, 1.5f);
  EXPECT_EQ(colt.physics, 1);
  EXPECT_FLOAT_EQ(colt.gravity.y, 981.0f);
  EXPECT_FLOAT_EQ(colt.mass, 1.5f);
  // Without a model file the effect, type and sounds are not read, so the
  // unknown effect name does not stop the game.
  EXPECT_EQ(colt.effectSequence, nullptr);
  EXPECT_EQ(colt.bulletType, 0);
  EXPECT_EQ(colt.linkedSounds[0], "");
  EXPECT_EQ(colt.modelSlot, -1);
  EXPECT_EQ(BulletDefTable[1].defined, 0);
  EXPECT_EQ(BulletDefTable[2].defined, 0);  // section absent
  EXPECT_EQ(BulletDefTable[3].physics, 2);
  EXPECT_FLOAT_EQ(BulletDefTable[3].gravity.y, 0.0f);  // read only for physics 1

  EXPECT_EQ(FindBulletDefByName("DART"), 3);
  // Names are stored in upper case and compared exactly, so the caller has to pass upper case. The
  // next two lookups rule out a match on a prefix in either direction.
  EXPECT_EQ(FindBulletDefByName("dart"), -1);
  EXPECT_EQ(FindBulletDefByName("DAR"), -1);
  EXPECT_EQ(FindBulletDefByName("DARTS"), -1);
}

TEST_F(DefinitionLoadersTest, BulletModelTransparencyTypeAndSounds) {
  Gen("BULLETS.GEN", "MAX_BULLET : 2\r\nBULLET_0 :\r\nB_NAME : SHOT\r\nB_FILENAME : MODELS/SHOT\r\n"
                     "B_TRANSPARENCY : 30\r\nB_TYPE : FIRE\r\nB_LINKEDSOUND_1 : " +
                         std::string(150, 'S') +
                         "\r\nB_BOUNCELINKEDSOUND_0 : BOING\r\n"
                         "BULLET_1 :\r\nB_NAME : PLAIN\r\nB_FILENAME : MODELS/SHOT\r\n");
  InitAllBullets();
  const BulletDef& shot = BulletDefTable[0];
  ASSERT_GE(shot.modelSlot, 0);
  ASSERT_EQ(shot.model.nodes.size(), 1u);
  EXPECT_EQ(shot.model.nodes[0]->name, "Shot");
  const Material& m = ModelSlotTable[shot.modelSlot].materials.at("Paint");
  // B_TRANSPARENCY is a percentage written straight to diffuse.w: 30 gives 0.3. Both rows have
  // been loaded by now, so the second use of the same model file has not disturbed the value.
  EXPECT_NEAR(m.diffuse.w, 0.3f, 1e-6f);
  EXPECT_EQ(shot.bulletType, -1);  // no bullet type list knows it
  // Of the 150 characters in the file, 99 are kept.
  EXPECT_EQ(shot.linkedSounds[1], std::string(99, 'S'));
  EXPECT_EQ(shot.bounceSounds[0], "BOING");
  EXPECT_EQ(BulletDefTable[1].bulletType, 0);  // B_TYPE empty
  EXPECT_TRUE(CurrentSceneDb.Empty());

  // shot refers to the live table row, so the slot number is copied before ReleaseBullets changes
  // that row.
  const int slot = shot.modelSlot;
  ReleaseBullets();
  EXPECT_EQ(ModelSlotTable[slot].useCount, 0);
  EXPECT_TRUE(shot.model.nodes.empty());
  EXPECT_EQ(shot.defined, 0);
}

TEST_F(DefinitionLoadersTest, AModelledBulletTakesTheEffectSequenceOfItsUpperCasedName) {
  Gen("BULLETS.GEN",
      "MAX_BULLET : 2\r\nBULLET_0 :\r\nB_NAME : SHOT\r\nB_FILENAME : MODELS/SHOT\r\nB_FX : smoke\r\n"
      "BULLET_1 :\r\nB_NAME : SHOT2\r\nB_FILENAME : MODELS/SHOT\r\nB_FX : fog\r\n");
  // The global manager list is replaced by a local one for the length of the load. It is put back
  // before the checks, and EXPECT_THROW does not leave the test on failure, so the global never
  // points at a destroyed list.
  GenManagerListRecord managers;
  GenManagerListRecord* const saved = GenManagerList;
  GenManagerList = &managers;
  auto* sequences = new SequenceAPGenManager;
  FXGenerator* smoke = sequences->GetOrCreate("SMOKE");
  managers.AddManager(sequences);
  // A name no sequence bears stops the loading.
  EXPECT_THROW(InitAllBullets(), std::runtime_error);
  GenManagerList = saved;
  // Rows load in order, so the first already has its sequence when the unknown name in the second
  // stops the load.
  EXPECT_EQ(BulletDefTable[0].effectSequence, smoke);
  EXPECT_EQ(BulletDefTable[1].effectSequence, nullptr);
  EXPECT_NE(DebugLines.find("There is a problem with Bullet SHOT2.\nCheck the FX name !"), std::string::npos);
}

// The rows end at different points: without I_TYPE nothing after the name is read, and without
// I_FILENAME nothing after the kind. That is why the quantity of 5 in rows 2 and 3 stays at its
// default of 1.
TEST_F(DefinitionLoadersTest, ItemRowsKindsAndDefaults) {
  Gen("ITEMS.GEN",
      "MAX_ITEMS : 6\r\n"
      "ITEM_0 :\r\nI_NAME : kit\r\nI_TYPE : medikit\r\nI_FILENAME : MODELS/NONE\r\nI_InventBmp : KIT.TGA\r\n"
      "ITEM_1 :\r\nI_NAME : ZERO\r\nI_TYPE : TOASTER\r\nI_FILENAME : X\r\nI_Quantity : 0\r\nI_TxtInvent : 0\r\n"
      "I_LifeTime : 0\r\nI_SIZEININVENT : 0\r\nI_ANGLEINVENT : 1024\r\n"
      "ITEM_2 :\r\nI_NAME : NOTYPE\r\nI_FILENAME : X\r\nI_Quantity : 5\r\n"
      "ITEM_3 :\r\nI_NAME : NOFILE\r\nI_TYPE : PAGE\r\nI_Quantity : 5\r\nEND_3\r\n"
      "ITEM_5 :\r\nI_NAME : SIZED\r\nI_TYPE : BOOK\r\nI_FILENAME : X\r\nI_SIZEININVENT : 2.5\r\n");
  InitAllItems();
  const ItemDef* t = ItemDefTable;
  EXPECT_EQ(t[0].name, "KIT");
  EXPECT_EQ(t[0].kind, kItemMedikit);
  EXPECT_EQ(t[0].quantity, 1);
  EXPECT_EQ(t[0].inventoryText, -1);
  EXPECT_FLOAT_EQ(t[0].lifetime, 15.0f);
  EXPECT_FLOAT_EQ(t[0].inventorySize, 1.0f);
  EXPECT_EQ(t[0].loaded, 0);
  EXPECT_EQ(t[0].inventoryPicture, "");  // no model: the picture is not read
  EXPECT_EQ(t[1].kind, -1);              // unknown kind, row still read
  // An explicit 0 replaces the defaults for quantity, text and lifetime, but a size of 0 gives 1.
  EXPECT_EQ(t[1].quantity, 0);
  EXPECT_EQ(t[1].inventoryText, 0);
  EXPECT_FLOAT_EQ(t[1].lifetime, 0.0f);
  EXPECT_FLOAT_EQ(t[1].inventorySize, 1.0f);
  EXPECT_EQ(t[1].inventoryAngle, 1024);
  EXPECT_EQ(t[2].kind, -1);  // no I_TYPE: the row ends
  EXPECT_EQ(t[2].quantity, 1);
  EXPECT_EQ(t[3].kind, kItemPage);  // no I_FILENAME: the row ends after the kind
  EXPECT_EQ(t[3].quantity, 1);
  EXPECT_EQ(t[4].name, "");  // section absent
  EXPECT_FLOAT_EQ(t[5].inventorySize, 2.5f);
  EXPECT_EQ(FindItemByName("SIZED"), 5);
  EXPECT_EQ(FindItemByName("Sized"), -1);

  std::string text = "camera";
  EXPECT_EQ(FindItemKindByName(text, kItemKindCount), kItemCamera);
  // The search upper-cases the caller's string in place, so it needs a modifiable string.
  EXPECT_EQ(text, "CAMERA");
  text = "page";
  // The second argument is how many entries to search: 8 covers indices 0 to 7, and PAGE is at 8.
  EXPECT_EQ(FindItemKindByName(text, 8), -1);  // PAGE is the ninth entry
}

TEST_F(DefinitionLoadersTest, ItemModelsSplitIntoBodyAndSkeleton) {
  Gen("ITEMS.GEN",
      "MAX_ITEMS : 2\r\n"
      "ITEM_0 :\r\nI_NAME : DRONE\r\nI_TYPE : CAMERA\r\nI_FILENAME : MODELS/DRONE\r\nI_InventBmp : drone.tga\r\n"
      "I_TRANSPARENCY : 25\r\n"
      "ITEM_1 :\r\nI_NAME : GUN\r\nI_TYPE : WEAPON\r\nI_FILENAME : MODELS/SHOT\r\n");
  InitAllItems();
  const ItemDef& drone = ItemDefTable[0];
  ASSERT_EQ(drone.loaded, 1);
  EXPECT_EQ(drone.hasSkeleton, 1);
  EXPECT_EQ(drone.body.nodes.size(), 1u);
  EXPECT_EQ(drone.skeleton.nodes.size(), 3u);
  ASSERT_NE(drone.rotorFrame, nullptr);
  ASSERT_NE(drone.propellerFrame, nullptr);
  // The frame points into the item's own skeleton, at the node after Root, so it is valid only
  // while those nodes exist.
  EXPECT_EQ(drone.rotorFrame, &drone.skeleton.nodes[1]->frame);
  EXPECT_EQ(drone.inventoryPicture, "DRONE.TGA");
  // 25 percent becomes 0.25, as for bullets.
  EXPECT_NEAR(ModelSlotTable[drone.modelSlot].materials.at("Paint").diffuse.w, 0.25f, 1e-6f);

  const ItemDef& gun = ItemDefTable[1];
  ASSERT_EQ(gun.loaded, 1);
  EXPECT_EQ(gun.hasSkeleton, 0);
  Quaternion q;
  // The function takes a pointer to a non-const frame, hence the cast on the const row.
  FrameGetOrientation(&q, const_cast<Frame*>(&gun.body.frame), WorldFrame());
  // A quaternion holds half the angle: a turn of 0.7854 gives sin(0.3927) = 0.3827 for x and
  // cos(0.3927) = 0.9239 for w.
  EXPECT_NEAR(q.x, std::sin(0.3926991f), 1e-6f);  // a quarter of pi about x
  EXPECT_NEAR(q.w, std::cos(0.3926991f), 1e-6f);
  EXPECT_EQ(gun.rotorFrame, nullptr);

  const int slot = drone.modelSlot;
  ReleaseItems();
  EXPECT_EQ(ModelSlotTable[slot].useCount, 0);
  EXPECT_EQ(drone.loaded, 0);
  EXPECT_TRUE(drone.skeleton.nodes.empty());
}

TEST_F(DefinitionLoadersTest, WeaponRowsNamesAndModelFrames) {
  Gen("BULLETS.GEN", "MAX_BULLET : 1\r\nBULLET_0 :\r\nB_NAME : COLT_BULLET\r\n");
  Gen("ITEMS.GEN", "MAX_ITEMS : 3\r\nITEM_2 :\r\nI_NAME : COLT_AMMO\r\n");
  Gen("WEAPONS.GEN",
      "MAX_WEAPON : 4\r\n"
      "WEAPON_0 :\r\nW_NAME : " + std::string(40, 'N') + "\r\nW_WEAPON : MODELS/GUN\r\nW_BULLET : COLT_BULLET\r\n"
      "W_FLASHSCALE : 0\r\nW_FLASHTIME : 0\r\nW_SOUND : BANG.WAV\r\nW_RELOAD : COLT_AMMO\r\nW_MAXBULLET : 8\r\n"
      "W_MAGIC : 0.5\r\nW_FLAGDROP : 1\r\nW_DRAWLASER : 0\r\nW_SHOOTB : 2\r\nW_SHOOT_SFX : PAN\r\n"
      "WEAPON_1 :\r\nW_NAME : BARE\r\nW_BULLET : NONE\r\nW_RELOAD : NONE\r\nW_FLASHSCALE : 2\r\nW_DRAWLASER : 0\r\n"
      "WEAPON_3 :\r\nW_NAME : LAST\r\n");
  // Bullets and items must be loaded before weapons, because W_BULLET and W_RELOAD are names
  // resolved to row indices in those tables. Here COLT_BULLET becomes 0 and COLT_AMMO becomes 2.
  InitAllBullets();
  InitAllItems();
  InitAllWeapons();
  const WeaponDef& gun = WeaponDefTable[0];
  EXPECT_EQ(gun.defined, 1);
  // Weapon names are cut to 31 characters, so the 40 in the file lose nine.
  EXPECT_EQ(gun.name, std::string(31, 'N'));
  EXPECT_EQ(gun.modelFile, "MODELS/GUN.DB");
  EXPECT_EQ(gun.bullet, 0);
  EXPECT_EQ(gun.reloadItem, 2);
  // The file gives 0 for both flash values, and the loader puts 1 and 0.1 in their place.
  EXPECT_FLOAT_EQ(gun.flashScale, 1.0f);
  EXPECT_FLOAT_EQ(gun.flashTime, 0.1f);
  EXPECT_EQ(gun.sound, "BANG.WAV");
  EXPECT_EQ(gun.magazineSize, 8);
  EXPECT_FLOAT_EQ(gun.magic, 0.5f);
  EXPECT_EQ(gun.dropFlag, 1);
  ASSERT_EQ(gun.loaded, 1);
  EXPECT_EQ(gun.drawLaser, 0);
  EXPECT_EQ(gun.shootMode, 2);
  EXPECT_EQ(gun.shootSound, "PAN");
  ASSERT_EQ(gun.model.nodes.size(), 5u);
  // Compares names exactly, unlike the loader, so the spelling must be that of the scene built in
  // SetUp.
  auto frameOf = [&](const char* name) -> const Frame* {
    for (const auto& n : gun.model.nodes)
      if (n->name == name) return &n->frame;
    return nullptr;
  };
  EXPECT_EQ(gun.fireFrame, frameOf("fire1"));  // no FIRE: FIRE1
  EXPECT_EQ(gun.targetFrame, frameOf("Target"));
  EXPECT_EQ(gun.laserFrame, frameOf("LAZER"));
  EXPECT_EQ(gun.secondFireFrame, nullptr);
  EXPECT_EQ(gun.laserEndFrame, nullptr);

  const WeaponDef& bare = WeaponDefTable[1];
  // NONE matches no row, yet the two fields differ in what they then hold: -1 for the bullet and
  // 40 for the reload item.
  EXPECT_EQ(bare.bullet, -1);
  EXPECT_EQ(bare.reloadItem, 40);
  // The extension is added even to an empty W_WEAPON, so an empty modelFile is no test for a
  // weapon without a model.
  EXPECT_EQ(bare.modelFile, ".DB");
  EXPECT_EQ(bare.loaded, 0);
  EXPECT_EQ(bare.drawLaser, 1);  // not read without a model
  EXPECT_EQ(WeaponDefTable[2].name, "BARE");  // section absent: the previous one again
  EXPECT_FLOAT_EQ(WeaponDefTable[2].flashScale, 2.0f);
  EXPECT_EQ(WeaponDefTable[3].name, "LAST");

  const int slot = gun.modelSlot;
  // Set by hand, since loading does not attach the weapon, to show that releasing clears it.
  WeaponDefTable[0].attached = 1;
  ReleaseWeapons();
  EXPECT_EQ(ModelSlotTable[slot].useCount, 0);
  EXPECT_EQ(gun.loaded, 0);
  EXPECT_EQ(gun.attached, 0);
  EXPECT_TRUE(gun.model.nodes.empty());
}

}  // namespace
