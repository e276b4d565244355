// Per-vertex lighting of the renderer base: the diffuse colour of every lit
// vertex from the light entries and the draw's materials, and its specular
// highlight. Lit vertices come in runs by material slot; a slot without a
// material leaves its run as it was. Only vertices a kept face uses (or that
// lie beyond the near or far plane) are lit. Colours add up as floats on
// the 0..255 scale and are packed once at the end.
#include "render/mesh_renderer_base.h"

#include "render/colour_convert.h"
#include "render/light_accumulation.h"
#include "render/material.h"
#include "resources/scene/compiled_mesh.h"
#include "view/projection/view_projection.h"

#include <algorithm>

namespace {

// The clip-code bits of a vertex that gets lit.
constexpr uint8_t kLitVertexCodes = kVertexUsed | kOutcodeNear | kOutcodeFar;

Vec4 Times(const Vec4& a, float s) { return Vec4{a.x * s, a.y * s, a.z * s, a.w * s}; }
Vec4 Product(const Vec4& a, const Vec4& b) { return Vec4{a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }

// Each channel truncated toward zero and held to 0..255 (a value that is
// not a number gives 0), alpha in the top byte.
uint32_t PackLitColour(const Vec4& c) {
  auto channel = [](float v) -> uint32_t {
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255u : static_cast<uint32_t>(v);
  };
  return channel(c.w) << 24 | channel(c.x) << 16 | channel(c.y) << 8 | channel(c.z);
}

Vec4 UnpackColour(uint32_t c) {
  return Vec4{float((c >> 16) & 0xFF), float((c >> 8) & 0xFF), float(c & 0xFF), float(c >> 24)};
}

// Lit vertices the mesh's lists and the arrays have room for.
size_t LitCount(const MeshRendererBase& r, const CompiledMesh& mesh) {
  return std::min<size_t>({static_cast<size_t>(std::max(mesh.litVertexCount, 0)), mesh.litVertexVertex.size(),
                           mesh.litVertexNormal.size(), size_t{r.litVertexCapacity}});
}

// perSlot(material, first, end) for the lit-vertex run of every material
// slot that has a material.
template <class PerSlot>
void ForEachLitRange(const MeshRendererBase& r, const CompiledMesh& mesh, PerSlot&& perSlot) {
  const size_t litCount = LitCount(r, mesh);
  size_t first = 0;
  for (size_t slot = 0; slot < mesh.materialLitCounts.size() && first < litCount; ++slot) {
    const size_t end = std::min(litCount, first + mesh.materialLitCounts[slot]);
    if (slot < r.drawMaterials.size() && r.drawMaterials[slot]) perSlot(*r.drawMaterials[slot], first, end);
    first = end;
  }
}

// Position, normal and clip code of lit vertex j in the lighting space;
// false when the mesh's numbers reach past what it or the arrays hold.
bool LitVertexPlace(const MeshRendererBase& r, const CompiledMesh& mesh, size_t j, bool cameraSpace, Vec3* position,
                    Vec3* normal, uint8_t* clipCode) {
  const uint16_t vertex = mesh.litVertexVertex[j];
  const uint16_t normalNumber = mesh.litVertexNormal[j];
  if (vertex >= std::min<size_t>({mesh.vertexCount, mesh.vertices.size(), size_t{r.vertexCapacity}})) return false;
  *clipCode = r.vertexClipCodes[vertex];
  if (cameraSpace) {
    const uint32_t normals = std::min(static_cast<uint32_t>(std::max(mesh.litNormalCount, 0)), r.litVertexCapacity);
    if (normalNumber >= normals) return false;
    const Vec4& p = r.viewPositions[vertex];
    const NormalSum& n = r.normalSums[normalNumber];
    *position = Vec3{p.x, p.y, p.z};
    *normal = Vec3{n.x, n.y, n.z};
  } else {
    if (normalNumber >= mesh.litNormals.size()) return false;
    const Vec4& n = mesh.litNormals[normalNumber];
    *position = mesh.vertices[vertex];
    *normal = Vec3{n.x, n.y, n.z};
  }
  return true;
}

}  // namespace

const uint32_t* MeshRendererBase::ComputeVertexColors(ViewProjection&, Frame*, const CompiledMesh& mesh,
                                                      uint32_t flags) {
  if (lightEntries.Empty()) {
    if (vertexColors) return vertexColors;
    // Unlit: each vertex glows with its material's own colour.
    ForEachLitRange(*this, mesh, [&](const Material& m, size_t first, size_t end) {
      Color32 emissive;
      Float4ToColor32(&emissive, m.emissive);
      std::fill(litColors + first, litColors + end, emissive);
    });
    return litColors;
  }

  const bool cameraSpace = flags & kDrawCameraSpace;
  if (cameraSpace) ComputeVertexNormals(mesh);
  Vec4 ambientSum{0.0f, 0.0f, 0.0f, 0.0f};
  for (const LightEntry& e : lightEntries)
    if (e.kindFlags & kLightAmbient) Vec4AddAssign(&ambientSum, e.ambient);

  ForEachLitRange(*this, mesh, [&](const Material& m, size_t first, size_t end) {
    Vec4 base = Product(ambientSum, m.ambient);
    if (!vertexColors) Vec4AddAssign(&base, Times(m.emissive, 255.0f));
    for (LightEntry& e : lightEntries) e.diffuseTerm = Product(m.diffuse, e.diffuse);
    for (size_t j = first; j < end; ++j) {
      Vec3 p, n;
      uint8_t code;
      if (!LitVertexPlace(*this, mesh, j, cameraSpace, &p, &n, &code) || !(code & kLitVertexCodes)) continue;
      Vec4 colour = base;
      if (vertexColors) Vec4AddAssign(&colour, UnpackColour(vertexColors[j]));
      for (const LightEntry& e : lightEntries) AccumulateDiffuseLight(colour, e, p, n);
      litColors[j] = PackLitColour(colour);
    }
  });
  return litColors;
}

const uint32_t* MeshRendererBase::ComputeSpecularColors(ViewProjection&, Frame*, const CompiledMesh& mesh,
                                                        uint32_t flags) {
  if (lightEntries.Empty()) return specularBuffer;
  const bool cameraSpace = flags & kDrawCameraSpace;
  if (cameraSpace) ComputeVertexNormals(mesh);
  const Vec3 eye = cameraSpace ? Vec3{0.0f, 0.0f, 0.0f} : eyeInObject;

  ForEachLitRange(*this, mesh, [&](const Material& m, size_t first, size_t end) {
    for (LightEntry& e : lightEntries) {
      if (!(e.kindFlags & kLightSpecular)) continue;
      e.specularTerm = Product(m.specular, e.specular);
      e.specularPower = m.specularPower;
    }
    if (!(flags & kDrawSpecular)) return;
    for (size_t j = first; j < end; ++j) {
      Vec3 p, n;
      uint8_t code;
      if (!LitVertexPlace(*this, mesh, j, cameraSpace, &p, &n, &code) || !(code & kVertexUsed)) continue;
      Vec4 colour{0.0f, 0.0f, 0.0f, 0.0f};
      for (const LightEntry& e : lightEntries)
        if (e.kindFlags & kLightSpecular) AccumulateSpecularLight(colour, e, eye, p, n);
      specularBuffer[j] = PackLitColour(colour);
    }
  });
  return specularBuffer;
}
