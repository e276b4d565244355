// The ideal values of a draw and the distance each form may keep from them.
#include "render/kernels/tests/ideal_draw.h"

#include "math/transform.h"
#include "render/kernels/kernel_frame.h"
#include "render/kernels/tests/form_comparison.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/mesh_object.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Builds, for one draw of a random scene, the view position, clip bits, facing and screen values
// it should leave, and says whether a kernel form's results lie close enough. The IdealDraw
// constructor does the heavy work once: it takes the view's numbers, places the vertices, then
// derives each face from the mesh's planes or from those placed vertices. The const queries
// afterwards only compare stored values with their bands, and answer kEither where the band
// reaches over a plane. IdealVertexNormals stands apart: it recomputes vertex normals from the
// form's own face normals, bytes and codes, so errors in those are not counted again.
double Length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Writes out[0] before a[0] and b[0] are last read, so out must not be the same array as a or b.
void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

FormTolerance ToleranceOf(KernelSet set) {
  switch (set) {
    case KernelSet::kSse:  // 12-bit approximations (at most 1.5 x 2^-12); rounding toward zero adds up
      return FormTolerance{1.0 / 2048, 1.0 / 2048, 1.0 / 2048, 1.0 / 2048, 1.0 / (1 << 17)};
    case KernelSet::k3DNow:  // 14- and 15-bit approximations
      return FormTolerance{1.0 / 16384, 1.0 / 16384, 1.0 / 16384, 1.0 / 32768, 1.0 / (1 << 20)};
    case KernelSet::kCmov:
    case KernelSet::kReference:
      break;
  }
  return FormTolerance{0, 0, 0, 1.0 / 2048, 1.0 / (1 << 20)};  // exact reciprocals, the table square root
}

IdealDraw::IdealDraw(const DrawCase& draw, const FormTolerance& tolerance)
    : tolerance_(tolerance), rounding_(tolerance.rounding) {
  RandomScene& scene = *draw.scene;
  ViewProjection& view = scene.view;
  const CompiledMesh& mesh = draw.Mesh();
  near_ = view.nearDistance;
  far_ = view.farDistance;
  slopes_[0] = view.leftSlope;
  slopes_[1] = view.topSlope;
  slopes_[2] = view.rightSlope;
  slopes_[3] = view.bottomSlope;
  scale_[0] = view.scaleX;
  scale_[1] = view.scaleY;
  centre_[0] = view.centreX;
  centre_[1] = view.centreY;
  depthScale_ = view.depthScale;
  depthOffset_ = view.depthOffset;

  // Each vertex through its frame (a node's for a skin; none: at the eye).
  const uint32_t n = MeshRendererBase::VertexCount(mesh);
  std::vector<Transform> placements;
  // -1 marks a vertex that no node's run covers. Such a vertex keeps p and round at zero, which
  // puts it at the eye.
  std::vector<int> placement(n, -1);
  if (draw.object) {
    uint32_t first = 0;
    for (size_t k = 0; k < scene.object.nodes.size() && k < mesh.boneVertexCounts.size() && first < n; ++k) {
      Transform t;
      GetRelativeTransform(&t, &view.viewFrame, &scene.object.nodes[k]->frame, kTransformFull);
      placements.push_back(t);
      // The runs lie back to back, each starting where the last ended. Clamping to n keeps a run
      // that claims too many vertices inside the placement array.
      const uint32_t end = std::min<uint32_t>(n, first + mesh.boneVertexCounts[k]);
      for (uint32_t i = first; i < end; ++i) placement[i] = static_cast<int>(placements.size() - 1);
      first = end;
    }
  } else {
    Transform t;
    GetRelativeTransform(&t, &view.viewFrame, &scene.frame, kTransformFull);
    placements.push_back(t);
    std::fill(placement.begin(), placement.end(), 0);
  }
  pairRule_ = (draw.flags & kDrawTwoFrame) && !draw.object;
  for (uint32_t i = 0; i < n; ++i) {
    Vertex v{{0, 0, 0}, {0, 0, 0}};
    if (placement[i] >= 0) {
      const Transform& t = placements[placement[i]];
      // Taking the vertex into double first makes the products and sums below run in double as
      // well.
      const double q[3] = {mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z};
      const double origin[3] = {t.translation.x, t.translation.y, t.translation.z};
      for (int k = 0; k < 3; ++k) {
        // Adds up the sizes of the terms, not the size of their sum, because cancelling terms
        // still leave their rounding behind. With an origin of -100 and a term of 100, p is 0 but
        // magnitude is 200, so the allowance is 200 times the rounding rather than nothing.
        double magnitude = std::fabs(origin[k]);
        v.p[k] = origin[k];
        for (int j = 0; j < 3; ++j) {
          v.p[k] += t.matrix.m[k][j] * q[j];
          magnitude += std::fabs(t.matrix.m[k][j] * q[j]);
        }
        v.round[k] = rounding_ * magnitude + 1e-30;
      }
    }
    vertices_.push_back(v);
  }

  // Faces: against the stored planes seen from the eye, or from the view
  // positions in camera-space mode.
  const uint32_t faces = MeshRendererBase::FaceCount(mesh);
  const bool cameraSpace = draw.flags & kDrawCameraSpace;
  Vec3 eye{0, 0, 0};
  if (!cameraSpace && !draw.object) eye = EyeInFrame(view, &scene.frame);
  for (uint32_t f = 0; f < faces; ++f) {
    Face face{0, 0, {0, 0, 0}, 0};
    if (!cameraSpace) {
      const Plane& plane = mesh.facePlanes[f];
      const double terms[3] = {double(plane.normal.x) * eye.x, double(plane.normal.y) * eye.y,
                               double(plane.normal.z) * eye.z};
      // Signed distance of the eye from the face's plane, positive on the side the normal points
      // to. Its band again follows the sizes of the terms, since the sum may cancel to nearly
      // zero.
      face.facing = terms[0] + terms[1] + terms[2] - plane.d;
      face.band =
          rounding_ * (std::fabs(terms[0]) + std::fabs(terms[1]) + std::fabs(terms[2]) + std::fabs(plane.d)) + 1e-30;
    } else {
      // Reads the view positions stored by the loop above, so the vertices must be complete before
      // any face is worked out.
      const Vertex* c[3] = {&vertices_[mesh.indices[f * 3]], &vertices_[mesh.indices[f * 3 + 1]],
                            &vertices_[mesh.indices[f * 3 + 2]]};
      double a[3], b[3];
      for (int k = 0; k < 3; ++k) {
        a[k] = c[1]->p[k] - c[0]->p[k];
        b[k] = c[2]->p[k] - c[0]->p[k];
      }
      // The normal is left unnormalised, its length being twice the triangle's area. Corners
      // (0,0,10), (0,1,10), (1,0,10) give edges (0,1,0) and (1,0,0) and the normal (0,0,-1).
      // Facing is then -(-1 x 10) = 10, so the face is turned to the eye.
      Cross(a, b, face.normal);
      double reach = 0, along = 0;  // the largest rounding and distance of a corner
      for (const Vertex* v : c) {
        reach = std::max(reach, Length(v->round));
        along = std::max(along, Length(v->p));
      }
      const double la = Length(a), lb = Length(b), ln = Length(face.normal);
      // Rounding moves the normal; the view scale's error only scales it,
      // and s = N.P0 by its cube, which keeps its sign.
      const double moved = 2 * reach * (la + lb) + 4 * reach * reach + rounding_ * la * lb;
      // The normal is a product of two edges, so the view scale's error enters twice: 2.5 is twice
      // the 1.25 that PositionBand allows.
      face.normalBand = moved + 2.5 * tolerance_.position * ln + 1e-30;
      face.facing = -(face.normal[0] * c[0]->p[0] + face.normal[1] * c[0]->p[1] + face.normal[2] * c[0]->p[2]);
      // The moved normal acts over the corner's distance and the moved corner over the normal's
      // length. The view scale's error is left out because only the sign of facing is asked for.
      face.band = 2 * (moved * along + ln * reach) + rounding_ * la * lb * along + 1e-30;
    }
    faces_.push_back(face);
  }
}

double IdealDraw::PositionBand(const Vertex& v, int k) const {
  return 1.25 * tolerance_.position * std::fabs(v.p[k]) + v.round[k];
}

Certainty IdealDraw::CodeBit(uint32_t vertex, uint32_t bit) const {
  // The reference pass sets right only without left, bottom only without
  // top, far only without near.
  if (!pairRule_ || bit < 2 || bit == 4) return OwnBit(vertex, bit);
  const Certainty first = OwnBit(vertex, bit == 5 ? 4 : bit - 2);
  const Certainty own = OwnBit(vertex, bit);
  if (first == Certainty::kYes) return Certainty::kNo;
  // If the first bit of the pair is in doubt, a certain second bit is in doubt too, as the pass
  // may have set the first instead. A second bit that is certainly clear stays clear.
  return first == Certainty::kEither && own != Certainty::kNo ? Certainty::kEither : own;
}

Certainty IdealDraw::OwnBit(uint32_t vertex, uint32_t bit) const {
  const Vertex& v = vertices_[vertex];
  const double z = v.p[2];
  double margin = 0, band = 0;  // margin > 0: beyond the plane
  if (bit < 4) {
    // A side plane passes through the eye: only rounding moves a point across.
    const int k = bit % 2;  // x for left and right, y for top and bottom
    const double slope = slopes_[bit];
    // With a left slope of -1, a point at z = 10, x = -12 gives -10 + 12 = 2, beyond the plane.
    // Right and bottom swap the terms so that a positive margin means beyond there too.
    margin = bit < 2 ? z * slope - v.p[k] : v.p[k] - z * slope;
    band = v.round[k] + std::fabs(slope) * v.round[2] + rounding_ * std::fabs(z * slope);
  } else {
    const double plane = bit == 4 ? near_ : far_;
    margin = bit == 4 ? plane - z : z - plane;
    // Near and far do not pass through the eye, so the view scale's error can carry a point across
    // them and the full position band applies.
    band = PositionBand(v, 2) + rounding_ * plane;
  }
  if (margin > band) return Certainty::kYes;
  if (margin < -band) return Certainty::kNo;
  return Certainty::kEither;
}

bool IdealDraw::ClearlyOutside() const {
  for (uint32_t b = 0; b < 6; ++b) {
    // An empty draw starts false here and so is never clearly outside. The vertices must all be
    // beyond the same plane; being beyond different planes does not count.
    bool all = !vertices_.empty();
    for (uint32_t i = 0; i < vertices_.size() && all; ++i) all = CodeBit(i, b) == Certainty::kYes;
    if (all) return true;
  }
  return false;
}

bool IdealDraw::ClearlyInside() const {
  for (uint32_t b = 0; b < 6; ++b) {
    bool some = false;
    // Different vertices may satisfy different planes, so true does not mean that any one vertex
    // is inside all six.
    for (uint32_t i = 0; i < vertices_.size() && !some; ++i) some = CodeBit(i, b) == Certainty::kNo;
    if (!some) return false;
  }
  return true;
}

bool IdealDraw::PossiblyOutside() const {
  for (uint32_t b = 0; b < 6; ++b) {
    // Stays true on an empty draw. The answer is the exact opposite of ClearlyInside, with
    // doubtful vertices counting towards outside.
    bool none = true;
    for (uint32_t i = 0; i < vertices_.size() && none; ++i) none = CodeBit(i, b) != Certainty::kNo;
    if (none) return true;
  }
  return false;
}

bool IdealDraw::PositionNear(uint32_t vertex, const Vec4& v) const {
  const Vertex& ideal = vertices_[vertex];
  const double got[3] = {v.x, v.y, v.z};
  // The test is written as a negated <= so that a NaN, such as the mark of an untouched position,
  // fails. The w of v is not looked at.
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs(got[k] - ideal.p[k]) <= PositionBand(ideal, k))) return false;
  return true;
}

Certainty IdealDraw::Facing(uint32_t face) const {
  const Face& f = faces_[face];
  if (f.facing > f.band) return Certainty::kYes;
  if (f.facing < -f.band) return Certainty::kNo;
  return Certainty::kEither;
}

bool IdealDraw::FaceNormalNear(uint32_t face, const Vec4& n) const {
  const Face& f = faces_[face];
  const double d[3] = {n.x - f.normal[0], n.y - f.normal[1], n.z - f.normal[2]};
  // Only meaningful for a camera-space draw; otherwise the stored normal and its band are both
  // zero.
  return Length(d) <= f.normalBand;
}

bool IdealDraw::ScreenNear(uint32_t vertex, const Vec4& s, bool fastPath) const {
  const Vertex& v = vertices_[vertex];
  // The reciprocal's own error and the view scale's move rhw and depth; the
  // screen x and y only by the reciprocal's (the scale cancels in x / z).
  const double e = 1.25 * (fastPath ? tolerance_.fastProjection : tolerance_.projection);
  // The vertex's view z must not be 0.
  const double rhw = 1.0 / v.p[2];
  // A shift dz in z moves 1/z by about dz/z²: at z = 10, a shift of 0.001 moves it by 0.00001. The
  // factor 1.01 covers what this first-order estimate drops.
  const double rhwBand = (e + 1.25 * tolerance_.position + rounding_) * std::fabs(rhw) + v.round[2] * rhw * rhw * 1.01;
  double expected[4], band[4];
  for (int k = 0; k < 2; ++k) {
    const double projected = scale_[k] * v.p[k] * rhw;
    // With scale and centre both 320, x = 2 at z = 10 lands at 320 + 320 x 2 x 0.1 = 384.
    expected[k] = centre_[k] + projected;
    band[k] = std::fabs(scale_[k]) * (v.round[k] * std::fabs(rhw) + std::fabs(v.p[k]) * v.round[2] * rhw * rhw * 1.01) +
              (e + rounding_) * std::fabs(projected) + rounding_ * std::fabs(centre_[k]);
  }
  expected[2] = depthScale_ - depthOffset_ * rhw;
  band[2] = std::fabs(depthOffset_) * rhwBand + rounding_ * (std::fabs(depthScale_) + std::fabs(depthOffset_ * rhw));
  expected[3] = rhw;
  band[3] = rhwBand;
  const double got[4] = {s.x, s.y, s.z, s.w};
  for (int k = 0; k < 4; ++k)
    if (!(std::fabs(got[k] - expected[k]) <= band[k] + 1e-30)) return false;
  return true;
}

std::vector<IdealNormal> IdealVertexNormals(const CompiledMesh& mesh, const std::vector<uint8_t>& faceBytes,
                                            const std::vector<Vec4>& faceNormals, const std::vector<uint8_t>& codes) {
  std::vector<IdealNormal> slots(static_cast<size_t>(std::max(mesh.litNormalCount, 0)));
  std::vector<std::array<double, 3>> sums(slots.size(), std::array<double, 3>{0, 0, 0});
  for (size_t f = 0; f < faceBytes.size(); ++f) {
    const uint16_t* c = &mesh.indices[f * 3];
    // A rejected face still adds its normal when at least one of its corners carries kVertexUsed,
    // so the codes must come from the same pass as the face bytes.
    if (faceBytes[f] == kFaceRejected && !((codes[c[0]] | codes[c[1]] | codes[c[2]]) & kVertexUsed)) continue;
    const double n[3] = {faceNormals[f].x, faceNormals[f].y, faceNormals[f].z};
    const double length = Length(n);
    for (int k = 0; k < 3; ++k) {
      const uint16_t slot = mesh.cornerNormal[f * 3 + k];
      if (slot >= slots.size()) continue;
      // Each face counts by direction alone, whatever its area. A zero normal adds nothing to the
      // sum, yet its slots are still marked touched and counted.
      for (int j = 0; j < 3; ++j) sums[slot][j] += length > 0 ? n[j] / length : 0.0;
      slots[slot].touched = true;
      slots[slot].faces += 1;
    }
  }
  for (size_t j = 0; j < slots.size(); ++j) {
    slots[j].length = Length(sums[j].data());
    // Normals that cancel, such as (0,0,1) and (0,0,-1), leave length 0 and a zero vector instead
    // of a division by zero.
    for (int k = 0; k < 3; ++k) slots[j].v[k] = slots[j].length > 0 ? sums[j][k] / slots[j].length : 0.0;
  }
  return slots;
}
