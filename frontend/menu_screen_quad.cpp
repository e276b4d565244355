#include "frontend/menu_screen_quad.h"

#include "math/vec.h"
#include "platform/device3d.h"
#include "render/material.h"
#include "render/material_states.h"
#include "render/screen_vertex.h"
#include "render/vertex_batch.h"

namespace {
constexpr uint32_t kScreenQuadClipBits = 0x3F;  // a screen quad is never clipped
}

uint32_t PackMenuComponent(int value) {
  const uint32_t u = static_cast<uint32_t>(value);
  return u > 255 ? 255u : u;
}

uint32_t PackMenuColour(int a, int r, int g, int b) {
  return PackMenuComponent(a) << 24 | PackMenuComponent(r) << 16 | PackMenuComponent(g) << 8 | PackMenuComponent(b);
}

void RectCorners(float cx, float cy, float hw, float hh, uint32_t colour, float uLeft, float vTop, float uRight,
                 float vBottom, MenuCorner out[4]) {
  out[0] = {cx - hw, cy - hh, colour, uLeft, vTop};
  out[1] = {cx + hw, cy - hh, colour, uRight, vTop};
  out[2] = {cx + hw, cy + hh, colour, uRight, vBottom};
  out[3] = {cx - hw, cy + hh, colour, uLeft, vBottom};
}

void BindMenuQuads(const Material* material, const MenuQuadStates& states) {
  MaterialStateManager& ms = GlobalMaterialStates;
  if (ms.BindMaterial(&GlobalVertexBatch, material, nullptr, 0) == kBindDefer && material) {
    // A picture with an alpha channel (or a see-through material) is
    // translucent to the bind, which leaves it to a deferred draw and stops
    // before its texture stage: the stage would keep what the previous
    // draw left (a flat quad's diffuse colour shows the picture white).
    // Menu quads draw at once, so the stage is completed here: the
    // material's texture times the vertex colour.
    ms.SetStageTexture(0, material);
    ms.SetStageColorOp(0, platform::TA_TEXTURE, material->texture ? platform::TOP_MODULATE : platform::TOP_SELECTARG2,
                       platform::TA_DIFFUSE);
  }
  if (!states.setBlend) return;
  ms.SetAlphaBlend(true, states.sourceBlend, states.destinationBlend);
  ms.SetStageAlphaOp(0, platform::TA_TEXTURE,
                     states.alpha == MenuAlpha::Vertex ? platform::TOP_SELECTARG2 : platform::TOP_MODULATE,
                     platform::TA_DIFFUSE);
}

void AddMenuQuad(const MenuQuadStates& states, const MenuCorner corners[4]) {
  VertexBatch& batch = GlobalVertexBatch;
  batch.BeginPolygon(kScreenQuadClipBits);
  for (int i = 0; i < 4; ++i) {
    ScreenVertex* v = batch.Current();
    v->diffuse = corners[i].colour;
    if (states.textured) {
      v->tu1 = corners[i].u;
      v->tv1 = corners[i].v;
    }
    batch.AddVertex(Vec4{corners[i].x, corners[i].y, states.z, states.rhw});
  }
}

void FlushMenuQuads(const Material* material) {
  GlobalVertexBatch.Flush();
  GlobalMaterialStates.UnbindMaterial(&GlobalVertexBatch, material, nullptr);
}

void DrawMenuScreenQuad(const Material* material, const MenuQuadStates& states, const MenuCorner corners[4]) {
  BindMenuQuads(material, states);
  AddMenuQuad(states, corners);
  FlushMenuQuads(material);
}
