// The twelve face walks of a draw. Each walks the mesh's faces material
// group by material group, binds the group's material pair and either
// writes the visible faces into the batch at once (one device draw per
// group) or, when the bind answers that the pair is translucent, queues
// them for the depth-sorted drawing at the end of the frame. They differ
// only in the values they copy per vertex (diffuse and specular colours,
// one or two texture pairs), so they are one template whose per-vertex
// writes are fixed at compile time: the inner loop tests nothing but the
// face code.
#include "render/mesh_renderer.h"

#include "render/material_states.h"
#include "render/vertex_batch.h"
#include "resources/scene/compiled_mesh.h"
#include "view/projection/view_projection.h"

#include <algorithm>
#include <bit>

namespace {

// The float nearest 1/3: the mean of three rhw.
constexpr float kOneThird = std::bit_cast<float>(0x3EAAAAABu);

constexpr uint32_t kDepthBits = kOutcodeNear | kOutcodeFar;

// The opaque clipper of the walk's values.
template <uint32_t kCarried>
void ClipNow(MeshRenderer& r, const ViewProjection& view) {
  if constexpr (kCarried == 0) r.ClipFace(view);
  else if constexpr (kCarried == kFieldDiffuse) r.ClipFaceDiffuse(view);
  else if constexpr (kCarried == kFieldSpecular) r.ClipFaceSpecular(view);
  else if constexpr (kCarried == (kFieldDiffuse | kFieldSpecular)) r.ClipFaceDiffuseSpecular(view);
  else if constexpr (kCarried == kFieldTex1) r.ClipFaceTex1(view);
  else if constexpr (kCarried == (kFieldTex1 | kFieldDiffuse)) r.ClipFaceTex1Diffuse(view);
  else if constexpr (kCarried == (kFieldTex1 | kFieldSpecular)) r.ClipFaceTex1Specular(view);
  else if constexpr (kCarried == (kFieldTex1 | kFieldDiffuse | kFieldSpecular)) r.ClipFaceTex1DiffuseSpecular(view);
  else if constexpr (kCarried == (kFieldTex1 | kFieldTex2)) r.ClipFaceTex2(view);
  else if constexpr (kCarried == (kFieldTex1 | kFieldTex2 | kFieldDiffuse)) r.ClipFaceTex2Diffuse(view);
  else if constexpr (kCarried == (kFieldTex1 | kFieldTex2 | kFieldSpecular)) r.ClipFaceTex2Specular(view);
  else r.ClipFaceTex2DiffuseSpecular(view);
}

// The translucent clipper of the walk's values.
template <uint32_t kCarried>
void DeferNow(MeshRenderer& r, const ViewProjection& view, const Material* m, const Material* o) {
  if constexpr (kCarried == 0) r.DeferClippedFace(view, m, o);
  else if constexpr (kCarried == kFieldDiffuse) r.DeferClippedFaceDiffuse(view, m, o);
  else if constexpr (kCarried == kFieldSpecular) r.DeferClippedFaceSpecular(view, m, o);
  else if constexpr (kCarried == (kFieldDiffuse | kFieldSpecular)) r.DeferClippedFaceDiffuseSpecular(view, m, o);
  else if constexpr (kCarried == kFieldTex1) r.DeferClippedFaceTex1(view, m, o);
  else if constexpr (kCarried == (kFieldTex1 | kFieldDiffuse)) r.DeferClippedFaceTex1Diffuse(view, m, o);
  else if constexpr (kCarried == (kFieldTex1 | kFieldSpecular)) r.DeferClippedFaceTex1Specular(view, m, o);
  else if constexpr (kCarried == (kFieldTex1 | kFieldDiffuse | kFieldSpecular))
    r.DeferClippedFaceTex1DiffuseSpecular(view, m, o);
  else if constexpr (kCarried == (kFieldTex1 | kFieldTex2)) r.DeferClippedFaceTex2(view, m, o);
  else if constexpr (kCarried == (kFieldTex1 | kFieldTex2 | kFieldDiffuse)) r.DeferClippedFaceTex2Diffuse(view, m, o);
  else if constexpr (kCarried == (kFieldTex1 | kFieldTex2 | kFieldSpecular))
    r.DeferClippedFaceTex2Specular(view, m, o);
  else r.DeferClippedFaceTex2DiffuseSpecular(view, m, o);
}

constexpr bool HasColours(uint32_t carried) { return (carried & (kFieldDiffuse | kFieldSpecular)) != 0; }

}  // namespace

template <uint32_t kCarried>
void MeshRenderer::WriteTriangle(uint8_t faceCode) {
  VertexBatch& out = *batch;
  out.BeginPolygon(faceCode);
  for (int c = 0; c < 3; ++c) {
    ScreenVertex* v = out.Current();
    if constexpr ((kCarried & kFieldDiffuse) != 0) v->diffuse = vertexColors[colorIndexCursor[c]];
    if constexpr ((kCarried & kFieldSpecular) != 0) v->specular = specularColors[colorIndexCursor[c]];
    if constexpr ((kCarried & kFieldTex1) != 0) {
      v->tu1 = texCoords[0][c].x;
      v->tv1 = texCoords[0][c].y;
    }
    if constexpr ((kCarried & kFieldTex2) != 0) {
      v->tu2 = texCoords[1][c].x;
      v->tv2 = texCoords[1][c].y;
    }
    out.AddVertex(screenPositions[faceIndexCursor[c]]);
  }
}

template <uint32_t kCarried>
void MeshRenderer::QueueTriangle(uint8_t faceCode, const Material* m, const Material* o) {
  DeferredPolygon polygon;
  polygon.clipBits = faceCode;
  polygon.fieldMask = kCarried;
  polygon.vertexCount = 3;
  polygon.material = m;
  polygon.objectMaterial = o;
  polygon.firstVertex = static_cast<int32_t>(deferredVertices.size());
  polygon.bindArgument = bindArgument;
  for (int c = 0; c < 3; ++c) {
    DeferredVertex& d = deferredVertices.emplace_back();
    const Vec4& s = screenPositions[faceIndexCursor[c]];
    d.x = s.x;
    d.y = s.y;
    d.z = s.z;
    d.rhw = s.w;
    if constexpr ((kCarried & kFieldDiffuse) != 0) d.diffuse = vertexColors[colorIndexCursor[c]];
    if constexpr ((kCarried & kFieldSpecular) != 0) d.specular = specularColors[colorIndexCursor[c]];
    if constexpr ((kCarried & kFieldTex1) != 0) {
      d.tu1 = texCoords[0][c].x;
      d.tv1 = texCoords[0][c].y;
    }
    if constexpr ((kCarried & kFieldTex2) != 0) {
      d.tu2 = texCoords[1][c].x;
      d.tv2 = texCoords[1][c].y;
    }
  }
  // Summed corner by corner, each step a float, then times the float 1/3.
  float depth = screenPositions[faceIndexCursor[0]].w;
  depth = screenPositions[faceIndexCursor[1]].w + depth;
  depth = screenPositions[faceIndexCursor[2]].w + depth;
  polygon.depthKey = depth * kOneThird;
  translucentPolygons.push_back(polygon);
}

template <uint32_t kCarried>
void MeshRenderer::FaceStep(const ViewProjection& view, int answer, const Material* m, const Material* o) {
  const uint8_t code = *faceCodeCursor;
  if (code & kFaceRejected) return;
  if (answer == kBindDrawNow) {
    if (code & kDepthBits)
      ClipNow<kCarried>(*this, view);
    else
      WriteTriangle<kCarried>(code);
  } else if (code & kDepthBits) {
    DeferNow<kCarried>(*this, view, m, o);
  } else {
    QueueTriangle<kCarried>(code, m, o);
  }
}

template <uint32_t kCarried>
void MeshRenderer::AdvanceFace() {
  ++faceCodeCursor;
  faceIndexCursor += 3;
  if constexpr (HasColours(kCarried)) colorIndexCursor += 3;
  if constexpr ((kCarried & kFieldTex1) != 0) texCoords[0] += 3;
  if constexpr ((kCarried & kFieldTex2) != 0) texCoords[1] += 3;
}

template <uint32_t kCarried>
void MeshRenderer::DrawFacesCarrying(const ViewProjection& view, const CompiledMesh& mesh) {
  faceIndexCursor = mesh.indices.data();
  if constexpr (HasColours(kCarried)) colorIndexCursor = mesh.cornerLitVertex.data();
  faceCodeCursor = activeFaceCodes;
  // Groups are walked as far as the mesh has faces (and the face codes
  // reach): a group count beyond them draws nothing more.
  uint32_t remaining = std::min({mesh.faceCount, static_cast<uint32_t>(mesh.indices.size() / 3), faceCapacity});
  const size_t groups = mesh.materialFaceCounts.size();
  MaterialStateManager& states = *materialStates;

  if (!faceSecondMaterials) {
    for (size_t i = 0; i < groups; ++i) {
      const uint32_t n = std::min<uint32_t>(mesh.materialFaceCounts[i], remaining);
      remaining -= n;
      const Material* m = drawMaterials[i];
      // Bound even when the group has no faces.
      const int answer = states.BindMaterial(batch, m, secondMaterial, bindArgument);
      for (uint32_t f = 0; f < n; ++f) {
        FaceStep<kCarried>(view, answer, m, secondMaterial);
        AdvanceFace<kCarried>();
      }
      if (answer == kBindDrawNow) {
        batch->Flush();
        states.UnbindMaterial(batch, m, secondMaterial);
      }
    }
    return;
  }

  // A second material per face: a run of faces with the same one is one
  // bind and one device draw.
  Material* const* second = faceSecondMaterials;
  // A group without faces has no face of its own to take the second
  // material from: it binds with the one the previous group ended with
  // (none before the first group).
  const Material* previous = nullptr;
  for (size_t i = 0; i < groups; ++i) {
    const uint32_t n = std::min<uint32_t>(mesh.materialFaceCounts[i], remaining);
    remaining -= n;
    const Material* m = drawMaterials[i];
    const Material* bound = n > 0 ? *second : previous;
    int answer = states.BindMaterial(batch, m, bound, bindArgument);
    for (uint32_t f = 0; f < n; ++f, ++second) {
      if (*second != bound) {
        if (answer == kBindDrawNow) {
          batch->Flush();
          states.UnbindMaterial(batch, m, bound);
        }
        bound = *second;
        answer = states.BindMaterial(batch, m, bound, bindArgument);
      }
      FaceStep<kCarried>(view, answer, m, bound);
      AdvanceFace<kCarried>();
    }
    if (answer == kBindDrawNow) {
      batch->Flush();
      states.UnbindMaterial(batch, m, bound);
    }
    previous = bound;
  }
}

void MeshRenderer::DrawFaces(const ViewProjection& v, const CompiledMesh& m) { DrawFacesCarrying<0>(v, m); }
void MeshRenderer::DrawFacesDiffuse(const ViewProjection& v, const CompiledMesh& m) {
  DrawFacesCarrying<kFieldDiffuse>(v, m);
}
void MeshRenderer::DrawFacesSpecular(const ViewProjection& v, const CompiledMesh& m) {
  DrawFacesCarrying<kFieldSpecular>(v, m);
}
void MeshRenderer::DrawFacesDiffuseSpecular(const ViewProjection& v, const CompiledMesh& m) {
  DrawFacesCarrying<kFieldDiffuse | kFieldSpecular>(v, m);
}
void MeshRenderer::DrawFacesTex1(const ViewProjection& v, const CompiledMesh& m) { DrawFacesCarrying<kFieldTex1>(v, m); }
void MeshRenderer::DrawFacesTex1Diffuse(const ViewProjection& v, const CompiledMesh& m) {
  DrawFacesCarrying<kFieldTex1 | kFieldDiffuse>(v, m);
}
void MeshRenderer::DrawFacesTex1Specular(const ViewProjection& v, const CompiledMesh& m) {
  DrawFacesCarrying<kFieldTex1 | kFieldSpecular>(v, m);
}
void MeshRenderer::DrawFacesTex1DiffuseSpecular(const ViewProjection& v, const CompiledMesh& m) {
  DrawFacesCarrying<kFieldTex1 | kFieldDiffuse | kFieldSpecular>(v, m);
}
void MeshRenderer::DrawFacesTex2(const ViewProjection& v, const CompiledMesh& m) {
  DrawFacesCarrying<kFieldTex1 | kFieldTex2>(v, m);
}
void MeshRenderer::DrawFacesTex2Diffuse(const ViewProjection& v, const CompiledMesh& m) {
  DrawFacesCarrying<kFieldTex1 | kFieldTex2 | kFieldDiffuse>(v, m);
}
void MeshRenderer::DrawFacesTex2Specular(const ViewProjection& v, const CompiledMesh& m) {
  DrawFacesCarrying<kFieldTex1 | kFieldTex2 | kFieldSpecular>(v, m);
}
void MeshRenderer::DrawFacesTex2DiffuseSpecular(const ViewProjection& v, const CompiledMesh& m) {
  DrawFacesCarrying<kFieldAll>(v, m);
}
