// Wireframe drawing: the transform pass, the near/far cut of each triangle
// and the closed outline.
#include "image/wireframe/wireframe.h"

#include "render/draw_flags.h"
#include "render/mesh_renderer_base.h"
#include "resources/scene/compiled_mesh.h"
#include "view/projection/view_projection.h"

#include <algorithm>
#include <cstddef>

namespace {

// A mesh renderer used only for outlines: the transform alone, no lights.
struct OutlineBuffer;
class WireframeRenderer : public MeshRendererBase {
 public:
  WireframeRenderer() : MeshRendererBase(2048, 2048, 0) {}
  OutlineBuffer* outline = nullptr;
};

// Ample for one triangle: a corner adds at most three points in DrawOutlines, so nine at the most.
constexpr size_t kOutlinePoints = 64;

struct OutlineBuffer {
  PixelPoint points[kOutlinePoints] = {};
  size_t writePosition = 0;
  Image* image = nullptr;
  ClipRect clip{};
  uint32_t colour = 0;

  void Add(float x, float y) {
    // Points beyond the capacity are dropped silently.
    if (writePosition < kOutlinePoints) points[writePosition++] = PixelPoint{ToPixel(x), ToPixel(y)};
  }
  // Truncation toward zero, held in a range where it is defined.
  static int32_t ToPixel(float v) {
    // NaN fails both comparisons and so gives the negative limit.
    if (!(v > -1.0e9f && v < 1.0e9f)) return v > 0 ? 1000000000 : -1000000000;
    return static_cast<int32_t>(v);
  }
};

// The renderer and the outline are shared by all calls, so two meshes must not be drawn at the
// same time from different threads.
WireframeRenderer gRenderer;
OutlineBuffer gOutline;

constexpr uint8_t kNearBit = kOutcodeNear;
constexpr uint8_t kFarBit = kOutcodeFar;

// The screen point where the edge from b to a crosses the plane at depth p.
void AddCrossing(const ViewProjection& view, const Vec4& b, const Vec4& a, float p) {
  // Callers pass ends on opposite sides of the plane, so the depths differ and the division is
  // defined. From b = (0, -1, 0) to a = (1, 1, 3) with p = 1, t is 1/3 and the crossing (1/3,
  // -1/3); at scale 100 and centre 50 that is pixel (83, 16).
  const float t = (p - b.z) / (a.z - b.z);
  const float x = b.x + t * (a.x - b.x);
  const float y = b.y + t * (a.y - b.y);
  gOutline.Add(view.centreX + view.scaleX * x / p, view.centreY + view.scaleY * y / p);
}

void DrawOutlines(const ViewProjection& view, const CompiledMesh& mesh) {
  const MeshRendererBase& r = gRenderer;
  // The index list may end with a marker; dividing by 3 drops it, and the smaller count keeps the
  // loop inside the list.
  const size_t faces = std::min<size_t>(mesh.faceCount, mesh.indices.size() / 3);
  for (size_t t = 0; t < faces; ++t) {
    const uint8_t flag = r.activeFaceCodes[t];
    if (flag & kFaceRejected) continue;
    gOutline.writePosition = 0;
    const uint16_t* corner = &mesh.indices[t * 3];
    // With neither plane bit set, the three transformed screen points are the outline.
    if (!(flag & (kNearBit | kFarBit))) {
      for (int k = 0; k < 3; ++k) {
        const Vec4& s = r.screenPositions[corner[k]];
        gOutline.Add(s.x, s.y);
      }
    } else {
      for (int j = 0; j < 3; ++j) {
        // Walks the edge from the previous corner b to a; j = 0 pairs corner 0 with corner 2.
        // Points must be added in this walking order, or the outline would cross itself.
        const uint16_t ia = corner[j], ib = corner[(j + 2) % 3];
        const Vec4& a = r.viewPositions[ia];
        const Vec4& b = r.viewPositions[ib];
        const bool aNear = r.vertexClipCodes[ia] & kNearBit, aFar = r.vertexClipCodes[ia] & kFarBit;
        const bool bNear = r.vertexClipCodes[ib] & kNearBit, bFar = r.vertexClipCodes[ib] & kFarBit;
        if (aNear) {
          // Coming from beyond the far plane, the edge meets that plane first and the near plane
          // second. If both ends are too near, nothing is added.
          if (bFar) AddCrossing(view, b, a, view.farDistance);
          if (!bNear) AddCrossing(view, b, a, view.nearDistance);
        } else if (aFar) {
          // The opposite direction, so the near crossing comes first.
          if (bNear) AddCrossing(view, b, a, view.nearDistance);
          if (!bFar) AddCrossing(view, b, a, view.farDistance);
        } else {
          if (bNear) AddCrossing(view, b, a, view.nearDistance);
          if (bFar) AddCrossing(view, b, a, view.farDistance);
          // The corner itself is visible and ends the edge, so it follows any crossing.
          gOutline.Add(r.screenPositions[ia].x, r.screenPositions[ia].y);
        }
      }
    }
    const size_t n = gOutline.writePosition;
    // A triangle cut away entirely leaves no points; stopping here also keeps n - 1 from wrapping
    // at zero.
    if (n < 3) continue;
    // Closes the outline; the loop then joins the remaining neighbours from the last point down.
    DrawLine(*gOutline.image, gOutline.points[0], gOutline.points[n - 1], gOutline.clip, gOutline.colour);
    for (size_t i = n - 1; i > 0; --i)
      DrawLine(*gOutline.image, gOutline.points[i], gOutline.points[i - 1], gOutline.clip, gOutline.colour);
  }
}

}  // namespace

uint32_t WireframeDrawFlags(uint32_t meshFlags) {
  uint32_t flags = kDrawPlainMesh | kDrawNodeMarkLow | kDrawNodeMarkHigh;
  // No other mesh flag matters: 0x12 gives the same result as 0x10.
  if (meshFlags & 0x10) flags |= kDrawCameraSpace | kDrawTwoFrame;
  return flags;
}

// Holds the results of the latest draw and is overwritten by the next one.
const MeshRendererBase& WireframeRendererState() { return gRenderer; }

void DrawMeshWireframeClipped(Image& image, ViewProjection& view, Frame* frame, const CompiledMesh& mesh,
                              const ClipRect& clip, const uint32_t& colour) {
  gOutline.image = &image;
  gOutline.clip = clip;
  gOutline.colour = colour;
  gRenderer.outline = &gOutline;
  // Fills the positions and the clip and face codes that DrawOutlines reads, so it has to run
  // first.
  gRenderer.TransformMesh(view, frame, mesh, WireframeDrawFlags(mesh.flags));
  // A plane bit left here means the whole mesh lies outside that plane, as with a cube far to the
  // left of the view.
  if (gRenderer.clipAnd & kOutcodePlanes) return;
  DrawOutlines(view, mesh);
}

void DrawMeshWireframe(Image& image, ViewProjection& view, Frame* frame, const CompiledMesh& mesh,
                       const uint32_t& colour) {
  DrawMeshWireframeClipped(image, view, frame, mesh, WholeImageRect(image), colour);
}
