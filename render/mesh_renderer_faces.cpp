// The per-face passes of the transform: facing and clip classification of
// every face, projection of the vertices the kept faces use, the caller's
// face mask, and the camera-space vertex normals.
#include "render/mesh_renderer_base.h"

#include "math/fast_sqrt.h"
#include "math/frame.h"
#include "render/kernels/kernel_frame.h"
#include "render/kernels/kernel_passes.h"
#include "resources/scene/compiled_mesh.h"
#include "view/projection/view_projection.h"

#include <algorithm>

namespace {

// Decides which faces of the transformed mesh are kept and which vertices they need. In the
// reference passes, classification reads the positions and clip codes left by the vertex
// transform, writes one code per face and marks the corners of kept faces with kVertexUsed.
// Projection and normal accumulation rely on those marks, so classification has to come first. The
// caller's mask is laid over the finished face codes.
Vec3 Xyz(const Vec4& v) { return Vec3{v.x, v.y, v.z}; }

}  // namespace

void MeshRendererBase::ClassifyFaces(ViewProjection& view, Frame* frame, const CompiledMesh& mesh, uint32_t flags) {
  const bool cameraSpace = flags & kDrawCameraSpace;
  const bool noClipCodes = flags & kDrawNoClipCodes;
  const uint32_t faces = FaceCount(mesh);
  const uint16_t* corner = mesh.indices.data();
  // Kept in a member because ComputeSpecularColors later takes it as the eye of an object-space
  // draw.
  if (!cameraSpace) eyeInObject = EyeInFrame(view, frame);
  // Records built by hand may lack planes; their faces count as facing.
  const size_t planes = std::min<size_t>(faces, mesh.facePlanes.size());
  uint8_t* codes = vertexClipCodes;
  for (uint32_t i = 0; i < faces; ++i, corner += 3) {
    const uint16_t i0 = corner[0], i1 = corner[1], i2 = corner[2];
    bool facing;
    if (cameraSpace) {
      const Vec3 p0 = Xyz(viewPositions[i0]);
      Vec3 e1, e2, n;
      Vec3Sub(&e1, Xyz(viewPositions[i1]), p0);
      Vec3Sub(&e2, Xyz(viewPositions[i2]), p0);
      Vec3Cross(&n, e1, e2);
      // Stored before the facing test, so rejected faces have a normal too; ComputeVertexNormals
      // reads it and does the normalizing.
      faceNormals[i] = Vec4{n.x, n.y, n.z, 0.0f};
      // The eye is the origin here, so a negative product means the normal points back at it: p0
      // (0, 0, 5) with n (0, 0, -1) gives -5 and is kept. An edge-on face gives 0 and is rejected.
      facing = Vec3Dot(n, p0) < 0.0f;
    } else {
      facing = i >= planes || Vec3Dot(mesh.facePlanes[i].normal, eyeInObject) > mesh.facePlanes[i].d;
    }
    if (!facing) {
      faceCodes[i] = kFaceRejected;
      continue;
    }
    if (noClipCodes) {
      faceCodes[i] = 0;
      codes[i0] = codes[i1] = codes[i2] = kVertexUsed;
      continue;
    }
    const uint8_t c0 = codes[i0], c1 = codes[i1], c2 = codes[i2];
    // A bit common to all three codes puts the whole face outside one plane: outcodes 1, 3 and 1
    // share bit 1. Corners outside different planes share none, so the face stays.
    if (c0 & c1 & c2 & kOutcodePlanes) {
      faceCodes[i] = kFaceRejected;
      continue;
    }
    // Taken before this face's own marking: it may hold an earlier face's.
    faceCodes[i] = static_cast<uint8_t>(c0 | c1 | c2);
    codes[i0] |= kVertexUsed;
    codes[i1] |= kVertexUsed;
    codes[i2] |= kVertexUsed;
  }
}

void MeshRendererBase::ProjectVertices(const ViewProjection& view, const CompiledMesh& mesh) {
  const uint32_t count = VertexCount(mesh);
  for (uint32_t i = 0; i < count; ++i) {
    // Used, and not nearer than the near plane; the others keep stale values
    // that no draw reads.
    if ((vertexClipCodes[i] & (kVertexUsed | kOutcodeNear)) == uint32_t{kVertexUsed})
      view.ProjectVertex(&screenPositions[i], Xyz(viewPositions[i]));
  }
}

void MeshRendererBase::ApplyFaceMask(const CompiledMesh& mesh) {
  if (faceMask) {
    const uint32_t faces = std::min(FaceCount(mesh), faceCapacity);
    // Masking goes into a second array because a draw without kDrawTransform skips classification
    // and applies its own mask to faceCodes as it stands.
    for (uint32_t i = 0; i < faces; ++i) maskedFaceCodes[i] = faceMask[i] ? faceCodes[i] : kFaceRejected;
    activeFaceCodes = maskedFaceCodes;
  } else {
    activeFaceCodes = faceCodes;
  }
  // The mask serves one draw; the next one starts unmasked unless it is set again.
  faceMask = nullptr;
}

void MeshRendererBase::ComputeVertexNormals(const CompiledMesh& mesh) {
  const KernelSet set = SelectKernelSet();
  if (set != KernelSet::kReference) return AccumulateVertexNormalsWithKernels(set, *this, mesh);
  const uint32_t normals =
      std::min(static_cast<uint32_t>(std::max(mesh.litNormalCount, 0)), litVertexCapacity);
  std::fill_n(normalSums, normals, NormalSum{});
  const uint32_t faces = FaceCount(mesh);
  if (mesh.cornerNormal.size() < size_t{faces} * 3) return;
  const uint16_t* corner = mesh.indices.data();
  const uint16_t* normal = mesh.cornerNormal.data();
  for (uint32_t i = 0; i < faces; ++i, corner += 3, normal += 3) {
    bool unitDone = false;
    Vec3 unit{0.0f, 0.0f, 0.0f};
    for (int c = 0; c < 3; ++c) {
      // The test is on the vertex, not the face, so a rejected face still contributes at corners
      // it shares with a kept one.
      if (!(vertexClipCodes[corner[c]] & kVertexUsed) || normal[c] >= normals) continue;
      if (!unitDone) {
        const Vec3 n = Xyz(faceNormals[i]);
        Vec3Scale(&unit, n, FastRSqrt(Vec3LengthSq(n)));
        unitDone = true;
      }
      NormalSum& sum = normalSums[normal[c]];
      sum.x += unit.x;
      sum.y += unit.y;
      sum.z += unit.z;
      sum.touched = 1;
    }
  }
  for (uint32_t j = 0; j < normals; ++j) {
    NormalSum& sum = normalSums[j];
    // Untouched sums stay zero and never reach the reciprocal root of a zero length.
    if (!sum.touched) continue;
    const float scale = FastRSqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
    sum.x *= scale;
    sum.y *= scale;
    sum.z *= scale;
  }
}
