// The world instructions on a small level of two objects and on the camera,
// monitor, inventory and game-value tables: object flag bits in both
// records, camera distances and fog, the inventory selection, and indices
// outside their tables.
#include "characters/hero_state.h"
#include "characters/object_point_map.h"
#include "characters/perso.h"
#include "characters/zone_character_lists.h"
#include "resources/level/level_tables.h"
#include "resources/level/obj_anims.h"
#include "resources/scene/compiled_mesh.h"
#include "script/entity_positions.h"
#include "script/script_lists.h"
#include "script/script_services.h"
#include "script/script_vm.h"
#include "script/tests/script_test_support.h"
#include "shell/frame_state.h"
#include "math/quaternion.h"
#include "math/tests/vec_expect.h"
#include "tools/testing/test_capture.h"
#include "view/camera_setup.h"
#include "view/camera_tables.h"
#include "weapons/hero_use_action.h"
#include "weapons/inventory.h"
#include "weapons/pickups.h"
#include "weapons/projectiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Runs world instructions from their text form and checks the global tables they change. The
// fixture builds a level of two objects, LAMP at index 0 and CRATE at index 1, each with a render
// record and a separate state record. The script list holds CRATE at position 0 and a name the
// level lacks at position 1, so list positions and level indices differ and a mix-up shows. Run
// assembles a text, loads it into slot 0 and steps it until it yields; the tests then read the
// tables. What the fixture does not put back, a test restores at its end.
class WorldCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // This empties the script lists, so it has to run before ObjectIndexList is filled.
    ResetScriptsForTest();
    ObjectIndexList = {"CRATE", "NO_SUCH_OBJECT"};
    for (const char* name : {"LAMP", "CRATE"}) {
      auto render = std::make_unique<MeshNode>(WorldFrame(), Vec3{}, Quaternion{0, 0, 0, 1}, 1.0f);
      render->name = name;
      render->mesh = &mesh_;
      LevelRenderObject.nodes.push_back(std::move(render));
      states_.push_back(std::make_unique<MeshNode>(WorldFrame(), Vec3{}, Quaternion{0, 0, 0, 1}, 1.0f));
    }
    // The saved vectors start empty, so the swap both keeps the previous lists and leaves empty
    // ones to fill.
    savedRender_.swap(LevelObjectList);
    savedState_.swap(LevelObjectStateList);
    for (size_t i = 0; i < 2; ++i) {
      LevelObjectList.push_back({LevelRenderObject.nodes[i].get(), int32_t(i)});
      LevelObjectStateList.push_back({states_[i].get(), int32_t(i)});
    }
    ClearAllCameras();
    InitCamera(0);
    InitCamera(1);
  }
  void TearDown() override {
    // The lists go back before the nodes are freed, so that they never point at destroyed nodes.
    LevelObjectList.swap(savedRender_);
    LevelObjectStateList.swap(savedState_);
    LevelRenderObject.nodes.clear();
    ObjectIndexList.clear();
    ClearAllCameras();
    ClearInventory();
    InventoryUsePending = 0;
    SelectedInventoryIndex = -1;
  }
  static void Run(const std::string& text) {
    // The added yield ends the loop below and gives a label at the end of the text an instruction
    // to land on. An earlier instruction that yields would end the run there.
    LoadTestScript(0, AssembleForTest(text + "\nyield"));
    while (!StepTestSlot(0)) {
    }
  }
  static uint32_t RenderFlags() { return LevelObjectList[1].node->objectFlags; }
  static uint32_t StateFlags() { return LevelObjectStateList[1].node->objectFlags; }

  CompiledMesh mesh_;
  std::vector<std::unique_ptr<MeshNode>> states_;
  std::vector<ObjectListEntry> savedRender_, savedState_;
};

TEST_F(WorldCommands, ObjectBitsAreWrittenInBothRecords) {
  Run("set_obj_flags \"CRATE\" 0");
  EXPECT_EQ(RenderFlags() & 3u, 3u);
  EXPECT_EQ(StateFlags() & 3u, 3u);
  EXPECT_EQ(LevelObjectList[0].node->objectFlags, 0u);
  Run("set_obj_flags \"CRATE\" 5");
  EXPECT_EQ(RenderFlags() & 3u, 0u);
  EXPECT_EQ(StateFlags() & 3u, 0u);
  Run("set_obj_flag_2 \"CRATE\" 1\nobj_flag_200 \"CRATE\" 0");
  // The two instructions have opposite senses: 1 sets bit 0x2 and 0 sets bit 0x200, together
  // 0x202.
  EXPECT_EQ(StateFlags(), 0x202u);
  Run("obj_flag_200 \"CRATE\" 2");  // any value but 0 clears
  EXPECT_EQ(StateFlags(), 0x2u);
  // A name the level lacks changes no object (and no other index).
  Run("set_obj_flags \"NO_SUCH_OBJECT\" 0\nobj_flag_200 \"NO_SUCH_OBJECT\" 0");
  // The missing name's list position, 1, is the crate's level index, so the crate would change if
  // positions were used as indices; the lamp would change if a failed search fell back to 0.
  EXPECT_EQ(LevelObjectList[0].node->objectFlags, 0u);
  EXPECT_EQ(StateFlags(), 0x2u);
}

TEST_F(WorldCommands, ObjectBitTestsSkip) {
  LevelObjectList[1].node->objectFlags = 0x2;
  // A test that holds skips the jump after it.
  Run("obj_flag_2 \"CRATE\"\njump @a\nset $1 0 1\na:\nobj_flag_1 \"CRATE\"\njump @b\nset $2 0 1\nb:");
  EXPECT_EQ(ScriptVars[1], 1);
  EXPECT_EQ(ScriptVars[2], 0);
}

TEST_F(WorldCommands, NearIsAtLeastOnePointOneAndTheChaseCameraCarriesTheEyes) {
  Run("camera_near 1 0.5");
  // The 0.5 asked for is raised to the minimum of 1.1.
  EXPECT_FLOAT_EQ(CameraTable[1].nearDistance, 1.1f);
  EXPECT_FLOAT_EQ(CameraTable[0].nearDistance, 1.1f);
  Run("camera_near 0 20.0");
  EXPECT_FLOAT_EQ(CameraTable[0].view.nearDistance, 20.0f);
  EXPECT_FLOAT_EQ(CameraTable[1].nearDistance, 1.1f);
  Run("camera_fog 1 100.0 900.0 300 0 128\ncamera_fog_on 1 1");
  // Fog set for camera 1 shows up in row 0 too. The red value 300 is limited to 255, so 300 0 128
  // gives FF 00 80 under a full alpha byte.
  EXPECT_EQ(CameraTable[0].fogColour, 0xFFFF0080u);
  EXPECT_EQ(CameraTable[0].fogOn, 1);
  EXPECT_FLOAT_EQ(CameraTable[0].fogEnd, 900.0f);
  Run("cameras_near 0.1\ncameras_far 2500.0");
  // Row 109 is the last one; index 110 is refused in a later test.
  EXPECT_FLOAT_EQ(CameraTable[109].view.nearDistance, 1.1f);
  EXPECT_FLOAT_EQ(CameraTable[57].farDistance, 2500.0f);
}

TEST_F(WorldCommands, TheInventorySelectionIsTakenOnce) {
  AddToInventory(12, 1);
  SelectedInventoryIndex = 0;
  InventoryUsePending = 1;
  // The first take yields item 12 and uses up the selection, so the second finds nothing and
  // yields -1.
  Run("take_selection $1\ntake_selection $2");
  EXPECT_EQ(ScriptVars[1], 12);
  EXPECT_EQ(ScriptVars[2], -1);
  EXPECT_EQ(InventoryUsePending, 0);
}

TEST_F(WorldCommands, GameValuesAndIndicesOutsideTheirTables) {
  // An index outside its table costs a debug line, not the script: camera_near comes last and is
  // still reached after two bad indices.
  Run("set_game_var 5 42\nget_game_var 5 $1\nset_game_var 128 1\nget_game_var -1 $2\ncamera_near 110 5.0");
  EXPECT_EQ(GameVars[5], 42);
  EXPECT_EQ(ScriptVars[1], 42);
  EXPECT_EQ(ScriptVars[2], 0);
  const std::string lines = DebugLines;
  EXPECT_NE(lines.find("opcode 181 gives game value index 128"), std::string::npos) << lines;
  EXPECT_NE(lines.find("opcode 163 gives camera index 110"), std::string::npos) << lines;
  GameVars[5] = 0;
}

TEST_F(WorldCommands, OnlyExactlyOneClearsAnAnimatedObjectsBit) {
  // The value 2 sets the bit first, so that the clearing by 1 is visible.
  Run("anim_obj_flag_200 4 2");
  EXPECT_EQ(ObjAnimTable[4].flags & 0x200u, 0x200u);
  Run("anim_obj_flag_200 4 1");
  EXPECT_EQ(ObjAnimTable[4].flags & 0x200u, 0u);
  Run("anim_obj_flag_200 100 1");
  EXPECT_NE(DebugLines.find("opcode 168 gives animated object index 100"), std::string::npos) << DebugLines;
}

TEST_F(WorldCommands, PointMapEntriesByNameAndListsOfNames) {
  ObjectPointMap map;
  ObjectPointMapInstance = &map;
  Run("point_map \"CRATE\" 1.0 2.0 3.0 255 300 0");
  ASSERT_EQ(map.EntryCount(), 1);
  // 300 is limited to 255 here as well, so 255 300 0 becomes FF FF 00.
  EXPECT_EQ(uint32_t(*map.GetValue(1)), 0xFFFFFF00u);
  EXPECT_NE(StateFlags() & 0x40u, 0u);
  // The absent name comes first to show that it does not stop the rest of the list from being
  // removed.
  Run("remove_point_map_list \"NO_SUCH_OBJECT\" \"CRATE\"");
  EXPECT_EQ(map.EntryCount(), 0);
  EXPECT_EQ(StateFlags() & 0x40u, 0u);
  // The map is a local, so the global pointer must not outlive this test.
  ObjectPointMapInstance = nullptr;
}

TEST_F(WorldCommands, TheBoundWordOfAZoneRecordIsTheCurrentCharacter) {
  // Run is not used because loading clears the slot, and the current row has to be set between
  // loading and stepping.
  ScriptSlot& s = LoadTestScript(0, AssembleForTest("zone_bind 2\nzone_bind 5\nyield"));
  s.currentRow = 7;
  while (!StepTestSlot(0)) {
  }
  EXPECT_EQ(ZoneCharacterLists[2].boundWord, 7);
  EXPECT_NE(DebugLines.find("opcode 240 gives zone record index 5"), std::string::npos) << DebugLines;
  ZoneCharacterLists[2].boundWord = 0;
}

TEST_F(WorldCommands, OnlySomeItemsAreDroppedAndPickupBitsFollowTheValue) {
  ResetPickups();
  // The dropped item's x of 10 below comes from this row, which is also the hero's.
  PersoTable[0].position = Vec3{10.0f, 0.0f, 20.0f};
  Run("drop_item 2 1\ndrop_item 5 1");
  for (const Pickup& p : PickupTable) EXPECT_EQ(p.state, kPickupFree);
  Run("drop_item 9 3");
  int slot = -1;
  // The test does not assume which slot the drop takes, so it looks for the one in use.
  for (int n = 0; n < kPickupCount; ++n)
    if (PickupTable[n].state != kPickupFree) slot = n;
  ASSERT_NE(slot, -1);
  EXPECT_EQ(PickupTable[slot].item, 9);
  EXPECT_EQ(PickupTable[slot].quantity, 3);
  EXPECT_NE(PickupTable[slot].state, kPickupFalling);
  EXPECT_FLOAT_EQ(PickupTable[slot].position.x, 10.0f);
  Run("pickup_flag_200 " + std::to_string(slot) + " 2");
  EXPECT_EQ(PickupTable[slot].flags & 0x200u, 0x200u);
  Run("pickup_flag_200 " + std::to_string(slot) + " 1");
  EXPECT_EQ(PickupTable[slot].flags & 0x200u, 0u);
  ResetPickups();
}

TEST_F(WorldCommands, TheHeroUsesTheObjectHeAimsAtWithinReach) {
  // A test that holds skips its jump and sets its variable: $1 reports using, $2 aiming.
  const std::string test = "hero_using_object \"CRATE\"\njump @a\nset $1 0 1\na:\n"
                           "hero_aiming_at \"CRATE\"\njump @b\nset $2 0 1\nb:";
  std::strcpy(HeroState.aimRecord.hitName, "CRATE");
  HeroState.aimRecord.hitDistance = 100.0f;
  // Using needs the use request, the aimed name and a short enough distance, while aiming needs
  // only the name.
  Run(test);  // no use request: not using, but aiming
  EXPECT_EQ(ScriptVars[1], 0);
  EXPECT_EQ(ScriptVars[2], 1);
  HeroUseFlag = 1;
  // Loading a script does not clear the variables, so the 1 in $2 would otherwise remain from the
  // run before.
  ScriptVars.assign(8, 0);
  Run(test);
  EXPECT_EQ(ScriptVars[1], 1);
  HeroState.aimRecord.hitDistance = 400.0f;  // too far to use, still aimed at
  ScriptVars.assign(8, 0);
  Run(test);
  EXPECT_EQ(ScriptVars[1], 0);
  EXPECT_EQ(ScriptVars[2], 1);
  HeroUseFlag = 0;
  HeroState.aimRecord = AimRecord();
}

TEST_F(WorldCommands, EntityPositionsForCamerasObjectsAndProjectiles) {
  Vec3 at, look;
  // The first argument picks the kind of entity: 1 is a camera, 3 a level object and 6 a
  // projectile. Inactive, free and out-of-range entries answer 0.
  EXPECT_EQ(GetEntityPosAndDir(1, 5, &at, &look), 0);  // an inactive camera
  EXPECT_EQ(GetEntityPosAndDir(1, 110, &at, &look), 0);
  CameraTable[1].active = 1;
  ASSERT_EQ(GetEntityPosAndDir(1, 1, &at, &look), 1);
  EXPECT_NEAR(look.x * look.x + look.y * look.y + look.z * look.z, 1.0f, 1e-5f);

  // A level object faces -y along its frame, unnormalised.
  MeshNode& crate = *LevelObjectList[1].node;
  FrameSetPosition(&crate.frame, WorldFrame(), Vec3{5.0f, 6.0f, 7.0f});
  // A quarter turn about z takes the facing direction (0, -1, 0) to (1, 0, 0), the value expected
  // below.
  FrameSetOrientation(&crate.frame, WorldFrame(), QuatFromAxisAngle(UnitZ, kPi / 2.0f));
  ASSERT_EQ(GetEntityPosAndDir(3, 1, &at, &look), 1);
  ExpectVecNear(at, Vec3{5.0f, 6.0f, 7.0f}, 1e-5f);
  ExpectVecNear(look, Vec3{1.0f, 0.0f, 0.0f}, 1e-5f);
  EXPECT_EQ(GetEntityPosAndDir(3, -1, &at, &look), 0);

  ResetProjectilePool();
  EXPECT_EQ(GetEntityPosAndDir(6, 3, &at, &look), 0);  // a free projectile
  // Only the state is changed to make the same index answer, so the 0 above came from the
  // projectile being free.
  ProjectilePool[3].state = kProjectileFlying;
  FrameSetPosition(&ProjectilePool[3].frame, WorldFrame(), Vec3{1.0f, 2.0f, 3.0f});
  ASSERT_EQ(GetEntityPosAndDir(6, 3, &at, &look), 1);
  ExpectVecNear(at, Vec3{1.0f, 2.0f, 3.0f}, 1e-5f);
  EXPECT_EQ(GetEntityPosAndDir(4, 0, &at, &look), 0);  // a kind nothing answers
  ResetProjectilePool();
}

}  // namespace
