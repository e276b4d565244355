// The drawing of single objects: the projectiles, an object's main mesh, a
// model tinted one colour, and the script's shading of a level node around
// a point; see zone_drawing.h.
#include "characters/perso.h"
#include "math/geometry_queries.h"
#include "render/draw_flags.h"
#include "render/material.h"
#include "render/mesh_renderer.h"
#include "resources/level/bullet_defs.h"
#include "view/frame_render.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"
#include "view/zone_drawing.h"
#include "weapons/world_objects.h"

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kNotFogged = 0x200;
constexpr uint32_t kProjectileTint = 0xFFFFFFFFu;
constexpr uint32_t kAlphaMask = 0xFF000000u;
constexpr uint32_t kOpaqueBlackColour = 0xFF000000u;
// The shade overlay: beyond kShadeFar the script's colour, within kShadeNear
// black, in between the colour scaled by (d - 20) / 280.
constexpr float kShadeNear = 20.0f;
constexpr float kShadeFar = 300.0f;
constexpr float kShadeSlope = 0.0035714286f;
constexpr float kShadeOffset = 0.071428575f;

// Grows to the largest lit-vertex count met and is kept, so a large mesh is
// tinted whole and no frame allocates once the largest has been seen.
std::vector<uint32_t>& TintColours() {
  static std::vector<uint32_t> colours(1024);
  return colours;
}

std::vector<uint32_t>& ShadeColours() {
  static std::vector<uint32_t> colours;
  return colours;
}

MeshNode* FirstMeshNode(MeshObject& model) {
  for (const auto& node : model.nodes)
    if (node && node->mesh) return node.get();
  return nullptr;
}

// The overlay Material: white, a shade short of opaque, added over the
// node's own draw; no texture.
Material* ShadeMaterial() {
  static Material material = [] {
    Material m;
    m.diffuse = Vec4{1.0f, 1.0f, 1.0f, 254.0f / 255.0f};
    m.ambient = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
    m.emissive = Vec4{0.0f, 0.0f, 0.0f, 0.0f};
    m.flags = kMaterialAdditivePass;
    return m;
  }();
  return &material;
}

float Distance(const Vec3& a, const Vec3& b) {
  Vec3 d;
  Vec3Sub(&d, a, b);
  return std::sqrt(Vec3LengthSq(d));
}

uint32_t ScaleColour(uint32_t colour, float factor) {
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float c = static_cast<float>((colour >> shift) & 0xFF) * factor;
    const uint32_t v = c >= 255.0f ? 255u : (c <= 0.0f ? 0u : static_cast<uint32_t>(c));
    out |= v << shift;
  }
  return out;
}

}  // namespace

void DrawProjectiles() {
  UseSceneLights(0);
  for (Projectile& p : ProjectilePool) {
    if (p.state == 0 || p.bulletKind == kUndrawnBulletKind) continue;
    if (p.bulletKind < 0 || p.bulletKind >= kBulletDefCount) continue;
    DrawObjectMeshTinted(*CurrentViewProjection, &p.frame, BulletDefTable[p.bulletKind].model, kProjectileTint);
  }
}

void DrawObjectMainMesh(ViewProjection& view, MeshObject& object) {
  MeshNode* node = FirstMeshNode(object);
  if (!node) return;
  if (FogThisFrame) GlobalMeshRenderer.fogMode = (node->objectFlags & kNotFogged) ? kFogNone : kFogFromDepth;
  GlobalMeshRenderer.DrawMesh(view, &node->frame, *node->mesh, kDrawSceneNode, 0);
}

void DrawObjectMeshTinted(ViewProjection& view, Frame* frame, MeshObject& model, uint32_t colour) {
  MeshNode* node = FirstMeshNode(model);
  if (!node) return;
  const size_t lit = static_cast<size_t>(std::max(node->mesh->litVertexCount, 0));
  std::vector<uint32_t>& tint = TintColours();
  if (tint.size() < lit) tint.resize(lit);
  std::fill(tint.begin(), tint.begin() + static_cast<std::ptrdiff_t>(lit), colour);
  GlobalMeshRenderer.vertexColors = tint.data();
  GlobalMeshRenderer.DrawMesh(view, frame, *node->mesh, kDrawPlainMesh, colour & kAlphaMask);
}

void ShadeObjectAroundPoint(MeshNode* node, const Vec3& point, uint32_t colour) {
  if (!node || !node->mesh) return;
  const CompiledMesh& mesh = *node->mesh;
  Frame* world = WorldFrame();
  Vec3 C, P, normal;
  TransformPointBetweenFrames(&C, &node->frame, world, CameraPosition);
  TransformPointBetweenFrames(&P, &node->frame, world, point);
  RotateDirBetweenFrames(&normal, &node->frame, world, NegUnitY);
  // World y grows downwards: a smaller y is higher up.
  const bool cameraAbove = CameraPosition.y < point.y;
  const size_t lit = std::min(static_cast<size_t>(std::max(mesh.litVertexCount, 0)), mesh.litVertexVertex.size());
  std::vector<uint32_t>& colours = ShadeColours();
  if (colours.size() < lit) colours.resize(lit);
  for (size_t j = 0; j < lit; ++j) {
    const uint16_t v = mesh.litVertexVertex[j];
    if (v >= mesh.vertices.size()) {
      colours[j] = kOpaqueBlackColour;
      continue;
    }
    const Vec3& V = mesh.vertices[v];
    SegmentHit hit;
    IntersectSegmentPlane(&hit, V, C, normal, P);
    float d;
    if (cameraAbove) {
      if (!hit.flags) {
        colours[j] = kOpaqueBlackColour;
        continue;
      }
      d = Distance(hit.point, P);
    } else {
      // Without a crossing the distance is taken to the world point as the
      // game always has, the vertex being in the node's own space.
      d = hit.flags ? Distance(hit.point, C) : Distance(V, point);
    }
    if (d > kShadeFar) {
      colours[j] = colour | kOpaqueBlackColour;
    } else if (d >= kShadeNear) {
      colours[j] = ScaleColour(colour, d * kShadeSlope - kShadeOffset);
    } else {
      colours[j] = kOpaqueBlackColour;
    }
  }
  MeshRenderer& r = GlobalMeshRenderer;
  r.vertexColors = colours.data();
  r.slotMaterials = nullptr;
  r.faceSecondMaterials = nullptr;
  r.overrideMaterial = ShadeMaterial();
  r.DrawMesh(*CurrentViewProjection, &node->frame, mesh, 0, 0);
  r.overrideMaterial = nullptr;
}
