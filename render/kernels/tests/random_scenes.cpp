// The random scenes of the form comparison.
#include "render/kernels/tests/random_scenes.h"

#include "math/matrix3.h"
#include "math/quaternion.h"
#include "math/transform.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Makes a random view, mesh and skin from a seed, with the vertices placed inside, across or
// outside the view as asked. MakeRandomScene sets up the view and frames first, since ChooseCloud
// picks a ball in view space from the view's planes and the transform into the mesh's space needs
// the frames. FinishMesh then adds faces, planes, normals and bounds around the vertices, and the
// skin copies the finished mesh. All choices draw on one engine in turn, so adding or moving a
// draw changes the choices that follow it for the same seed.
class Dice {
 public:
  explicit Dice(uint32_t seed) : engine_(seed) {}
  float Real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine_); }
  uint32_t Whole(uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(engine_); }
  bool Coin() { return Whole(0, 1) == 1; }
  Quaternion Turn() {
    Quaternion q{Real(-1, 1), Real(-1, 1), Real(-1, 1), Real(-1, 1)};
    return *Vec4Normalized(&q, q);
  }
  // Draws points in a cube until one falls in the unit ball, then scales it by r. This spreads
  // points evenly through the ball, but uses a varying number of draws.
  Vec3 InBall(float r) {
    for (;;) {
      const Vec3 v{Real(-1, 1), Real(-1, 1), Real(-1, 1)};
      if (Vec3LengthSq(v) <= 1.0f) return Vec3{v.x * r, v.y * r, v.z * r};
    }
  }
  // Half the frames keep a scale of exactly 1; the rest lie between 0.5 and 2, so a scale is never
  // zero or negative.
  float Scale() { return Coin() ? 1.0f : Real(0.5f, 2.0f); }

 private:
  std::mt19937 engine_;
};

void PlaceFrame(Frame* frame, Frame* reference, const Vec3& position, const Quaternion& q, float scale) {
  FrameSetPosition(frame, reference, position);
  FrameSetOrientation(frame, reference, q);
  FrameSetScale(frame, reference, scale);
}

// The centre (view space) and radius of the vertex cloud.
void ChooseCloud(Dice& d, const ViewProjection& v, Placement placement, Vec3* centre, float* radius) {
  const float nearZ = v.nearDistance, farZ = v.farDistance;
  if (placement == Placement::kInside) {
    // MakeRandomScene passes a near of at most 4 and a far of at least 60, so the bounds are at
    // worst 13 and 36 and never swap. The centre keeps to half the side slopes, which leaves the
    // small ball room on each side.
    const float z = d.Real(nearZ * 2 + 5, farZ * 0.6f);
    *radius = 0.03f * z;
    *centre = Vec3{z * d.Real(v.leftSlope, v.rightSlope) * 0.5f, z * d.Real(v.topSlope, v.bottomSlope) * 0.5f, z};
    return;
  }
  const float z = d.Real(nearZ + 20, farZ * 0.5f);
  const uint32_t plane = d.Whole(0, 6);
  const float r = placement == Placement::kCrossing ? 0.2f * z : 0.05f * z;
  // For crossing, the centre lies within half a radius of the plane, so the ball straddles it. For
  // outside, z = 100 gives r = 5 and off = -15: with a left slope of -1 the centre is at x = -115
  // and the ball ends at -110, beyond the edge at -100.
  const float off = placement == Placement::kCrossing ? d.Real(-0.5f, 0.5f) * r : -3 * r;  // negative: outside
  *radius = r;
  switch (plane) {
    case 0:
      *centre = Vec3{z * v.leftSlope + off, 0, z};
      break;
    case 1:
      *centre = Vec3{z * v.rightSlope - off, 0, z};
      break;
    case 2:
      *centre = Vec3{0, z * v.topSlope + off, z};
      break;
    case 3:
      *centre = Vec3{0, z * v.bottomSlope - off, z};
      break;
    // Outside puts the centre three radii before the near plane: near 4 and radius 5 give z = -11,
    // and the ball ends at -6.
    case 4:
      *radius = d.Real(2, 10);
      *centre = Vec3{0, 0, nearZ - (placement == Placement::kCrossing ? d.Real(-0.5f, 0.5f) * *radius : 3 * *radius)};
      break;
    case 5:
      *radius = 0.1f * farZ;
      *centre = Vec3{0, 0, farZ + (placement == Placement::kCrossing ? d.Real(-0.5f, 0.5f) : 3.0f) * *radius};
      break;
    // Plane 6 stands for the eye itself. Crossing keeps the centre less than 10 from the eye, so
    // the eye is within the ball; outside puts the whole ball behind it, at z = -30 or less.
    default:
      *radius = 10;
      *centre = Vec3{d.Real(-2, 2), d.Real(-2, 2), placement == Placement::kCrossing ? d.Real(-5, 2) : -40.0f};
      break;
  }
}

// Expects m.vertices to hold exactly n vertices, with n at least 1. The end marker pushed here is
// not counted in vertexCount.
void FinishMesh(Dice& d, CompiledMesh& m, uint32_t n) {
  m.vertexCount = n;
  m.vertices.push_back(kVertexEndMarker);
  const uint32_t faces = d.Whole(1, std::max<uint32_t>(1, 2 * n));
  for (uint32_t f = 0; f < faces; ++f) {
    uint16_t c[3];
    for (int k = 0; k < 3; ++k) {
      do {
        // Corners are redrawn until they differ, but only from three vertices up; with fewer the
        // loop could never end, so corners may repeat.
        c[k] = static_cast<uint16_t>(d.Whole(0, n - 1));
      } while (n >= 3 && ((k > 0 && c[k] == c[0]) || (k > 1 && c[k] == c[1])));
    }
    m.indices.insert(m.indices.end(), {c[0], c[1], c[2]});
    Vec3 e1, e2, nrm;
    Vec3Sub(&e1, m.vertices[c[1]], m.vertices[c[0]]);
    Vec3Sub(&e2, m.vertices[c[2]], m.vertices[c[0]]);
    Vec3Cross(&nrm, e1, e2);
    const float length = std::sqrt(Vec3LengthSq(nrm));
    // A face without area keeps a zero normal, and its plane distance then comes out as 0 too.
    if (length > 0) nrm = Vec3{nrm.x / length, nrm.y / length, nrm.z / length};
    m.facePlanes.push_back(Plane{nrm, Vec3Dot(nrm, m.vertices[c[0]])});
  }
  m.faceCount = faces;
  m.cornerCount = faces * 3;
  m.facePlanes.push_back(kPlaneEndMarker);
  // One normal slot (and lit vertex) per vertex.
  m.cornerLitVertex = m.indices;
  m.cornerNormal = m.indices;
  // The end index goes on only after the corner arrays were copied, so cornerLitVertex keeps
  // exactly three entries per face and cornerNormal gets its own marker.
  m.indices.push_back(kMeshEndIndex);
  m.cornerNormal.push_back(kMeshEndIndex);
  m.litVertexCount = m.litNormalCount = static_cast<int32_t>(n);
  for (uint32_t i = 0; i < n; ++i) {
    m.litVertexVertex.push_back(static_cast<uint16_t>(i));
    m.litVertexNormal.push_back(static_cast<uint16_t>(i));
    m.litNormals.push_back(Vec4{0, 0, 1, 0});
  }
  // A box turned at random around the vertices.
  Matrix3 axes;
  Matrix3FromQuat(&axes, d.Turn());
  float lo[3], hi[3];
  for (int k = 0; k < 3; ++k) {
    const Vec3 a{axes.m[k][0], axes.m[k][1], axes.m[k][2]};
    lo[k] = hi[k] = Vec3Dot(a, m.vertices[0]);
    // Runs to n rather than to the array's size, because the end marker is also in m.vertices and
    // must not stretch the box.
    for (uint32_t i = 1; i < n; ++i) {
      lo[k] = std::min(lo[k], Vec3Dot(a, m.vertices[i]));
      hi[k] = std::max(hi[k], Vec3Dot(a, m.vertices[i]));
    }
  }
  Vec3 centre{0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    // Extents 2 to 6 along an axis give a middle of 4 and a half size of 2 x 1.0001 + 0.0001 =
    // 2.0003. The middles are carried back along the three axes to give the centre in mesh space.
    const float mid = (lo[k] + hi[k]) / 2;
    centre = Vec3{centre.x + axes.m[k][0] * mid, centre.y + axes.m[k][1] * mid, centre.z + axes.m[k][2] * mid};
  }
  // Half sizes a little generous so that rounding keeps every vertex inside.
  const float pad = 1.0001f;
  const float half[3] = {(hi[0] - lo[0]) / 2 * pad + 1e-4f, (hi[1] - lo[1]) / 2 * pad + 1e-4f,
                         (hi[2] - lo[2]) / 2 * pad + 1e-4f};
  // Centre and radius first, then the three axes, then the half sizes. The radius is the box's
  // half diagonal, so the sphere encloses the box.
  m.bounds = {
      centre.x,     centre.y,     centre.z,     std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]),
      axes.m[0][0], axes.m[0][1], axes.m[0][2], axes.m[1][0],
      axes.m[1][1], axes.m[1][2], axes.m[2][0], axes.m[2][1],
      axes.m[2][2], half[0],      half[1],      half[2]};
  BuildKernelCopies(m);
}

}  // namespace

std::unique_ptr<RandomScene> MakeRandomScene(uint32_t seed, Placement placement, uint32_t vertexCount) {
  Dice d(seed);
  auto scene = std::make_unique<RandomScene>();
  ViewProjection& v = scene->view;
  const int32_t widths[4] = {320, 640, 800, 1024};
  const int32_t w = widths[d.Whole(0, 3)], h = w * 3 / 4;
  v.SetFov(d.Real(0.8f, 1.8f), w, h, 4, 3);
  ScreenRect clip;
  // A width of 640 allows an inset of up to 80, which gives the clip rectangle 80, 40 to 559, 439.
  const int32_t inset = static_cast<int32_t>(d.Whole(0, static_cast<uint32_t>(w / 8)));
  v.SetClipRect(*ScreenRectSet(&clip, inset, inset / 2, w - 1 - inset, h - 1 - inset / 2));
  v.SetCentre(w / 2.0f + d.Real(-20, 20), h / 2.0f + d.Real(-20, 20));
  v.SetNear(d.Real(1, 4));
  v.SetFar(d.Real(60, 600));
  PlaceFrame(&v.viewFrame, WorldFrame(), Vec3{d.Real(-100, 100), d.Real(-100, 100), d.Real(-100, 100)}, d.Turn(),
             d.Scale());
  PlaceFrame(&scene->parent, WorldFrame(), Vec3{d.Real(-100, 100), d.Real(-100, 100), d.Real(-100, 100)}, d.Turn(),
             d.Scale());
  PlaceFrame(&scene->frame, &scene->parent, Vec3{d.Real(-10, 10), d.Real(-10, 10), d.Real(-10, 10)}, d.Turn(),
             d.Scale());

  // Vertices chosen in view space, carried into the mesh's space.
  Transform toObject;
  // Goes from view space to the mesh's space, so all three frames must be placed before it.
  GetRelativeTransform(&toObject, &scene->frame, &v.viewFrame, kTransformFull);
  Vec3 centre;
  float radius;
  ChooseCloud(d, v, placement, &centre, &radius);
  // A request for no vertices still gives one, which FinishMesh needs for its corners and box.
  const uint32_t n = std::max<uint32_t>(vertexCount, 1);
  CompiledMesh& m = scene->mesh;
  for (uint32_t i = 0; i < n; ++i) {
    const Vec3 offset = d.InBall(radius);
    Vec3 p;
    TransformApply(&p, toObject, Vec3{centre.x + offset.x, centre.y + offset.y, centre.z + offset.z});
    m.vertices.push_back(p);
  }
  FinishMesh(d, m, n);

  // The skin: nodes near the mesh's placement, runs of random length.
  Vec3 position;
  Quaternion q;
  FrameGetPosition(&position, &scene->frame, WorldFrame());
  FrameGetOrientation(&q, &scene->frame, WorldFrame());
  PlaceFrame(&scene->object.frame, WorldFrame(), position, q, FrameGetScale(&scene->frame, WorldFrame()));
  const uint32_t nodes = d.Whole(1, 4);
  uint32_t left = n;
  for (uint32_t k = 0; k < nodes; ++k) {
    scene->object.nodes.push_back(
        std::make_unique<MeshNode>(&scene->object.frame, d.InBall(radius * 0.2f), d.Turn(), d.Scale()));
    // Runs may be empty, and unless the last node takes the rest, some vertices at the end may
    // belong to no node.
    const uint32_t count = (k + 1 == nodes && d.Coin()) ? left : d.Whole(0, left);
    scene->skin.boneVertexCounts.push_back(static_cast<uint16_t>(count));
    left -= count;
  }
  // Copying the mesh into the skin replaces its run lengths, so they are set aside first and put
  // back after.
  std::vector<uint16_t> counts = std::move(scene->skin.boneVertexCounts);
  scene->skin = m;
  scene->skin.boneVertexCounts = std::move(counts);
  return scene;
}
