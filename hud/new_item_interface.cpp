// The new-item notice and its turning model; see new_item_interface.h.
#include "hud/new_item_interface.h"

#include "math/frame.h"
#include "math/quaternion.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/vertex_batch.h"
#include "resources/level/item_defs.h"
#include "shell/directx/d3d_viewport.h"
#include "shell/directx/directx_lists.h"
#include "shell/screen_size.h"
#include "view/camera_tables.h"
#include "view/projection/view_projection.h"
#include "view/screen_services.h"
#include "view/zone_drawing.h"

#include <algorithm>
#include <cmath>

namespace {

// The 8 bit lets a picture repeat at its own size across a larger quad, where the sign's flags
// below leave it out.
constexpr uint32_t kWindowFlags = 0xA008;
constexpr uint32_t kSignFlags = 0xA000;
constexpr float kTurnRate = 2.0f;  // radians per second
constexpr float kSlideSeconds = 0.5f;
constexpr float kWindowWidth = 0.125f;
// With the width above this makes a square on a 4:3 screen: 100 x 100 pixels at 800 x 600.
constexpr float kWindowHeight = 0.16666667f;
// Added to the model's centre to place the eye. Up is -y here, as the up vector given to
// QuatFromLookAt shows, so the eye is raised by 200 and stands 500 back along z, about 539 away.
const Vec3 kCameraOffset{0.0f, -200.0f, -500.0f};

Bitmap2D* Border(const char* name, const char* file) {
  return new Bitmap2D(name, kHudInterfaceDirectory, file, kWindowFlags);
}

// The model's box in its own frame over all its parts (empty at the origin
// without parts).
void ModelBox(MeshObject& model, Vec3* low, Vec3* high) {
  // The first corner replaces the zero box instead of widening it. Otherwise the origin would
  // count as part of a model that lies away from it.
  bool any = false;
  *low = *high = Vec3{0, 0, 0};
  for (auto& node : model.nodes) {
    if (!node->mesh) continue;
    const auto& b = node->mesh->bounds;
    const Vec3 c{b[0], b[1], b[2]};
    // The bounds hold an oriented box: centre at 0 to 2, three axes at 4 to 12 and the half
    // extents along them at 13 to 15.
    const Vec3 axes[3] = {{b[4], b[5], b[6]}, {b[7], b[8], b[9]}, {b[10], b[11], b[12]}};
    for (int corner = 0; corner < 8; ++corner) {
      Vec3 p = c;
      for (int a = 0; a < 3; ++a) {
        // Bit a of the corner number picks the side on axis a, so corner 5 (binary 101) is plus,
        // minus, plus.
        const float s = (corner >> a & 1) ? b[13 + a] : -b[13 + a];
        p.x += axes[a].x * s, p.y += axes[a].y * s, p.z += axes[a].z * s;
      }
      Vec3 q;
      // Corners are compared in the model's frame, so the box does not change as the model turns.
      TransformPointBetweenFrames(&q, &model.frame, &node->frame, p);
      if (!any) {
        *low = *high = q;
        any = true;
      }
      low->x = std::min(low->x, q.x), low->y = std::min(low->y, q.y), low->z = std::min(low->z, q.z);
      high->x = std::max(high->x, q.x), high->y = std::max(high->y, q.y), high->z = std::max(high->z, q.z);
    }
  }
}

// Empties the renderer's lists and the batch and begins a new scene.
void RestartScene(platform::Device3D* device) {
  // Callers flush and end their scene first, because polygons still queued here are dropped
  // undrawn.
  ResetRenderLists();
  GlobalVertexBatch.Reset();
  device->BeginScene();
}

}  // namespace

void Item3D::Update(float dt) {
  Element2D::Update(dt);
  angle += dt * kTurnRate;
}

bool Item3D::PixelRect(ScreenRect* rect) const {
  const float sw = float(ScreenWidth), sh = float(ScreenHeight);
  const float absLeft = GetAbsLeft(), absTop = GetAbsTop();
  // A window sliding in has a negative left edge: centred on x = 0 and 100 pixels wide, it runs
  // from -50 to 50 and is cut to 0 to 50.
  const int32_t left = std::max(int32_t(absLeft * sw), 0);
  const int32_t top = std::max(int32_t(absTop * sh), 0);
  if (left > int32_t(ScreenWidth) - 1 || top > int32_t(ScreenHeight) - 1) return false;
  const int32_t right = std::min(int32_t((absLeft + GetAbsWidth()) * sw), int32_t(ScreenWidth) - 1);
  const int32_t bottom = std::min(int32_t((absTop + GetAbsHeight()) * sh), int32_t(ScreenHeight) - 1);
  // An element wholly off the left or top ends up here, its far edge being at or before the
  // clamped 0. The edges are inclusive, yet a rectangle one pixel wide or high also counts as
  // empty.
  if (right - left <= 0 || bottom - top <= 0) return false;
  ScreenRectSet(rect, left, top, right, bottom);
  return true;
}

void Item3D::Draw() {
  // Must come before the table lookup, since -1 is a valid "no item" value.
  if (item < 0 || item >= kItemDefCount) return;
  ScreenRect r;
  if (!PixelRect(&r)) return;
  ViewProjection& view = ItemViewProjection;
  view.SetClipRect(r);
  // The centre is that of the clipped rectangle, so during the slide the model sits in the middle
  // of the visible part.
  view.SetCentre(float(r.left + r.right) / 2, float(r.top + r.bottom) / 2);
  ItemDef& def = ItemDefTable[item];
  // Models with a skeleton are not shown; a definition never loaded has none.
  if (def.hasSkeleton == 1 || !def.loaded) return;
  platform::Device3D* device = Zentrik::D3DDeviceObject;
  if (!device) return;
  // Finish the 2D drawn so far.
  device->SetRenderState(platform::RS_ZWRITEENABLE, 1);
  // The queued polygons belong to the scene still open and must go out before it ends, as
  // RestartScene empties both queues.
  GlobalMeshRenderer.FlushDeferredPolygons();
  GlobalVertexBatch.Flush();
  device->EndScene();

  MeshObject& model = def.body;
  // The definition's own body is turned, not a copy, so its orientation is overwritten at each
  // draw.
  FrameSetOrientation(&model.frame, WorldFrame(), QuatFromAxisAngle(Vec3{0, 1, 0}, angle));
  Vec3 low, high;
  ModelBox(model, &low, &high);
  const Vec3 centre{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
  const Vec3 half{(high.x - low.x) / 2, (high.y - low.y) / 2, (high.z - low.z) / 2};
  // Half the box's diagonal. A sphere of this radius holds the model at any angle, so the field of
  // view does not pulse with the turning.
  const float radius = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
  const Vec3 eye{centre.x + kCameraOffset.x, centre.y + kCameraOffset.y, centre.z + kCameraOffset.z};
  FrameSetPosition(&view.viewFrame, WorldFrame(), eye);
  const Vec3 look{centre.x - eye.x, centre.y - eye.y, centre.z - eye.z};
  FrameSetOrientation(&view.viewFrame, WorldFrame(), QuatFromLookAt(look, Vec3{0, -1, 0}));
  const int32_t width = r.right - r.left + 1, height = r.bottom - r.top + 1;
  // A model without extent gets 1, which keeps the field of view above zero.
  const float scaled = radius != 0.0f ? FrameScaleLength(&model.frame, radius) : 1.0f;
  const float rr = scaled * float(width) / float(height);
  Vec3 worldCentre;
  FrameLocalToWorldPoint(&worldCentre, &model.frame, centre);
  const float dx = worldCentre.x - eye.x, dy = worldCentre.y - eye.y, dz = worldCentre.z - eye.z;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  // The angle just spans the sphere: a scaled radius of 50 seen from 539 in a square rectangle
  // gives 2 * atan(0.093), about 0.185 radians. A distance of 0 is replaced by 1 to avoid the
  // division.
  view.SetFov(2.0f * std::atan(rr / (d > 0.0f ? d : 1.0f)), width, height, width, height);

  // Depth already in the rectangle would hide parts of the model; the rest of the buffer is left
  // alone.
  ClearZBufferRect(r);
  GlobalMaterialStates.BeginFrame();
  RestartScene(device);
  Zentrik::CDirect3DViewport::Viewport(r);
  DrawObjectMainMesh(view, model);
  GlobalMeshRenderer.FlushDeferredPolygons();
  GlobalVertexBatch.Flush();
  device->EndScene();
  // Draw is entered with a scene open and must leave one open for the elements drawn after it.
  RestartScene(device);
  GlobalMaterialStates.BeginFrame();
  device->SetRenderState(platform::RS_ZWRITEENABLE, 0);
  ScreenRect screen;
  Zentrik::CDirect3DViewport::Viewport(
      *ScreenRectSet(&screen, 0, 0, int32_t(ScreenWidth) - 1, int32_t(ScreenHeight) - 1));
}

NewItemWindow::NewItemWindow(int32_t item, float width, float height)
    : Bitmap2D("NewItemWindow", kHudInterfaceDirectory, "fond.tga", kWindowFlags) {
  // Set before the borders are made, because their picture sizes are turned into fractions of this
  // size.
  SetSize(width, height);
  Bitmap2D* right = Border("droite", "fond-D.tga");
  right->SetSize(ToRelWidth(right->GetLocalWidth()), 1.0f);
  // Positions are centres, so the strip's left edge lies at 0.999, just inside the window: a
  // relative width of 0.2 gives a centre at 1.099.
  right->SetPos(right->GetLocalWidth() / 2 + 0.999f, 0.5f);
  AddChild2(right);
  Bitmap2D* below = Border("bas", "fond-B.tga");
  below->SetSize(1.0f, ToRelHeight(below->GetLocalHeight()));
  below->SetPos(0.5f, below->GetLocalHeight() / 2 + 0.999f);
  AddChild2(below);
  // Kept because the exit slide needs the strip's height.
  bottom = below;
  Bitmap2D* corner = Border("coin", "fond-BD.tga");
  FitSizeTo(this, corner);
  corner->SetPos(corner->GetLocalWidth() / 2 + 1, corner->GetLocalHeight() / 2 + 1);
  AddChild2(corner);
  auto* sign = new GlowSign("new", kHudInterfaceDirectory, "New.tga", kSignFlags, "NewGlow", "NewGlow.tga");
  FitSizeTo(this, sign);
  sign->SetPos(1 - sign->GetLocalWidth() / 2, 1 - sign->GetLocalHeight() / 2);
  AddChild2(sign);
  // Children go in at the head of their list, so the model, added last, is drawn before the sign
  // and the sign lies over it.
  model = new Item3D("Item3D", item);
  model->SetSize(1.0f, 1.0f);
  AddChild2(model);
}

void NewItemInterface::ShowItem(int item) {
  if (item == -1) return;
  // Both times are refilled together; a full exit time is how Update knows that the exit has not
  // begun.
  windowTimeLeft = kWindowSeconds;
  exitTimeLeft = kExitSeconds;
  window = std::make_unique<NewItemWindow>(item, kWindowWidth, kWindowHeight);
  // The right edge starts on the screen's left edge, and the slide ends with the left edge there.
  window->SetPos(-kWindowWidth / 2, kWindowHeight / 2);
  window->moves[kMoveX].Start(-kWindowWidth / 2, kWindowWidth / 2, kSlideSeconds);
}

void NewItemInterface::Update(float dt) {
  if (!(windowTimeLeft > 0.0f)) {
    // The exact comparison works because the value is assigned, not computed, until the
    // subtraction below changes it. An update with dt 0 leaves it full and starts the slide again
    // next time.
    if (exitTimeLeft == kExitSeconds) {
      if (window) {
        // The target is a centre position: heights of 0.1667 and 0.0133 give -0.099.
        const float out = -0.55f * (window->bottom->GetAbsHeight() + window->GetLocalHeight());
        window->moves[kMoveY].Start(window->y, out, kSlideSeconds);
      }
    } else if (!(exitTimeLeft > 0.0f)) {
      window.reset();
    }
    exitTimeLeft -= dt;
  }
  if (window) {
    // Moves and turning go on while the interface is disabled; only the drawing stops.
    window->Update(dt);
    if (enabled) window->Draw();
  }
  // Counted down last, so the exit starts on the update after the one in which the time runs out.
  windowTimeLeft -= dt;
}
