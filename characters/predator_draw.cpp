// The PREDATOR style's see-through body; see draw_styles.h.
#include "characters/draw_styles.h"

#include "characters/perso.h"
#include "characters/perso_record.h"
#include "characters/skin_positions.h"
#include "image/texture/texture_formats.h"
#include "image/texture/texture_manager.h"
#include "math/frame.h"
#include "math/transform.h"
#include "render/draw_flags.h"
#include "render/mesh_renderer.h"
#include "resources/scene/compiled_mesh.h"
#include "shell/directx/directdraw_surface.h"
#include "view/camera_tables.h"
#include "view/view_services.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr uint32_t kPassSize = 64;
// The pass picture is drawn with: a device texture, managed (a plain
// surface would leave the material without a texture and the body white).
constexpr uint32_t kPassTextureOptions = Zentrik::kSurfaceTexture | Zentrik::kSurfaceManaged;
constexpr uint32_t kPassMaterialFlags = 0x2010;  // own vertex colours, clamped
constexpr float kNormalBend = 0.2f;
constexpr float kBackOff = 0.3f;
constexpr float kDissolveSeconds = 1.5f;
// Dead, the picture fades: blended at a tenth.
constexpr uint32_t kFadedFlag = 0x8000;
constexpr float kFadedAlpha = 0.1f;
constexpr int32_t kFadedAlphaReference = 12;

Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

PredatorDraw::PredatorDraw() : ParticuleDraw(DrawStyleKind::kPredator) {
  passMaterial.diffuse = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  passMaterial.flags = kPassMaterialFlags;
  if (GlobalTextureManager)
    texture =
        GlobalTextureManager->CreateDynamicTexture(kPassSize, kPassSize, OpaqueTextureFormat, kPassTextureOptions);
  passMaterial.texture = texture;
  // Without a texture to render into there is no pass (and no body).
  if (texture && ScenePassListInstance) ScenePassListInstance->Add(new ScenePassEntry{"Predator", this, nullptr});
}

PredatorDraw::~PredatorDraw() {
  if (ScenePassListInstance) ScenePassListInstance->Remove(this);
  if (texture && GlobalTextureManager) GlobalTextureManager->Release(texture);
}

int32_t PredatorDraw::WantsRender(int32_t frameNumber) {
  rendered = 0;
  return int64_t(frameNumber) == lastBodyFrame + 1 ? 1 : 0;
}

Texture* PredatorDraw::GetTarget() {
  rendered = 1;
  everRendered = 1;
  return texture;
}

// The main camera's view, narrowed to 64 x 64 and moved back along its
// direction from the character's centre so that the body fills it.
const ViewProjection& PredatorDraw::GetCameraTemplate() {
  // Monitor 0 may show no camera (-1): the pass keeps its last view.
  if (MainCameraIndex < 0 || MainCameraIndex >= kCameraCount) return passView;
  const CameraSlot& main = CameraTable[MainCameraIndex];
  passView.Assign(main.view);
  const float fov = main.view.fieldOfView > 0.0f ? main.view.fieldOfView : std::numbers::pi_v<float> / 2.0f;
  passView.SetFov(fov, kPassSize, kPassSize, 1, 1);
  ScreenRect clip;
  passView.SetClipRect(*ScreenRectSet(&clip, 0, 0, kPassSize - 1, kPassSize - 1));
  passView.SetCentre(kPassSize / 2.0f, kPassSize / 2.0f);
  clearColour = 0xFF000000u | main.fogColour;
  const CompiledMesh* mesh = shown ? PersoSkinMesh(*shown) : nullptr;
  if (!mesh) return passView;
  PooledArray<Vec3> world;
  world.Take(DrawStylePools->vec3s, mesh->vertexCount);
  SkinWorldPositions(*shown, *mesh, world);
  if (world.empty()) return passView;
  Vec3 lo = world[0], hi = world[0];
  for (const Vec3& p : world) {
    lo = Vec3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = Vec3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  const Vec3 centre{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
  const float extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
  Quaternion q;
  FrameGetOrientation(&q, const_cast<Frame*>(&main.view.viewFrame), WorldFrame());
  Vec3 ahead;
  FrameRotateToWorld(&ahead, const_cast<Frame*>(&main.view.viewFrame), UnitZ);
  const float back = (std::numbers::pi_v<float> / 2.0f) / fov * extent * kBackOff;
  FrameSetOrientation(&passView.viewFrame, WorldFrame(), q);
  FrameSetPosition(&passView.viewFrame, WorldFrame(),
                   Vec3{centre.x - ahead.x * back, centre.y - ahead.y * back, centre.z - ahead.z * back});
  return passView;
}

// Each vertex projected into the pass camera, spread over the picture by
// the projected bounds, bent by its normal along the camera's axes.
void PredatorDraw::ComputeUVs(Perso& perso, const CompiledMesh& mesh) {
  DrawStylePoolSet& pools = *DrawStylePools;
  PooledArray<Vec3> world, normals;
  world.Take(pools.vec3s, mesh.vertexCount);
  SkinWorldPositions(perso, mesh, world);
  const size_t faces = std::min<size_t>(mesh.faceCount, mesh.indices.size() / 3);
  normals.Assign(pools.vec3s, world.size(), Vec3{0.0f, 0.0f, 0.0f});
  for (size_t f = 0; f < faces; ++f) {
    const uint16_t* i = &mesh.indices[f * 3];
    if (i[0] >= world.size() || i[1] >= world.size() || i[2] >= world.size()) continue;
    const Vec3 n = Cross(Sub(world[i[1]], world[i[0]]), Sub(world[i[2]], world[i[0]]));
    for (int k = 0; k < 3; ++k) normals[i[k]] = Vec3{normals[i[k]].x + n.x, normals[i[k]].y + n.y, normals[i[k]].z + n.z};
  }
  projected.Take(pools.vec3s, world.size());
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  Transform toCamera;
  GetRelativeTransform(&toCamera, &passView.viewFrame, WorldFrame(), kTransformFull);
  for (size_t v = 0; v < world.size(); ++v) {
    Vec3 c;
    TransformApply(&c, toCamera, world[v]);
    const float z = std::fabs(c.z) > 1e-6f ? c.z : 1e-6f;
    projected[v] = Vec3{c.x / z, c.y / z, z};
    lo = Vec2{std::min(lo.x, projected[v].x), std::min(lo.y, projected[v].y)};
    hi = Vec2{std::max(hi.x, projected[v].x), std::max(hi.y, projected[v].y)};
  }
  const float w = hi.x - lo.x > 1e-6f ? hi.x - lo.x : 1.0f, h = hi.y - lo.y > 1e-6f ? hi.y - lo.y : 1.0f;
  Vec3 right, up;
  FrameRotateToWorld(&right, &passView.viewFrame, UnitX);
  FrameRotateToWorld(&up, &passView.viewFrame, UnitY);
  faceUVs.assign(faces * 3, Vec2{0.0f, 0.0f});
  for (size_t f = 0; f < faces; ++f)
    for (int k = 0; k < 3; ++k) {
      const uint16_t v = mesh.indices[f * 3 + k];
      if (v >= world.size()) continue;
      const float l = std::sqrt(Dot(normals[v], normals[v]));
      const Vec3 n = l > 0.0f ? Vec3{normals[v].x / l, normals[v].y / l, normals[v].z / l} : normals[v];
      faceUVs[f * 3 + k] = Vec2{kNormalBend * Dot(n, right) + (projected[v].x - lo.x) / w,
                                kNormalBend * Dot(n, up) + (projected[v].y - lo.y) / h};
    }
}

void PredatorDraw::DrawBody(Perso* perso, float, uint32_t frameNumber) {
  // Not in its own picture, and nothing to show before the picture exists.
  if (ScenePassListInstance && ScenePassListInstance->current) return;
  shown = perso;
  lastBodyFrame = frameNumber;
  if (!everRendered || !texture) return;
  CompiledMesh* mesh = PersoSkinMesh(*perso);
  if (!mesh) return;
  if (perso->modelScaleOn)
    FrameSetScale(&perso->model.frame, WorldFrame(), perso->modelScale != 0.0f ? perso->modelScale : 1.0f);
  if (!dissolving && (perso->flags & kPersoFlagDead)) {
    dissolving = 1;
    perso->flags |= kPersoFlagLying;
    perso->deadBodyTime = kDissolveSeconds;
    dissolveDuration = kDissolveSeconds;
    StartDissolve(perso);
    white.Release();  // the living body's colours are not needed again
    passMaterial.flags |= kFadedFlag;
    passMaterial.diffuse.w = kFadedAlpha;
    passMaterial.alphaReference = kFadedAlphaReference;
  }
  ComputeUVs(*perso, *mesh);
  GlobalMeshRenderer.overrideMaterial = &passMaterial;
  GlobalMeshRenderer.texCoordSource[0] = faceUVs.data();
  GlobalMeshRenderer.texCoordMode[0] = kTexCoordsFromSource;
  if (dissolving) {
    DrawDissolve(perso);
    // Once the body is gone nothing was drawn: the inputs must not reach
    // the next draw.
    GlobalMeshRenderer.overrideMaterial = nullptr;
    GlobalMeshRenderer.texCoordSource[0] = nullptr;
    return;
  }
  const size_t lit = size_t(std::max(mesh->litVertexCount, 0));
  white.Assign(DrawStylePools->ints, lit, 0xFFFFFFFFu);
  GlobalMeshRenderer.vertexColors = white.data();
  GlobalMeshRenderer.DrawObject(*CurrentViewProjection, perso->model, *mesh, kDrawPlainMesh, 0);
}
