// The per-face texture-coordinate sets of a draw (the caller's, the mesh's
// own, or an environment map from the vertex normals) and the per-vertex fog
// factor the device reads from the specular alpha.
#include "render/mesh_renderer_base.h"

#include "math/matrix3.h"
#include "math/transform.h"
#include "resources/scene/compiled_mesh.h"
#include "view/projection/view_projection.h"

#include <algorithm>
#include <cmath>

namespace {

// Supplies the texture coordinates of each face corner and the fog value of each lit vertex, and
// returns flag bits for what it supplied; the draw merges them into the flags that choose the face
// walk. It reads the masked face codes, clip codes and screen positions, so the transform must
// have finished. An environment map takes x and y of a camera-space normal from -1..1 to 0..1, so
// a normal facing straight along z lands at (0.5, 0.5).
Vec2 EnvironmentUV(float nx, float ny) { return Vec2{(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f}; }

}  // namespace

uint32_t MeshRendererBase::GenerateTexCoords(ViewProjection& view, Frame* frame, const CompiledMesh& mesh,
                                             uint32_t flags) {
  const uint32_t faces = FaceCount(mesh);
  const bool cameraSpace = flags & kDrawCameraSpace;
  // The mesh's own pairs count only when there are three for every face, since they are indexed by
  // face times three plus corner.
  const bool ownPairs = (mesh.flags & kMeshHasUVs) && mesh.cornerUVs.size() >= size_t{faces} * 3;
  bool normalsReady = false;
  uint32_t present = 0;
  for (int k = 0; k < 2; ++k) {
    const Vec2* source = texCoordSource[k];
    // Both sets fall back to the same pairs when the caller gives no source.
    if (!source && ownPairs) source = mesh.cornerUVs.data();
    if (texCoordMode[k] == kTexCoordsFromSource) {
      texCoords[k] = source;
    } else if (texCoordMode[k] == kTexCoordsEnvironmentMap) {
      texCoords[k] = texCoordBuffers[k];
      if (cameraSpace) {
        // The normals do not depend on k, so a second environment-mapped set reuses the sums of
        // the first.
        if (!normalsReady) ComputeVertexNormals(mesh);
        normalsReady = true;
        const uint32_t normals = std::min(static_cast<uint32_t>(std::max(mesh.litNormalCount, 0)), litVertexCapacity);
        const bool haveNormals = mesh.cornerNormal.size() >= size_t{faces} * 3;
        for (uint32_t i = 0; i < faces && haveNormals; ++i) {
          if (activeFaceCodes[i] & kFaceRejected) continue;
          for (int c = 0; c < 3; ++c) {
            const uint16_t n = mesh.cornerNormal[i * 3 + c];
            if (n < normals) texCoordBuffers[k][i * 3 + c] = EnvironmentUV(normalSums[n].x, normalSums[n].y);
          }
        }
      } else {
        // Every lit-vertex normal turned into camera space once.
        Transform R;
        // Rotation alone is asked for, because normals are directions and must not pick up the
        // frame's translation.
        GetRelativeTransform(&R, &view.viewFrame, frame, kTransformRotation);
        const size_t lit = std::min<size_t>(static_cast<size_t>(std::max(mesh.litVertexCount, 0)), mesh.litNormals.size());
        // The scratch list only grows, so later draws of no more normals allocate nothing.
        if (turnedNormals_.size() < lit) turnedNormals_.resize(lit);
        for (size_t j = 0; j < lit; ++j) {
          const Vec4& n = mesh.litNormals[j];
          Matrix3MulVec3(&turnedNormals_[j], R.matrix, Vec3{n.x, n.y, n.z});
        }
        const bool haveCorners = mesh.cornerLitVertex.size() >= size_t{faces} * 3;
        for (uint32_t i = 0; i < faces && haveCorners; ++i) {
          if (activeFaceCodes[i] & kFaceRejected) continue;
          for (int c = 0; c < 3; ++c) {
            const uint16_t j = mesh.cornerLitVertex[i * 3 + c];
            if (j < lit) texCoordBuffers[k][i * 3 + c] = EnvironmentUV(turnedNormals_[j].x, turnedNormals_[j].y);
          }
        }
      }
    } else {
      texCoords[k] = nullptr;
    }
    // The bit follows the pointer: a source mode with neither caller nor mesh pairs reports
    // nothing. A second set without a first ends in RunVariant's plain face walk.
    if (texCoords[k]) present |= k == 0 ? kDrawTexCoords1 : kDrawTexCoords2;
  }
  return present;
}

// Both handled modes store whole entries, colour bits included, in the buffer
// ComputeSpecularColors also fills, so LightDraw's order decides what remains.
uint32_t MeshRendererBase::ApplyFogMode(ViewProjection&, Frame*, const CompiledMesh& mesh, uint32_t) {
  const uint32_t lit = std::min(static_cast<uint32_t>(std::max(mesh.litVertexCount, 0)), litVertexCapacity);
  if (fogMode == kFogFromDepth) {
    const uint32_t vertices = VertexCount(mesh);
    const size_t known = std::min<size_t>(lit, mesh.litVertexVertex.size());
    for (uint32_t j = 0; j < known; ++j) {
      const uint16_t m = mesh.litVertexVertex[j];
      if (m >= vertices) {
        specularBuffer[j] = 0xFF000000u;
        continue;
      }
      const uint8_t code = vertexClipCodes[m];
      uint32_t value;
      // Clip codes are tested first because ProjectVertices skips vertices nearer than the near
      // plane, leaving their screen position stale.
      if (code & kOutcodeNear) {
        value = 0xFF000000u;
      } else if (code & kOutcodeFar) {
        value = 0;
      } else {
        const float r = screenPositions[m].w;
        // The compared value grows towards the viewer, so below the far limit means full fog,
        // alpha 0, and at or above the near limit means none, alpha 255.
        if (r < fogFarRhw) {
          value = 0;
        } else if (r >= fogNearRhw) {
          value = 0xFF000000u;
        } else {
          // 255 - trunc((near rhw - r) x scale), held in 0..255.
          const float fade = std::trunc((fogNearRhw - r) * fogScale);
          // With fogNearRhw 0.5, r 0.25 and fogScale 400, fade is 100 and alpha 155. The negated
          // comparisons send a fade that is not a number to 255, before the cast could see it.
          const uint32_t alpha = !(fade > 0.0f) ? 255u : !(fade < 255.0f) ? 0u : 255u - static_cast<uint32_t>(fade);
          value = alpha << 24;
        }
      }
      specularBuffer[j] = value;
    }
  } else if (fogMode == kFogNone) {
    std::fill_n(specularBuffer, lit, 0xFFFFFFFFu);
  } else {
    // Other modes leave specularColors and the caller's flags as they were.
    return 0;
  }
  specularColors = specularBuffer;
  return kDrawSpecularColors;
}
