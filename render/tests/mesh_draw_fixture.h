// A fixture for the tests of the draw entries, the face walks and the
// deferred lists on the fake device: a renderer bound to the global batch
// and to material states set up on a two-texture device, the game's view,
// and meshes of separate triangles whose corners sit at chosen depths,
// grouped by material slot. The queued polygons can be written out as
// log lines, next to the device's calls.
#pragma once

#include "platform/fake/fake_device_log.h"
#include "render/mesh_renderer.h"
#include "render/tests/material_states_fixture.h"
#include "render/tests/test_mesh_builder.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Separate front-facing triangles, side by side across the screen, each
// with its own corner depths. Every corner is placed along the ray through
// a fixed screen point, so a triangle looks the same at any depths.
class TriangleRowBuilder {
 public:
  // Corners along the rays through (x - 1, -1), (x, 1) and (x + 1, -1) at
  // depth 16 (all on screen); x steps by 3 per face, from -6.
  TriangleRowBuilder& Face(float z0, float z1, float z2) {
    const float x = -6.0f + 3.0f * static_cast<float>(faces_++);
    auto at = [](float px, float py, float z) { return Vec3{px * z / 16, py * z / 16, z}; };
    const Vec3 p0 = at(x - 1, -1, z0), p1 = at(x, 1, z1), p2 = at(x + 1, -1, z2);
    const uint16_t a = b_.Vertex(p0.x, p0.y, p0.z), c = b_.Vertex(p1.x, p1.y, p1.z), d = b_.Vertex(p2.x, p2.y, p2.z);
    b_.Face(a, c, d);
    return *this;
  }
  // The faces in groups of these counts; lit (every corner its own lit
  // vertex) when asked.
  CompiledMesh Build(std::vector<uint16_t> groups, bool lit = false) const {
    CompiledMesh mesh = b_.Build();
    mesh.materialFaceCounts = std::move(groups);
    mesh.materialGroupCount = static_cast<int32_t>(mesh.materialFaceCounts.size());
    if (lit) mesh.flags |= kMeshHasLitVertices;
    return mesh;
  }

 private:
  TestMeshBuilder b_;
  int faces_ = 0;
};

class MeshDrawTest : public MaterialStatesTest {
 protected:
  void SetUp() override {
    MaterialStatesTest::SetUp();
    SetUpDevice(2);
    renderer.batch = &GlobalVertexBatch;
    renderer.materialStates = &states;
    view = GameView();
    platform::fake::ClearDisplayCalls();
  }
  void TearDown() override {
    ResetRenderLists(renderer);
    renderer.ClearDrawLights();
    MaterialStatesTest::TearDown();
  }

  // A material of that colour (alpha below 1: translucent), untextured.
  static Material Colour(float r, float g, float b, float a = 1.0f) {
    Material m;
    m.diffuse = Vec4{r, g, b, a};
    return m;
  }

  // Gives a material a name for the polygon lines.
  void Name(const Material* m, const std::string& name) { names_[m] = name; }
  std::string NameOf(const Material* m) const {
    if (!m) return "-";
    auto it = names_.find(m);
    return it == names_.end() ? "?" : it->second;
  }

  // One line per queued translucent polygon and one per vertex.
  void PolygonLines(const std::vector<DeferredPolygon>& list) {
    using platform::fake::FloatText;
    for (size_t i = 0; i < list.size(); ++i) {
      const DeferredPolygon& p = list[i];
      char line[200];
      std::snprintf(line, sizeof line, "polygon %zu: clip 0x%02X fields 0x%X count %d first %d bind 0x%X", i,
                    p.clipBits, p.fieldMask, p.vertexCount, p.firstVertex, p.bindArgument);
      log.push_back(std::string(line) + " key " + FloatText(p.depthKey) + " pair " + NameOf(p.material) + " " +
                    NameOf(p.objectMaterial));
      for (int32_t k = 0; k < p.vertexCount; ++k) {
        const DeferredVertex& v = renderer.deferredVertices[static_cast<size_t>(p.firstVertex + k)];
        std::snprintf(line, sizeof line, "  diffuse 0x%08X specular 0x%08X", v.diffuse, v.specular);
        log.push_back("  " + FloatText(v.x) + " " + FloatText(v.y) + " " + FloatText(v.z) + " " + FloatText(v.rhw) +
                      " uv " + FloatText(v.tu1) + " " + FloatText(v.tv1) + " " + FloatText(v.tu2) + " " +
                      FloatText(v.tv2) + line);
      }
    }
  }
  int DrawPrimitiveCount() const {
    int n = 0;
    for (const std::string& line : log) n += line.rfind("DrawPrimitive", 0) == 0;
    return n;
  }

  MeshRenderer renderer{2048, 2048, 16};
  ViewProjection view;
  Frame frame;

 private:
  std::map<const Material*, std::string> names_;
};
