// Projecting a world point through a camera of the camera table.
#include "view/camera_projection.h"

#include "view/camera_tables.h"

Vec3 ProjectPointToScreen(int cameraIndex, const Vec3& world) {
  const Vec3 none{-1.0f, -1.0f, -1.0f};
  if (cameraIndex < 0 || cameraIndex >= kCameraCount) return none;
  ViewProjection& view = CameraTable[cameraIndex].view;
  // The world frame is the identity: the point is already in world space.
  Vec3 p;
  view.WorldToView(&p, world);
  if (view.PointOutcode(p) & kOutcodePlanes) return none;
  Vec3 screen;
  view.Project(&screen, p);
  return screen;
}
