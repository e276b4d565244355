// The scene glare's bookkeeping without a device: the pass entry made and
// removed with the list (a level change leaves only the new one), the
// passes recorded for the next render (only those with glare meshes, each
// once), the render asked for only then, the blend switch around the
// forced states, and nothing added in a frame without a render. What it
// draws is checked on the demo level (shell/game/tests).
#include "fx/scene_glare.h"

#include "fx/fx_list_registry.h"
#include "fx/fx_managers.h"
#include "render/material_states.h"
#include "render/scene_passes.h"

#include <gtest/gtest.h>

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
  // Neither aged nor purged through the list, nor drawn by Draw: the group
  // only takes a frame number when the glare pass draws it.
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

}  // namespace
