// The two ways a TexturedQuad is drawn: as a world-space effect polygon
// queued with the translucent faces, or as a screen quad drawn at once with
// the deferred bind (the blend comes from its material's flags).
#include "render/textured_quad.h"

#include "math/frame.h"
#include "render/colour_convert.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/vertex_batch.h"
#include "shell/screen_size.h"

#include <bit>

namespace {

// Screen quads lie just behind the near plane, in front of everything.
constexpr float kScreenQuadDepth = std::bit_cast<float>(0x37280000u);  // 1 - 0.99999
constexpr float kScreenQuadRhw = std::bit_cast<float>(0x3F7FFF58u);    // 0.99999

// A screen quad is not clipped to any plane.
constexpr uint32_t kScreenQuadClipBits = 0x3F;

Vec4 VertexColour(const Vec4& quad, const FxVertex& v) {
  Vec4 c;
  return *Vec4MulComponents(&c, quad, v.colour);
}

}  // namespace

void TexturedQuad::DrawFxPolygon(float depthBias) {
  MeshRenderer& r = GlobalMeshRenderer;
  r.effectMaterial = material;
  r.effectObjectMaterial = objectMaterial;
  DeferredPolygon polygon;
  polygon.fieldMask = kFieldAll;
  polygon.material = material;
  polygon.objectMaterial = objectMaterial;
  polygon.firstVertex = static_cast<int32_t>(r.deferredVertices.size());
  r.translucentPolygons.push_back(polygon);
  for (const FxVertex& v : vertices) {
    Float4ToColor32(&r.stagingVertex.diffuse, VertexColour(colour, v));
    r.stagingVertex.tu1 = v.uv0.x;
    r.stagingVertex.tv1 = v.uv0.y;
    r.stagingVertex.tu2 = v.uv1.x;
    r.stagingVertex.tv2 = v.uv1.y;
    r.AddTranslucentVertex(v.worldPosition, depthBias);
  }
  r.EndTranslucentPolygon();
}

void TexturedQuad::DrawScreenQuad() {
  VertexBatch& batch = GlobalVertexBatch;
  // Vertices already in the batch are drawn by the flush below, with the
  // quad's states.
  GlobalMaterialStates.BindDeferredMaterial(&batch, material, objectMaterial, 0);
  batch.BeginPolygon(kScreenQuadClipBits);
  const float right = static_cast<float>(ScreenWidth - 1);
  const float bottom = static_cast<float>(ScreenHeight - 1);
  for (const FxVertex& v : vertices) {
    batch.SetDiffuse(VertexColour(colour, v));
    batch.SetUV1(v.uv0);
    batch.AddVertex(Vec4{right * v.projected.x, bottom * v.projected.y, kScreenQuadDepth, kScreenQuadRhw});
  }
  batch.Flush();
  GlobalMaterialStates.UnbindDeferredMaterial(&batch, material, nullptr);
}

void TexturedQuad::TransformToFrame(Frame* frame) {
  for (FxVertex& v : vertices) FrameLocalToWorldPoint(&v.worldPosition, frame, v.localPosition);
}
