// The definitions of the one-at-a-time kernels; included by the file of
// each arithmetic, which instantiates them.
#pragma once

#include "render/kernels/scalar_kernels.h"

#include "render/kernels/kernel_frame.h"
#include "render/mesh_renderer_base.h"
#include "resources/scene/compiled_mesh.h"
#include "view/projection/view_projection.h"

namespace scalar_kernels {

// (row . p) + t, summed in the order of the reference transform.
template <class A>
inline float Row(const float row[3], const Vec3& p, float t) {
  return A::Add(A::Add(A::Add(A::Mul(row[0], p.x), A::Mul(row[1], p.y)), A::Mul(row[2], p.z)), t);
}

// The order of the additions is part of the result: regrouping single-precision sums can change
// the last bits.
template <class A>
inline float Dot(float ax, float ay, float az, float bx, float by, float bz) {
  return A::Add(A::Add(A::Mul(ax, bx), A::Mul(ay, by)), A::Mul(az, bz));
}

// The transform of the pass unless it is built (a folded one serves only
// the fast path).
template <class A>
inline void EnsureTransform(ViewProjection& view, Frame* objectFrame) {
  // A folded transform has its x and y rows multiplied by the screen scales, so view positions and
  // side-plane codes taken from it would be wrong; it is rebuilt here even though it counts as
  // valid.
  const uint32_t valid = KernelCacheInstance.valid;
  if (!(valid & kCacheTransform) || (valid & kCacheProjectionFolded))
    BuildObjectToView(objectFrame, &view.viewFrame, A::kScaleReciprocal);
}

// Algorithms of the box test over the arithmetic.
template <class A>
uint32_t ClassifyBox(const ViewProjection& view, const float b[4][3]) {
  // The box reaches this far from its centre along z. With centre z 5 and half-axis z values 1, 0
  // and -2, depth is 3 and the box spans 2 to 8; a near distance of 4 gives d = -1, between -3 and
  // 3, so the near bit is set.
  const float depth = A::Add(A::Add(A::Abs(b[1][2]), A::Abs(b[2][2])), A::Abs(b[3][2]));
  uint32_t bits = 0;
  float d = A::Sub(view.nearDistance, b[0][2]);
  if (A::Greater(d, depth)) return kOutsideView;
  if (A::Greater(d, -depth)) bits |= kOutcodeNear;
  d = A::Sub(b[0][2], view.farDistance);
  if (A::Greater(d, depth)) return kOutsideView;
  if (A::Greater(d, -depth)) bits |= kOutcodeFar;
  struct Side {
    const Vec3& n;
    uint32_t bit;
  };
  const Side sides[4] = {{view.leftPlane, kOutcodeLeft},
                         {view.rightPlane, kOutcodeRight},
                         {view.topPlane, kOutcodeTop},
                         {view.bottomPlane, kOutcodeBottom}};
  // Side planes have no distance term because they pass through the view origin, and their normals
  // point out of the view. With extent 1, a centre at 2 is outside, one at 0.5 crosses, and one at
  // -2 is inside and sets no bit.
  for (const Side& s : sides) {
    const float centre = Dot<A>(s.n.x, s.n.y, s.n.z, b[0][0], b[0][1], b[0][2]);
    float extent = A::Abs(Dot<A>(s.n.x, s.n.y, s.n.z, b[1][0], b[1][1], b[1][2]));
    for (int a = 2; a <= 3; ++a)
      extent = A::Add(extent, A::Abs(Dot<A>(s.n.x, s.n.y, s.n.z, b[a][0], b[a][1], b[a][2])));
    if (A::Greater(centre, extent)) return kOutsideView;
    if (A::Greater(extent, A::Abs(centre))) bits |= s.bit;
  }
  return bits;
}

}  // namespace scalar_kernels

// Turns the box into view space once and keeps it in the cache, so later calls only repeat the
// plane tests. Nothing here compares the mesh or frame with those of the cached box, so kCacheBox
// must be clear when either changes.
template <class A>
uint32_t ScalarKernelSet<A>::TestMeshBox(ViewProjection& view, Frame* objectFrame, const CompiledMesh& mesh) {
  using namespace scalar_kernels;
  KernelCache& cache = KernelCacheInstance;
  if (!(cache.valid & kCacheBox)) {
    BuildObjectToView(objectFrame, &view.viewFrame, A::kScaleReciprocal);
    // Rows: half-axes 1, 2, 3, then the centre.
    const float(*rows)[4] = mesh.boxHalfAxes;
    for (int k = 0; k < 3; ++k) {
      const Vec3 p{rows[3][0], rows[3][1], rows[3][2]};
      // The centre is a point and takes the translation; the half-axes below are directions and
      // pass 0 instead. The centre also moves from the last mesh row to the first cache row, where
      // ClassifyBox expects it.
      cache.box[0][k] = Row<A>(cache.M[k], p, cache.T[k]);
    }
    for (int a = 0; a < 3; ++a) {
      const Vec3 p{rows[a][0], rows[a][1], rows[a][2]};
      for (int k = 0; k < 3; ++k) cache.box[1 + a][k] = Row<A>(cache.M[k], p, 0.0f);
    }
    cache.valid |= kCacheTransform | kCacheBox;
  }
  return ClassifyBox<A>(view, cache.box);
}

template <class A>
ClipResult ScalarKernelSet<A>::TransformAndClip(ViewProjection& view, Frame* objectFrame, const Vec3* positions,
                                                uint32_t count, Vec4* viewOut, uint8_t* codesOut) {
  using namespace scalar_kernels;
  EnsureTransform<A>(view, objectFrame);
  LoadViewConstants(view);
  const KernelCache& cache = KernelCacheInstance;
  const KernelViewConstants& c = cache.view;
  // These starting values leave the first code unchanged in both results: codes 0x01 and 0x03 give
  // AND 0x01 and OR 0x03. A count of 0 returns 0xFF and 0.
  uint32_t clipAnd = 0xFF, clipOr = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const Vec3& p = positions[i];
    const float x = Row<A>(cache.M[0], p, cache.T[0]);
    const float y = Row<A>(cache.M[1], p, cache.T[1]);
    const float z = Row<A>(cache.M[2], p, cache.T[2]);
    viewOut[i] = Vec4{x, y, z, 0.0f};
    const uint32_t code = A::ClipCode(x, y, z, c);
    // The whole byte is overwritten, used mark included, so this has to run before the face
    // culling that sets those marks.
    codesOut[i] = static_cast<uint8_t>(code);
    clipAnd &= code;
    clipOr |= code;
  }
  return ClipResult{static_cast<uint8_t>(clipAnd), static_cast<uint8_t>(clipOr)};
}

template <class A>
void ScalarKernelSet<A>::TransformAndProjectUsed(ViewProjection& view, Frame* objectFrame, const Vec3* positions,
                                                 uint32_t count, const uint8_t* codes, Vec4* projectedOut) {
  using namespace scalar_kernels;
  KernelCache& cache = KernelCacheInstance;
  // Unlike EnsureTransform, this keeps a transform that is already folded, since the folded form
  // is the one needed here.
  if (!(cache.valid & kCacheTransform)) BuildObjectToView(objectFrame, &view.viewFrame, A::kScaleReciprocal);
  LoadViewConstants(view);
  const KernelViewConstants& c = cache.view;
  // The flag makes the folding happen once per built transform: with a scale of 2, an element 3
  // becomes 6, and a second folding would make it 12. Row 2 stays unscaled because its result is
  // the view depth to be inverted.
  if (!(cache.valid & kCacheProjectionFolded)) {
    for (int k = 0; k < 3; ++k) {
      cache.M[0][k] = A::Mul(cache.M[0][k], c.scaleX);
      cache.M[1][k] = A::Mul(cache.M[1][k], c.scaleY);
    }
    cache.T[0] = A::Mul(cache.T[0], c.scaleX);
    cache.T[1] = A::Mul(cache.T[1], c.scaleY);
    cache.valid |= kCacheProjectionFolded;
  }
  for (uint32_t i = 0; i < count; ++i) {
    // Only the used mark is tested, not the near bit, so the caller must know that the mesh lies
    // inside the view. Entries of unused vertices are left unwritten.
    if (!(codes[i] & kVertexUsed)) continue;
    const Vec3& p = positions[i];
    const float rhw = A::Reciprocal(Row<A>(cache.M[2], p, cache.T[2]));
    // A scaled x of 6 at depth 2 gives rhw 0.5 and lands 3 to the right of centreX. The last
    // component keeps rhw itself.
    projectedOut[i] = Vec4{A::Add(A::Mul(Row<A>(cache.M[0], p, cache.T[0]), rhw), c.centreX),
                           A::Add(A::Mul(Row<A>(cache.M[1], p, cache.T[1]), rhw), c.centreY),
                           A::Sub(c.depthScale, A::Mul(c.depthOffset, rhw)), rhw};
  }
}

template <class A>
void ScalarKernelSet<A>::ProjectUsedVertices(const ViewProjection& view, const Vec4* viewPositions,
                                             const uint8_t* codes, uint32_t count, Vec4* projectedOut) {
  LoadViewConstants(view);
  const KernelViewConstants& c = KernelCacheInstance.view;
  for (uint32_t i = 0; i < count; ++i) {
    // Both bits are checked in one comparison: used must be set and near clear, while other plane
    // bits do not matter. A vertex nearer than near may have a zero or negative z, whose
    // reciprocal gives no usable screen position, so its output entry is left as it was.
    if ((codes[i] & (kVertexUsed | kOutcodeNear)) != kVertexUsed) continue;
    const Vec4& v = viewPositions[i];
    const float rhw = A::Reciprocal(v.z);
    // The screen scales are applied here because the view positions come from the unfolded
    // transform.
    projectedOut[i] = Vec4{A::Add(A::Mul(A::Mul(v.x, c.scaleX), rhw), c.centreX),
                           A::Add(A::Mul(A::Mul(v.y, c.scaleY), rhw), c.centreY),
                           A::Sub(c.depthScale, A::Mul(c.depthOffset, rhw)), rhw};
  }
}

template <class A>
void ScalarKernelSet<A>::CullFacesObjectSpace(const Vec3& eye, const Plane* planes, const uint16_t* indices,
                                              uint32_t faceCount, uint8_t* codes, uint8_t* faceBytes, bool withCodes) {
  using namespace scalar_kernels;
  for (uint32_t f = 0; f < faceCount; ++f, indices += 3) {
    const Plane& plane = planes[f];
    // The eye must be in the same object space as the planes. For normal (0, 0, 1) and d 5, an eye
    // at z 8 gives 8 and sees the front; an eye at z 3 gives 3 and sees the back.
    const float dot = Dot<A>(plane.normal.x, plane.normal.y, plane.normal.z, eye.x, eye.y, eye.z);
    // A back face leaves the codes untouched, so its corners become used only through some other
    // face that is kept.
    faceBytes[f] = A::BackFaceObject(dot, plane.d) ? kFaceRejected
                                                   : MarkKeptFace(codes, indices[0], indices[1], indices[2], withCodes);
  }
}

template <class A>
void ScalarKernelSet<A>::CullFacesViewSpace(const Vec4* viewPositions, const uint16_t* indices, uint32_t faceCount,
                                            uint8_t* codes, Vec4* faceNormals, uint8_t* faceBytes, bool withCodes) {
  using namespace scalar_kernels;
  for (uint32_t f = 0; f < faceCount; ++f, indices += 3) {
    const Vec4& p0 = viewPositions[indices[0]];
    const Vec4& p1 = viewPositions[indices[1]];
    const Vec4& p2 = viewPositions[indices[2]];
    const float ax = A::Sub(p1.x, p0.x), ay = A::Sub(p1.y, p0.y), az = A::Sub(p1.z, p0.z);
    const float bx = A::Sub(p2.x, p0.x), by = A::Sub(p2.y, p0.y), bz = A::Sub(p2.z, p0.z);
    // The cross product of the two edges from p0, so the corner order decides which way the normal
    // points. It is not normalised here.
    const float nx = A::Sub(A::Mul(ay, bz), A::Mul(az, by));
    const float ny = A::Sub(A::Mul(az, bx), A::Mul(ax, bz));
    const float nz = A::Sub(A::Mul(ax, by), A::Mul(ay, bx));
    // Stored before the facing test because AccumulateVertexNormals also reads the normals of
    // rejected faces that share a used corner.
    faceNormals[f] = Vec4{nx, ny, nz, 0.0f};
    // The eye is the origin of view space, so the sign tells which side of the face it is on. With
    // p0 (0, 0, 5) and normal (0, 0, -1), s is -5 and the normal points back toward the eye.
    const float s = Dot<A>(nx, ny, nz, p0.x, p0.y, p0.z);
    faceBytes[f] =
        A::FrontFaceView(s) ? MarkKeptFace(codes, indices[0], indices[1], indices[2], withCodes) : kFaceRejected;
  }
}

// Needs the face bytes, normals and used marks of a finished culling pass, since a later kept face
// can bring an earlier rejected one into the sums. Codes are looked up by vertex index, sums by
// the separate normal index.
template <class A>
void ScalarKernelSet<A>::AccumulateVertexNormals(const uint8_t* faceBytes, const Vec4* faceNormals,
                                                 const uint16_t* indices, const uint16_t* cornerNormals,
                                                 uint32_t faceCount, const uint8_t* codes, uint32_t normalCount,
                                                 NormalSum* normals) {
  using namespace scalar_kernels;
  for (uint32_t f = 0; f < faceCount; ++f, indices += 3, cornerNormals += 3) {
    // A rejected face counts once any of its corners is used by a kept face.
    if (faceBytes[f] == kFaceRejected && !((codes[indices[0]] | codes[indices[1]] | codes[indices[2]]) & kVertexUsed))
      continue;
    const Vec4& n = faceNormals[f];
    // Scaling to unit length first gives large and small faces equal weight. A normal (0, 3, 4)
    // has squared length 25 and scale 0.2, and adds about (0, 0.6, 0.8).
    const float scale = A::NormalScale(Dot<A>(n.x, n.y, n.z, n.x, n.y, n.z));
    const float ux = A::Mul(n.x, scale), uy = A::Mul(n.y, scale), uz = A::Mul(n.z, scale);
    for (int c = 0; c < 3; ++c) {
      // Passes over this corner alone; the face's other corners still receive its normal.
      if (cornerNormals[c] >= normalCount) continue;
      NormalSum& sum = normals[cornerNormals[c]];
      sum.x = A::Add(sum.x, ux);
      sum.y = A::Add(sum.y, uy);
      sum.z = A::Add(sum.z, uz);
      sum.touched = 1;
    }
  }
  for (uint32_t j = 0; j < normalCount; ++j) {
    NormalSum& sum = normals[j];
    if (!sum.touched) continue;
    // A sum of unit normals is seldom of unit length itself: (1, 0, 0) and (0, 1, 0) add up to (1,
    // 1, 0), which is scaled by about 0.707. Untouched slots keep their entry values.
    const float scale = A::NormalScale(Dot<A>(sum.x, sum.y, sum.z, sum.x, sum.y, sum.z));
    sum.x = A::Mul(sum.x, scale);
    sum.y = A::Mul(sum.y, scale);
    sum.z = A::Mul(sum.z, scale);
  }
}
