// The renderer object and its two draw entries: the order of the passes of
// one draw (transform, material table, texture coordinates, lighting and
// fog, the face walk), the choice of the face walk by what the draw carries
// per vertex, and the per-draw material table with its private copies.
#include "render/mesh_renderer.h"

#include "math/frame.h"
#include "math/matrix3.h"
#include "render/material.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"
#include "view/projection/view_projection.h"

#include <algorithm>

MeshRenderer GlobalMeshRenderer(2048, 2048, 16);

namespace {

// The flag bits that choose the face walk: the texture-coordinate sets and
// the per-vertex colours. The other bits of the mask never reach it set.
constexpr uint32_t kVariantBits = 0x60EFF;

constexpr uint32_t kVariantColours = kDrawDiffuseColors | kDrawSpecularColors;

}  // namespace

MeshRenderer::MeshRenderer(uint32_t vertexCapacity, uint32_t faceCapacity, uint32_t lightCapacity)
    : MeshRendererBase(vertexCapacity, faceCapacity, lightCapacity) {
  deferredVertices.reserve(vertexCapacity);
  translucentPolygons.reserve(faceCapacity);
  opaquePolygons.reserve(faceCapacity);
  sortList.reserve(faceCapacity);
  sortKeys_.reserve(faceCapacity);
  sortScratch_.reserve(faceCapacity);
  effectTransform.translation = Vec3{0.0f, 0.0f, 0.0f};
  Matrix3Identity(&effectTransform.matrix);
  effectTransform.scale = 1.0f;
}

MeshRenderer::~MeshRenderer() = default;

void MeshRenderer::DrawMesh(ViewProjection& view, Frame* frame, const CompiledMesh& mesh, uint32_t callerFlags,
                            uint32_t argument) {
  bindArgument = argument;
  uint32_t flags = callerFlags & kDrawCallerBits;
  // A mesh with marked vertices follows two frames, in camera space.
  if (mesh.flags & kCompileRedMarks) flags |= kDrawCameraSpace | kDrawTwoFrame;
  if (drawLights.empty()) flags &= ~uint32_t{kDrawLit | kDrawSpecular};
  TransformMesh(view, frame, mesh, flags);
  if (!(clipAnd & kOutcodePlanes)) {
    BuildMaterialTable(mesh, flags);
    flags |= GenerateTexCoords(view, frame, mesh, flags);
    // Texture generation can still hide the whole mesh.
    if (!(clipAnd & kOutcodePlanes)) {
      if (mesh.flags & kMeshHasLitVertices) flags = LightDraw(view, frame, mesh, flags, true);
      RunVariant(flags, view, mesh);
      bindArgument = 0;
    }
  }
  EndDraw();
}

void MeshRenderer::DrawObject(ViewProjection& view, MeshObject& object, const CompiledMesh& mesh,
                              uint32_t callerFlags, uint32_t argument) {
  bindArgument = argument;
  uint32_t flags = (callerFlags & kDrawCallerBits) | kDrawCameraSpace;
  if (drawLights.empty()) flags &= ~uint32_t{kDrawLit | kDrawSpecular};
  TransformObject(view, object, mesh, flags);
  if (!(clipAnd & kOutcodePlanes)) {
    BuildMaterialTable(mesh, flags);
    flags |= GenerateTexCoords(view, WorldFrame(), mesh, flags);
    if (mesh.flags & kMeshHasLitVertices) {
      Frame* first = !object.nodes.empty() && object.nodes[0] ? &object.nodes[0]->frame : nullptr;
      // The object entry has no specular pass of its own.
      flags = LightDraw(view, first, mesh, flags, false);
    }
    RunVariant(flags, view, mesh);
    bindArgument = 0;
  }
  EndDraw();
}

uint32_t MeshRenderer::LightDraw(ViewProjection& view, Frame* frame, const CompiledMesh& mesh, uint32_t flags,
                                 bool withSpecular) {
  if (flags & kDrawLit) {
    SetupObjectLights(view, frame, mesh, flags);
    if (withSpecular && (flags & kDrawSpecular)) {
      specularColors = ComputeSpecularColors(view, frame, mesh, flags);
      flags |= kDrawSpecularColors;
    }
    vertexColors = ComputeVertexColors(view, frame, mesh, flags);
    flags |= kDrawDiffuseColors;
  } else {
    if (!vertexColors && (flags & kDrawReuseColors)) vertexColors = litColors;
    if (vertexColors) flags |= kDrawDiffuseColors;
  }
  if (fogMode != kFogUnset) flags |= ApplyFogMode(view, frame, mesh, flags);
  return flags;
}

void MeshRenderer::BuildMaterialTable(const CompiledMesh& mesh, uint32_t) {
  drawMaterials.clear();
  const size_t slots = mesh.materialFaceCounts.size();
  if (overrideMaterial) {
    Material* m = overrideMaterial;
    // One copy for the draw, shared by every slot.
    if (m->flags & kMaterialPrivateCopy) m = &materialCopies.emplace_back(*m);
    drawMaterials.assign(slots, m);
  } else {
    for (size_t i = 0; i < slots; ++i) {
      Material* m = slotMaterials ? slotMaterials[i] : (i < mesh.materials.size() ? mesh.materials[i] : nullptr);
      if (m && (m->flags & kMaterialPrivateCopy)) m = &materialCopies.emplace_back(*m);
      drawMaterials.push_back(m);
    }
  }
  drawMaterials.push_back(nullptr);
}

void MeshRenderer::RunVariant(uint32_t flags, const ViewProjection& view, const CompiledMesh& mesh) {
  // Per-vertex colours are read through the corners' lit-vertex numbers; a
  // mesh built without them is drawn without colours rather than read past
  // its lists.
  const size_t corners = size_t{std::min<uint32_t>(mesh.faceCount, static_cast<uint32_t>(mesh.indices.size() / 3))} * 3;
  if (mesh.cornerLitVertex.size() < corners) flags &= ~kVariantColours;
  switch (flags & kVariantBits) {
    case kDrawDiffuseColors: DrawFacesDiffuse(view, mesh); break;
    case kDrawSpecularColors: DrawFacesSpecular(view, mesh); break;
    case kVariantColours: DrawFacesDiffuseSpecular(view, mesh); break;
    case kDrawTexCoords1: DrawFacesTex1(view, mesh); break;
    case kDrawTexCoords1 | kDrawDiffuseColors: DrawFacesTex1Diffuse(view, mesh); break;
    case kDrawTexCoords1 | kDrawSpecularColors: DrawFacesTex1Specular(view, mesh); break;
    case kDrawTexCoords1 | kVariantColours: DrawFacesTex1DiffuseSpecular(view, mesh); break;
    case kDrawTexCoords1 | kDrawTexCoords2: DrawFacesTex2(view, mesh); break;
    case kDrawTexCoords1 | kDrawTexCoords2 | kDrawDiffuseColors: DrawFacesTex2Diffuse(view, mesh); break;
    case kDrawTexCoords1 | kDrawTexCoords2 | kDrawSpecularColors: DrawFacesTex2Specular(view, mesh); break;
    case kDrawTexCoords1 | kDrawTexCoords2 | kVariantColours: DrawFacesTex2DiffuseSpecular(view, mesh); break;
    // 0, and a second set without a first.
    default: DrawFaces(view, mesh); break;
  }
}

void MeshRenderer::EndDraw() {
  ResetDrawState();
  overrideMaterial = nullptr;
  secondMaterial = nullptr;
  slotMaterials = nullptr;
  faceSecondMaterials = nullptr;
}

void ResetRenderLists(MeshRenderer& renderer) {
  renderer.deferredVertices.clear();
  renderer.translucentPolygons.clear();
  renderer.opaquePolygons.clear();
  renderer.materialCopies.clear();
  renderer.effectObjectMaterial = nullptr;
}
