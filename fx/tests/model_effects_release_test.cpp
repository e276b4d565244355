// Effects on a character that goes: an action-point emitter on one of its
// nodes with the sparks and sprays it starts, a decal, a bolt, a blinking
// halo, a surface emitter, a script's laser, sprays of particles and
// meshes and an action point's continuous parts on its hand, and sparks
// linked to its body, on a character with a skin and on one without
// (whose effects carry no model and go by their node). Whichever way the
// character leaves (removed, thrown out of the world, marked for removal,
// killed and buried before its effects have faded), the effects end and
// nothing reads its freed nodes afterwards (the sanitizer build checks
// that). A linked spark whose frame is never released does not live for
// ever either. Stains on a killed body stay until the body goes.
#include "characters/perso.h"
#include "characters/perso_record.h"
#include "fx/cligno_effects.h"
#include "fx/eclair_effects.h"
#include "fx/fx_list_registry.h"
#include "fx/fx_managers.h"
#include "fx/fx_replay_list.h"
#include "fx/gen_manager_list.h"
#include "fx/halo_lights.h"
#include "fx/laser_effects.h"
#include "fx/mesh_spray_effects.h"
#include "fx/mesh_surface_effects.h"
#include "fx/particle_sprays.h"
#include "fx/particle_system.h"
#include "fx/spark_effects.h"
#include "fx/stain_effects.h"
#include "math/frame.h"
#include "render/fx_polygon_pool.h"
#include "render/fx_polygon_store.h"
#include "render/mesh_renderer.h"
#include "render/render_services.h"
#include "render/tests/test_mesh_builder.h"
#include "resources/gen_writer.h"
#include "resources/scene/mesh_object.h"
#include "script/presentation_commands.h"
#include "script/script_commands.h"
#include "script/script_lists.h"
#include "script/script_vm.h"
#include "shell/frame_state.h"
#include "tools/testing/test_dir.h"
#include "view/view_services.h"
#include "weapons/damage.h"
#include "weapons/projectiles.h"
#include "weapons/world_objects.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBodyRow = 6;
constexpr float kBodyStep = 1.0f / 30.0f;
constexpr int kBodyStepsPerSecond = 30;

class RemovedModelEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("DATAS/GENs/SFX/Etincelles.GEN",
               GenWriter()
                   .Section("ETINC", 0).Key("Name", "spark").Key("NbEtincelleMin", 2).Key("NbEtincelleMax", 2)
                   .Key("LifeMin", "0.1").Key("LifeMax", "0.2").Key("SpeedMin", 50).Key("SpeedMax", 50)
                   .Key("ColBackground", 0)
                   .Section("ETINC", 1).Key("Name", "linked").Key("NbEtincelleMin", 2).Key("NbEtincelleMax", 2)
                   .Key("LifeMin", "0.1").Key("LifeMax", "0.2").Key("ColBackground", 0).Key("LinkToParent", 1)
                   .Text());
    dir_.Write("DATAS/GENs/SFX/PartSpray.GEN", GenWriter()
                                                   .Section("PSPRAY", 0).Key("Name", "smoke")
                                                   .Key("TresteMin", 5).Key("TresteMax", 5)
                                                   .Key("TdisappearMin", 1).Key("TdisappearMax", 1)
                                                   .Text());
    dir_.Write("DATAS/GENs/SFX/Impacts.GEN", GenWriter()
                                                 .Section("IMPACT", 0).Key("Name", "hole")
                                                 .Key("TresteMin", 5).Key("TresteMax", 5)
                                                 .Text());
    dir_.Write("DATAS/GENs/SFX/Eclairs.GEN", GenWriter().Section("ECL", 0).Key("Name", "arc").Text());
    dir_.Write("DATAS/GENs/HALO/HaloDef.GEN", GenWriter().Section("HALO", 0).Key("Name", "dot").Text());
    dir_.Write("DATAS/GENs/SFX/Cligno.GEN", GenWriter()
                                                .Section("CLIGNO", 0).Key("Name", "blink").Key("Halo0", "DOT")
                                                .Key("PartSpray0", "SMOKE")
                                                .Text());
    dir_.Write("DATAS/GENs/SFX/MeshFX.GEN", GenWriter()
                                                .Section("MESHFX", 0).Key("Name", "surface")
                                                .Key("NbGenEffectMin", 60).Key("NbGenEffectMax", 60)
                                                .Text());
    dir_.Write("DATAS/GENs/SFX/Mesh.GEN", GenWriter().Section("MESH", 0).Key("Name", "chip")
                                              .Key("TresteMin", 1).Key("TresteMax", 1).Text());
    dir_.Write("DATAS/GENs/SFX/MeshSpray.GEN", GenWriter()
                                                   .Section("MSPRAY", 0).Key("Name", "chips").Key("Mesh0", "CHIP")
                                                   .Key("TresteMin", 5).Key("TresteMax", 5)
                                                   .Key("NbMeshPerSecMin", 30).Key("NbMeshPerSecMax", 30)
                                                   .Text());
    dir_.Write("DATAS/GENs/SFX/ActionPointFX.GEN", GenWriter()
                                                       .Section("APTFX", 0).Key("Name", "sparkle")
                                                       .Key("NbGenEffectMin", 20).Key("NbGenEffectMax", 20)
                                                       .Key("GenerAllDir", 0).Key("Etinc0", "SPARK")
                                                       .Key("PartSpray0", "SMOKE")
                                                       // One-shot sprays of meshes and smoke.
                                                       .Section("APTFX", 1).Key("Name", "thrower")
                                                       .Key("MeshSprayAuto0", "CHIPS").Key("PartSprayAuto0", "SMOKE")
                                                       // Continuous parts held on the point.
                                                       .Section("APTFX", 2).Key("Name", "holder")
                                                       .Key("PartSpray0", "SMOKE").Key("MeshSpray0", "CHIPS")
                                                       .Key("Mesh0", "CHIP")
                                                       .Text());
    view_ = GameView();
    savedView_ = CurrentViewProjection;
    CurrentViewProjection = &view_;
    savedList_ = GenManagerList;
    savedRegistry_ = FXListRegistryInstance;
    savedReplay_ = FxReplayListInstance;
    savedLapTime_ = LapTime;
    savedPool_ = FxPolygonPoolInstance;
    FxPolygonPoolInstance = &pool_;
    GenManagerList = &managers_;
    FXListRegistryInstance = nullptr;
    FxReplayListInstance = &replay_;
    LapTime = kBodyStep;
    savedScriptRow_ = ScriptPersoRow;
    savedNodeNames_ = CharActionPointIndexList;
    savedEffectNames_ = SfxNamesIndexList;
    InitAllGenManagers();
    CreateFXLists(0);
    sparks_ = static_cast<EtincelleFXList*>(FXListRegistryInstance->FindList(EtincelleFXList::kName));
    ASSERT_NE(sparks_, nullptr);
    MakeBody();
  }
  void TearDown() override {
    FreeAllGenManagers();
    managers_.Release();
    ResetAllPersoRows();
    GenManagerList = savedList_;
    FXListRegistryInstance = savedRegistry_;
    FxReplayListInstance = savedReplay_;
    CurrentViewProjection = savedView_;
    LapTime = savedLapTime_;
    FxPolygonPoolInstance = savedPool_;
    ScriptPersoRow = savedScriptRow_;
    CharActionPointIndexList = savedNodeNames_;
    SfxNamesIndexList = savedEffectNames_;
    ResetRenderLists(GlobalMeshRenderer);
    GlobalMeshRenderer.effectView = nullptr;
  }

  // A character 200 ahead of the view: a skeleton with a hand and the
  // point it aims at, a skin of one face on its second node; without a
  // skin, its second model has a single node.
  void MakeBody(bool skinned = true) {
    Perso& p = PersoTable[kBodyRow];
    p.row = kBodyRow;
    p.life = 100;
    p.lifeMax = 100;
    std::strncpy(p.instanceName, "GUARD", sizeof p.instanceName - 1);
    FrameSetPosition(&p.model.frame, WorldFrame(), Vec3{0, 0, 200});
    for (const char* name : {"HAND", "HANDD"}) {
      p.model.nodes.push_back(std::make_unique<MeshNode>(&p.model.frame, Vec3{0, -20, name[4] ? 10.0f : 0.0f},
                                                         Quaternion{0, 0, 0, 1}, 1.0f));
      p.model.nodes.back()->name = name;
    }
    TestMeshBuilder b;
    b.Face(b.Vertex(-1, -1, 0), b.Vertex(0, 1, 0), b.Vertex(1, -1, 0));
    skin_ = b.Build();
    for (int i = 0; i < (skinned ? 2 : 1); ++i)
      p.secondModel.nodes.push_back(
          std::make_unique<MeshNode>(&p.secondModel.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    if (skinned) p.secondModel.nodes[1]->mesh = &skin_;
  }
  static Perso& Body() { return PersoTable[kBodyRow]; }
  static Frame* Hand() { return &Body().model.nodes[0]->frame; }

  // Frames as the game runs them: the dead bodies' pass, the lists'
  // update, the main pass with its emitter step, the purge.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++FrameNumber;
      UpdateDeadPersos();
      FXListRegistryInstance->UpdateAll(FrameNumber, kBodyStep);
      DrawAllFXForPass("XX");
      FXListRegistryInstance->PurgeAll(FrameNumber, kBodyStep);
      ResetRenderLists(GlobalMeshRenderer);
    }
  }
  // Two sparks of `name` from the hand, as a body hit starts them.
  void HitTheHand(const char* name) {
    FXSpawnInfo spawn;
    spawn.ownerModel = PersoSkinMesh(Body());
    spawn.frameNode = Hand();
    GetWorldPosition(&spawn.position, Hand());
    spawn.bounceDirection = Vec3{0, -1, 0};
    managers_.FindManager(EtincelleGenerator::kManagerName)->FindGenerator(name)->Generate(&spawn);
  }

  TempGameDir dir_;
  ViewProjection view_;
  GenManagerListRecord managers_;
  FxReplayList replay_;
  CompiledMesh skin_;
  EtincelleFXList* sparks_ = nullptr;
  FxPolygonPool pool_;

 private:
  ViewProjection* savedView_ = nullptr;
  GenManagerListRecord* savedList_ = nullptr;
  FXListRegistry* savedRegistry_ = nullptr;
  FxReplayList* savedReplay_ = nullptr;
  FxPolygonPool* savedPool_ = nullptr;
  double savedLapTime_ = 0.0;
  int savedScriptRow_ = 0;
  std::vector<std::string> savedNodeNames_, savedEffectNames_;
};

template <typename Kind>
int EmittersOf() {
  int n = 0;
  for (FXEmitter* e = GenManagerList->emitterHead; e; e = e->next) n += dynamic_cast<Kind*>(e) ? 1 : 0;
  return n;
}

TEST_F(RemovedModelEffects, AnActionPointEmitterEndsWithTheCharacterWhicheverWayItGoes) {
  struct Leaving {
    const char* how;
    std::function<void()> go;
  };
  const Leaving ways[] = {
      {"removed", [] { RemovePerso(kBodyRow); }},
      {"thrown out of the world", [] { Body().position = Vec3{FLT_MAX, FLT_MAX, FLT_MAX}; }},
      {"marked for removal", [] { Body().flags |= kPersoFlagMarkedForRemoval; }},
      // The body lies half a second, less than the emitter's fade.
      {"killed and buried", [] {
         KillCharacter(kBodyRow);
         Body().deadBodyTime = 0.5f;
       }},
  };
  for (const Leaving& way : ways) {
    SCOPED_TRACE(way.how);
    CreateFXLists(0);
    sparks_ = static_cast<EtincelleFXList*>(FXListRegistryInstance->FindList(EtincelleFXList::kName));
    if (Body().life == 0) {
      ResetAllPersoRows();
      MakeBody();
    }
    StartActionPointFXOnPerso(kBodyRow, "FIRE", "HAND", "HANDD", "SPARKLE", 0.0f, 1.0f, 3.0f);
    ASSERT_NE(managers_.FindEmitter("FIRE"), nullptr);
    Frames(kBodyStepsPerSecond);
    EXPECT_GT(sparks_->liveCount, 0) << "the emitter ran";
    EXPECT_EQ(managers_.emitterCount, 2);  // the emitter and its spray

    way.go();
    if (Body().life == 0)  // gone at once: nothing listed points into it any more
      for (FXEmitter* e = managers_.emitterHead; e; e = e->next) {
        EXPECT_EQ(e->GetAttachedNode(), nullptr);
        EXPECT_EQ(e->GetAttachedModel(), nullptr);
      }
    for (int second = 0; second < 2 && Body().life != 0; ++second) Frames(kBodyStepsPerSecond);
    ASSERT_EQ(Body().life, 0) << "the character is gone";
    Frames(1);
    EXPECT_EQ(managers_.FindEmitter("FIRE"), nullptr) << "the emitter ends with the character";
    EXPECT_EQ(managers_.emitterCount, 0) << "its spray too";
    Frames(kBodyStepsPerSecond);
    EXPECT_EQ(sparks_->liveCount, 0) << "nothing started since";
    EXPECT_EQ(replay_.count, 0);
  }
}

TEST_F(RemovedModelEffects, WhatFollowsItsNodesLetsGoWhenTheCharacterGoes) {
  auto list = [](const char* name) { return FXListRegistryInstance->FindList(name); };
  auto halos = [&] {
    int n = 0;
    for (HaloPassGroup* g = static_cast<HaloLightFXList*>(list(HaloLightFXList::kName))->groups; g; g = g->next)
      n += g->count;
    return n;
  };
  auto bolts = [&] { return static_cast<EclairFXList*>(list(EclairFXList::kName))->BoltCount(); };
  auto sprays = [] { return EmittersOf<MeshSprayEmitter>() + EmittersOf<ParticuleSprayEmitter>(); };
  struct OnTheHand {
    const char* what;
    std::function<void(FXSpawnInfo*)> start;
    std::function<int()> count;
    int started;
    std::function<void()> beforeTheEnd;
    bool needsSkin;  // a decal lies on the skin's faces
  };
  const OnTheHand effects[] = {
      // A decal in the skin's store, which follows the hand.
      {"a decal",
       [this](FXSpawnInfo* spawn) { managers_.FindManager("ImpactGenManager")->FindGenerator("HOLE")->Generate(spawn); },
       [] { return FXListRegistryInstance->storeCount; }, 1, nullptr, true},
      // A bolt across the body, as a burning character's surface throws.
      {"a bolt",
       [this](FXSpawnInfo* spawn) {
         auto* arc = static_cast<EclairGenerator*>(managers_.FindManager(EclairGenerator::kManagerName)->FindGenerator("ARC"));
         EclairInstance* bolt = arc->CreateEclairAt("XX", spawn->position, Vec3{0, -40, 200}, Vec3{10, -30, 200}, true);
         bolt->AttachToFrame(spawn->frameNode);
       },
       bolts, 1, nullptr, false},
      // A blinking light group with its halo, about to flash (and throw
      // its burst of smoke) at its next step.
      {"a blinking halo",
       [this](FXSpawnInfo* spawn) { managers_.FindManager("ClignoFXGenManager")->FindGenerator("BLINK")->Generate(spawn); },
       halos, 1,
       [this] {
         auto* blink = static_cast<ClignoEmitter*>(managers_.emitterHead);
         blink->armed = 1;
         blink->time = -kBodyStep;  // its wave is at its top at the next step
       },
       false},
      // Effects over the skin's faces, placed by the hand, with a fade-out.
      {"a surface emitter",
       [this](FXSpawnInfo* spawn) {
         static_cast<MeshFXGenerator*>(managers_.FindManager(MeshFXGenerator::kManagerName)->FindGenerator("SURFACE"))
             ->CreateEmitter("XX", "", spawn->ownerModel, spawn->frameNode, Vec3{0, -1, 0}, 0.0f, 1.0f, 1.0f);
       },
       [this] { return managers_.emitterCount; }, 1, nullptr, false},
      // The character's script draws a beam from one hand to the other,
      // twice: the character keeps the second as its own, the first stays
      // on its hand all the same.
      {"a script's lasers",
       [](FXSpawnInfo*) {
         CharActionPointIndexList = {"HAND", "HANDD"};
         SfxNamesIndexList = {"BEAM"};
         ScriptPersoRow = kBodyRow;
         ScriptOperands ops;
         ops.v[0].word = 0;
         ops.v[1].word = 1;
         ops.v[2].word = 0;
         RunPresentationCommand(234, ops);
         RunPresentationCommand(234, ops);
       },
       [&] { return static_cast<LasersFXList*>(list(LasersFXList::kName))->LaserCount(); }, 2, nullptr, false},
      // An action point's one-shot part: a spray of meshes and one of
      // smoke, thrown from the hand for seconds.
      {"one-shot sprays",
       [](FXSpawnInfo*) { StartActionPointFXOnPerso(kBodyRow, "THROW", "HAND", "HANDD", "THROWER", 0.0f, 1.0f, 1.0f); },
       sprays, 2, nullptr, false},
      // An action point's continuous parts: sprays and a mesh held on it.
      {"an action point's parts",
       [](FXSpawnInfo*) { StartActionPointFXOnPerso(kBodyRow, "HOLD", "HAND", "HANDD", "HOLDER", 0.0f, 1.0f, 1.0f); },
       sprays, 2, nullptr, false},
      // Sparks that stick to the hand.
      {"linked sparks", [this](FXSpawnInfo*) { HitTheHand("LINKED"); }, [this] { return sparks_->liveCount; }, 2,
       nullptr, false},
  };
  for (const bool skinned : {true, false}) {
    SCOPED_TRACE(skinned ? "with a skin" : "without a skin");
    for (const OnTheHand& effect : effects) {
      if (effect.needsSkin && !skinned) continue;
      SCOPED_TRACE(effect.what);
      CreateFXLists(0);
      sparks_ = static_cast<EtincelleFXList*>(FXListRegistryInstance->FindList(EtincelleFXList::kName));
      ResetAllPersoRows();
      MakeBody(skinned);
      ASSERT_EQ(PersoSkinMesh(Body()) != nullptr, skinned);
      FXSpawnInfo spawn;
      spawn.ownerModel = PersoSkinMesh(Body());
      spawn.frameNode = Hand();
      spawn.polygonKey = 0;
      GetWorldPosition(&spawn.position, Hand());
      spawn.normal = spawn.shotDirection = spawn.bounceDirection = Vec3{0, 0, -1};
      effect.start(&spawn);
      Frames(10);
      EXPECT_EQ(effect.count(), effect.started);
      if (effect.beforeTheEnd) effect.beforeTheEnd();
      RemovePerso(kBodyRow);
      Frames(10);
      EXPECT_EQ(effect.count(), 0);
      EXPECT_EQ(managers_.emitterCount, 0);
      EXPECT_EQ(replay_.count, 0);
    }
  }
}

TEST_F(RemovedModelEffects, StainsOnAKilledBodyStayUntilTheBodyGoes) {
  // A stain cast from just before the body's face: the stain's camera
  // hands the skin's face to the list as it hands the faces of the level.
  auto* stains = static_cast<TachesFXList*>(FXListRegistryInstance->FindList(TachesFXList::kName));
  Frame* skinFrame = &Body().secondModel.nodes[1]->frame;
  Vec3 face;
  GetWorldPosition(&face, skinFrame);
  stains->AddStain(nullptr, 20.0f, 1.0f, Vec3{face.x, face.y, face.z - 50.0f}, face, 60.0f, 0.0f, 300.0f, 1.0f, "XX",
                   "  ");
  Vec3 eye;
  FrameGetPosition(&eye, &stains->camera.frame, skinFrame);
  stains->camera.OnFaceInView(&skin_, skinFrame, eye.x, eye.y, eye.z, 0);
  auto stained = [&] {
    return stains->groups && stains->groups->count == 1 && skin_.fxPolygons && skin_.fxPolygons->primary;
  };
  ASSERT_TRUE(stained());

  // Killed, the body lies on with its stain, which keeps its own time.
  KillCharacter(kBodyRow);
  Body().deadBodyTime = 2.0f;
  Frames(kBodyStepsPerSecond);
  ASSERT_NE(Body().life, 0);
  EXPECT_TRUE(stained()) << "the stain went with the character's death";
  EXPECT_EQ(FXListRegistryInstance->storeCount, 1);

  // The body goes: the stain and the skin's store with it.
  Frames(2 * kBodyStepsPerSecond);
  ASSERT_EQ(Body().life, 0);
  EXPECT_EQ(stains->groups->count, 0);
  EXPECT_EQ(skin_.fxPolygons, nullptr);
  EXPECT_EQ(FXListRegistryInstance->storeCount, 0);
  Frames(kBodyStepsPerSecond);
}

TEST_F(RemovedModelEffects, AThousandHitsOfLinkedSparksFollowTheBodyAndGoWithIt) {
  for (int hit = 0; hit < 1000; ++hit) HitTheHand("LINKED");
  EXPECT_EQ(sparks_->liveCount, 2000);
  Frames(kBodyStepsPerSecond);
  EXPECT_EQ(sparks_->liveCount, 2000) << "linked sparks do not age";
  // They follow the hand.
  Vec3 before, after, moved;
  GetWorldPosition(&before, Hand());
  FrameTranslate(&Body().model.frame, WorldFrame(), Vec3{30, 0, 0});
  GetWorldPosition(&after, Hand());
  Spark* s = nullptr;
  for (SparkGroup* g = sparks_->groups; g && !s; g = g->next) s = g->sparks;
  ASSERT_NE(s, nullptr);
  Vec3 direction;
  s->WorldMotion(&moved, &direction);
  EXPECT_NEAR(moved.x - before.x, after.x - before.x, 1e-3f);

  RemovePerso(kBodyRow);
  Frames(kBodyStepsPerSecond);
  EXPECT_EQ(sparks_->liveCount, 0);
}

TEST_F(RemovedModelEffects, ALinkedSparkWhoseFrameIsNeverReleasedEndsAfterAProjectilesLongestFlight) {
  Frame carrier(WorldFrame(), Vec3{0, 0, 150}, Quaternion{0, 0, 0, 1}, 1.0f);
  FXSpawnInfo spawn;
  spawn.frameNode = &carrier;
  spawn.position = Vec3{0, 0, 150};
  spawn.bounceDirection = Vec3{0, -1, 0};
  managers_.FindManager(EtincelleGenerator::kManagerName)->FindGenerator("LINKED")->Generate(&spawn);
  const int longest = int(kProjectileLifeTime) * kBodyStepsPerSecond;
  Frames(longest - kBodyStepsPerSecond);
  EXPECT_EQ(sparks_->liveCount, 2) << "still following their frame";
  // Then they let go where they are and fade over their second.
  Frames(3 * kBodyStepsPerSecond);
  EXPECT_EQ(sparks_->liveCount, 0);
}

}  // namespace
