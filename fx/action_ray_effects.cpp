// Action rays as effect definitions; see action_ray_effects.h.
#include "fx/action_ray_effects.h"

#include "characters/action_table.h"
#include "fx/action_rays.h"
#include "fx/effect_definition_file.h"
#include "fx/fx_managers.h"
#include "platform/ascii.h"
#include "resources/gen_file.h"
#include "shell/debug_stream.h"
#include "weapons/def_lists.h"

#include <iterator>

namespace {

// Loads the ray definitions from one sectioned file and turns a spawn request into a live ray. The
// constructor reads the impact types first, because each ray names its type and is checked against
// those already registered. Spawning then passes the stored settings to the shared ray manager,
// which owns the impacts and the started instances. Names are upper-cased on reading, so the later
// exact comparisons do not depend on the case used in the file.
constexpr const char* kRayFile = "ActionRay.GEN";
// The margin by which an outer radius read below the inner one passes it.
constexpr float kOuterMargin = 0.001f;

// The reactions a ray may name by its "AnimName" (action numbers); any
// other name gives A_IMPACT.
struct RayReaction {
  const char* name;
  int32_t action;
};
constexpr RayReaction kRayReactions[] = {
    {"A_IMPACT", A_IMPACT},         {"A_IMPACT_HD", A_IMPACT_HD},    {"A_IMPACT_VT", A_IMPACT_VT},
    {"A_IMPACT_BG", A_IMPACT_BG},   {"A_IMPACT_BD", A_IMPACT_BD},    {"A_IMPACT_JG1", A_IMPACT_JG1},
    {"A_IMPACT_JG2", 28},           {"A_IMPACT_JD1", 29},            {"A_IMPACT_EXPLO", A_IMPACT_EXPLO},
    {"A_IMPACT_REPULSE", 131},
};
static_assert(std::size(kRayReactions) == 10);

// Linear search with an exact match, so the caller has to pass upper-case text. DEFAULT, the text
// read for an absent key, is not in the table and therefore ends at the fallback.
int32_t RayReactionAction(const std::string& name) {
  for (const RayReaction& r : kRayReactions)
    if (name == r.name) return r.action;
  return A_IMPACT;
}

std::string UpperKey(GenFile& file, const char* key, const char* defaultText) {
  return UpperCasedAscii(file.GetString(key, defaultText));
}

}  // namespace

void ActionRayGenerator::Generate(FXSpawnInfo* info) {
  if (!info || !ARayManagerInstance) return;
  // Both bits may be set together; the manager tests the endless bit first, so it wins over the
  // one-frame bit.
  const int32_t flags = (endless ? kARayEndless : 0) | (oneFrame ? kARayOneFrame : 0);
  ARayInstance* ray = ARayManagerInstance->StartImpact(impactType, &info->position, info->power * power, rayIn,
                                                       rayOut, life, flags, passCodeBound ? info->passCode : "XX");
  // The owner can only be set after the start, since starting clears it. It is what the
  // owner-immunity test compares with a character's name.
  if (ray) ray->owner = info->name;
}

ARayGenManager::ARayGenManager() {
  GenFile file;
  std::string path = std::string(kEffectFileFolder) + kRayFile;
  if (!file.Open(path)) return;
  for (int n = 0; SelectConsecutiveSection(file, "TYPE", n); ++n) {
    auto* impact = new ARayImpact;
    impact->name = UpperKey(file, "TName", "DEFAULT");
    const std::string bullet = UpperKey(file, "BulletType", "DEFAULT");
    impact->bulletType = FindDefNumberByName(BulletDefList, bullet.c_str());
    // A negative number means the name was not found. DEFAULT is accepted silently as having no
    // bullet type; another unknown name is logged, but the impact is still registered.
    if (impact->bulletType < 0 && bullet != "DEFAULT")
      DebugStream << "ActionRay.GEN<>::Bad Bullet Reference :" << bullet << '\n';
    impact->ownerImmune = file.GetInt("PImunise", 0);
    impact->animId = RayReactionAction(UpperKey(file, "AnimName", "DEFAULT"));
    // The manager takes ownership of the impact; without a manager nobody would, so it is deleted
    // here.
    if (ARayManagerInstance)
      ARayManagerInstance->AddImpact(impact);
    else
      delete impact;
  }
  for (int n = 0; SelectConsecutiveSection(file, "ARAY", n); ++n) {
    auto* ray = static_cast<ActionRayGenerator*>(GetOrCreate(UpperKey(file, "Name", "DEFAULT")));
    ray->impactType = UpperKey(file, "Type", "DEFAULT");
    // A bad type is only logged. The ray stays defined, and spawning it starts nothing as long as
    // the type is unknown.
    if (!ARayManagerInstance || !ARayManagerInstance->FindImpact(ray->impactType))
      DebugStream << "ActionRay.GEN<>::Bad Type Reference :" << ray->impactType << '\n';
    ray->life = file.GetFloat("Treste", 0.0f);
    ray->power = file.GetFloat("Power", 10.0f);
    ray->rayOut = file.GetFloat("RayOut", 100.0f);
    ray->rayIn = file.GetFloat("RayIn", 100.0f);
    ray->endless = file.GetInt("InifLife", 0);
    ray->oneFrame = file.GetInt("OneFrameLife", 1);
    ray->passCodeBound = file.GetInt("RLocalisation", 1);
    // Keeps the outer radius from lying below the inner one: RayIn 100 with RayOut 50 gives an
    // outer radius of 100.001. Equal radii are left alone and mean full power up to the edge.
    if (ray->rayIn > ray->rayOut) ray->rayOut = ray->rayIn + kOuterMargin;
  }
  file.Close();
}
