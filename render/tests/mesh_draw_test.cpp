// The draw entries: the per-draw inputs are consumed by every draw, drawn or
// skipped; a mesh outside the view costs nothing; the lit flags fall away
// without draw lights; caller colours reach only lit meshes; the material
// table with its private copies; the object entry.
#include "render/tests/mesh_draw_fixture.h"

#include "math/quaternion.h"
#include "render/light_accumulation.h"
#include "render/material.h"
#include "resources/scene/light.h"
#include "resources/scene/mesh_object.h"

#include <memory>

namespace {

using DrawEntries = MeshDrawTest;

// Every per-draw input a caller can set, set.
struct DrawInputs {
  // The renderer is handed the addresses of these members, so an instance has to live until the
  // draw that reads them has returned. The arrays leave room for more than the two faces and six
  // corners drawn with them.
  Material override_, second;
  Material* slots[2] = {nullptr, nullptr};
  Material* faceSeconds[4] = {nullptr, nullptr, nullptr, nullptr};
  uint32_t colours[16] = {};
  Vec2 pairs[12];
  uint8_t mask[4] = {1, 1, 1, 1};

  // Each value set here differs from the one ExpectInputsCleared looks for, so an input that a
  // draw forgets to reset shows up.
  void SetOn(MeshRenderer& r) {
    r.overrideMaterial = &override_;
    r.secondMaterial = &second;
    r.slotMaterials = slots;
    r.faceSecondMaterials = faceSeconds;
    r.vertexColors = colours;
    r.fogMode = kFogFromDepth;
    r.faceMask = mask;
    r.texCoordMode[0] = kTexCoordsEnvironmentMap;
    r.texCoordMode[1] = kTexCoordsAbsent;
    r.texCoordSource[0] = pairs;
    r.texCoordSource[1] = pairs;
  }
};

void ExpectInputsCleared(const MeshRenderer& r) {
  EXPECT_EQ(r.overrideMaterial, nullptr);
  EXPECT_EQ(r.secondMaterial, nullptr);
  EXPECT_EQ(r.slotMaterials, nullptr);
  EXPECT_EQ(r.faceSecondMaterials, nullptr);
  EXPECT_EQ(r.vertexColors, nullptr);
  EXPECT_EQ(r.specularColors, nullptr);
  EXPECT_EQ(r.fogMode, kFogUnset);
  EXPECT_EQ(r.faceMask, nullptr);
  EXPECT_EQ(r.texCoordMode[0], kTexCoordsFromSource);
  EXPECT_EQ(r.texCoordMode[1], kTexCoordsFromSource);
  EXPECT_EQ(r.texCoordSource[0], nullptr);
  EXPECT_EQ(r.texCoordSource[1], nullptr);
}

TEST_F(DrawEntries, PerDrawInputsAreClearedByEveryDraw) {
  TriangleRowBuilder b;
  b.Face(4, 4, 4).Face(4, 4, 4);
  const CompiledMesh mesh = b.Build({2}, true);
  MeshObject object;
  object.nodes.push_back(std::make_unique<MeshNode>(&object.frame, Vec3{0, 0, 0}, Quaternion{0, 0, 0, 1}, 1.0f));
  CompiledMesh skin = mesh;
  skin.boneVertexCounts = {static_cast<uint16_t>(skin.vertexCount)};
  Frame away;
  FrameSetPosition(&away, WorldFrame(), Vec3{5000, 0, 0});
  struct Row {
    const char* name;
    bool objectEntry;
    Frame* place;
  } rows[] = {{"mesh drawn", false, &frame}, {"mesh outside", false, &away}, {"object drawn", true, nullptr},
              {"object outside", true, &away}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DrawInputs inputs;
    inputs.SetOn(renderer);
    if (row.objectEntry) {
      // DrawObject takes no frame, so for the object rows a place only says that the object's own
      // frame is to be moved out of view. Setting the position in both rows keeps one row's
      // position from reaching the next.
      FrameSetPosition(&object.frame, WorldFrame(), row.place ? Vec3{5000, 0, 0} : Vec3{0, 0, 0});
      renderer.DrawObject(view, object, skin, 0x6700000, 0);
    } else {
      renderer.DrawMesh(view, row.place, mesh, 0x300000, 2);
    }
    ExpectInputsCleared(renderer);
  }
}

TEST_F(DrawEntries, AMeshOutsideTheViewCostsNothing) {
  TriangleRowBuilder b;
  b.Face(4, 4, 4);
  const CompiledMesh mesh = b.Build({1});
  Frame away;
  FrameSetPosition(&away, WorldFrame(), Vec3{5000, 0, 0});
  // Flagged for copies, so that building the material table for this draw would leave a copy
  // behind; the empty list below shows that the draw stopped before that.
  Material copied = Colour(1, 1, 1);
  copied.flags = kMaterialPrivateCopy;
  renderer.overrideMaterial = &copied;
  renderer.DrawMesh(view, &away, mesh, 0x300000, 0);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(GlobalVertexBatch.UsedSlots(), 0u);
  EXPECT_TRUE(renderer.materialCopies.empty());
  EXPECT_TRUE(renderer.translucentPolygons.empty());
}

TEST_F(DrawEntries, WithoutDrawLightsALitDrawIsAPlainOne) {
  TriangleRowBuilder b;
  b.Face(4, 4, 4).Face(4, 4, 4);
  const CompiledMesh mesh = b.Build({2}, true);
  Material m = Colour(0.5f, 0.5f, 0.5f);
  // The override is set again for each draw because a draw consumes it. The log is emptied first,
  // so each list returned holds one draw and can be compared whole.
  auto draw = [&](uint32_t flags) {
    platform::fake::ClearDisplayCalls();
    renderer.overrideMaterial = &m;
    renderer.DrawMesh(view, &frame, mesh, flags, 0);
    return Calls();
  };
  states.SetVertexColorModulate(true);
  const std::vector<std::string> plain = draw(0x300000);
  const size_t plainDraw = Draws().size() - 1;
  // 0x700000 adds just the bit 0x400000 to the flags of the plain draw.
  const std::vector<std::string> lit = draw(0x700000);
  EXPECT_EQ(lit, plain);
  EXPECT_EQ(Draws().back().vertices.size(), Draws()[plainDraw].vertices.size());
  EXPECT_EQ(Draws().back().vertices[0].diffuse, Draws()[plainDraw].vertices[0].diffuse);

  // With a light, the same draw is lit: the colours change.
  Light sun;
  sun.kindFlags = kLightAmbient;
  sun.colours[0] = Vec4{1.0f, 0.0f, 0.0f, 1.0f};
  renderer.AddDrawLight(&sun);
  // The lambda refers to m itself, so this ambient colour counts from the next draw on; the two
  // draws compared above ran without it.
  m.ambient = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  draw(0x700000);
  EXPECT_NE(Draws().back().vertices[0].diffuse, Draws()[plainDraw].vertices[0].diffuse);
  states.SetVertexColorModulate(false);
}

TEST_F(DrawEntries, CallerColoursReachOnlyLitMeshes) {
  const uint32_t colours[6] = {0xFF112233u, 0xFF445566u, 0xFF778899u, 0xFF112233u, 0xFF445566u, 0xFF778899u};
  Material m = Colour(1, 1, 1);
  states.SetVertexColorModulate(true);
  for (bool lit : {true, false}) {
    SCOPED_TRACE(lit ? "lit mesh" : "unlit mesh");
    TriangleRowBuilder b;
    b.Face(4, 4, 4);
    const CompiledMesh mesh = b.Build({1}, lit);
    // Set inside the loop, since the first pass's draw consumes the override, the colours and the
    // fog mode.
    renderer.overrideMaterial = &m;
    renderer.vertexColors = colours;
    renderer.fogMode = kFogNone;  // fog too only for a lit mesh
    renderer.DrawMesh(view, &frame, mesh, 0x300000, 0);
    const platform::TLVertex& v = Draws().back().vertices[1];
    // Corner 1 of the lit mesh carries 0xFF445566. The unlit mesh is given the same inputs and
    // keeps the defaults.
    EXPECT_EQ(v.diffuse, lit ? colours[1] : kDefaultDiffuse);
    EXPECT_EQ(v.specular, lit ? 0xFFFFFFFFu : kDefaultSpecular);
  }
  states.SetVertexColorModulate(false);
}

TEST_F(DrawEntries, TheMaterialTable) {
  TriangleRowBuilder b;
  b.Face(4, 4, 4).Face(4, 4, 4).Face(4, 4, 4);
  CompiledMesh mesh = b.Build({1, 1, 1});
  Material own0 = Colour(1, 0, 0), own2 = Colour(0, 0, 1), copied = Colour(0, 1, 0), plain = Colour(1, 1, 1);
  copied.flags = kMaterialPrivateCopy;
  mesh.materials = {&own0, nullptr, &own2};

  // The mesh's own: three slots and the closing null.
  renderer.BuildMaterialTable(mesh, 0);
  EXPECT_EQ(renderer.drawMaterials, (std::vector<Material*>{&own0, nullptr, &own2, nullptr}));

  // An override flagged for copies: one copy per draw, in every slot.
  renderer.overrideMaterial = &copied;
  renderer.BuildMaterialTable(mesh, 0);
  ASSERT_EQ(renderer.materialCopies.size(), 1u);
  Material* copy = &renderer.materialCopies.back();
  EXPECT_EQ(renderer.drawMaterials, (std::vector<Material*>{copy, copy, copy, nullptr}));
  renderer.overrideMaterial = &plain;
  renderer.BuildMaterialTable(mesh, 0);
  EXPECT_EQ(renderer.drawMaterials, (std::vector<Material*>{&plain, &plain, &plain, nullptr}));
  // An unflagged override goes into the table by its own address; the one copy counted is still
  // that of the build before.
  EXPECT_EQ(renderer.materialCopies.size(), 1u);

  // Slot materials: one copy per flagged slot; a null slot stays null.
  renderer.overrideMaterial = nullptr;
  Material* slots[3] = {&copied, nullptr, &copied};
  renderer.slotMaterials = slots;
  renderer.BuildMaterialTable(mesh, 0);
  // The count adds up over builds: one copy from the override and one each for slots 0 and 2,
  // although both name the same material. Slot 1 adds none.
  ASSERT_EQ(renderer.materialCopies.size(), 3u);
  EXPECT_EQ(renderer.drawMaterials[1], nullptr);
  EXPECT_NE(renderer.drawMaterials[0], renderer.drawMaterials[2]);
  EXPECT_NE(renderer.drawMaterials[0], &copied);
  renderer.slotMaterials = nullptr;

  // A queued face is bound at the flush with the copy as it was at the
  // draw, whatever the owner does in between.
  ResetRenderLists(renderer);
  // Alpha 0.5 makes the faces translucent, so the draw queues them instead of drawing them at
  // once.
  Material glass = Colour(0.25f, 0.5f, 0.75f, 0.5f);
  glass.flags = kMaterialPrivateCopy;
  renderer.overrideMaterial = &glass;
  renderer.DrawMesh(view, &frame, mesh, 0x300000, 0);
  glass.diffuse = Vec4{1, 1, 1, 0.5f};
  ASSERT_EQ(renderer.materialCopies.size(), 1u);
  ASSERT_EQ(renderer.translucentPolygons.size(), 3u);
  // Queued polygons hold the copy's address, so a copy must stay where it is until the flush has
  // read it.
  EXPECT_EQ(renderer.translucentPolygons[0].material, &renderer.materialCopies.front());
  renderer.FlushDeferredPolygons();
  // The copy's 0.25, 0.5 and 0.75 times 255 are 63.75, 127.5 and 191.25, cut down to 63, 127 and
  // 191: 0x3F, 0x7F and 0xBF. The owner's later white would give 0xFFFFFF. The mask leaves the
  // alpha out.
  EXPECT_EQ(Draws().back().vertices[0].diffuse & 0xFFFFFF, 0x3F7FBFu);
}

TEST_F(DrawEntries, AnObjectIsDrawnNodeByNode) {
  // Two nodes, each placing one face of the shared mesh, side by side.
  TriangleRowBuilder b;
  b.Face(4, 4, 4).Face(4, 4, 4);
  CompiledMesh mesh = b.Build({2});
  // The counts split the vertices in order: 0 to 2 go to the first node, 3 to 5 to the second.
  mesh.boneVertexCounts = {3, 3};
  MeshObject object;
  for (float dz : {0.0f, 4.0f})
    object.nodes.push_back(std::make_unique<MeshNode>(&object.frame, Vec3{0, 0, dz}, Quaternion{0, 0, 0, 1}, 1.0f));
  Material m = Colour(1, 1, 1);
  renderer.overrideMaterial = &m;
  renderer.DrawObject(view, object, mesh, 0x6700000, 0);
  // Both nodes end up in one draw call of 2 x 3 vertices.
  ASSERT_EQ(Draws().size(), 1u);
  ASSERT_EQ(Draws()[0].vertices.size(), 6u);
  // rhw is 1 / depth: the faces lie at depth 4, so the first node, at 0, gives 1/4 and the second,
  // at 4, gives 1 / (4 + 4).
  EXPECT_FLOAT_EQ(Draws()[0].vertices[0].rhw, 1 / 4.0f);
  EXPECT_FLOAT_EQ(Draws()[0].vertices[3].rhw, 1 / 8.0f);  // the second node, 4 further on
}

}  // namespace
