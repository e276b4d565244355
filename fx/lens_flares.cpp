// Lens flares; see lens_flares.h.
#include "fx/lens_flares.h"

#include "fx/effect_material.h"
#include "image/texture/texture.h"
#include "math/frame.h"
#include "platform/ascii.h"
#include "render/material.h"
#include "render/textured_quad.h"
#include "resources/gen_file.h"
#include "shell/debug_stream.h"
#include "view/projection/view_projection.h"
#include "view/view_services.h"

#include <cmath>

namespace {

// Draws lens flares as a row of camera-facing sprites strung along the line from a light's screen
// position through the centre of the view. The manager reads the sprite definitions first and then
// the flares that refer to them by name; a flare generator builds an instance with its own
// elements. Callers steer an instance by setting targets or jumping to values, Update eases the
// elements towards those targets, and Draw places them afresh from the light's position in view
// space.
constexpr float kEase = 0.125f;
constexpr float kMinimumAlpha = 0.01f;
// Pixels to screen fractions of the 800-pixel reference width.
constexpr float kPixelSize = 0.00125f;
constexpr float kDrawDepthOffset = 0.1f;
// A flare's file keys run from Flare0 to Flare7.
constexpr int kMaxElements = 8;
constexpr const char* kFlareFile = "Flare.GEN";

// Without a texture the outputs are left alone, so the element keeps its default size. A texture
// 256 pixels wide gives 0.32.
void BaseSize(const Material* material, float* width, float* height) {
  if (!material || !material->texture) return;
  *width = float(material->texture->surface.width) * kPixelSize;
  *height = float(material->texture->surface.height) * kPixelSize;
}

Vec3 Add3(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Sub3(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

// Just beyond the near plane, so the sprites are not clipped yet lie in front of nearly the whole
// scene. Without a view the result is 1.1.
float GlowDrawDepth() {
  return (CurrentViewProjection ? CurrentViewProjection->nearDistance : 1.0f) + kDrawDepthOffset;
}

FlareElement::~FlareElement() { HoldEffectMaterial(material, nullptr); }

// Each call closes an eighth of the remaining gap: an alpha going from 0 to 1 reads 0.125, then
// about 0.234. Shaking picks a new random goal around the target zoom on each call, and the easing
// smooths the jumps.
void FlareElement::Update() {
  alpha += (targetAlpha - alpha) * kEase;
  float goal = targetZoom;
  if (flags & kFlareShake) goal = targetZoom * (0.8f + 0.4f * EffectRandom());
  zoom += (goal - zoom) * kEase;
  if (zoom < 0.0f) zoom = 0.0f;
}

void FlareElement::Draw(const Vec3& at) const {
  ViewProjection* view = CurrentViewProjection;
  if (!view) return;
  // Intensity acts on size and alpha separately, as the flags say; an element with neither flag
  // ignores it.
  const float k = (flags & kFlareZoomAttenuate) ? intensity : 1.0f;
  const float a = (flags & kFlareAlphaAttenuate) ? alpha * intensity : alpha;
  if (a < kMinimumAlpha) return;
  const float depth = GlowDrawDepth();
  // Multiplying by the depth cancels the perspective, so the size on screen does not depend on the
  // near distance: 0.32 at depth 1.1 becomes 0.352 units.
  const float width = baseWidth * zoom * depth * k, height = baseHeight * zoom * depth * k;
  Vec3 hx, hy;
  // Offsets along the view's own X and Y axes keep the sprite facing the viewer.
  FrameRotateToWorld(&hx, &view->viewFrame, Vec3{0.5f * width, 0.0f, 0.0f});
  FrameRotateToWorld(&hy, &view->viewFrame, Vec3{0.0f, 0.5f * height, 0.0f});
  TexturedQuad quad;
  const Vec3 corners[4] = {Sub3(Sub3(at, hx), hy), Sub3(Add3(at, hx), hy), Add3(Add3(at, hx), hy),
                           Add3(Sub3(at, hx), hy)};
  const Vec2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  for (int i = 0; i < 4; ++i) {
    quad.vertices[i].worldPosition = corners[i];
    quad.vertices[i].uv0 = uvs[i];
  }
  quad.colour = Vec4{1.0f, 1.0f, 1.0f, a};
  quad.material = material;
  quad.DrawFxPolygon(0.0f);
}

FlareElement* FlareGenerator::CreateElement() const {
  auto* element = new FlareElement;
  Material* material = GetEffectMaterial(manager ? manager->mapDir : kNoMapDir, texture, blend);
  element->flags = (zoomAttenuate ? kFlareZoomAttenuate : 0u) | (alphaAttenuate ? kFlareAlphaAttenuate : 0u) |
                   (shake ? kFlareShake : 0u);
  HoldEffectMaterial(element->material, material);
  BaseSize(material, &element->baseWidth, &element->baseHeight);
  // Base, current and target values start equal, so a new element shows at full strength without
  // easing in.
  element->baseZoom = element->zoom = element->targetZoom = zoom;
  element->baseAlpha = element->alpha = element->targetAlpha = alpha;
  return element;
}

LensFlareInstance::~LensFlareInstance() {
  for (FlareElement* e : elements) delete e;
}

void LensFlareInstance::SetIntensity(float value) {
  for (FlareElement* e : elements) e->intensity = value;
}

// Elements without zoom attenuation keep their size and only fade. The base values are untouched,
// so AimAtBase can bring everything back.
void LensFlareInstance::AimAtZero() {
  for (FlareElement* e : elements) {
    e->targetAlpha = 0.0f;
    if (e->flags & kFlareZoomAttenuate) e->targetZoom = 0.0f;
  }
}

void LensFlareInstance::AimAtBase() {
  for (FlareElement* e : elements) {
    e->targetZoom = e->baseZoom;
    e->targetAlpha = e->baseAlpha;
  }
}

// Only the current values change, not the targets: unless AimAtZero was called as well, the next
// Update starts easing the element back in.
void LensFlareInstance::HideNow() {
  for (FlareElement* e : elements) {
    e->alpha = 0.0f;
    if (e->flags & kFlareZoomAttenuate) e->zoom = 0.0f;
  }
}

void LensFlareInstance::ShowNow() {
  for (FlareElement* e : elements) {
    e->zoom = e->baseZoom;
    e->alpha = e->baseAlpha;
  }
}

void LensFlareInstance::Update(float) {
  for (FlareElement* e : elements) e->Update();
}

void LensFlareInstance::Draw(const Vec3& viewPosition) const {
  ViewProjection* view = CurrentViewProjection;
  if (!view) return;
  const float depth = GlowDrawDepth();
  Vec3 s;
  view->Project(&s, viewPosition);
  // All elements share the depth of the glow sprites; Unproject is given its reciprocal as z.
  s.z = 1.0f / depth;
  // The vector from the light to the centre of the viewport, then turned by the flare's rotation.
  const float ax = 0.5f * float(view->viewportWidth) - s.x, ay = 0.5f * float(view->viewportHeight) - s.y;
  const float c = std::cos(rotation), sn = std::sin(rotation);
  const Vec3 axis{ax * c - ay * sn, ax * sn + ay * c, 0.0f};
  for (const FlareElement* e : elements) {
    // Distance 0 is on the light, 1 at the centre, 2 mirrored beyond it when there is no rotation.
    // In an 800 by 600 view with the light at (100, 100), the axis is (300, 200) and 0.5 gives
    // (250, 200).
    const Vec3 q{s.x + e->distance * axis.x, s.y + e->distance * axis.y, s.z};
    Vec3 local, world;
    view->Unproject(&local, q);
    FrameLocalToWorldPoint(&world, &view->viewFrame, local);
    e->Draw(world);
  }
}

// Elements are created anew for each instance, which deletes them, so flares sharing a definition
// fade independently.
LensFlareInstance* LensFlareGenerator::CreateInstance() const {
  auto* instance = new LensFlareInstance;
  instance->rotation = zRotate;
  instance->elements.reserve(references.size());
  for (const Reference& r : references) {
    FlareElement* e = r.element->CreateElement();
    e->distance = r.distance;
    instance->elements.push_back(e);
  }
  return instance;
}

LensFlareGenManager::LensFlareGenManager() : FXGenManager(kName) {
  GenFile file;
  std::string path = std::string(kHaloFileFolder) + kFlareFile;
  if (!file.Open(path)) return;
  path = std::string(kHaloFileFolder) + kFlareFile;
  file.SelectSection(nullptr, 0);
  mapDir = file.GetString("MAPDIR", "");
  // Sprites must be read before the flares below, which look them up by name. A repeated name
  // changes the existing sprite instead of adding one.
  for (int n = 0; SelectConsecutiveSection(file, "FLARE", n); ++n) {
    std::string name = file.GetString("FName", "DEFAULT");
    UpperCaseAscii(name);
    FlareGenerator* f = GetOrCreateFlare(name);
    f->texture = file.GetString("Texture", "");
    f->zoom = file.GetFloat("FZoom", 1.0f);
    f->alpha = file.GetFloat("FAlpha", 1.0f);
    f->zoomAttenuate = file.GetInt("ZoomAttenuate", 1);
    f->alphaAttenuate = file.GetInt("AlphaAttenuate", 1);
    f->shake = file.GetInt("Shake", 0);
    f->blend = ReadBlendWord(file);
  }
  for (int n = 0; SelectConsecutiveSection(file, "LENSF", n); ++n) {
    std::string name = file.GetString("LName", "DEFAULT");
    UpperCaseAscii(name);
    auto* lens = static_cast<LensFlareGenerator*>(GetOrCreate(name));
    lens->zRotate = file.GetFloat("Zrotate", 0.0f);
    for (int i = 0; i < kMaxElements; ++i) {
      const std::string key = "Flare" + std::to_string(i);
      const float distance = file.GetFloat((key + "Dist").c_str(), 0.5f);
      std::string flareName = file.GetString(key.c_str(), "");
      // Gaps in the numbering are allowed: Flare0 and Flare2 work without Flare1.
      if (flareName.empty()) continue;
      UpperCaseAscii(flareName);
      FlareGenerator* element = FindFlare(flareName);
      if (!element) {
        DebugStream << BadReferenceText(path, "Flare", flareName) << '\n';
        continue;
      }
      // The plain pointer stays valid as more sprites are added, because the manager holds each
      // one in its own allocation.
      lens->references.push_back(LensFlareGenerator::Reference{element, distance});
    }
  }
  file.Close();
}

// The comparison is exact; it works for any letter case in the file because names are upper-cased
// before they are stored or looked up.
FlareGenerator* LensFlareGenManager::FindFlare(const std::string& flareName) const {
  for (const std::unique_ptr<FlareGenerator>& f : flares)
    if (f->name == flareName) return f.get();
  return nullptr;
}

FlareGenerator* LensFlareGenManager::GetOrCreateFlare(const std::string& flareName) {
  if (FlareGenerator* f = FindFlare(flareName)) return f;
  flares.push_back(std::make_unique<FlareGenerator>(flareName));
  flares.back()->manager = this;
  return flares.back().get();
}
