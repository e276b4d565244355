// The plain draw style draws a character's skin over its skeleton in the
// current view, and nothing without a view or a skin; the object point map
// answers as an empty map; groups are found by two letters.
#include "characters/code_groups.h"
#include "characters/draw_styles.h"
#include "characters/object_point_map.h"
#include "characters/perso.h"
#include "characters/perso_burn_state.h"
#include "platform/fake/fake_display.h"
#include "platform/fake/fake_platform.h"
#include "render/material.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/tests/test_mesh_builder.h"
#include "render/vertex_batch.h"
#include "shell/directx/directx_lists.h"
#include "shell/directx/tests/device_test_support.h"
#include "view/view_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class PlainDrawStyle : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::fake::Reset();
    std::string why;
    ASSERT_TRUE(rig_.Open(640, 480, 32, true, &why, &platform::fake::Use())) << why;
    Zentrik::D3DDeviceObject = &rig_.device();
    platform::fake::ResetDisplay();
    GlobalVertexBatch.Reset();
    GlobalMeshRenderer.batch = &GlobalVertexBatch;
    GlobalMeshRenderer.materialStates = &GlobalMaterialStates;
    view_ = GameView();
    // A skeleton of one node at the origin, the skin two triangles ahead.
    Perso& p = perso_;
    p.model.nodes.push_back(std::make_unique<MeshNode>(&p.model.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    TestMeshBuilder b;
    const uint16_t a = b.Vertex(-1, -1, 16), c = b.Vertex(0, 1, 16), d = b.Vertex(1, -1, 16);
    const uint16_t e = b.Vertex(2, -1, 16), f = b.Vertex(3, 1, 16), g = b.Vertex(4, -1, 16);
    b.Face(a, c, d);
    b.Face(e, f, g);
    skin_ = b.Build();
    skin_.materialFaceCounts = {2};
    skin_.materialGroupCount = 1;
    material_.diffuse = Vec4{1, 1, 1, 1};
    skin_.materials = {&material_};
    skin_.boneVertexCounts = {static_cast<uint16_t>(skin_.vertexCount)};
    for (int i = 0; i < 2; ++i)
      p.secondModel.nodes.push_back(
          std::make_unique<MeshNode>(&p.secondModel.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
    p.secondModel.nodes[1]->mesh = &skin_;
  }
  void TearDown() override {
    ResetRenderLists(GlobalMeshRenderer);
    GlobalVertexBatch.Reset();
    CurrentViewProjection = nullptr;
    Zentrik::D3DDeviceObject = nullptr;
    perso_.model.nodes.clear();
    perso_.secondModel.nodes.clear();
  }
  devicetest::DeviceRig rig_;
  ViewProjection view_;
  CompiledMesh skin_;
  Material material_;
  Perso perso_;
};

TEST_F(PlainDrawStyle, DrawsTheSkinInTheCurrentView) {
  RazoveDraw style(DrawStyleKind::kHuman);
  style.Draw(&perso_, 0.02f, 1);  // no current view: nothing
  EXPECT_TRUE(platform::fake::DrawCalls().empty());
  CurrentViewProjection = &view_;
  perso_.secondModel.nodes[1]->mesh = nullptr;  // no skin: nothing
  style.Draw(&perso_, 0.02f, 1);
  EXPECT_TRUE(platform::fake::DrawCalls().empty());
  perso_.secondModel.nodes[1]->mesh = &skin_;
  style.Draw(&perso_, 0.02f, 1);
  ASSERT_EQ(platform::fake::DrawCalls().size(), 1u);
  EXPECT_EQ(platform::fake::DrawCalls()[0].vertices.size(), 6u);
  style.Draw(nullptr, 0.02f, 2);
  UpdatePersoBodyState(nullptr, &perso_, 0.02f, 2);  // nothing to advance yet
}

struct CodeGroup {
  std::string name;
  CodeGroup* next = nullptr;
};

TEST(CodeGroups, AGroupIsFoundByTheFirstTwoCharacters) {
  CodeGroup xx{"XX"}, abc{"ABC", &xx}, a{"A", &abc}, empty{"", &a};
  EXPECT_EQ(FindCodeGroup(&empty, "AB"), &abc);
  EXPECT_EQ(FindCodeGroup(&empty, "ABZ"), &abc);  // "AB" and "ABC" are one group
  EXPECT_EQ(FindCodeGroup(&empty, "XX"), &xx);
  EXPECT_EQ(FindCodeGroup(&empty, "A"), &a);
  EXPECT_EQ(FindCodeGroup(&empty, ""), &empty);
  EXPECT_EQ(FindCodeGroup(&empty, "YY"), nullptr);
  EXPECT_EQ(FindCodeGroup(&xx, "ab"), nullptr);  // compared exactly
  EXPECT_EQ(FindCodeGroup<CodeGroup>(nullptr, "AB"), nullptr);
  EXPECT_EQ(FindCodeGroup(&xx, nullptr), nullptr);
}

TEST(ObjectPointMapTest, AnEmptyMapAnswersUnitXAndNoColour) {
  ObjectPointMap map;
  EXPECT_EQ(map.GetPoint(12)->x, 1.0f);
  EXPECT_EQ(map.GetPoint(12)->y, 0.0f);
  EXPECT_EQ(*map.GetValue(12), 0);
}

}  // namespace
