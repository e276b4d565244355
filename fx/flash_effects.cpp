// Flashes; see flash_effects.h.
#include "fx/flash_effects.h"

#include "fx/effect_material.h"
#include "fx/fx_list_registry.h"
#include "image/texture/texture.h"
#include "math/collision/perso_segment_queries.h"
#include "math/frame.h"
#include "render/material.h"
#include "render/material_cache.h"
#include "render/textured_quad.h"
#include "resources/gen_file.h"
#include "view/projection/view_projection.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"
#include "weapons/shot_math.h"

#include <algorithm>

namespace {

// Flashes are drawn this far beyond the near plane.
constexpr float kNearOffset = 0.1f;

// Empties a chain and leaves the caller's pointer null, since it is taken by reference. The
// material reference goes back before the delete, because the list's destructor passes recycled
// records too, and those still hold the material of their last use.
void FreeChain(FlashInstance*& chain) {
  while (chain) {
    FlashInstance* next = chain->next;
    HoldEffectMaterial(chain->material, nullptr);
    delete chain;
    chain = next;
  }
}

// The sides of a flash of `size`: the texture's aspect, its larger side
// `size` (square without a texture).
void FlashSides(const Material* material, float size, float* width, float* height) {
  *width = size;
  *height = size;
  const Texture* texture = material ? material->texture : nullptr;
  if (!texture) return;
  const float w = float(texture->surface.width), h = float(texture->surface.height);
  const float larger = std::max(w, h);
  // A texture with no size would divide by zero, so the square set above stands. Otherwise a size
  // of 50 with a 128 x 64 texture gives 50 x 25.
  if (larger <= 0.0f) return;
  *width = size * w / larger;
  *height = size * h / larger;
}

}  // namespace

FlashGenManager::FlashGenManager() {
  // The body runs as a FlashGenManager already, so virtual calls made on it during the read reach
  // the CreateGenerator below. The cast in the callback relies on that: each generator it gets
  // must be a FlashGenerator.
  ReadEffectDefinitions(*this, EffectFileLayout{"Flash.GEN", "FLASH", SectionWalk::kConsecutive, true}, &mapDir,
                        [](FXGenerator& g, GenFile& file) {
                          auto& f = static_cast<FlashGenerator&>(g);
                          f.texture = file.GetString("Texture", "");
                          f.stay = ReadEffectRange(file, "Treste", 0.1f, 0.2f);
                          f.disappear = ReadEffectRange(file, "Tdisappear", 0.2f, 0.5f);
                          f.size = ReadEffectRange(file, "Size", 25.0f, 50.0f);
                          f.alpha = ReadEffectRange(file, "Alpha", 1.0f, 1.0f);
                          f.zoom = ReadEffectRange(file, "ZoomDisa", 0.0f, 0.5f);
                          f.attenuate = file.GetInt("Zattenuate", 1);
                          f.blend = ReadBlendWord(file);
                        });
}

// Replaces the template's version to set the back pointer; without it Generate would fall back to
// kNoMapDir when it asks for the material.
FXGenerator* FlashGenManager::CreateGenerator(const std::string& generatorName) {
  auto* generator = new FlashGenerator(generatorName);
  generator->manager = this;
  return generator;
}

void FlashGenerator::Generate(FXSpawnInfo* info) {
  if (!info) return;
  Material* material = GetEffectMaterial(manager ? manager->mapDir : kNoMapDir, texture, blend);
  auto* list = FXListRegistryInstance ? static_cast<FlashFXList*>(FXListRegistryInstance->FindList(FlashFXList::kName))
                                      : nullptr;
  const float z = zoom.Draw();
  const float a = alpha.Draw();
  const float s = size.Draw();
  const float d = disappear.Draw();
  const float t = stay.Draw();
  if (list) list->AddFlash(info->position, material, t, d, s, a, z, attenuate);
}

FlashFXList::~FlashFXList() {
  FreeChain(live);
  FreeChain(freeFlashes);
}

// Every field is written here because a recycled record comes back with the values of its last
// flash. The new flash goes to the head of the live chain.
FlashInstance* FlashFXList::AddFlash(const Vec3& position, Material* material, float stay, float disappear,
                                     float size, float alpha, float zoom, int attenuate) {
  ViewProjection* view = CurrentViewProjection;
  if (!view) return nullptr;
  Vec3 inView;
  view->WorldToView(&inView, position);
  if (view->PointOutcode(inView) == kOutcodeNear) return nullptr;
  Vec3 camera;
  GetWorldPosition(&camera, &view->viewFrame);
  if (CollideSegmentWorldAndPersos(-1, &position, &camera, 0, 0)) return nullptr;

  FlashInstance* flash = freeFlashes;
  if (flash) {
    freeFlashes = flash->next;
  } else {
    flash = new FlashInstance;
  }
  flash->position = position;
  flash->life = stay + disappear;
  flash->stay = stay;
  flash->disappear = flash->disappearTotal = disappear;
  flash->alpha = alpha;
  flash->zoom = zoom;
  flash->attenuate = attenuate;
  // A recycled record still holds its previous material, so the change goes through
  // HoldEffectMaterial and not a plain assignment, which would lose count of the old reference.
  HoldEffectMaterial(flash->material, material);
  FlashSides(material, size, &flash->width, &flash->height);
  flash->next = live;
  live = flash;
  ++count;
  return flash;
}

void FlashFXList::Update(int32_t, float dt) {
  // Walking by the address of the link lets a record be taken out without tracking its
  // predecessor. After a removal the link already names the next flash, so it must not advance.
  FlashInstance** link = &live;
  while (FlashInstance* flash = *link) {
    flash->life -= dt;
    // One step is charged to one phase only, while life alone decides the end. With stay 0.25,
    // disappear 0.5 and steps of 0.125, stay reaches -0.125 after three steps with disappear
    // untouched; three more bring life to 0 while disappear is still 0.125.
    if (flash->stay >= 0.0f)
      flash->stay -= dt;
    else
      flash->disappear -= dt;
    if (flash->life > 0.0f) {
      link = &flash->next;
      continue;
    }
    *link = flash->next;
    flash->next = freeFlashes;
    freeFlashes = flash;
    --count;
  }
}

void FlashFXList::Draw(int32_t frameNumber, float, const char*) {
  if (frameNumber == lastFrame) return;
  lastFrame = frameNumber;
  ViewProjection* view = CurrentViewProjection;
  if (!view) return;
  UseViewForEffects(*view);
  const float nearDepth = view->nearDistance + kNearOffset;
  for (FlashInstance* flash = live; flash; flash = flash->next) {
    float fade = 0.0f, sizeFactor = 0.0f;
    if (flash->stay > 0.0f) {
      fade = sizeFactor = 1.0f;
    } else if (flash->disappear > 0.0f) {
      // The branch guards the division: disappear only counts down from disappearTotal, so a
      // positive value means a positive total.
      const float c = flash->disappear / flash->disappearTotal;
      fade = c;
      // Runs from 1 down or up to zoom as c falls from 1 to 0. Halfway with zoom 0.2 it is 0.5 +
      // 0.5 x 0.2 = 0.6; a zoom of 1 keeps the size.
      sizeFactor = c + (1.0f - c) * flash->zoom;
    }
    float width = flash->width * sizeFactor, height = flash->height * sizeFactor;
    Vec3 p;
    view->WorldToView(&p, flash->position);
    // The camera may have moved since the flash was made, so the depth is tested again in each
    // draw, before the division by p.z below.
    if (view->nearDistance >= p.z) continue;
    Vec3 screen, nearPoint, world;
    view->Project(&screen, p);
    // Keeps the screen position but swaps in the reciprocal of nearDepth, so Unproject returns a
    // point on the same line of sight just past the near plane.
    screen.z = 1.0f / nearDepth;
    view->Unproject(&nearPoint, screen);
    FrameLocalToWorldPoint(&world, &view->viewFrame, nearPoint);
    if (flash->attenuate) {
      // The quad sits at nearDepth, not at the real distance, so it is shrunk to look as large as
      // it would there: nearDepth 1.1 and p.z 11 give a tenth. Without this step the screen size
      // does not depend on distance.
      width *= nearDepth / p.z;
      height *= nearDepth / p.z;
    }
    Vec3 right, up;
    FrameRotateToWorld(&right, &view->viewFrame, Vec3{width * 0.5f, 0.0f, 0.0f});
    FrameRotateToWorld(&up, &view->viewFrame, Vec3{0.0f, height * 0.5f, 0.0f});
    TexturedQuad quad;
    const Vec3 corners[4] = {shot::Sub(shot::Sub(world, right), up), shot::Sub(shot::Add(world, right), up),
                             shot::Add(shot::Add(world, right), up), shot::Add(shot::Sub(world, right), up)};
    const Vec2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
      quad.vertices[i].worldPosition = corners[i];
      quad.vertices[i].uv0 = uvs[i];
    }
    quad.colour = Vec4{1.0f, 1.0f, 1.0f, fade};
    quad.material = flash->material;
    quad.DrawFxPolygon(0.0f);
  }
}
