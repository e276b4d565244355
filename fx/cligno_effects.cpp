// Blinking light groups; see cligno_effects.h.
#include "fx/cligno_effects.h"

#include "fx/effect_definition_file.h"
#include "fx/gen_manager_list.h"
#include "fx/halo_lights.h"
#include "fx/light_effects.h"
#include "fx/light_group_parts.h"
#include "fx/pass_codes.h"
#include "fx/projector_effects.h"
#include "math/frame.h"
#include "resources/gen_file.h"
#include "view/dynamic_lights.h"

#include <cmath>
#include <string>

namespace {

constexpr const char* kFile = "Cligno.GEN";
constexpr float kPi = 3.1415927f;
// The flicker: a base, a share of |cos| and a random share.
constexpr float kFlickerBase = 0.8f, kFlickerWave = 0.15f, kFlickerNoise = 0.05f;

// Fills one generator from the file's current section; a key that is absent takes the default
// given in its call.
void ReadSection(ClignoFXGenerator& g, GenFile& file) {
  const std::string owner = std::string(kEffectFileFolder) + kFile;
  g.type = file.GetInt("Type", kClignoCosine);
  g.period = file.GetFloat("SpeedCligno", 1.0f);
  // Used as a fraction as it stands, with no division by 100: 0.25 makes a quarter of the
  // brightness random.
  g.randomShare = file.GetFloat("RandomClignoPerCent", 0.0f);
  const float high = file.GetFloat("PowerRandomMax", 1.0f);
  const EffectRange power = MakeEffectRange(file.GetFloat("PowerRandomMin", 0.0f), high);
  g.powerMin = power.min;
  g.powerRange = power.range;
  // Lights, halos and projectors are read with a class name because the emitter calls functions of
  // those classes and keeps what they return. The bursts below need only Generate, so three kinds
  // share one list and pass nullptr.
  ReadTypedLightGroupReferences(file, "Light", "LightGenManager", "Light", "LightGenerator", owner, &g.lights);
  ReadTypedLightGroupReferences(file, "Halo", "HaloGenManager", "Halo", "HaloGenerator", owner, &g.halos);
  ReadLightGroupReferences(file, "PartSpray", "ParticuleSprayGenManager", "PartSpray", nullptr, owner, &g.bursts);
  ReadLightGroupReferences(file, "Etinc", "EtincelleGenManager", "Etinc", nullptr, owner, &g.bursts);
  ReadLightGroupReferences(file, "Sound", "CSoundFXGeneratorManager", "Sound", nullptr, owner, &g.bursts);
  ReadTypedLightGroupReferences(file, "Projo", "ProjectorGenManager", "Projector", "ProjectorGenerator", owner,
                                &g.projectors);
}

}  // namespace

// One period is half a turn of the cosine. With period 1 the plain wave is 1 at 0 s, 0.5 at 0.5 s,
// 0 at 1 s and 1 again at 2 s; the cubed one is 0.125 at 0.5 s, and |cos| repeats after each
// period. A period of 0 holds the cosine at 1 and avoids the division; an unknown type gets the
// plain wave.
float ClignoWave(int type, float period, float seconds) {
  const float x = period == 0.0f ? 0.0f : seconds * kPi / period;
  const float c = std::cos(x);
  switch (type) {
    case kClignoAbsCosine: return std::fabs(c);
    case kClignoFlicker: return kFlickerBase + kFlickerWave * std::fabs(c) + kFlickerNoise * EffectRandom();
    case kClignoCubedCosine: {
      const float h = (c + 1.0f) / 2.0f;
      return h * h * h;
    }
    default: return (c + 1.0f) / 2.0f;
  }
}

ClignoFXGenManager::ClignoFXGenManager() {
  // The cast in the callback holds only as long as this manager creates ClignoFXGenerator objects.
  ReadEffectDefinitions(*this, EffectFileLayout{kFile, "CLIGNO", SectionWalk::kConsecutive, false}, nullptr,
                        [](FXGenerator& g, GenFile& file) { ReadSection(static_cast<ClignoFXGenerator&>(g), file); });
}

void ClignoFXGenerator::Generate(FXSpawnInfo* info) {
  if (!info || !GenManagerList) return;
  GenManagerList->AddEmitter(new ClignoEmitter(this, *info));
}

// Starts the whole group at once and keeps plain pointers to its parts, so that Update can set
// their brightness and the destructor can take them away.
ClignoEmitter::ClignoEmitter(ClignoFXGenerator* generator, const FXSpawnInfo& s)
    : model(s.ownerModel), node(s.frameNode), spawn(s), definition(generator) {
  flags = kEmitterInfiniteLife;
  CopyPassCode(passCode, s.passCode.c_str());
  HaloLightFXList* haloList = LevelHaloList();
  for (HaloGenerator* h : generator->halos) {
    HaloInstance* halo = h->GenerateHalo(&spawn);
    if (!halo) continue;
    if (!haloList) {
      // With no list to take the halo, nothing else would own it.
      delete halo;
      continue;
    }
    haloList->AddHalo(halo, spawn.passCode.c_str());
    startedHalos.push_back(halo);
  }
  for (LightGenerator* l : generator->lights)
    if (DynamicLight* light = l->CreateLight(&spawn)) {
      light->permanent |= kDynamicLightPermanent;
      startedLights.push_back(light);
    }
  for (ProjectorGenerator* p : generator->projectors)
    if (ProjectorInstance* projector = p->CreateProjector(&spawn)) startedProjectors.push_back(projector);
}

ClignoEmitter::~ClignoEmitter() {
  RemoveGroupHalos(startedHalos);
  for (DynamicLight* light : startedLights) ReleaseGroupLight(light);
  RemoveGroupProjectors(startedProjectors);
}

// Ends the group early. The lists are cleared so that the destructor does not release the same
// parts again, and the null definition makes later updates return at once.
void ClignoEmitter::LetGoOfModel() {
  RemoveGroupHalos(startedHalos);
  for (DynamicLight* light : startedLights) ReleaseGroupLight(light);
  RemoveGroupProjectors(startedProjectors);
  startedHalos.clear();
  startedLights.clear();
  startedProjectors.clear();
  FXEmitter::LetGoOfModel();
  model = nullptr;
  node = nullptr;
  spawn.ownerModel = nullptr;
  spawn.frameNode = WorldFrame();
  definition = nullptr;
}

void ClignoEmitter::Update(int32_t frameNumber, float dt, const char* pass) {
  // Time advances only for calls that BeginUpdate accepts, so a refused call does not speed up the
  // blinking.
  if (!BeginUpdate(frameNumber, pass) || !definition) return;
  time += dt;
  const ClignoFXGenerator& d = *definition;
  const float wave = ClignoWave(d.type, d.period, time);
  const float r1 = EffectRandom();
  const float r2 = EffectRandom();
  // Blends the wave with a random level. With a share of 0.25, wave 0.8, r2 0.5 and a power of 0.6
  // this gives 0.75 * 0.8 + 0.25 * 0.5 * 0.6 = 0.675.
  const float m = (1.0f - d.randomShare) * wave + d.randomShare * r2 * (d.powerMin + r1 * d.powerRange);
  brightness = m;
  // Bursts fire once per rise: a level at or below the threshold arms them, the first one above it
  // fires and disarms, and staying above fires nothing more.
  if (!(m > kClignoBurstLevel)) {
    armed = 1;
  } else if (armed) {
    armed = 0;
    spawn.power = m;
    for (FXGenerator* burst : d.bursts) burst->Generate(&spawn);
  }
  for (HaloInstance* halo : startedHalos) halo->intensity = m;
  for (DynamicLight* light : startedLights) {
    light->intensity = m;
    // Scaled from the stored base colour each time; scaling the current colour would let the
    // dimming build up from frame to frame.
    Vec4Scale(&light->light.colours[1], light->baseColour, m);
  }
  for (ProjectorInstance* projector : startedProjectors) projector->colour = Vec4{1.0f, 1.0f, 1.0f, m};
}
