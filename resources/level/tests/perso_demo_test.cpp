// The demo game's characters as start-up and the scripts load them: the
// type lists, hit flags and character types from the built Gens archive,
// the hero and an enemy bound to their types with their hit flags, nodes,
// animations and attacks, the demo animations' root motion and events, and
// releases that leave no model, animation set or slot use behind.
#include "characters/action_table.h"
#include "characters/hero_state.h"
#include "characters/perso.h"
#include "characters/perso_actions.h"
#include "characters/perso_flag_state.h"
#include "characters/perso_flags.h"
#include "characters/perso_record.h"
#include "characters/perso_types.h"
#include "fx/fx_managers.h"
#include "fx/hit_tables.h"
#include "math/collision/footsteps.h"
#include "math/frame.h"
#include "platform/fake/fake_platform.h"
#include "resources/archive_manager.h"
#include "resources/level/definition_tables.h"
#include "resources/level/level_data.h"
#include "resources/level/object_queries.h"
#include "resources/level/perso_anims.h"
#include "resources/level/perso_attacks.h"
#include "resources/level/perso_library.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/model_slots.h"
#include "shell/config_file.h"
#include "weapons/def_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

class DemoCharacters : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* game = std::getenv("KVX_GAME_DIR");
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(fs::exists(fs::path(game) / "Datas" / "Gens.gtz")) << "the demo game directory is not built";
    platform::fake::Use();
    previous_ = fs::current_path();
    fs::current_path(game);
    ArchiveManager& archives = TheArchiveManager();
    archives.AddArchive("Persos", "Datas/persos.gtz", "Datas/persos.str");
    archives.AddArchive("Objects", "Datas\\objects.gtz", "");
    archives.AddArchive("Gens", "Datas/Gens.gtz", "");
    // What start-up creates and loads before the hero, in its order.
    BulletDefList = &bullets_;
    MaterialDefList = &materials_;
    WallDefList = &walls_;
    GenManagerList = &managers_;
    PersoFlagDefs = &flagDefs_;
    PersoType = &types_;
    PersoLibraryInstance = &library_;
    LoadMaterialDefs();
    LoadBulletDefs();
    LoadWallDefs();
    InitAllGenManagers();
    InitAllBullets();
    InitAllItems();
    LoadPersoFlagDefs();
    types_.LoadPersoDefs();
    ResetAllPersoRows();
    HeroState.Init();
    HeroPerso = ControlledPerso = &PersoTable[0];
  }
  void TearDown() override {
    if (previous_.empty()) return;
    ReleaseAllPersos();
    ReleaseItems();
    ReleaseBullets();
    managers_.Release();
    library_.Clear();
    ReleaseAllAnimationSlots();
    ReleaseAllModelSlots();
    BulletDefList = MaterialDefList = nullptr;
    WallDefList = nullptr;
    GenManagerList = nullptr;
    PersoFlagDefs = nullptr;
    PersoType = nullptr;
    PersoLibraryInstance = nullptr;
    HeroPerso = ControlledPerso = nullptr;
    TheArchiveManager().CloseAll();
    fs::current_path(previous_);
  }

  fs::path previous_;
  DefList bullets_, materials_;
  class WallDefList walls_;
  GenManagerListRecord managers_;
  class PersoFlagDefs flagDefs_;
  class PersoType types_;
  PersoLibrary library_;
};

TEST_F(DemoCharacters, TypeListsFlagsAndTypesFromTheGensArchive) {
  EXPECT_EQ(FindDefNumberByName(MaterialDefList, "GLASS"), 3);
  EXPECT_EQ(BulletDefTable[1].bulletType, FindDefNumberByName(BulletDefList, "EXPLOSIVE"));
  const int window = FindWallNumber(WallDefList, "WINDOW");
  EXPECT_EQ(window, 5);
  EXPECT_EQ(GetWallVTransparency(WallDefList, window), 1);  // a see-through wall
  EXPECT_EQ(GetWallStopBullet(WallDefList, window), 0);
  EXPECT_EQ(GetWallMaterial(WallDefList, window), 3);
  EXPECT_EQ(GetWallStopBullet(WallDefList, FindWallNumber(WallDefList, "GRID")), 1);

  EXPECT_EQ(flagDefs_.flagCount, 5);
  EXPECT_EQ(flagDefs_.groupCount, 4);
  ASSERT_EQ(types_.entries.size(), 4u);  // the hero, the sentry, the shade and the watcher
  const PersoTypeEntry* corvan = types_.FindByName("CORVAN");
  const PersoTypeEntry* sentry = types_.FindByNumber(1);
  ASSERT_NE(corvan, nullptr);
  ASSERT_NE(sentry, nullptr);
  EXPECT_EQ(sentry->drawing, "DUST");
  const PersoTypeEntry* watcher = types_.FindByName("PHANTOM");
  ASSERT_NE(watcher, nullptr);
  EXPECT_EQ(watcher->drawing, "PREDATOR");
  EXPECT_NE(corvan->flagHierarchy, sentry->flagHierarchy);
  EXPECT_EQ(corvan->groupHierarchy, sentry->groupHierarchy);
  ASSERT_NE(sentry->impactBody, nullptr);
  EXPECT_EQ(sentry->impactBody->name, "ImpactBodyDefault.Gen");
  EXPECT_EQ(corvan->impactFoot, sentry->impactFoot);
  ASSERT_NE(sentry->flagHierarchy, nullptr);
  EXPECT_EQ(sentry->flagHierarchy->flags[4].material, FindDefNumberByName(MaterialDefList, "METAL"));
  EXPECT_EQ(sentry->groupHierarchy->groups[3].anim, A_LAY);
  EXPECT_EQ(sentry->groupHierarchy->groups[0].children, (std::vector<int32_t>{3, 2, 1}));

  // Without blood the enemy's hits use the parental level's table.
  class PersoType lowered;
  ParentalLevel = 1;
  lowered.LoadPersoDefs();
  ParentalLevel = 3;
  EXPECT_EQ(lowered.FindByNumber(1)->impactBody->name, "ImpactBodyNoBlood.Gen");
}

// The hero's lamp sits on his head, by his eye, and "LightD" lies ahead
// of it the way the eye looks (his model's -Z, turned with the torso), so
// the light shines where he looks; the nodes after the eye keep the tracks
// of their own names.
void HeroLampPointsWhereHeLooks(Perso& hero) {
  MeshNode* light = FindObjectPart(hero.model, "Light");
  MeshNode* ahead = FindObjectPart(hero.model, "LightD");
  ASSERT_NE(light, nullptr);
  ASSERT_NE(ahead, nullptr);
  Vec3 lamp, target, eye;
  TransformPointBetweenFrames(&lamp, &hero.model.frame, &light->frame, Vec3{0.0f, 0.0f, 0.0f});
  TransformPointBetweenFrames(&target, &hero.model.frame, &ahead->frame, Vec3{0.0f, 0.0f, 0.0f});
  TransformPointBetweenFrames(&eye, &hero.model.frame, hero.bodyNodes[kBodyNodeEye], Vec3{0.0f, 0.0f, 0.0f});
  EXPECT_LT(std::hypot(lamp.x - eye.x, lamp.y - eye.y, lamp.z - eye.z), 10.0f);
  Vec3 look;  // ahead of the eye, which turns with his head
  RotateDirBetweenFrames(&look, &hero.model.frame, hero.bodyNodes[kBodyNodeEye], Vec3{0.0f, 0.0f, -1.0f});
  const float dx = target.x - lamp.x, dy = target.y - lamp.y, dz = target.z - lamp.z;
  EXPECT_NEAR((dx * look.x + dy * look.y + dz * look.z) / std::hypot(dx, dy, dz), 1.0f, 1e-4f);
  EXPECT_LT(look.z, -0.5f);
  const AnimationSlot& stand = AnimationSlotTable[hero.animHandles[0][A_STAT]];
  for (size_t i = 0; i < hero.model.nodes.size() && i < stand.skeletonTracks.size(); ++i) {
    const AnimTrack* track = stand.skeletonTracks[i];
    if (track) {
      EXPECT_EQ(track->name, hero.model.nodes[i]->name);
    }
  }
  EXPECT_EQ(stand.skeletonTracks[size_t(hero.model.IndexOf(&light->frame))], nullptr);
  EXPECT_EQ(stand.skeletonTracks[size_t(hero.model.IndexOf(&ahead->frame))], nullptr);
}

// The game draws and shoots at one mesh of a character, the second node of
// its skin: the hero's must hold his whole body, the body box (hit as
// BODY), the head box above it (hit as HEAD) and the four leg boxes below
// it on the leg joints (hit as BODY, which takes no other part with it), not the head alone.
void HeroSkinHoldsBodyHeadAndLegs(const Perso& hero) {
  const CompiledMesh* skin = PersoSkinMesh(hero);
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(hero.faceCount, 72);
  ASSERT_EQ(skin->faceWalls.size(), 72u);
  EXPECT_EQ(skin->materialFaceCounts, (std::vector<uint16_t>{12, 12, 48}));
  const int body = FindFlagIndexByName(PersoFlagDefs, "BODY");
  const int head = FindFlagIndexByName(PersoFlagDefs, "HEAD");
  float bodyTop = 1e9f, headBottom = -1e9f, legTop = 1e9f, legBottom = -1e9f;  // up is -y
  for (size_t f = 0; f < skin->faceWalls.size(); ++f) {
    const bool isHead = f >= 12 && f < 24, isLeg = f >= 24;
    EXPECT_EQ(int(skin->faceWalls[f]), isHead ? head : body) << "face " << f;
    for (size_t k = 0; k < 3; ++k) {
      const float y = skin->vertices[skin->indices[3 * f + k]].y;
      if (isHead) {
        headBottom = std::max(headBottom, y);
      } else if (isLeg) {
        legTop = std::min(legTop, y);
        legBottom = std::max(legBottom, y);
      } else {
        bodyTop = std::min(bodyTop, y);
      }
    }
  }
  // Vertices are kept relative to their bone: the body and head on the
  // torso, each leg box on its thigh or shin joint, hanging 10 units below
  // it (down to the floor under his feet at rest).
  EXPECT_LT(headBottom, bodyTop);
  EXPECT_EQ(legTop, 0.0f);
  EXPECT_EQ(legBottom, 10.0f);
  // Its bounds are the boxes' together: 127 units high.
  EXPECT_FLOAT_EQ(skin->bounds[14], 63.5f);
}

TEST_F(DemoCharacters, HeroAndEnemyLoadWithTypesFlagsAndNodes) {
  LoadPerso(0, "Corvan", "Corvan");
  const Perso& hero = PersoTable[0];
  EXPECT_EQ(hero.life, 100);
  EXPECT_NE(hero.modelSlot, -1);
  // With the weapon nodes "arme" and "attache colt", the hips, legs and
  // foot probes the leg placement needs, and the lamp "Light" with
  // "LightD" ahead of it.
  EXPECT_EQ(hero.model.nodes.size(), 27u);
  HeroLampPointsWhereHeLooks(PersoTable[0]);
  for (int i = 0; i < kHeroLegNodeCount; ++i) EXPECT_NE(HeroState.legNodes[i], nullptr) << "leg node " << i;
  EXPECT_EQ(hero.bodyNodes[kBodyNodeLeftFoot], HeroState.legNodes[8]);
  EXPECT_EQ(hero.bodyNodes[kBodyNodeRightFoot], HeroState.legNodes[17]);
  EXPECT_NE(hero.bodyNodes[kBodyNodeTorso], nullptr);
  EXPECT_NE(hero.bodyNodes[kBodyNodeEye], nullptr);  // "oeil", which the cameras need
  EXPECT_EQ(hero.bodyNodes[kBodyNodeHead], hero.bodyNodes[kBodyNodeTorso]);
  EXPECT_NE(HeroState.rightHandNode, nullptr);
  EXPECT_NE(hero.envMaterial, nullptr);
  HeroSkinHoldsBodyHeadAndLegs(hero);
  for (int action : {A_STAT, A_WALK, A_RUN, A_SHOOT}) EXPECT_NE(hero.animHandles[0][action], -1) << action;
  EXPECT_NE(hero.animHandles[1][A_STICK], -1);
  EXPECT_EQ(hero.attacks[0].type, kAttackTypeStick);
  EXPECT_GT(hero.attacks[0].reach, 0.0f);
  // His shoot stance keeps the torso, and with it the colt in his hand,
  // facing where he aims: no turn of the torso about the vertical.
  EXPECT_NEAR(HeroState.torsoRestShooting[0].y, HeroState.torsoRest[0].y, 1e-6f);
  ASSERT_NE(hero.drawStyle, nullptr);
  EXPECT_EQ(hero.drawStyle->kind, DrawStyleKind::kCorvan);
  ASSERT_NE(hero.flagState, nullptr);
  EXPECT_EQ(hero.flagState->flagHierarchy, types_.FindByName("CORVAN")->flagHierarchy);
  ASSERT_NE(hero.footImpact, nullptr);
  EXPECT_NE(hero.footImpact->impactFile, nullptr);
  EXPECT_FLOAT_EQ(hero.fireShield, 0.5f);

  LoadPerso(1, "sentry_01", "Sentry");
  Perso& sentry = PersoTable[1];
  EXPECT_EQ(sentry.life, 60);
  EXPECT_EQ(sentry.classId, kPersoClassDead);
  EXPECT_EQ(sentry.notHeroClass, 1);
  EXPECT_EQ(sentry.item, FindItemByName("COLT_AMMO"));
  EXPECT_EQ(sentry.defaultWeapon, 1);
  EXPECT_EQ(sentry.doorBits & 1, 1);
  EXPECT_FLOAT_EQ(sentry.position.x, 120.0f);
  EXPECT_EQ(sentry.bodyNodes[kBodyNodeRightArm], &sentry.model.nodes[2]->frame);
  EXPECT_EQ(sentry.attacks[0].bullet, 0);  // COLT_BULLET
  EXPECT_EQ(sentry.attacks[0].type, 3);    // GUN
  // Its own animation set, the hero's animation files.
  EXPECT_EQ(sentry.animHandles[0][A_STAT], hero.animHandles[0][A_STAT]);
  EXPECT_EQ(library_.animSetCount, 2);
  EXPECT_EQ(library_.modelCount, 1);
  ASSERT_NE(sentry.drawStyle, nullptr);
  // Its own tag: the default style, whose body dissolves when it dies.
  EXPECT_EQ(sentry.drawStyle->kind, DrawStyleKind::kParticleDissolve);
  ASSERT_NE(sentry.ammo, nullptr);
  EXPECT_EQ(sentry.ammo->bulletsLeft, 8);
  EXPECT_GE(sentry.ammo->eventCount, 2);
  EXPECT_LE(sentry.ammo->eventCount, 5);

  // A head shot on the enemy: its HEAD group (0.3 of its life, mortal)
  // goes, and with it the enemy.
  ASSERT_NE(sentry.flagState, nullptr);
  float damage = 30.0f;
  EXPECT_EQ(DamageFlag(sentry.flagState, 0, damage), 1);
  EXPECT_FLOAT_EQ(damage, 10000.0f);
  // Armour on the torso takes most of a body hit.
  damage = 10.0f;
  EXPECT_EQ(DamageFlag(sentry.flagState, 4, damage), 0);
  EXPECT_NEAR(damage, 2.0f, 1e-5f);
}

// The shade of the last room: drawn with after-images, of the sentry's
// friends' class (no enemy of the hero), walking with root motion, and its
// arm a regenerable group: the arm's faces carry the ARMS flag and hang on
// the node that the group's NameFrame names by its number.
TEST_F(DemoCharacters, TheShadeTrailsAndItsArmIsARegenerableGroup) {
  LoadPerso(0, "Corvan", "Corvan");
  LoadPerso(2, "blur_01", "Blur");
  Perso& shade = PersoTable[2];
  EXPECT_EQ(shade.life, 60);
  EXPECT_EQ(shade.classId, kPersoClassVamp);
  ASSERT_NE(shade.drawStyle, nullptr);
  EXPECT_EQ(shade.drawStyle->kind, DrawStyleKind::kBlur);
  EXPECT_NE(shade.bodyNodes[kBodyNodeEye], nullptr);
  EXPECT_EQ(AnimationSlotTable[shade.animHandles[0][A_WALK]].skeletonTracks.size(), shade.model.nodes.size());

  ASSERT_NE(shade.flagState, nullptr);
  const int arms = FindGroupIndexByName(&flagDefs_, "ARMS");
  const int armFlag = FindFlagIndexByName(&flagDefs_, "ARMS");
  const GroupDef& group = shade.flagState->groupHierarchy->groups[size_t(arms)];
  EXPECT_EQ(group.percentagePerso, 1);
  EXPECT_EQ(shade.flagState->flagHierarchy->flags[size_t(armFlag)].destroyable, 1);
  EXPECT_EQ(shade.flagState->flagHierarchy->flags[size_t(armFlag)].regenerable, 1);
  MeshNode* arm = FindObjectPartByNumber(shade.model, group.nameFrame);
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(arm->name, "Bras - 13");
  const CompiledMesh* skin = PersoSkinMesh(shade);
  ASSERT_NE(skin, nullptr);
  int armFaces = 0;
  for (size_t f = 0; f < skin->faceWalls.size(); ++f) {
    if (int(skin->faceWalls[f]) != armFlag) continue;
    ++armFaces;
    const size_t bone = skin->vertexBones[skin->indices[f * 3]];
    EXPECT_EQ(shade.model.nodes[bone].get(), arm) << "face " << f;
  }
  EXPECT_EQ(armFaces, 12);
  // Shot away, the arm takes a tenth of the shade's life with it.
  float damage = 20.0f;
  EXPECT_EQ(DamageFlag(shade.flagState, armFlag, damage), 1);
  EXPECT_FLOAT_EQ(damage, 6.0f);
  EXPECT_EQ(shade.flagState->lastDestroyedGroup, arms);
}

// The demo's animations: the hero's walk carries him 80 units a cycle and
// steps twice, his end step and turns share the walk's group, his shot
// fires at its frame; the enemy walks, shoots and dies with files of its
// own beside the hero's stand. The enemy's first own file and the hero's
// stand have the same load number, yet they are two animations.
TEST_F(DemoCharacters, TheDemoAnimationsCarryRootMotionAndEvents) {
  LoadPerso(0, "Corvan", "Corvan");
  LoadPerso(1, "sentry_01", "Sentry");
  const Perso& hero = PersoTable[0];
  Perso& sentry = PersoTable[1];
  for (int action : {A_ENDWALK_R, A_ENDRUN_R, A_LEFT, A_RIGHT}) EXPECT_NE(hero.animHandles[0][action], -1) << action;
  EXPECT_EQ(hero.animHandles[0][A_ENDWALK_R], hero.animHandles[0][A_ENDRUN_R]);
  EXPECT_EQ(hero.animHandles[0][A_WALK], hero.animHandles[0][A_RUN]);

  const AnimationSlot& walk = AnimationSlotTable[hero.animHandles[0][A_WALK]];
  EXPECT_FLOAT_EQ(walk.length, 16.0f);
  ASSERT_NE(walk.skeletonTracks[0], nullptr);  // the root bone's
  const Vec3 stride = SamplePosition(*walk.skeletonTracks[0], 16.0f);
  EXPECT_FLOAT_EQ(stride.z, -80.0f);
  const auto& steps = walk.tracks.begin()->second.TrackEvents;
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps.begin()->second, "S 000000004 Foot/STEP_CONCRETE_1");
  const AnimationSlot& shot = AnimationSlotTable[hero.animHandles[0][A_SHOOT]];
  ASSERT_EQ(shot.tracks.begin()->second.TrackEvents.size(), 1u);
  EXPECT_EQ(shot.tracks.begin()->second.TrackEvents.begin()->second, "F 000000003");

  for (int action : {A_WALK, A_SHOOT, A_DEADING}) {
    EXPECT_NE(sentry.animHandles[0][action], -1) << action;
    EXPECT_NE(sentry.animHandles[0][action], hero.animHandles[0][action]) << action;
  }
  EXPECT_EQ(sentry.animHandles[0][A_STAT], hero.animHandles[0][A_STAT]);
  const int sentryWalk = sentry.animHandles[0][A_WALK];
  EXPECT_EQ(AnimationSlotTable[sentryWalk].loadNumber, AnimationSlotTable[hero.animHandles[0][A_STAT]].loadNumber);
  EXPECT_EQ(sentry.stateCode, A_STAT);
  EXPECT_EQ(SetPersoAction(1, A_WALK, 1.0f), 1);
  EXPECT_EQ(sentry.stateCode, A_WALK);
  EXPECT_FLOAT_EQ(sentry.actionLength, 20.0f);
}

TEST_F(DemoCharacters, LevelChangeAndExitLeaveNoUseBehind) {
  LoadPerso(0, "Corvan", "Corvan");
  LoadPerso(1, "sentry_01", "Sentry");
  LoadPerso(2, "sentry_02", "Sentry");
  const int model = PersoTable[0].modelSlot;
  const int stat = PersoTable[0].animHandles[0][A_STAT];
  EXPECT_EQ(library_.FindModelBySlot(model)->useCount, 3);
  EXPECT_EQ(library_.FindAnimSet("SENTRY"), nullptr);  // sets are named as loaded
  EXPECT_EQ(library_.FindAnimSet("Sentry")->useCount, 2);

  ReleasePersosExceptHero();  // a level change
  EXPECT_EQ(PersoTable[1].row, -1);
  EXPECT_EQ(PersoTable[1].drawStyle, nullptr);
  EXPECT_EQ(library_.FindModelBySlot(model)->useCount, 1);
  EXPECT_EQ(library_.FindAnimSet("Sentry"), nullptr);  // purged
  EXPECT_EQ(library_.animSetCount, 1);
  // The hero's seventeen groups (3 to 15 repeat 2: a GEN section that is
  // absent leaves the one before in force) and its set's.
  EXPECT_EQ(AnimationSlotTable[stat].useCount, 34);

  ReleaseAllPersos();  // the exit
  EXPECT_EQ(library_.modelCount, 0);
  EXPECT_EQ(library_.animSetCount, 0);
  EXPECT_EQ(AnimationSlotTable[stat].useCount, 0);
  EXPECT_EQ(ModelSlotTable[model].useCount, 0);
  EXPECT_EQ(PersoTable[0].flagState, nullptr);
}

}  // namespace
