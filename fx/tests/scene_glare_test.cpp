// The scene glare's bookkeeping without a device: the pass entry made and
// removed with the list (a level change leaves only the new one), the
// passes recorded for the next render (only those with glare meshes, each
// once), the render asked for only then, the blend switch around the
// forced states, and nothing added in a frame without a render. The glare
// meshes' lives: an action point's glow goes some time after the point is
// stopped, and one-shot glows (an action point's, a wall hit's, a spray's
// thrown ones) when their time runs out, so a thousand of each leave the
// list empty; a glow without a disappear time glows its stay time. What it draws is checked on the demo level
// (shell/game/tests).
#include "fx/scene_glare.h"

#include "fx/action_point_effects.h"
#include "fx/fx_list_registry.h"
#include "fx/fx_managers.h"
#include "fx/fx_replay_list.h"
#include "fx/gen_manager_list.h"
#include "fx/wall_hit_table.h"
#include "math/frame.h"
#include "render/material_states.h"
#include "render/scene_passes.h"
#include "resources/gen_writer.h"
#include "shell/frame_state.h"
#include "tools/testing/test_dir.h"
#include "weapons/world_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

class SceneGlareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPasses_ = ScenePassListInstance;
    ScenePassListInstance = &passes_;
    savedAllowed_ = GlobalMaterialStates.blendingAllowed;
  }
  void TearDown() override {
    ScenePassListInstance = savedPasses_;
    GlobalMaterialStates.blendingAllowed = savedAllowed_;
  }
  static void AddGroup(SceneGlareFXList& list, const char* code) {
    auto* g = new MeshPassGroup;
    std::memcpy(g->code, code, 3);
    g->next = list.groups;
    list.groups = g;
  }
  int Entries(const ScenePass* pass) const {
    int n = 0;
    for (ScenePassEntry* e = passes_.head; e; e = e->next) n += e->pass == pass ? 1 : 0;
    return n;
  }

  ScenePassList passes_;
  ScenePassList* savedPasses_ = nullptr;
  bool savedAllowed_ = false;
};

TEST_F(SceneGlareTest, PassEntryLivesWithTheList) {
  auto first = std::make_unique<SceneGlareFXList>();
  ASSERT_NE(passes_.head, nullptr);
  EXPECT_EQ(passes_.head->name, "Predator");
  EXPECT_EQ(passes_.head->pass, static_cast<ScenePass*>(first.get()));
  EXPECT_STREQ(first->GetName(), "SceneGlare FX");
  // A level change: the new list registers, the old one's entry goes.
  auto second = std::make_unique<SceneGlareFXList>();
  first.reset();
  EXPECT_EQ(passes_.count, 1);
  EXPECT_EQ(Entries(second.get()), 1);
  second.reset();
  EXPECT_EQ(passes_.count, 0);
  EXPECT_EQ(passes_.head, nullptr);
}

TEST_F(SceneGlareTest, RecordsOnlyPassesWithGlareMeshes) {
  SceneGlareFXList glare;
  AddGroup(glare, "XX");
  AddGroup(glare, "R1");
  // A drawn pass without glare meshes: nothing is asked for.
  glare.Draw(5, 0.0f, "R2");
  EXPECT_EQ(glare.WantsRender(6), 0);
  EXPECT_EQ(glare.lastRender, -1);
  // Two passes with glare meshes, one drawn twice: each recorded once,
  // newest first, and one render asked for.
  glare.Draw(6, 0.0f, "R1");
  glare.Draw(6, 0.0f, "XX");
  glare.Draw(6, 0.0f, "XX");
  ASSERT_EQ(glare.recordedPasses.size(), 2u);
  EXPECT_STREQ(glare.recordedPasses[0].data(), "XX");
  EXPECT_STREQ(glare.recordedPasses[1].data(), "R1");
  EXPECT_EQ(glare.WantsRender(7), 1);
  EXPECT_EQ(glare.lastRender, 7);

  // The scene under the glare may not change the blend; the glare's own
  // drawing may. The render empties the records.
  GlobalMaterialStates.blendingAllowed = true;
  glare.BeginDraw();
  EXPECT_FALSE(GlobalMaterialStates.blendingAllowed);
  glare.EndDraw();
  EXPECT_TRUE(GlobalMaterialStates.blendingAllowed);
  EXPECT_TRUE(glare.recordedPasses.empty());
  EXPECT_EQ(glare.hasWork, 0);
  EXPECT_EQ(glare.WantsRender(8), 0);
  EXPECT_EQ(glare.lastRender, 7);
}

TEST_F(SceneGlareTest, TheGlareMeshesAreNeverInTheNormalScene) {
  SceneGlareFXList glare;
  AddGroup(glare, "XX");
  // Not drawn by Draw: the group only takes a frame number when the glare
  // pass draws it.
  glare.Update(1, 1.0f);
  glare.Draw(1, 1.0f, "XX");
  glare.PurgeDead(1, 1.0f);
  EXPECT_EQ(glare.groups->lastFrame, -1);
  EXPECT_NE(glare.groups, nullptr);
}

// The see-through draw style registers under the same name: one frame
// asks both, and the glare's going leaves the other's entry.
TEST_F(SceneGlareTest, SharesThePassNameWithTheSeeThroughStyle) {
  struct OtherPass : ScenePass {
    int32_t WantsRender(int32_t) override {
      ++asked;
      return 0;
    }
    Texture* GetTarget() override { return nullptr; }
    const ViewProjection& GetCameraTemplate() override { return view; }
    const uint32_t* GetClearColor() override { return &colour; }
    ViewProjection view;
    uint32_t colour = 0;
    int asked = 0;
  } other;
  passes_.Add(new ScenePassEntry{"Predator", &other, nullptr});
  {
    SceneGlareFXList glare;
    AddGroup(glare, "XX");
    glare.Draw(1, 0.0f, "XX");
    passes_.RenderAll(2);
    EXPECT_EQ(other.asked, 1);
    EXPECT_EQ(glare.lastRender, 2);
    EXPECT_EQ(passes_.count, 2);
  }
  ASSERT_EQ(passes_.count, 1);
  EXPECT_EQ(passes_.head->pass, static_cast<ScenePass*>(&other));
  EXPECT_EQ(passes_.head->name, "Predator");
  passes_.Remove(&other);
}

// The level's effects on the fake platform with a glowing mesh definition
// (half a second and a fifth to fade), started every way a glow starts.
class GlareMeshLives : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.0f / 30.0f;
  // A glow lives 0.7 s once it ages: 21 frames.
  static constexpr int kGlowFrames = 21;

  void SetUp() override {
    dir_.Write("DATAS/GENs/SFX/Mesh.GEN", GenWriter()
                                              .Section("MESH", 0).Key("Name", "glow").Key("ObjInGlareScene", 1)
                                              .Key("TresteMin", "0.5").Key("TresteMax", "0.5")
                                              .Key("TdisappearMin", "0.2").Key("TdisappearMax", "0.2")
                                              // A glow without a disappear time.
                                              .Section("MESH", 1).Key("Name", "steady").Key("ObjInGlareScene", 1)
                                              .Key("TresteMin", "0.7").Key("TresteMax", "0.7")
                                              .Text());
    dir_.Write("DATAS/GENs/SFX/MeshSpray.GEN", GenWriter()
                                                   .Section("MSPRAY", 0).Key("Name", "sparkles").Key("Mesh0", "GLOW")
                                                   .Key("TresteMin", "0.1").Key("TresteMax", "0.1")
                                                   .Key("NbMeshPerSecMin", 30).Key("NbMeshPerSecMax", 30)
                                                   .Text());
    dir_.Write("DATAS/GENs/SFX/ActionPointFX.GEN", GenWriter()
                                                       .Section("APTFX", 0).Key("Name", "lamp").Key("Mesh0", "GLOW")
                                                       .Section("APTFX", 1).Key("Name", "flare")
                                                       .Key("MeshAuto0", "GLOW").Key("MeshSprayAuto0", "SPARKLES")
                                                       .Text());
    dir_.Write("DATAS/GENs/SFX/ImpactWall.GEN",
               GenWriter().Key("MAXFX", "0").Section("IMPACTW", 0).Key("Mesh0", "GLOW").Text());
    savedPasses_ = ScenePassListInstance;
    ScenePassListInstance = &passes_;
    savedManagers_ = GenManagerList;
    GenManagerList = &managers_;
    savedLists_ = FXListRegistryInstance;
    FXListRegistryInstance = nullptr;
    savedReplay_ = FxReplayListInstance;
    FxReplayListInstance = &replay_;
    savedLapTime_ = LapTime;
    LapTime = kStep;
    InitAllGenManagers();
    CreateFXLists(0);
    glare_ = dynamic_cast<SceneGlareFXList*>(FXListRegistryInstance->FindList(SceneGlareFXList::kName));
    ASSERT_NE(glare_, nullptr);
  }
  void TearDown() override {
    FreeAllGenManagers();
    managers_.Release();
    ScenePassListInstance = savedPasses_;
    GenManagerList = savedManagers_;
    FXListRegistryInstance = savedLists_;
    FxReplayListInstance = savedReplay_;
    LapTime = savedLapTime_;
  }
  // Frames as the game runs them; the glare list's largest count is kept.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++FrameNumber;
      FXListRegistryInstance->UpdateAll(FrameNumber, kStep);
      DrawAllFXForPass("XX");
      FXListRegistryInstance->PurgeAll(FrameNumber, kStep);
      peak_ = std::max(peak_, glare_->MeshCount());
    }
  }
  ActionPointFXGenerator* Point(const char* name) {
    FXGenManager* points = managers_.FindManager(ActionPointFXGenerator::kManagerName);
    return points ? static_cast<ActionPointFXGenerator*>(points->FindGenerator(name)) : nullptr;
  }
  int Records() const { return glare_->MeshCount() + glare_->PooledCount(kAnimatedMesh) + glare_->PooledCount(kPhysicsMesh); }

  TempGameDir dir_;
  ScenePassList passes_;
  GenManagerListRecord managers_;
  FxReplayList replay_;
  SceneGlareFXList* glare_ = nullptr;
  int peak_ = 0;

 private:
  ScenePassList* savedPasses_ = nullptr;
  GenManagerListRecord* savedManagers_ = nullptr;
  FXListRegistry* savedLists_ = nullptr;
  FxReplayList* savedReplay_ = nullptr;
  double savedLapTime_ = 0.0;
};

TEST_F(GlareMeshLives, AnActionPointStartedAndStoppedAThousandTimesLeavesNoGlowBehind) {
  ActionPointFXGenerator* lamp = Point("LAMP");
  ASSERT_NE(lamp, nullptr);
  Frame point(WorldFrame(), Vec3{0, -100, 300}, Quaternion{0, 0, 0, 1}, 1.0f);
  // Each round the point glows for three frames, is stopped (as the
  // scripts stop it), and fades out over two.
  constexpr int kRoundFrames = 5;
  for (int round = 0; round < 1000; ++round) {
    ActionPointFXEmitter* e = lamp->StartEmitter("LAMP", "XX", nullptr, &point, &point, 0.0f, 0.05f, 1.0f, nullptr,
                                                 "", nullptr);
    ASSERT_NE(e, nullptr);
    Frames(3);
    ASSERT_NE(managers_.FindEmitter("LAMP"), nullptr) << round;
    e->SetLife(0.0f);
    Frames(kRoundFrames - 3);
    ASSERT_EQ(managers_.FindEmitter("LAMP"), nullptr) << round;
  }
  // A glow lives its round, the frame it is let go in and then its time:
  // those of the last few rounds are all there is.
  EXPECT_LE(peak_, (kRoundFrames + 1 + kGlowFrames + kRoundFrames - 1) / kRoundFrames);
  Frames(kGlowFrames + 1);
  EXPECT_EQ(glare_->MeshCount(), 0);
  EXPECT_LE(Records(), peak_) << "the glows' records are reused";
}

TEST_F(GlareMeshLives, AThousandOneShotGlowsGoWhenTheirTimeRunsOut) {
  ActionPointFXGenerator* flare = Point("FLARE");
  ASSERT_NE(flare, nullptr);
  auto* walls =
      dynamic_cast<BulletHitWallGenManager*>(managers_.FindManager(BulletHitWallGenManager::kName));
  ASSERT_NE(walls, nullptr);
  FXSpawnInfo spawn;
  spawn.position = Vec3{0, -100, 300};
  spawn.normal = spawn.shotDirection = spawn.bounceDirection = Vec3{0, -1, 0};
  // Every frame: an action point's glow and its spray of thrown ones, and
  // a wall hit's glow.
  for (int shot = 0; shot < 1000; ++shot) {
    flare->Generate(&spawn);
    walls->GenerateHit(0, 0, 0, &spawn);
    Frames(1);
  }
  EXPECT_GE(peak_, 2 * kGlowFrames) << "the glows did not all start";
  Frames(2 * kGlowFrames);
  EXPECT_EQ(glare_->MeshCount(), 0);
  EXPECT_EQ(managers_.emitterCount, 0);
  EXPECT_LT(Records(), 1000) << "the glows' records are not reused";
}

TEST_F(GlareMeshLives, AGlowWithoutADisappearTimeGlowsItsStayTimeAndGoes) {
  FXGenManager* meshes = managers_.FindManager(MeshGenerator::kManagerName);
  ASSERT_NE(meshes, nullptr);
  FXSpawnInfo spawn;
  spawn.position = Vec3{0, -100, 300};
  meshes->FindGenerator("STEADY")->Generate(&spawn);
  Frames(kGlowFrames - 1);
  EXPECT_EQ(glare_->MeshCount(), 1) << "gone before its stay time ran out";
  Frames(3);
  EXPECT_EQ(glare_->MeshCount(), 0);
}

}  // namespace
