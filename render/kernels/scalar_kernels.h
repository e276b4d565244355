// The kernels that work one vertex and one face at a time, written once
// over an arithmetic: the CMOV set (plain single precision, exact
// reciprocals, branch-free clip codes) and the 3DNow! set (the portable
// model of that unit's arithmetic) differ only in their arithmetic and in
// how they class values lying on a plane, which the arithmetic carries.
// Loops run by the counts they are given (a count of 0 touches nothing).
#pragma once

#include "math/mesh_faces.h"
#include "math/vec.h"
#include "render/kernels/kernel_cache.h"
#include "render/mesh_renderer_base.h"
#include "view/projection/view_projection.h"

#include <cstdint>

class CompiledMesh;
class Frame;

// A face found facing: with codes, rejected (0x40) when its three codes
// share a plane bit, else its corners marked used and the OR of the marked
// codes as its byte; without codes, its corners set to 0x80 and byte 0.
inline uint8_t MarkKeptFace(uint8_t* codes, uint16_t i0, uint16_t i1, uint16_t i2, bool withCodes) {
  if (!withCodes) {
    codes[i0] = codes[i1] = codes[i2] = kVertexUsed;
    return 0;
  }
  if (codes[i0] & codes[i1] & codes[i2] & kOutcodePlanes) return kFaceRejected;
  codes[i0] |= kVertexUsed;
  codes[i1] |= kVertexUsed;
  codes[i2] |= kVertexUsed;
  return static_cast<uint8_t>(codes[i0] | codes[i1] | codes[i2]);
}

// Near, far and side tests (in this order) of a box in view space (centre,
// then three half-axes) in plain single precision: 0x40 when it lies wholly
// beyond one plane, else the bits of the planes it crosses. The CMOV and
// SSE box tests.
uint32_t ClassifyViewBox(const ViewProjection& view, const float box[4][3]);

template <class Arithmetic>
struct ScalarKernelSet {
  // 0x40 when the mesh box lies wholly beyond one plane, else the bits of
  // the planes it crosses (0: wholly inside).
  static uint32_t TestMeshBox(ViewProjection& view, Frame* objectFrame, const CompiledMesh& mesh);
  // View position and clip code of `count` vertices.
  static ClipResult TransformAndClip(ViewProjection& view, Frame* objectFrame, const Vec3* positions, uint32_t count,
                                     Vec4* viewOut, uint8_t* codesOut);
  // The mesh wholly inside: screen vertices of the used vertices straight
  // from object space, the screen scales folded into the transform.
  static void TransformAndProjectUsed(ViewProjection& view, Frame* objectFrame, const Vec3* positions, uint32_t count,
                                      const uint8_t* codes, Vec4* projectedOut);
  // Screen vertices of the vertices used and not nearer than near.
  static void ProjectUsedVertices(const ViewProjection& view, const Vec4* viewPositions, const uint8_t* codes,
                                  uint32_t count, Vec4* projectedOut);
  // Facing against the stored planes seen from `eye`; with or without codes.
  static void CullFacesObjectSpace(const Vec3& eye, const Plane* planes, const uint16_t* indices, uint32_t faceCount,
                                   uint8_t* codes, uint8_t* faceBytes, bool withCodes);
  // Facing from the view positions; every face's normal is stored.
  static void CullFacesViewSpace(const Vec4* viewPositions, const uint16_t* indices, uint32_t faceCount, uint8_t* codes,
                                 Vec4* faceNormals, uint8_t* faceBytes, bool withCodes);
  // Unit face normals summed into the slots of the corners (slots at or past
  // normalCount are passed over), then each touched slot normalised. The
  // slots must be zero on entry.
  static void AccumulateVertexNormals(const uint8_t* faceBytes, const Vec4* faceNormals, const uint16_t* indices,
                                      const uint16_t* cornerNormals, uint32_t faceCount, const uint8_t* codes,
                                      uint32_t normalCount, NormalSum* normals);
};
