// Reading a character definition: the keys with their defaults, the
// skeleton nodes (the head falling back to the torso, the hero's own
// nodes), the script's load by list positions and the loads that must
// leave the row free.
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "resources/gen_file.h"
#include "resources/level/item_defs.h"
#include "script/script_lists.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Feeds character definitions to the readers and checks what lands in PersoTable and HeroState.
// Keys and skeleton nodes are read straight from text in memory, while whole loads go through
// LoadPerso and LoadPersoByIndex with files written to a temporary game directory. The node tests
// must fill the row's model before reading, since the names are looked up there. Rows, hero state,
// item names and script lists are globals, so the fixture resets the rows and hero state around
// each test and clears the rest afterwards.
class PersoLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllPersoRows();
    HeroState.Init();
  }
  void TearDown() override {
    for (Perso& p : PersoTable) p.model.nodes.clear();
    ResetAllPersoRows();
    HeroState.Init();
    ItemDefTable[12].name.clear();
    CharacterIndexList.clear();
    GenIndexList.clear();
  }
  // Returns the object it was given so that the load can sit inside the call under test. A second
  // load replaces the keys of the first: the node test reuses one GenFile and relies on earlier
  // keys being gone.
  static GenFile& Gen(GenFile& gen, const std::string& text) {
    gen.LoadText(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return gen;
  }
  // Skeleton nodes of those names under the row's model.
  static void AddNodes(int row, std::initializer_list<const char*> names) {
    MeshObject& model = PersoTable[row].model;
    for (const char* name : names) {
      model.nodes.push_back(std::make_unique<MeshNode>(&model.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
      model.nodes.back()->name = name;
    }
  }
  // The index is the position in the AddNodes list. The pointer stays valid as more nodes are
  // added, because the vector holds owning pointers and not the nodes themselves.
  static Frame* Node(int row, size_t i) { return &PersoTable[row].model.nodes[i]->frame; }
};

TEST_F(PersoLoadTest, KeysAndTheirDefaults) {
  // The definition below asks for "medikit" in lower case and must still get index 12, so item
  // names match whatever their case.
  ItemDefTable[12].name = "MEDIKIT";
  struct Case {
    const char* text;
    void (*check)(const Perso&);
  };
  const Case cases[] = {
      {"LIFE_POINT : 60\r\n",
       [](const Perso& p) {
         EXPECT_EQ(p.life, 60);
         EXPECT_EQ(p.lifeMax, 60);
         EXPECT_EQ(p.bodyPartLife[0], 13);  // the body parts from the life
         EXPECT_EQ(p.classId, 0);           // a row never loaded: HERO
         EXPECT_EQ(p.notHeroClass, 0);
         EXPECT_EQ(p.shadow, 1);
         EXPECT_EQ(p.item, -1);
         EXPECT_FLOAT_EQ(p.speedRot, 0.5f);
         EXPECT_FLOAT_EQ(p.colRadius, 30.0f);
         EXPECT_FLOAT_EQ(p.viewDistance, 800.0f);
         EXPECT_EQ(p.gaGetDown, -1);
       }},
      {"CLASS : boss\r\nSHADOW : oN\r\n",
       [](const Perso& p) {
         EXPECT_EQ(p.classId, 4);
         EXPECT_EQ(p.notHeroClass, 1);
         EXPECT_EQ(p.shadow, 1);
       }},
      {"CLASS : PIRATE\r\nSHADOW : OFF\r\n",
       [](const Perso& p) {
         // An unknown class name gives -1, not the 0 of a missing CLASS key, and such a character
         // still counts as not being of the hero class.
         EXPECT_EQ(p.classId, -1);
         EXPECT_EQ(p.notHeroClass, 1);
         EXPECT_EQ(p.shadow, 0);
       }},
      {"OPENDOOR : 1\r\nSAMPLELINK : 1\r\nDEFAULTWEAPON : 3\r\nSpeedRot : 0.25\r\nTimeMemory : 2\r\n"
       "LayTime : 9\r\nGA_getdown : 4\r\nGA_getup : 5\r\nViewDistance : 1200\r\nColRadius : 45\r\n",
       [](const Perso& p) {
         EXPECT_EQ(p.doorBits & 1, 1);
         EXPECT_NE(p.flags & kPersoFlagSampleLink, 0u);
         EXPECT_EQ(p.defaultWeapon, 3);
         EXPECT_FLOAT_EQ(p.speedRot, 0.25f);
         EXPECT_FLOAT_EQ(p.timeMemory, 2.0f);
         EXPECT_FLOAT_EQ(p.layTime, 9.0f);
         EXPECT_EQ(p.gaGetDown, 4);
         EXPECT_EQ(p.gaGetUp, 5);
         EXPECT_FLOAT_EQ(p.viewDistance, 1200.0f);
         EXPECT_FLOAT_EQ(p.colRadius, 45.0f);
       }},
      {"OPENDOOR : 2\r\nSAMPLELINK : 2\r\nPOS_X : 10\r\nPOS_Z : -4\r\nITEM : medikit\r\n",
       [](const Perso& p) {
         // Only the value 1 turns these two options on; 2 leaves the door bit clear and removes
         // the sample link flag set before the read.
         EXPECT_EQ(p.doorBits & 1, 0);
         EXPECT_EQ(p.flags & kPersoFlagSampleLink, 0u);
         EXPECT_FLOAT_EQ(p.position.x, 10.0f);
         EXPECT_FLOAT_EQ(p.position.y, 0.0f);  // an absent coordinate is 0
         EXPECT_FLOAT_EQ(p.position.z, -4.0f);
         EXPECT_EQ(p.item, 12);
         EXPECT_EQ(p.itemCount, 1);
       }},
      {"ITEM : NOTHING\r\n", [](const Perso& p) { EXPECT_EQ(p.item, -1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The cases share row 2, so each must start from a fresh record; otherwise the class or item
    // of one case would show up in the defaults of the next.
    ResetPersoRecord(2);
    // The flag and the position are set to something else first, so the checks can tell a value
    // written by the reader from one it left alone: SAMPLELINK : 2 must clear the flag, and the
    // missing POS_Y must turn 7 into 0.
    PersoTable[2].flags |= kPersoFlagSampleLink;
    PersoTable[2].position = {7, 7, 7};
    GenFile gen;
    ReadPersoKeys(2, Gen(gen, c.text));
    c.check(PersoTable[2]);
  }
}

TEST_F(PersoLoadTest, NodesByNameWithTheHeadFallingBackToTheTorso) {
  // The case of these names differs from the definition's on purpose. "oeil" and "HEART" have no
  // key in the text and are found by their node names alone, while "Tete" is not picked up without
  // FRAME_HEAD.
  AddNodes(3, {"Torse", "oeil", "HEART", "Mouth", "R_Arm", "L_Foot", "R_Foot", "Tete"});
  GenFile gen;
  ReadPersoFrames(3, Gen(gen, "FRAME_TORSE : torse\r\nFRAME_MOUTH : mouth\r\nFRAME_RIGHTARM : r_arm\r\n"
                              "FRAME_LEFTFOOT : l_foot\r\nFRAME_RIGHTFOOT : nowhere\r\n"));
  const Perso& p = PersoTable[3];
  EXPECT_EQ(p.bodyNodes[kBodyNodeTorso], Node(3, 0));
  EXPECT_EQ(p.bodyNodes[kBodyNodeEye], Node(3, 1));
  EXPECT_EQ(p.bodyNodes[kBodyNodeHeart], Node(3, 2));
  EXPECT_EQ(p.bodyNodes[kBodyNodeHead], Node(3, 0));  // no FRAME_HEAD: the torso
  EXPECT_EQ(p.bodyNodes[kBodyNodeMouth], Node(3, 3));
  EXPECT_EQ(p.bodyNodes[kBodyNodeRightArm], Node(3, 4));
  EXPECT_EQ(p.bodyNodes[kBodyNodeLeftFoot], Node(3, 5));
  EXPECT_EQ(p.bodyNodes[kBodyNodeRightFoot], nullptr);  // not in the model
  // Another row's load leaves the hero's nodes alone.
  EXPECT_EQ(HeroState.rightHandNode, nullptr);

  ReadPersoFrames(3, Gen(gen, "FRAME_TORSE : torse\r\nFRAME_HEAD : tete\r\n"));
  EXPECT_EQ(p.bodyNodes[kBodyNodeHead], Node(3, 7));
  // This text has no FRAME_TORSE, so the torso found by the two earlier reads must not serve as
  // the fallback; if it did, the head would be node 0.
  ReadPersoFrames(3, Gen(gen, "FRAME_HEAD : nowhere\r\n"));
  EXPECT_EQ(p.bodyNodes[kBodyNodeHead], nullptr);  // neither head nor torso
}

TEST_F(PersoLoadTest, TheHeroRowFindsItsOwnNodes) {
  // Only the eyebrow and the left arm are named by keys. The leg and right hand nodes are found by
  // fixed names: "Left Foot 2" fills leg slot 2 and "pied d - 6" slot 17.
  AddNodes(0, {"Sourcil", "Left Foot 2", "pied d - 6", "right hand", "Bras G"});
  GenFile gen;
  ReadPersoFrames(0, Gen(gen, "FRAME_SOURCIL : sourcil\r\nFRAME_LEFTARM : bras g\r\n"));
  EXPECT_EQ(HeroState.eyebrowNode, Node(0, 0));
  EXPECT_EQ(HeroState.leftArmNode, Node(0, 4));
  EXPECT_EQ(HeroState.legNodes[2], Node(0, 1));
  EXPECT_EQ(HeroState.legNodes[17], Node(0, 2));
  EXPECT_EQ(HeroState.legNodes[0], nullptr);
  EXPECT_EQ(HeroState.rightHandNode, Node(0, 3));
}

// A row is only taken when its file gives life and a model: anything less
// leaves it free to be handed out again, holding nothing.
TEST_F(PersoLoadTest, LoadsThatLeaveTheRowFree) {
  TempGameDir dir;
  dir.Write("DATAS/GENs/NOLIFE.GEN", "DIRECTORY : PERSOS/X/\r\nNAME : X\r\nCLASS : VAMP\r\n");
  dir.Write("DATAS/GENs/NOMODEL.GEN", "LIFE_POINT : 50\r\nNAME : X\r\n");
  dir.Write("DATAS/GENs/NONAME.GEN", "LIFE_POINT : 50\r\nDIRECTORY : PERSOS/X/\r\n");
  // Each definition lacks one thing: the file itself, LIFE_POINT, DIRECTORY or NAME. The four
  // loads use row 0 in turn with no reset between them.
  for (const char* definition : {"ABSENT", "NOLIFE", "NOMODEL", "NONAME"}) {
    SCOPED_TRACE(definition);
    LoadPerso(0, "Someone", definition);
    const Perso& p = PersoTable[0];
    EXPECT_EQ(p.life, 0);
    EXPECT_EQ(FindFreePersoRow(), 0);
    // The names are written even when the load fails, so a filled instanceName does not mean that
    // the row is taken.
    EXPECT_STREQ(p.instanceName, "Someone");
    EXPECT_STREQ(p.definitionName, definition);
    EXPECT_EQ(p.modelSlot, -1);
    EXPECT_EQ(p.drawStyle, nullptr);
    EXPECT_EQ(p.flagState, nullptr);
  }
  // VAMP comes from NOLIFE, the second load; the two later files have no CLASS key and leave the
  // row's class as it was.
  EXPECT_EQ(PersoTable[0].classId, 2);  // the keys of a lifeless file are read
}

TEST_F(PersoLoadTest, ScriptLoadsByListPositionsAndDeadClassClearsItsFlag) {
  TempGameDir dir;
  dir.Write("DATAS/GENs/ZOMBIE.GEN", "LIFE_POINT : 40\r\nDIRECTORY : PERSOS/Z/\r\nNAME : Z\r\nCLASS : DEAD\r\n");
  dir.Write("DATAS/GENs/GUARD.GEN", "LIFE_POINT : 40\r\nDIRECTORY : PERSOS/G/\r\nNAME : G\r\nCLASS : SAIL\r\n");
  // The two lists are in opposite order, so mixing up the arguments would show. They are the
  // character position, the definition position and the row: (0, 1, 5) loads "zombie_01" from
  // ZOMBIE into row 5.
  CharacterIndexList = {"zombie_01", "guard_02"};
  GenIndexList = {"GUARD", "ZOMBIE"};
  LoadPersoByIndex(0, 1, 5);
  EXPECT_STREQ(PersoTable[5].instanceName, "zombie_01");
  EXPECT_EQ(PersoTable[5].life, 40);
  EXPECT_EQ(PersoTable[5].flags & kPersoFlagNotDeadClass, 0u);
  LoadPersoByIndex(1, 0, 6);
  EXPECT_STREQ(PersoTable[6].definitionName, "GUARD");
  EXPECT_NE(PersoTable[6].flags & kPersoFlagNotDeadClass, 0u);
  // Positions outside the lists load nothing.
  LoadPersoByIndex(2, 0, 7);
  // With two entries in each list, 2 is one past the end and -1 lies before the start. Unlike a
  // failed load, these calls do not even write the instance name.
  LoadPersoByIndex(0, -1, 7);
  EXPECT_EQ(PersoTable[7].life, 0);
  EXPECT_STREQ(PersoTable[7].instanceName, "");
}

}  // namespace
