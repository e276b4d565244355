// The monitors; see monitors.h. The layout keeps the single-precision
// fractions and the truncations of the screen sizes it was tuned with, so
// that every rectangle lands on the same pixels at every resolution.
#include "view/monitors.h"

#include "shell/screen_size.h"
#include "view/camera_modes.h"
#include "view/camera_tables.h"
#include "view/view_services.h"

namespace {

// Must agree with the row of the layout table that holds the item view, because LayoutMonitors
// reads that monitor back by this index.
constexpr int kItemViewMonitor = 7;
constexpr float kItemViewFieldOfView = 0.34906587f;  // 20 degrees
constexpr float kItemViewNear = 20.0f;
constexpr float kItemViewFar = 1000.0f;
constexpr int kLaidOutMonitors = 12;

struct MonitorRectangle {
  float x, y, width, height;
};

// Each value is truncated toward zero on its own, so x plus width can end a pixel short of the
// exact fraction. At 1366 wide a quarter-width monitor gets x 1024 (from 1024.5) and width 341
// (from 341.5), and its last column is 1364, not 1365.
void Place(int monitor, const MonitorRectangle& r) {
  Monitor& m = MonitorTable[monitor];
  m.x = static_cast<int32_t>(r.x);
  m.y = static_cast<int32_t>(r.y);
  m.width = static_cast<int32_t>(r.width);
  m.height = static_cast<int32_t>(r.height);
}

// Right and bottom are inclusive, hence the - 1: a 640 x 480 monitor at the origin gives 0, 0,
// 639, 479.
ScreenRect MonitorClipRect(const Monitor& m) {
  ScreenRect rect;
  ScreenRectSet(&rect, m.x, m.y, m.x + m.width - 1, m.y + m.height - 1);
  return rect;
}

}  // namespace

// Both lookups come before the first write, so a failed one leaves the camera as it was. The fit
// is stored in the camera itself: a camera shown on two monitors keeps the fit of whichever was
// set up last.
void SetupMonitorView(int monitor) {
  Monitor* m = FindMonitor(monitor, "SetupMonitorView");
  if (!m) return;
  CameraSlot* c = FindCamera(m->camera, "SetupMonitorView");
  if (!c) return;
  const float w = static_cast<float>(m->width), h = static_cast<float>(m->height);
  c->view.SetCentre(static_cast<float>(m->x) + 0.5f * w, static_cast<float>(m->y) + 0.5f * h);
  const ScreenRect clip = MonitorClipRect(*m);
  c->view.SetClipRect(clip);
  c->width = c->viewportWidth = m->width;
  c->height = c->viewportHeight = m->height;
  c->clipRect = clip;
  // The camera keeps its field of view in degrees while SetFov takes radians. The monitor's size
  // serves both as viewport and as aspect.
  c->view.SetFov(DegreesToRadians(c->fieldOfView), m->width, m->height, m->width, m->height);
}

// Only the assignment changes here; the camera's projection keeps its old fit until
// SetupMonitorView runs. -1 skips the camera lookup, and on monitor 0 it is stored in
// MainCameraIndex too.
void SetMonitorCamera(int monitor, int camera) {
  Monitor* m = FindMonitor(monitor, "SetMonitorCamera");
  if (!m || (camera != -1 && !FindCamera(camera, "SetMonitorCamera"))) return;
  m->camera = camera;
  if (monitor == 0) MainCameraIndex = camera;
}

void SetMonitorActive(int monitor, int active) {
  Monitor* m = FindMonitor(monitor, "SetMonitorActive");
  // With camera -1 the flag cannot be cleared either, so switch a monitor off before taking its
  // camera away.
  if (m && m->camera != -1) m->active = active;
}

void ClearMonitors() {
  for (Monitor& m : MonitorTable) {
    m.camera = 0;
    m.active = 0;
  }
  LayoutMonitors();
}

// Reads the current screen size, so it has to run again after that changes. Of the projections
// only the item view's is refitted here; the cameras need SetupMonitorView afterwards.
void LayoutMonitors() {
  const float W = static_cast<float>(ScreenWidth), H = static_cast<float>(ScreenHeight);
  // Stored once in single precision, as the sums below use them.
  const float inset = H / 35.0f;  // 0.02857143 of the height
  const float thirdH = H / 3.0f;
  const float band = H / 8.0f;
  const float quarterW = W / 4.0f, quarterH = H / 4.0f;
  // Five margins and four heights add up to the full height (5 * 0.04 + 4 * 0.2 = 1), which spaces
  // monitors 8 to 11 evenly. At 480 high their tops are 19, 134, 249 and 364.
  const float smallMargin = H * 0.04f, smallHeight = H * 0.2f;
  const float left = W * 0.005f, smallWidth = W / 8.0f;
  const float itemWidth = W * 0.2857143f;  // 2/7
  // A row's position is its monitor number, so rows cannot be reordered freely.
  const MonitorRectangle layout[kLaidOutMonitors] = {
      {0.0f, 0.0f, W, H},
      {0.0f, band, W, 6.0f * band},
      {3.0f * quarterW, inset, quarterW, quarterH},
      {3.0f * quarterW, thirdH + inset, quarterW, quarterH},
      {3.0f * quarterW, 2.0f * thirdH + inset, quarterW, quarterH},
      {0.0f, 0.0f, W, H / 2.0f},
      {0.0f, H / 2.0f, W, H / 2.0f},
      {(W - itemWidth) / 2.0f, H * 0.06666667f, itemWidth, quarterH},
      {left, smallMargin, smallWidth, smallHeight},
      {left, smallHeight + 2.0f * smallMargin, smallWidth, smallHeight},
      {left, 2.0f * smallHeight + 3.0f * smallMargin, smallWidth, smallHeight},
      {left, 3.0f * smallHeight + 4.0f * smallMargin, smallWidth, smallHeight},
  };
  for (int i = 0; i < kLaidOutMonitors; ++i) Place(i, layout[i]);

  // Read back after Place, so that the item view is built from the truncated pixels and not from
  // the fractions.
  const Monitor& item = MonitorTable[kItemViewMonitor];
  ItemViewRect.x = item.x;
  ItemViewRect.y = item.y;
  ItemViewRect.width = item.width;
  ItemViewRect.height = item.height;
  ItemViewRect.right = item.x + item.width - 1;
  ItemViewRect.bottom = item.y + item.height - 1;
  const ScreenRect clip = MonitorClipRect(item);
  ItemViewProjection.SetClipRect(clip);
  // The midpoint of inclusive edges lies half a pixel before the centre SetupMonitorView would
  // compute: at 640 x 480 the edges 228 and 409 give 318.5, not 319.
  ItemViewProjection.SetCentre(static_cast<float>(clip.right + clip.left) / 2.0f,
                               static_cast<float>(clip.top + clip.bottom) / 2.0f);
  ItemViewProjection.SetFov(kItemViewFieldOfView, item.width, item.height, item.width, item.height);
  ItemViewProjection.SetNear(kItemViewNear);
  ItemViewProjection.SetFar(kItemViewFar);
}

// Monitor 0 may show no camera (-1): nothing to update then.
void GereAllMonitors() {
  const int camera = MonitorTable[0].camera;
  if (camera >= 0 && camera < kCameraCount) UpdateCamera(0, camera);
}

void ResetMainMonitor() {
  MainCameraIndex = kMainCameraIndex;
  MonitorTable[0].camera = kMainCameraIndex;
  CurrentViewProjection = &CameraTable[kMainCameraIndex].view;
  // Has to follow the camera assignment, since SetMonitorActive ignores a monitor whose camera is
  // -1.
  SetMonitorActive(0, 1);
}

// Each edge x becomes 2 * middle - x, so left and right swap roles and the width is kept. In a
// frame from 0 to 639 the middle is 319.5, and a rectangle from 10 to 50 becomes 589 to 629.
ScreenRect* MirrorScreenRect(ScreenRect* result, const ScreenRect& frame, const ScreenRect& rectangle) {
  const float middle = static_cast<float>(frame.right + frame.left) * 0.5f;
  const ScreenRect a = rectangle;  // result may be the rectangle itself
  result->top = a.top;
  result->bottom = a.bottom;
  result->right = static_cast<int32_t>(static_cast<float>(a.left) - 2.0f * (static_cast<float>(a.left) - middle));
  result->left = static_cast<int32_t>(static_cast<float>(a.right) - 2.0f * (static_cast<float>(a.right) - middle));
  return result;
}
