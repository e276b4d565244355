// Light effects; see light_effects.h.
#include "fx/light_effects.h"

#include "math/frame.h"
#include "math/quaternion.h"
#include "platform/ascii.h"
#include "render/light_accumulation.h"
#include "resources/gen_file.h"
#include "view/dynamic_lights.h"

#include <cmath>
#include <cstring>

namespace {

// An outer distance no greater than the inner one is pushed out by this,
// so the fall-off never has zero width.
constexpr float kMinimumFallOff = 0.001f;
// Y grows downwards in the world, so up is minus Y. QuatFromLookAt gets it to settle the roll
// about the light's direction.
const Vec3 kLightUp{0.0f, -1.0f, 0.0f};

// The word is compared in capitals, so "shoot" in the file works like "SHOOT". A missing key reads
// as NORMALE, but a word that matches neither test, a misspelt one included, falls through to the
// bounce direction.
int ReadLightDirection(GenFile& file) {
  std::string word = file.GetString("GenereDir", "NORMALE");
  UpperCaseAscii(word);
  if (word == "SHOOT") return kGenereShoot;
  if (word == "NORMALE") return kGenereNormal;
  return kGenereBounce;
}

}  // namespace

LightGenManager::LightGenManager() {
  // The reader calls the lambda with a plain FXGenerator; the cast holds because this manager
  // makes LightGenerators. Keys left out give empty ranges and zero switches, hence a point light
  // that is not permanent.
  ReadEffectDefinitions(*this, EffectFileLayout{"Light.GEN", "LIGHT", SectionWalk::kConsecutive, false}, nullptr,
                        [](FXGenerator& g, GenFile& file) {
                          auto& l = static_cast<LightGenerator&>(g);
                          l.colour = ReadEffectColour(file, "Color");
                          l.fadeIn = ReadEffectRange(file, "Tappear", 0.0f, 0.0f);
                          l.hold = ReadEffectRange(file, "Treste", 0.0f, 0.0f);
                          l.fadeOut = ReadEffectRange(file, "Tdisappear", 0.0f, 0.0f);
                          l.inner = ReadEffectRange(file, "DistConstAttenuation", 0.0f, 0.0f);
                          l.outer = ReadEffectRange(file, "DistLinearAttenuation", 0.0f, 0.0f);
                          l.cutOff = ReadEffectRange(file, "SetCutOff", 0.0f, 0.0f);
                          l.spot = file.GetInt("Spot", 0);
                          // "Inifinite" is the key as it is looked up in the file, so the spelling
                          // has to stay.
                          l.permanent = file.GetInt("Inifinite", 0);
                          l.charactersOnly = file.GetInt("OnlyLightCharacters", 0);
                          l.direction = ReadLightDirection(file);
                        });
}

// The three times are drawn first because AddLight takes them; placement, distances and cone are
// then written straight into the light it returns. Callers must expect null, either without the
// groups or a spawn, or when AddLight gives none.
DynamicLight* LightGenerator::CreateLight(FXSpawnInfo* info) {
  if (!DynamicLightGroupsInstance || !info) return nullptr;
  const float in = fadeIn.Draw();
  const float held = hold.Draw();
  const float out = fadeOut.Draw();
  DynamicLight* light = DynamicLightGroupsInstance->AddLight(colour, in, held, out, spot ? kLightSpot : kLightPoint,
                                                             info->passCode.c_str());
  if (!light) return nullptr;
  if (permanent) light->permanent |= kDynamicLightPermanent;
  Vec3 d = info->Direction(direction);
  FrameSetOrientation(&light->light.frame, WorldFrame(), QuatFromLookAt(d, kLightUp));
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // The offset below needs a unit direction: (0, 0, 2) becomes (0, 0, 1) and the light sits 50
  // along Z. A zero direction is left as it is, which puts the light on the spawn point itself.
  if (length > 0.0f) d = Vec3{d.x / length, d.y / length, d.z / length};
  FrameSetPosition(&light->light.frame, WorldFrame(),
                   Vec3{info->position.x + kLightOffset * d.x, info->position.y + kLightOffset * d.y,
                        info->position.z + kLightOffset * d.z});
  const float i = inner.Draw();
  float o = outer.Draw();
  // Both distances are drawn separately, so they can cross: inner 100 with outer 80 gives an outer
  // of 100.001. Written with the negation, the test also catches a value that is not a number.
  if (!(o > i)) o = i + kMinimumFallOff;
  // Despite their names, `range` takes the inner distance and `attenuation1` the outer one.
  light->light.range = i;
  light->light.attenuation1 = o;
  const float a = cutOff.Draw();
  light->light.coneAngle = a;
  // The cosine has to be kept in step with the angle; both are set for point lights too.
  light->light.coneCosine = std::cos(a);
  light->charactersOnly = charactersOnly;
  return light;
}
