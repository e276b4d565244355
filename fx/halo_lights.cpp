// Halo lights; see halo_lights.h.
#include "fx/halo_lights.h"

#include "fx/effect_material.h"
#include "fx/fx_replay_list.h"
#include "fx/lens_flares.h"
#include "fx/gen_manager_list.h"
#include "fx/pass_codes.h"
#include "image/texture/texture.h"
#include "math/collision/perso_segment_queries.h"
#include "math/frame.h"
#include "platform/ascii.h"
#include "platform/random.h"
#include "render/material.h"
#include "render/textured_quad.h"
#include "resources/gen_file.h"
#include "shell/debug_stream.h"
#include "view/mirrors.h"
#include "view/projection/view_projection.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Builds halos from their definitions, files them by pass code and draws them with their occlusion
// fades. A generator copies its settings into a new instance, and the list hangs that instance in
// a pass group which owns it from then on. Drawing a group updates each halo in turn: a ray
// towards the camera now and then decides between fading in and out, and the result is drawn as a
// quad with its flares. Groups are stamped with the frame number when drawn or marked. PurgeDead
// compares that stamp, so it has to run after the frame's passes.
constexpr float kPixelSize = 0.00125f;  // of the 800-pixel reference width
constexpr float kDegrees = 3.14159265358979f / 180.0f;
constexpr float kEmptyFallOff = 0.001f;
// Appearing takes this share of the vanishing time.
constexpr float kAppearShare = 0.1f;
// The occlusion ray starts this far from the halo towards the camera.
constexpr float kRayStartOffset = 0.5f;
constexpr int kMaxLensFlares = 4;
constexpr const char* kHaloFile = "HaloDef.GEN";

Vec3 Add3(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Sub3(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot3(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Leaves the output untouched when there is no view; the callers here have tested for one already
// and ignore the result.
bool ViewWorldPosition(Vec3* camera) {
  ViewProjection* view = CurrentViewProjection;
  if (!view) return false;
  GetWorldPosition(camera, &view->viewFrame);
  return true;
}

}  // namespace

uint64_t GlowRayTests = 0;

bool HaloDrawSuppressed() { return MirrorViewActive != 0; }

HaloGenManager::HaloGenManager() : FXGenManager(kName) {
  // The flare definitions are looked up while the halos are read, so their manager has to be in
  // the list first. Without it every named flare is reported and skipped.
  auto* flares =
      GenManagerList ? dynamic_cast<LensFlareGenManager*>(GenManagerList->FindManager(LensFlareGenManager::kName))
                     : nullptr;
  const std::string path = std::string(kHaloFileFolder) + kHaloFile;
  EffectFileLayout layout{kHaloFile, "HALO", SectionWalk::kConsecutive, false};
  layout.folder = kHaloFileFolder;
  ReadEffectDefinitions(*this, layout, &mapDir, [flares, &path](FXGenerator& g, GenFile& file) {
    auto& h = static_cast<HaloGenerator&>(g);
    h.texture = file.GetString("Texture", "");
    h.zoom = file.GetFloat("Zoom", 1.0f);
    h.zoomAttenuate = file.GetInt("ZoomAttenuate", 0);
    h.zRotate = file.GetFloat("ZRotate", 0.0f);
    h.timeAttenuate = file.GetFloat("TimeAttenuate", 0.1f);
    h.colPrecision = file.GetInt("ColPrecision", 1);
    h.speedAngleZRotate = file.GetFloat("SpeedAngleZRotate", 0.0f);
    // Angles are kept as cosines, so a wider angle gives a smaller number: 60 degrees becomes 0.5.
    // The fall-in value is therefore normally the larger of the two.
    h.cosFallOff = std::cos(file.GetFloat("AngleFallOff", 90.0f) * kDegrees);
    h.cosFallIn = std::cos(file.GetFloat("AngleFallIn", 90.0f) * kDegrees);
    h.depthFallOff = file.GetFloat("ZoomFallOff", 1000000.0f);
    h.depthFallIn = file.GetFloat("ZoomFallIn", 1000000.0f);
    for (int i = 0; i < kMaxLensFlares; ++i) {
      // The keys run from LensFlare0 to LensFlare3, and a gap does not end the search.
      const std::string key = "LensFlare" + std::to_string(i);
      std::string name = file.GetString(key.c_str(), "");
      if (name.empty()) continue;
      UpperCaseAscii(name);
      auto* lens = flares ? static_cast<LensFlareGenerator*>(flares->FindGenerator(name)) : nullptr;
      if (!lens) {
        DebugStream << BadReferenceText(path, "LensFlare", name) << '\n';
        continue;
      }
      h.lensFlares.push_back(lens);
    }
    h.blend = ReadBlendWord(file);
  });
}

FXGenerator* HaloGenManager::CreateGenerator(const std::string& generatorName) {
  auto* generator = new HaloGenerator(generatorName);
  // CreateInstance takes the map folder for the texture from the manager.
  generator->manager = this;
  return generator;
}

// The new halo is in no list; the caller has to file or delete it.
HaloInstance* HaloGenManager::CreateHaloByName(const std::string& haloName) const {
  auto* generator = static_cast<HaloGenerator*>(FindGenerator(haloName));
  return generator ? generator->CreateInstance() : nullptr;
}

HaloInstance* HaloGenerator::CreateInstance() const {
  auto* halo = new HaloInstance;
  Material* material = GetEffectMaterial(manager ? manager->mapDir : kNoMapDir, texture, blend);
  if (zoomAttenuate) halo->flags |= kHaloZoomAttenuate;
  halo->baseZoom = zoom;
  halo->testPeriod = colPrecision;
  halo->baseRotation = zRotate;
  halo->timeAttenuate = timeAttenuate;
  halo->rotationSpeed = speedAngleZRotate;
  // A random start spreads the occlusion rays of halos with the same period over different frames.
  halo->testCounter = uint32_t(platform::Rand());
  halo->SetMaterial(material);
  halo->SetAngleFall(cosFallIn, cosFallOff);
  halo->SetDepthFall(depthFallIn, depthFallOff);
  halo->lensFlares.reserve(lensFlares.size());
  for (auto it = lensFlares.rbegin(); it != lensFlares.rend(); ++it) halo->lensFlares.push_back((*it)->CreateInstance());
  return halo;
}

HaloInstance* HaloGenerator::GenerateHalo(FXSpawnInfo* info) const {
  if (!info) return nullptr;
  HaloInstance* halo = CreateInstance();
  halo->position = info->position;
  // The position has to be set first, because attaching converts it from world space into the
  // frame's space.
  halo->AttachToFrame(info->frameNode);
  return halo;
}

HaloInstance::~HaloInstance() {
  if (FxReplayListInstance) FxReplayListInstance->RemoveById(replayId);
  for (LensFlareInstance* f : lensFlares) delete f;
  // Passing null gives back the one material reference the halo holds.
  HoldEffectMaterial(material, nullptr);
}

// The stored position and direction must be in world space on entry, so attaching an attached halo
// again would convert local values as if they were world ones. With null they are left as they are
// and read as world values from then on.
void HaloInstance::AttachToFrame(Frame* newFrame) {
  frame = newFrame;
  if (!newFrame) return;
  Vec3 p, d;
  TransformPointBetweenFrames(&p, newFrame, WorldFrame(), position);
  RotateDirBetweenFrames(&d, newFrame, WorldFrame(), direction);
  position = p;
  direction = d;
}

void HaloInstance::SetMaterial(Material* newMaterial) {
  HoldEffectMaterial(material, newMaterial);
  if (newMaterial && newMaterial->texture) {
    // A texture 64 pixels wide gives 64 * 0.00125 = 0.08. Without a texture the earlier size is
    // kept.
    baseWidth = float(newMaterial->texture->surface.width) * kPixelSize;
    baseHeight = float(newMaterial->texture->surface.height) * kPixelSize;
  }
}

void HaloInstance::SetAngleFall(float cosIn, float cosOff) {
  // Keeps the lower cosine below the upper one, as Attenuation divides by their difference. With
  // both at 0.5 the lower becomes 0.499.
  if (cosOff >= cosIn) cosOff = cosIn - kEmptyFallOff;
  cosFallIn = cosIn;
  cosFallOff = cosOff;
}

void HaloInstance::SetDepthFall(float in, float off) {
  // Depths run the other way from cosines: the fall-off end is the larger. With 10 and 10 the end
  // becomes 10.001.
  if (!(off > in)) off = in + kEmptyFallOff;
  depthFallIn = in;
  depthFallOff = off;
}

Vec3 HaloInstance::WorldPosition() const {
  if (!frame) return position;
  Vec3 world;
  FrameLocalToWorldPoint(&world, frame, position);
  return world;
}

// Sets the end values first and then calls the matching fade, which finds nothing left to change.
// The call is still needed for `occluded` and the zoom target. Without a view the state is left
// alone.
void HaloInstance::SnapVisibility() {
  ViewProjection* view = CurrentViewProjection;
  if (!view) return;
  Vec3 world = WorldPosition(), inView, camera;
  view->WorldToView(&inView, world);
  ViewWorldPosition(&camera);
  // A point at or before the near plane counts as hidden and saves the ray.
  bool hidden = !(inView.z > view->nearDistance);
  if (!hidden) {
    ++GlowRayTests;
    hidden = CollideSegmentWorldAndPersos(-1, &world, &camera, 0, 0) != 0;
  }
  if (hidden) {
    for (LensFlareInstance* f : lensFlares) f->HideNow();
    visibility = 0.0f;
    zoom = (flags & kHaloZoomAttenuate) ? 0.0f : baseZoom;
    BeginFadeOut();
  } else {
    for (LensFlareInstance* f : lensFlares) f->ShowNow();
    visibility = 1.0f;
    zoom = baseZoom;
    BeginFadeIn();
  }
}

// A fade time of 0 (or less) snaps to the target: the speeds stay 0 and
// the values are set at once.
void HaloInstance::BeginFadeOut() {
  for (LensFlareInstance* f : lensFlares) f->AimAtZero();
  // Only halos that attenuate their zoom shrink as they vanish; the others keep their size and
  // lose alpha.
  zoomTarget = (flags & kHaloZoomAttenuate) ? 0.0f : baseZoom;
  occluded = true;
  if (timeAttenuate > 0.0f) {
    // The speed empties whatever is left in the full time: visibility 0.5 and a time of 0.1 s give
    // -5 a second.
    visibilitySpeed = -visibility / timeAttenuate;
    zoomSpeed = (zoomTarget - zoom) / timeAttenuate;
  } else {
    visibility = 0.0f;
    zoom = zoomTarget;
    visibilitySpeed = zoomSpeed = 0.0f;
  }
}

void HaloInstance::BeginFadeIn() {
  for (LensFlareInstance* f : lensFlares) f->AimAtBase();
  occluded = false;
  zoomTarget = baseZoom;
  // With the default time of 0.1 s a halo appears in 0.01 s, a speed of 100 a second from zero.
  const float time = kAppearShare * timeAttenuate;
  if (time > 0.0f) {
    visibilitySpeed = (1.0f - visibility) / time;
    zoomSpeed = (baseZoom - zoom) / time;
  } else {
    visibility = 1.0f;
    zoom = zoomTarget;
    visibilitySpeed = zoomSpeed = 0.0f;
  }
}

float HaloInstance::Attenuation(const Vec3& world, const Vec3& camera, float depth, const Vec3& forward) const {
  float a = 1.0f;
  // Linear between the two depths: with 100 and 200, a depth of 150 leaves 0.5. Beyond the far end
  // the result is 0.
  if (depth > depthFallIn) a = depth > depthFallOff ? 0.0f : 1.0f - (depth - depthFallIn) / (depthFallOff - depthFallIn);
  float c;
  if (flags & kHaloOneSided) {
    Vec3 d = direction;
    if (frame) FrameRotateToWorld(&d, frame, direction);
    // A direction pointing straight at the viewer opposes the view axis and gives 1. One turned
    // away is clamped to 0, and the angle range decides how much that dims.
    c = std::max(0.0f, -Dot3(d, forward));
  } else {
    Vec3 toCamera = Sub3(camera, world);
    const float length = std::sqrt(Dot3(toCamera, toCamera));
    if (length > 0.0f) toCamera = Vec3{toCamera.x / length, toCamera.y / length, toCamera.z / length};
    // 1 when the halo lies on the view axis, less towards the edge of the view. The sign is
    // dropped because the vector to the camera runs against the axis.
    c = std::fabs(Dot3(toCamera, forward));
  }
  // With cosines 0.8 and 0.4, a value of 0.6 is halfway and halves the depth result.
  if (c < cosFallIn) a = c < cosFallOff ? 0.0f : a * (1.0f - (c - cosFallIn) / (cosFallOff - cosFallIn));
  return a * intensity;
}

// The order matters: the fade state is settled by the snap and the ray, then advanced by dt, and
// only then used for size and alpha.
void HaloInstance::UpdateAndDraw(float dt) {
  ViewProjection* view = CurrentViewProjection;
  if (!view) return;
  if (needsSnap) {
    needsSnap = false;
    SnapVisibility();
  }
  ++testCounter;
  const Vec3 world = WorldPosition();
  Vec3 inView, camera;
  view->WorldToView(&inView, world);
  // A halo behind the near plane stops here, so its fades and flares stand still until it is in
  // front again.
  if (!(inView.z > view->nearDistance)) return;
  ViewWorldPosition(&camera);

  // A period of 4 tests on every fourth call; zero or a negative period tests on each one.
  const uint32_t period = testPeriod > 0 ? uint32_t(testPeriod) : 1u;
  if (testCounter % period == 0) {
    Vec3 toward = Sub3(camera, world);
    const float length = std::sqrt(Dot3(toward, toward));
    if (length > 0.0f) toward = Vec3{toward.x / length, toward.y / length, toward.z / length};
    // Starting off the point keeps geometry within half a unit of it, such as the lamp itself,
    // from blocking the ray.
    const Vec3 start = Add3(world, Vec3{toward.x * kRayStartOffset, toward.y * kRayStartOffset, toward.z * kRayStartOffset});
    ++GlowRayTests;
    const bool hit = CollideSegmentWorldAndPersos(-1, &start, &camera, 1, 0) != 0;
    // A fade starts only when the state changes. Restarting it at every test would recompute the
    // speed from the remainder and keep stretching the fade.
    if (hit && !occluded) BeginFadeOut();
    else if (!hit && occluded) BeginFadeIn();
  }

  visibility = std::clamp(visibility + dt * visibilitySpeed, 0.0f, 1.0f);
  zoom += dt * zoomSpeed;
  // Stops the zoom at its target from either side: at 0.1 with speed -5 and dt 0.05 it would reach
  // -0.15 and is set to 0.
  if ((zoomSpeed > 0.0f && zoom > zoomTarget) || (!(zoomSpeed > 0.0f) && zoom < zoomTarget)) zoom = zoomTarget;

  Vec3 forward;
  FrameRotateToWorld(&forward, &view->viewFrame, Vec3{0.0f, 0.0f, 1.0f});
  // The turn follows the world z of the view axis and not time, so the sprite rotates only as the
  // camera does. The angle is in radians: speed 2, base 0.5 and z 0.5 give 1.5.
  const float angle = forward.z * rotationSpeed + baseRotation;
  const float a = Attenuation(world, camera, inView.z, forward);

  const float depth = GlowDrawDepth();
  // Scaling by the depth the quad is drawn at cancels the perspective, which keeps the size on
  // screen constant.
  float width = baseWidth * zoom * depth, height = baseHeight * zoom * depth;
  if (flags & kHaloZoomAttenuate) {
    width *= a;
    height *= a;
  }
  Vec3 screen, nearPoint, centre;
  view->Project(&screen, inView);
  // The screen point keeps its place but takes the reciprocal of the drawing depth, so
  // unprojecting slides the quad along the line of sight.
  screen.z = 1.0f / depth;
  view->Unproject(&nearPoint, screen);
  FrameLocalToWorldPoint(&centre, &view->viewFrame, nearPoint);
  const float c = std::cos(angle), s = std::sin(angle);
  Vec3 hx, hy;
  // Half the width and half the height as two perpendicular vectors in the view plane, turned by
  // the angle; the corners are sums and differences of them.
  FrameRotateToWorld(&hx, &view->viewFrame, Vec3{0.5f * width * c, 0.5f * width * s, 0.0f});
  FrameRotateToWorld(&hy, &view->viewFrame, Vec3{-0.5f * height * s, 0.5f * height * c, 0.0f});
  const float alpha = a * visibility;
  if (alpha > kHaloMinimumAlpha) {
    TexturedQuad quad;
    const Vec3 corners[4] = {Sub3(Sub3(centre, hx), hy), Sub3(Add3(centre, hx), hy), Add3(Add3(centre, hx), hy),
                             Add3(Sub3(centre, hx), hy)};
    const Vec2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
      quad.vertices[i].worldPosition = corners[i];
      quad.vertices[i].uv0 = uvs[i];
    }
    quad.colour = Vec4{1.0f, 1.0f, 1.0f, alpha};
    quad.material = material;
    quad.DrawFxPolygon(0.0f);
  }
  // The flares run even when the quad is too faint to draw. They get the attenuation without the
  // visibility, since they have been given fades of their own.
  for (LensFlareInstance* f : lensFlares) {
    f->Update(dt);
    f->SetIntensity(a);
    f->Draw(inView);
  }
}

HaloPassGroup::~HaloPassGroup() {
  while (head) {
    // The link is read before the halo that holds it is deleted.
    HaloInstance* next = head->next;
    delete head;
    head = next;
  }
}

bool HaloPassGroup::Remove(HaloInstance* halo) {
  // Walking the links instead of the halos lets the head be unlinked like any other entry.
  for (HaloInstance** link = &head; *link; link = &(*link)->next) {
    if (*link != halo) continue;
    *link = halo->next;
    --count;
    delete halo;
    return true;
  }
  return false;
}

void HaloPassGroup::DrawHalos(float dt) {
  if (CurrentViewProjection) UseViewForEffects(*CurrentViewProjection);
  // The flag is copied and cleared before the loop so that one request snaps every halo of the
  // group, once.
  const bool snap = needsSnap;
  needsSnap = false;
  for (HaloInstance* halo = head; halo; halo = halo->next) {
    if (snap) halo->SnapVisibility();
    halo->UpdateAndDraw(dt);
  }
}

HaloLightFXList::~HaloLightFXList() {
  while (groups) {
    HaloPassGroup* next = groups->next;
    delete groups;
    groups = next;
  }
}

HaloPassGroup* HaloLightFXList::FindGroup(const char* pass) const {
  for (HaloPassGroup* g = groups; g; g = g->next)
    if (DrawnInPass(g->passCode, g->secondCode, pass)) return g;
  return nullptr;
}

// The list takes ownership of the halo, which must not be in a group already because its link is
// overwritten.
void HaloLightFXList::AddHalo(HaloInstance* halo, const char* pass) {
  if (!halo) return;
  char code[3];
  CopyPassCode(code, pass);
  HaloPassGroup* group = FindGroup(code);
  if (!group) {
    group = new HaloPassGroup;
    // Copies the terminator along with the two characters. The second code keeps its blanks.
    std::memcpy(group->passCode, code, sizeof code);
    group->next = groups;
    groups = group;
    ++groupCount;
  }
  halo->next = group->head;
  group->head = halo;
  ++group->count;
}

// The pointer is dead after a successful call; null or a halo in no group changes nothing.
void HaloLightFXList::RemoveHalo(HaloInstance* halo) {
  if (!halo) return;
  for (HaloPassGroup* g = groups; g; g = g->next)
    if (g->Remove(halo)) return;
}

void HaloLightFXList::RemoveFrameHalos(const char* pass, Frame* owner) {
  char code[3];
  CopyPassCode(code, pass);
  HaloPassGroup* group = FindGroup(code);
  if (!group) return;
  HaloInstance** link = &group->head;
  while (HaloInstance* halo = *link) {
    // Compares the owner and not the frame the halo is attached to. Halos start with a null owner,
    // so passing null deletes those that were never given one.
    if (halo->ownerFrame != owner) {
      link = &halo->next;
      continue;
    }
    *link = halo->next;
    --group->count;
    delete halo;
  }
}

// Every group that matches the pass is drawn and stamped. A suppressed call stamps nothing, so it
// does not count as a drawing for PurgeDead.
void HaloLightFXList::Draw(int32_t frameNumber, float dt, const char* pass) {
  if (HaloDrawSuppressed()) return;
  for (HaloPassGroup* g = groups; g; g = g->next) {
    if (!DrawnInPass(g->passCode, g->secondCode, pass)) continue;
    g->frameNumber = frameNumber;
    g->DrawHalos(dt);
  }
}

// Stamps the groups without drawing them, so PurgeDead treats them as drawn and their running
// fades are not replaced by a snap.
void HaloLightFXList::MarkPassFrame(int32_t frameNumber, float, const char* pass) {
  for (HaloPassGroup* g = groups; g; g = g->next)
    if (DrawnInPass(g->passCode, g->secondCode, pass)) g->frameNumber = frameNumber;
}

// Deletes no halo. A group left out of this frame has an outdated occlusion state, so its next
// draw sets the halos at once instead of fading from it.
void HaloLightFXList::PurgeDead(int32_t frameNumber, float) {
  for (HaloPassGroup* g = groups; g; g = g->next)
    if (g->frameNumber != frameNumber) g->needsSnap = true;
}
