// Per-vertex diffuse lighting of the renderer base: the draw lights moved
// into the space the draw is lit in, and the colour of every lit vertex
// from the ambient, directional, point and spot lights. Attenuated and
// smooth-range lights and specular highlights add nothing yet.
#include "render/mesh_renderer_base.h"

#include "math/fast_sqrt.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "render/material.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/light.h"
#include "view/projection/view_projection.h"

#include <algorithm>
#include <cmath>

namespace {

enum : uint32_t {
  kLightAmbient = 0x1,
  kLightDirectional = 0x2,
  kLightObjectDirectional = 0x4,
  kLightPoint = 0x8,
  kLightSpot = 0x10,
  kLightAttenuation = 0x7000,
};

Vec4 Times(const Vec4& a, float s) { return Vec4{a.x * s, a.y * s, a.z * s, a.w * s}; }
Vec4 Product(const Vec4& a, const Vec4& b) { return Vec4{a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
Vec3 Minus(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

// Where the world point lies in the frame's own space.
Vec3 IntoFrame(const Frame& frame, const Vec3& world) {
  Vec3 r;
  QuatRotateVec3Inverse(&r, frame.worldQ, Minus(world, frame.worldPos));
  const float inverse = frame.worldScale != 0.0f ? 1.0f / frame.worldScale : 1.0f;
  return Vec3{r.x * inverse, r.y * inverse, r.z * inverse};
}

uint32_t PackColour(const Vec4& c) {
  auto channel = [](float v) -> uint32_t {
    const float t = std::trunc(v);
    if (!(t > 0.0f)) return 0;
    return t > 255.0f ? 255u : static_cast<uint32_t>(t);
  };
  return channel(c.w) << 24 | channel(c.x) << 16 | channel(c.y) << 8 | channel(c.z);
}

Vec4 UnpackColour(uint32_t c) {
  return Vec4{float((c >> 16) & 0xFF), float((c >> 8) & 0xFF), float(c & 0xFF), float(c >> 24)};
}

// One light's diffuse contribution at one vertex.
void AccumulateDiffuseLight(Vec4& colour, const LightEntry& e, const Vec3& p, const Vec3& n) {
  const Vec3 l = Minus(e.position, p);
  float w = 0.0f;
  switch (e.kindFlags & 0x2000707F) {
    case kLightDirectional:
    case kLightObjectDirectional: {
      const float nd = Vec3Dot(n, e.direction);
      if (nd > 0.0f) w = nd;
      break;
    }
    case kLightPoint: {
      const float d = Vec3Dot(n, l);
      if (d > 0.0f) w = d / FastSqrt(Vec3LengthSq(l));
      break;
    }
    case kLightSpot: {
      const float d = Vec3Dot(n, l);
      if (d <= 0.0f) break;
      const float distance = FastSqrt(Vec3LengthSq(l));
      const float c = Vec3Dot(e.direction, l) / distance;
      if (c > e.coneCosine) w = std::pow(c, e.exponent) * d / distance;
      break;
    }
    default:
      break;
  }
  if (w != 0.0f) Vec4AddAssign(&colour, Times(e.diffuseTerm, w));
}

}  // namespace

void MeshRendererBase::SetupObjectLights(ViewProjection& view, Frame* frame, const CompiledMesh& mesh,
                                         uint32_t flags) {
  lightEntries.Clear();
  FrameUpdateWorld(frame);
  FrameUpdateWorld(&view.viewFrame);
  const bool cameraSpace = flags & kDrawCameraSpace;
  const Frame& space = cameraSpace ? view.viewFrame : *frame;
  Vec3 origin{mesh.bounds[0], mesh.bounds[1], mesh.bounds[2]};  // box centre
  if (cameraSpace) FrameGetPosition(&origin, frame, &view.viewFrame);
  for (Light* light : drawLights) {
    FrameUpdateWorld(&light->frame);
    LightEntry e;
    e.kindFlags = light->kindFlags;
    e.ambient = Times(light->colours[0], 255.0f);
    e.diffuse = Times(light->colours[1], 255.0f);
    e.exponent = light->spotExponent;
    e.coneCosine = light->coneCosine;
    e.position = IntoFrame(space, light->frame.worldPos);
    if (e.kindFlags & (kLightDirectional | kLightSpot)) {
      Vec3 world;
      QuatRotateVec3(&world, light->frame.worldQ, Vec3{0.0f, 0.0f, -1.0f});
      QuatRotateVec3Inverse(&e.direction, space.worldQ, world);
    }
    if (e.kindFlags & kLightObjectDirectional) Vec3NormalizedFast(&e.direction, Minus(e.position, origin));
    lightEntries.PushBack(e);
  }
}

const uint32_t* MeshRendererBase::ComputeVertexColors(ViewProjection&, Frame*, const CompiledMesh& mesh,
                                                      uint32_t flags) {
  const size_t litCount = std::min<size_t>(
      {static_cast<size_t>(std::max(mesh.litVertexCount, 0)), mesh.litVertexVertex.size(), mesh.litVertexNormal.size(),
       size_t{litVertexCapacity}});

  // Lit-vertex ranges by material slot; without a material table, one
  // white material over the whole list.
  static const Material kWhite = [] {
    Material m;
    m.diffuse = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
    m.ambient = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
    return m;
  }();
  struct Range {
    const Material* material;
    size_t first, end;
  };
  std::vector<Range> ranges;
  if (drawMaterials.empty()) {
    ranges.push_back(Range{&kWhite, 0, litCount});
  } else {
    size_t first = 0;
    for (size_t slot = 0; slot < mesh.materialLitCounts.size() && first < litCount; ++slot) {
      const size_t end = std::min(litCount, first + mesh.materialLitCounts[slot]);
      if (slot < drawMaterials.size() && drawMaterials[slot]) ranges.push_back(Range{drawMaterials[slot], first, end});
      first = end;
    }
  }

  if (lightEntries.Empty()) {
    if (vertexColors) return vertexColors;
    for (const Range& r : ranges) {
      const uint32_t emissive = PackColour(Times(r.material->emissive, 255.0f));
      std::fill(litColors + r.first, litColors + r.end, emissive);
    }
    return litColors;
  }

  const bool cameraSpace = flags & kDrawCameraSpace;
  if (cameraSpace) ComputeVertexNormals(mesh);
  const uint32_t normalCount = std::min(static_cast<uint32_t>(std::max(mesh.litNormalCount, 0)), litVertexCapacity);
  const size_t vertexCount = std::min<size_t>(mesh.vertexCount, mesh.vertices.size());
  Vec4 ambientSum{0.0f, 0.0f, 0.0f, 0.0f};
  for (const LightEntry& e : lightEntries)
    if (e.kindFlags & kLightAmbient) Vec4AddAssign(&ambientSum, e.ambient);

  for (const Range& r : ranges) {
    const Material& m = *r.material;
    Vec4 base = Product(ambientSum, m.ambient);
    if (!vertexColors) Vec4AddAssign(&base, Times(m.emissive, 255.0f));
    for (LightEntry& e : lightEntries) e.diffuseTerm = Product(m.diffuse, e.diffuse);
    for (size_t j = r.first; j < r.end; ++j) {
      const uint16_t vertex = mesh.litVertexVertex[j];
      const uint16_t normal = mesh.litVertexNormal[j];
      Vec3 p, n;
      if (vertex >= vertexCount) continue;
      if (cameraSpace) {
        if (normal >= normalCount) continue;
        p = Vec3{viewPositions[vertex].x, viewPositions[vertex].y, viewPositions[vertex].z};
        n = Vec3{normalSums[normal].x, normalSums[normal].y, normalSums[normal].z};
      } else {
        if (normal >= mesh.litNormals.size()) continue;
        p = mesh.vertices[vertex];
        const Vec4& stored = mesh.litNormals[normal];
        n = Vec3{stored.x, stored.y, stored.z};
      }
      Vec4 colour = base;
      if (vertexColors) Vec4AddAssign(&colour, UnpackColour(vertexColors[j]));
      for (const LightEntry& e : lightEntries) AccumulateDiffuseLight(colour, e, p, n);
      litColors[j] = PackColour(colour);
    }
  }
  return litColors;
}
