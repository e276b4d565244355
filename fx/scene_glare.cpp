// The scene glare; see scene_glare.h.
#include "fx/scene_glare.h"

#include "fx/pass_codes.h"
#include "image/texture/texture.h"
#include "image/texture/texture_formats.h"
#include "image/texture/texture_manager.h"
#include "platform/device3d.h"
#include "render/material_states.h"
#include "render/mesh_renderer.h"
#include "render/textured_quad.h"
#include "render/vertex_batch.h"
#include "shell/directx/d3d_viewport.h"
#include "shell/directx/directdraw_surface.h"
#include "shell/directx/directx_lists.h"
#include "shell/screen_rect.h"
#include "shell/screen_size.h"
#include "view/camera_tables.h"
#include "view/view_services.h"

#include <algorithm>
#include <cstring>
#include <numbers>

namespace {

// A device texture the pass picture is copied into, managed.
constexpr uint32_t kGlareTextureOptions = Zentrik::kSurfaceTexture | Zentrik::kSurfaceManaged;
// Own vertex colours, clamped; the composite adds, the feedback blends.
constexpr uint32_t kCompositeFlags = kMaterialOwnVertexColours | kMaterialAdditive | kMaterialClamp;
constexpr uint32_t kFeedbackFlags = kMaterialOwnVertexColours | kMaterialAlphaBlend | kMaterialClamp;
// Stops the build if a flag constant changes value. The two sets share 0x2010 and differ in one
// bit each, 0x0002 for the composite and 0x8000 for the feedback.
static_assert(kCompositeFlags == 0x2012 && kFeedbackFlags == 0xA010);
constexpr int32_t kGlareAspectW = 3;
constexpr int32_t kGlareAspectH = 4;

// Last frame's glow drawn again slightly enlarged and shifted four ways:
// the texture windows (u min, v min, u max, v max) of the five quads.
struct FeedbackWindow {
  float u0, v0, u1, v1;
};
// A window narrower than the texture enlarges it: the first two span 0.9, about 1.11 times, the
// others 0.95, about 1.05 times. The first is centred on (0.5, 0.5), the second on (0.45, 0.45),
// and the last three lie 0.025 off centre on each axis.
constexpr FeedbackWindow kFeedbackWindows[] = {
    {0.05f, 0.05f, 0.95f, 0.95f}, {0.0f, 0.0f, 0.9f, 0.9f},   {0.05f, 0.0f, 1.0f, 0.95f},
    {0.0f, 0.05f, 0.95f, 1.0f},   {0.05f, 0.05f, 1.0f, 1.0f},
};
static_assert(std::size(kFeedbackWindows) == 5);
// With the usual source-alpha blend, five quads at 0.3 leave 0.7 to the fifth power, about 0.17,
// of the new picture's own colour where they cover it.
constexpr float kFeedbackAlpha = 0.3f;

void SetState(uint32_t state, uint32_t value) {
  if (Zentrik::D3DDeviceObject) Zentrik::D3DDeviceObject->SetRenderState(state, value);
}

void ForceBlend(uint32_t source, uint32_t destination) {
  SetState(platform::RS_ALPHABLENDENABLE, 1);
  SetState(platform::RS_SRCBLEND, source);
  SetState(platform::RS_DESTBLEND, destination);
}

// A quad over the whole screen (the target while the pass renders) with
// the texture window's corners in screen-corner order.
void DrawWindowQuad(Material* material, const FeedbackWindow& w, const Vec4& colour) {
  TexturedQuad quad;
  // Corners and texture coordinates run in the same order, left top, right top, right bottom, left
  // bottom; changing one list alone would twist the picture.
  const Vec2 corners[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  const Vec2 uvs[4] = {{w.u0, w.v0}, {w.u1, w.v0}, {w.u1, w.v1}, {w.u0, w.v1}};
  for (int i = 0; i < 4; ++i) {
    quad.vertices[i].projected = Vec4{corners[i].x, corners[i].y, 0.0f, 1.0f};
    quad.vertices[i].uv0 = uvs[i];
  }
  quad.colour = colour;
  quad.material = material;
  quad.DrawScreenQuad();
}

}  // namespace

SceneGlareFXList::SceneGlareFXList() {
  if (ScenePassListInstance) ScenePassListInstance->Add(new ScenePassEntry{kGlarePassName, this, nullptr});
}

SceneGlareFXList::~SceneGlareFXList() {
  // Leaves the pass list first, so that it holds no pointer to a destroyed pass.
  if (ScenePassListInstance) ScenePassListInstance->Remove(this);
  if (target && GlobalTextureManager) GlobalTextureManager->Release(target);
  target = nullptr;
}

void SceneGlareFXList::Update(int32_t, float dt) {
  for (MeshPassGroup* g = groups; g; g = g->next)
    for (MeshInstance* m = g->head; m; m = m->next)
      if (!(m->flags & kMeshEffectEndless)) m->Update(dt);
}

void SceneGlareFXList::Draw(int32_t, float, const char* pass) {
  if (!pass || !FindGroup(pass, kNoPassCode)) return;
  hasWork = 1;
  // A pass drawn twice in a frame (the glare pass itself draws the main
  // code) still gets its meshes once.
  for (const auto& code : recordedPasses)
    if (PassCodeMatches(code.data(), pass)) return;
  std::array<char, 3> code{};
  CopyPassCode(code.data(), pass);
  recordedPasses.insert(recordedPasses.begin(), code);
}

int32_t SceneGlareFXList::WantsRender(int32_t frameNumber) {
  if (!hasWork) return 0;
  // EndDraw replays the meshes under this frame number, and AddGlowOverScreen compares against it
  // to know that the picture belongs to the current frame.
  lastRender = frameNumber;
  return 1;
}

Texture* SceneGlareFXList::GetTarget() {
  if (!target && GlobalTextureManager)
    target = GlobalTextureManager->CreateDynamicTexture(kGlareTargetSize, kGlareTargetSize, OpaqueTextureFormat,
                                                        kGlareTextureOptions);
  // The materials wait for the target because they point at it. From then on materialsMade also
  // tells EndDraw and AddGlowOverScreen that there is a picture to draw.
  if (target && !materialsMade) {
    materialsMade = true;
    composite.diffuse = feedback.diffuse = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
    composite.flags = kCompositeFlags;
    feedback.flags = kFeedbackFlags;
    composite.texture = feedback.texture = target;
  }
  return target;
}

const ViewProjection& SceneGlareFXList::GetCameraTemplate() {
  // Without a current view the last assigned one is returned unchanged.
  if (!CurrentViewProjection) return glareView;
  glareView.Assign(*CurrentViewProjection);
  // A view without a positive field of view gets 90 degrees.
  const float fov = glareView.fieldOfView > 0.0f ? glareView.fieldOfView : std::numbers::pi_v<float> / 2.0f;
  glareView.SetFov(fov, kGlareTargetSize, kGlareTargetSize, kGlareAspectW, kGlareAspectH);
  return glareView;
}

const uint32_t* SceneGlareFXList::GetClearColor() {
  // Kept in a member because the caller receives its address, which must outlive this call.
  clearColour = CurrentCamera ? CurrentCamera->fogColour : 0u;
  return &clearColour;
}

void SceneGlareFXList::BeginDraw() {
  // The materials of the scene may not change the blend: it writes depth
  // and leaves the colour.
  ForceBlend(platform::BLEND_ZERO, platform::BLEND_ONE);
  // Forbidden only after the blend is forced; EndDraw must allow it again, or later materials
  // could not set theirs.
  GlobalMaterialStates.blendingAllowed = false;
}

void SceneGlareFXList::EndDraw() {
  ForceBlend(platform::BLEND_ONE, platform::BLEND_ZERO);
  GlobalMaterialStates.blendingAllowed = true;
  platform::Device3D* device = Zentrik::D3DDeviceObject;
  ResetRenderLists();
  GlobalMaterialStates.BeginFrame();
  if (device) device->BeginScene();
  // Calls the base class Draw, since this class's own only notes the pass. The zero time step is
  // passed because ageing belongs to Update.
  for (const auto& code : recordedPasses) MeshFXList::Draw(lastRender, 0.0f, code.data());
  if (materialsMade)
    for (const FeedbackWindow& w : kFeedbackWindows)
      DrawWindowQuad(&feedback, w, Vec4{1.0f, 1.0f, 1.0f, kFeedbackAlpha});
  // Both flushes come before EndScene, so that polygons still waiting land in this picture.
  GlobalMeshRenderer.FlushDeferredPolygons();
  GlobalVertexBatch.Flush();
  if (device) device->EndScene();
  // Emptied for the next frame: until Draw notes a pass again, WantsRender answers 0 and no glare
  // is rendered.
  recordedPasses.clear();
  hasWork = 0;
}

bool SceneGlareFXList::StillLives(const MeshInstance& m) const {
  return (m.flags & kMeshEffectEndless) || m.stayLeft > 0.0f || m.disappearLeft > 0.0f;
}

void SceneGlareFXList::PurgeDead(int32_t frameNumber, float dt) {
  AddGlowOverScreen(frameNumber);
  MeshFXList::PurgeDead(frameNumber, dt);
}

void SceneGlareFXList::AddGlowOverScreen(int32_t frameNumber) {
  platform::Device3D* device = Zentrik::D3DDeviceObject;
  // In a frame without a glare render the picture is an old one and must not be added.
  if (frameNumber != lastRender || !materialsMade || !device) return;
  device->BeginScene();
  GlobalMaterialStates.BeginFrame();
  SetState(platform::RS_ZWRITEENABLE, 0);
  ScreenRect screen;
  // The right and bottom edges are inclusive, hence the minus one: a 640 by 480 screen gives 0 to
  // 639 and 0 to 479.
  Zentrik::CDirect3DViewport::Viewport(*ScreenRectSet(&screen, 0, 0, ScreenWidth - 1, ScreenHeight - 1));
  DrawWindowQuad(&composite, FeedbackWindow{0.0f, 0.0f, 1.0f, 1.0f}, Vec4{1.0f, 1.0f, 1.0f, 1.0f});
  SetState(platform::RS_ZWRITEENABLE, 1);
  GlobalVertexBatch.Flush();
  device->EndScene();
}
