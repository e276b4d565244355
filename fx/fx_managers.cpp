// Effect start-up, level start, level end and exit; see fx_managers.h.
#include "fx/fx_managers.h"

#include "fx/action_point_effects.h"
#include "fx/action_ray_effects.h"
#include "fx/cligno_effects.h"
#include "fx/eclair_effects.h"
#include "fx/effect_placeholders.h"
#include "fx/effect_sequences.h"
#include "fx/explode_action_effects.h"
#include "fx/explode_mesh_effects.h"
#include "fx/flash_effects.h"
#include "fx/gerbe_effects.h"
#include "fx/gyro_effects.h"
#include "fx/halo_lights.h"
#include "fx/lens_flares.h"
#include "fx/impact_effects.h"
#include "fx/hit_tables.h"
#include "fx/laser_effects.h"
#include "fx/light_effects.h"
#include "fx/mesh_effects.h"
#include "fx/mesh_spray_effects.h"
#include "fx/mesh_surface_effects.h"
#include "fx/mesh_to_dust.h"
#include "fx/particle_definitions.h"
#include "fx/particle_sprays.h"
#include "fx/polyphy_effects.h"
#include "fx/projector_effects.h"
#include "fx/scene_glare.h"
#include "fx/sound_effects.h"
#include "fx/spark_effects.h"
#include "fx/stain_effects.h"
#include "fx/wall_hit_table.h"

#include <iterator>

ARayManager* ARayManagerInstance = nullptr;
FxReplayList* FxReplayListInstance = nullptr;

namespace {

using ManagerFactory = FXGenManager* (*)();
using ListFactory = FXList* (*)();

struct ManagerEntry {
  const char* name;
  const char* generatorClass;  // for the placeholders
  bool withDefault;            // the placeholder keeps a "DEFAULT"
  ManagerFactory make;         // the kind's own manager; null for a placeholder
};

template <class Manager>
FXGenManager* Make() {
  return new Manager;
}

// The start-up order: a manager's file may refer to generators of every
// manager made before it.
constexpr ManagerEntry kManagers[] = {
    {"EtincelleGenManager", nullptr, true, Make<EtincelleGenManager>},
    {"ImpactGenManager", nullptr, true, Make<ImpactGenManager>},
    {"FlashGenManager", nullptr, true, Make<FlashGenManager>},
    {"GerbeGenManager", nullptr, true, Make<GerbeGenManager>},
    {"TacheGenManager", nullptr, true, Make<TacheGenManager>},
    {"ProjectorGenManager", nullptr, false, Make<ProjectorGenManager>},
    {"MeshGenManager", nullptr, true, Make<MeshGenManager>},
    {"ParticuleGenManager", nullptr, true, Make<ParticuleGenManager>},
    {"ParticuleSprayGenManager", nullptr, false, Make<ParticuleSprayGenManager>},
    {"EclairsGenManager", nullptr, false, Make<EclairsGenManager>},
    {"MeshFXGenManager", nullptr, true, Make<MeshFXGenManager>},
    {"MeshSprayGenManager", nullptr, true, Make<MeshSprayGenManager>},
    {"LightGenManager", nullptr, false, Make<LightGenManager>},
    {"LensFlareGenManager", nullptr, false, Make<LensFlareGenManager>},
    {"HaloGenManager", nullptr, false, Make<HaloGenManager>},
    {"LaserGenManager", nullptr, false, Make<LaserGenManager>},
    {"ExplodeMeshGenManager", nullptr, false, Make<ExplodeMeshGenManager>},
    {"CSoundFXGeneratorManager", nullptr, false, Make<CSoundFXGeneratorManager>},
    {"FootHitWallGenManager", nullptr, false, Make<FootHitWallGenManager>},
    {"ExplodeActionGenManager", nullptr, false, Make<ExplodeActionGenManager>},
    {"ClignoFXGenManager", nullptr, false, Make<ClignoFXGenManager>},
    {"GyroFXGenManager", nullptr, false, Make<GyroFXGenManager>},
    {"ARayGenManager", nullptr, false, Make<ARayGenManager>},
    {"ActionPointFXGenManager", nullptr, false, Make<ActionPointFXGenManager>},
    {"BulletHitWallGenManager", nullptr, false, Make<BulletHitWallGenManager>},
    {"BulletHitBodyGenManager", nullptr, false, Make<BulletHitBodyGenManager>},
    {"SequenceAPGenManager", nullptr, false, Make<SequenceAPGenManager>},
};
static_assert(std::size(kManagers) == kEffectManagerCount);

template <class List>
FXList* MakeList() {
  return new List;
}

struct ListEntry {
  const char* name;
  ListFactory make;  // the kind's own list; null for a placeholder
};

// The level-start order; the registry walks them the other way round.
constexpr ListEntry kLists[] = {
    {"HaloLight FX", MakeList<HaloLightFXList>},
    {"Particules FX", MakeList<ParticulesFXList>},
    {"Etincelle FX", MakeList<EtincelleFXList>},
    {"Impacts FX", MakeList<ImpactsFXList>},
    {"Flash FX", MakeList<FlashFXList>},
    {"Gerbe FX", MakeList<GerbeFXList>},
    {"Taches FX", MakeList<TachesFXList>},
    {"MeshFX FX", MakeList<MeshFXList>},
    {"PolyPhy FX", MakeList<PolyPhyFXList>},
    {"Lasers FX", MakeList<LasersFXList>},
    {"Eclair FX", MakeList<EclairFXList>},
    {"Projector FX", MakeList<ProjectorFXList>},
    {"SceneGlare FX", MakeList<SceneGlareFXList>},
};
static_assert(std::size(kLists) == kEffectListCount);

}  // namespace

void InitAllGenManagers() {
  if (!GenManagerList) return;
  ReadMeshToPoussiereSettings();
  for (const ManagerEntry& entry : kManagers) {
    FXGenManager* manager = entry.make ? entry.make()
                                       : new PlaceholderGenManager(entry.name, entry.generatorClass, entry.withDefault);
    GenManagerList->AddManager(manager);
  }
}

void FreeAllGenManagers() {
  if (GenManagerList) GenManagerList->FreeEmitters();
  if (FXListRegistryInstance) {
    FXListRegistryInstance->DestroyAll();
    delete FXListRegistryInstance;
    FXListRegistryInstance = nullptr;
  }
  if (FxReplayListInstance) FxReplayListInstance->FreeAll();
}

void CreateFXLists(int) {
  FreeAllGenManagers();
  FXListRegistryInstance = new FXListRegistry;
  for (const ListEntry& entry : kLists)
    FXListRegistryInstance->AddList(entry.make ? entry.make() : new PlaceholderFXList(entry.name));
}

void ExitFXSystem() { FreeAllGenManagers(); }
