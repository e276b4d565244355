// The small camera behind the effects that cast a texture onto the world
// (projected stains, projector lights). It is not the game's view camera:
// it owns a frame, a square field of view, near and far distances, and the
// six world-space planes and world bounds of its view pyramid, rebuilt
// lazily after it moved. Its main service finds every face of the level's
// collidable objects inside that pyramid and hands each to the derived
// camera, which cuts it into an effect polygon.
#pragma once

#include "math/bbox.h"
#include "math/frame.h"
#include "math/mesh_faces.h"
#include "math/vec.h"

#include <cstdint>

class CompiledMesh;
class FxPolygon;

// The planes in their order, and the bit by which a clip selects each.
enum CameraPlane : int { kPlaneMinusX, kPlanePlusX, kPlanePlusY, kPlaneMinusY, kPlaneNear, kPlaneFar };
inline constexpr int kCameraPlaneCount = 6;
inline constexpr int32_t kCameraPlaneBits[kCameraPlaneCount] = {0x2, 0x1, 0x4, 0x8, 0x10, 0x20};
static_assert(sizeof(kCameraPlaneBits) / sizeof(kCameraPlaneBits[0]) == kCameraPlaneCount);
inline constexpr int32_t kAllCameraPlanes = 0x3F;

class CameraBase {
 public:
  // Under the world frame, looking along +z; field of view 75 degrees,
  // near 5, far 1000; view data stale.
  CameraBase();
  virtual ~CameraBase() = default;
  CameraBase(const CameraBase&) = delete;
  CameraBase& operator=(const CameraBase&) = delete;

  // Turns the frame by the roll (again at every call), then rebuilds the
  // planes, the half-angle tangent and the view bounds.
  virtual void Update();
  // Per face found by CollectFacesInView: the mesh, the object's frame, the
  // camera's position in that frame and the face number. It must run no
  // query through WorldRayQuery. Nothing in the base.
  virtual void OnFaceInView(CompiledMesh* mesh, Frame* objectFrame, float x, float y, float z, int face);
  virtual void SetPosition(const Vec3& world);
  // Turns the frame to look at the world point, with world up -y.
  virtual void LookAt(const Vec3& world);
  virtual void SetNearFar(float nearDistance, float farDistance);

  void UpdateIfStale() {
    if (!viewDataValid) Update();
  }
  // The world point at `depth` on the ray through the screen fraction
  // (u, v), v downwards.
  Vec3 ScreenToWorld(float u, float v, float depth);
  // The view pyramid's bounds in `frame`'s own coordinates.
  BBox ViewBoundsInFrame(Frame* frame);
  // Every face of the collidable level objects near the pyramid, to
  // OnFaceInView; ByCode keeps the objects whose mesh name starts with the
  // two letters of either code.
  void CollectFacesInView();
  void CollectFacesInViewByCode(const char* codeA, const char* codeB);

  Frame frame;
  float halfAngleTangent = 0.0f;
  float roll = 0.0f;          // radians about the camera's own z
  float fieldOfView = 75.0f;  // degrees, full angle, square
  float nearDistance = 5.0f;
  float farDistance = 1000.0f;
  Plane planes[kCameraPlaneCount] = {};  // normals point into the pyramid
  BBox viewBounds{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
  int32_t viewDataValid = 0;

 protected:
  void UpdateFrustumPlanes();
  void UpdateHalfAngleTangent();
  void UpdateViewBounds();

 private:
  void CollectFaces(const char* codeA, const char* codeB);
};

// The part of `polygon` inside the planes of `camera` selected by `planeBits`
// (applied near, far, -x, +x, +y, -y). The polygon itself when nothing is
// cut away, none when nothing is left; a new polygon otherwise. Pieces of
// earlier planes are recycled; the polygon passed in never is.
FxPolygon* ClipFxPolygonToView(FxPolygon* polygon, CameraBase& camera, int32_t planeBits);
