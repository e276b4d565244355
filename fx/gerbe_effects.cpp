// Spray sheets; see gerbe_effects.h.
#include "fx/gerbe_effects.h"

#include "fx/effect_material.h"
#include "fx/fx_list_registry.h"
#include "math/quaternion.h"
#include "render/textured_quad.h"
#include "resources/gen_file.h"
#include "view/projection/view_projection.h"
#include "view/scene_drawing.h"
#include "view/view_services.h"
#include "weapons/shot_math.h"

#include <cmath>
#include <numbers>

namespace {

// Draws sprays as short-lived sheets, each made of two textured quads crossed at right angles. The
// manager reads the definitions, and Generate draws random values from a definition's ranges and
// passes them to the GerbeFXList of the current registry. There Update ages the sheets and Draw
// asks each one for its size, opacity and corners. Dead sheets move to a pool for reuse and are
// deleted with the list.
constexpr Vec3 kUp{0.0f, -1.0f, 0.0f};

void FreeChain(GerbeSheet*& chain) {
  while (chain) {
    GerbeSheet* next = chain->next;
    // The sheet's hold on its material is given up before the sheet is deleted.
    HoldEffectMaterial(chain->material, nullptr);
    delete chain;
    chain = next;
  }
}

}  // namespace

GerbeGenManager::GerbeGenManager() {
  ReadEffectDefinitions(*this, EffectFileLayout{"Gerbe.GEN", "GERBE", SectionWalk::kConsecutive, true}, &mapDir,
                        [](FXGenerator& g, GenFile& file) {
                          // The cast relies on the generators being those of CreateGenerator,
                          // which makes GerbeGenerator objects.
                          auto& s = static_cast<GerbeGenerator&>(g);
                          s.texture = file.GetString("Texture", "");
                          s.hold = ReadEffectRange(file, "Treste", 0.1f, 0.2f);
                          s.fade = ReadEffectRange(file, "Tdisappear", 0.2f, 0.5f);
                          s.zoomShare = ReadEffectRange(file, "PercentTZoom", 0.5f, 1.0f);
                          s.startWidth = ReadEffectRange(file, "SizeX", 10.0f, 20.0f);
                          s.startHeight = ReadEffectRange(file, "SizeY", 30.0f, 60.0f);
                          s.endWidth = ReadEffectRange(file, "DestSizeX", 10.0f, 20.0f);
                          s.endHeight = ReadEffectRange(file, "DestSizeY", 30.0f, 60.0f);
                          s.alpha = ReadEffectRange(file, "Alpha", 1.0f, 1.0f);
                          s.dirVariance = file.GetFloat("DirVariance", 0.5f);
                          s.spin = file.GetInt("ZRotate", 1);
                          s.direction = ReadGenereDir(file);
                          s.blend = ReadBlendWord(file);
                        });
}

FXGenerator* GerbeGenManager::CreateGenerator(const std::string& generatorName) {
  auto* generator = new GerbeGenerator(generatorName);
  generator->manager = this;
  return generator;
}

void GerbeGenerator::Generate(FXSpawnInfo* info) {
  if (!info) return;
  Material* material = GetEffectMaterial(manager ? manager->mapDir : kNoMapDir, texture, blend);
  // There is no registry between levels; the effect is then worked out but no sheet is added. The
  // cast relies on this name belonging to a GerbeFXList.
  auto* list = FXListRegistryInstance ? static_cast<GerbeFXList*>(FXListRegistryInstance->FindList(GerbeFXList::kName))
                                      : nullptr;
  const float spinAngle = spin ? 2.0f * std::numbers::pi_v<float> * EffectRandom() : 0.0f;
  const Quaternion aim = QuatFromLookAt(info->Direction(direction), kUp);
  const float v = dirVariance;
  const float r1 = EffectRandom(), r2 = EffectRandom(), r3 = EffectRandom();
  // A direction around local z, the aim axis. With v = 0.5, draws of 0.5 give (0, 0, 0.75),
  // straight ahead, while r1 = 1, r2 = 0.5, r3 = 1 give (0.25, 0, 0.5), about 27 degrees off. A v
  // of 0 always gives straight ahead.
  Vec3 spread = shot::Unit(Vec3{r1 * v - v / 2.0f, r2 * v - v / 2.0f, 1.0f - r3 * v});
  Vec3 along;
  QuatRotateVec3(&along, aim, spread);
  const Quaternion orientation = QuatFromLookAt(along, kUp);
  const float h = hold.Draw(), f = fade.Draw();
  const float sw = startWidth.Draw(), ew = endWidth.Draw(), sh = startHeight.Draw(), eh = endHeight.Draw();
  const float a = alpha.Draw(), z = zoomShare.Draw();
  if (list) list->AddSheet(info->position, orientation, material, h, f, sw, ew, sh, eh, a, z, spinAngle);
}

float GerbeSheet::DrawnAlpha() const {
  // After the hold, a fadeTime of 0.4 with 0.1 left gives 0.25. The division cannot meet a zero
  // fadeTime, because fadeLeft starts equal to it and only falls.
  if (holdLeft > 0.0f) return alpha;
  // The fade runs from 1 whatever the sheet's alpha was.
  if (fadeLeft > 0.0f) return fadeLeft / fadeTime;
  return 0.0f;
}

void GerbeSheet::DrawnSize(float* width, float* height) const {
  if (zoomLeft > 0.0f && zoomTime > 0.0f) {
    // Falls from 1 to 0 over the zoom. With widths 10 to 20 and a quarter of the zoom left, the
    // width is 0.75 * 20 + 0.25 * 10 = 17.5. A zoom time of zero shows the end size at once.
    const float f = zoomLeft / zoomTime;
    *width = (1.0f - f) * endWidth + f * startWidth;
    *height = (1.0f - f) * endHeight + f * startHeight;
    return;
  }
  *width = endWidth;
  *height = endHeight;
}

// Quad 0 lies in the local xz plane and any other in the yz plane. Both are centred on the
// position across their width but start at it in height, so the sheet grows forward from its
// origin.
void GerbeSheet::Corners(int quad, float width, float height, Vec3 out[4]) const {
  const float w = width * 0.5f;
  const Vec3 first[4] = {{-w, 0.0f, 0.0f}, {w, 0.0f, 0.0f}, {w, 0.0f, height}, {-w, 0.0f, height}};
  const Vec3 second[4] = {{0.0f, -w, 0.0f}, {0.0f, w, 0.0f}, {0.0f, w, height}, {0.0f, -w, height}};
  const Vec3* local = quad == 0 ? first : second;
  const float c = std::cos(spinAngle), s = std::sin(spinAngle);
  for (int i = 0; i < 4; ++i) {
    // The spin turns about local z before the orientation is applied, so it rolls the cross around
    // its own axis without changing where it points.
    const Vec3 turned{local[i].x * c - local[i].y * s, local[i].x * s + local[i].y * c, local[i].z};
    Vec3 world;
    QuatRotateVec3(&world, orientation, turned);
    out[i] = Vec3{world.x + position.x, world.y + position.y, world.z + position.z};
  }
}

GerbeFXList::~GerbeFXList() {
  FreeChain(live);
  // Pooled sheets still hold their last material, so they need the same release as live ones.
  FreeChain(pool);
}

GerbeSheet* GerbeFXList::AddSheet(const Vec3& position, const Quaternion& orientation, Material* material, float hold,
                                  float fade, float startWidth, float endWidth, float startHeight, float endHeight,
                                  float alpha, float zoomShare, float spinAngle) {
  // A pooled sheet carries its old values, so every field that Update and the drawing read is set
  // again below.
  GerbeSheet* sheet = pool;
  if (sheet)
    pool = sheet->next;
  else
    sheet = new GerbeSheet;
  sheet->life = hold + fade;
  sheet->holdLeft = hold;
  sheet->fadeLeft = sheet->fadeTime = fade;
  // A share of the whole life: hold 0.2, fade 0.4 and share 0.5 end the zoom after 0.3, already
  // inside the fade.
  sheet->zoomLeft = sheet->zoomTime = sheet->life * zoomShare;
  sheet->startWidth = startWidth;
  sheet->endWidth = endWidth;
  sheet->startHeight = startHeight;
  sheet->endHeight = endHeight;
  sheet->alpha = alpha;
  sheet->position = position;
  sheet->orientation = orientation;
  sheet->spinAngle = spinAngle;
  // Also replaces the material that a reused sheet kept from its previous life.
  HoldEffectMaterial(sheet->material, material);
  sheet->next = live;
  live = sheet;
  ++count;
  return sheet;
}

void GerbeFXList::Update(int32_t, float dt) {
  GerbeSheet** link = &live;
  while (GerbeSheet* sheet = *link) {
    sheet->life -= dt;
    sheet->zoomLeft -= dt;
    // Time past the end of the hold is not carried into the fade. With hold 0.1 and dt 0.06, the
    // second step leaves -0.02 and the fade starts on the third. Life alone decides when the sheet
    // goes, so a little fade may remain then.
    if (sheet->holdLeft >= 0.0f)
      sheet->holdLeft -= dt;
    else
      sheet->fadeLeft -= dt;
    if (sheet->life > 0.0f) {
      link = &sheet->next;
      continue;
    }
    *link = sheet->next;
    // The link is not advanced here, since it already points at the next sheet to examine.
    sheet->next = pool;
    pool = sheet;
    --count;
  }
}

void GerbeFXList::Draw(int32_t frameNumber, float, const char*) {
  // Draw is called for each pass, but only the first call with a new frame number draws, whatever
  // its pass.
  if (frameNumber == lastFrame) return;
  lastFrame = frameNumber;
  if (ViewProjection* view = CurrentViewProjection) UseViewForEffects(*view);
  // In the corner order of Corners: v is 0 at the base of the sheet and 1 at its far end. Changing
  // one order means changing the other.
  const Vec2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  for (GerbeSheet* sheet = live; sheet; sheet = sheet->next) {
    float width = 0.0f, height = 0.0f;
    sheet->DrawnSize(&width, &height);
    TexturedQuad quad;
    quad.colour = Vec4{1.0f, 1.0f, 1.0f, sheet->DrawnAlpha()};
    quad.material = sheet->material;
    for (int q = 0; q < 2; ++q) {
      Vec3 corners[4];
      sheet->Corners(q, width, height, corners);
      for (int i = 0; i < 4; ++i) {
        quad.vertices[i].worldPosition = corners[i];
        quad.vertices[i].uv0 = uvs[i];
      }
      quad.DrawFxPolygon(0.0f);
    }
  }
}
