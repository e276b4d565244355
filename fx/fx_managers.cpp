// Effect start-up, level start, level end and exit; see fx_managers.h.
#include "fx/fx_managers.h"

#include "fx/action_point_effects.h"
#include "fx/action_ray_effects.h"
#include "fx/cligno_effects.h"
#include "fx/eclair_effects.h"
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

// Ties the effect system to the run of the game: it makes the managers once, builds a fresh set of
// effect lists for a level and throws the live side away afterwards. Two constant tables of
// factory functions fix what is made and in which order. CreateFXLists and ExitFXSystem both go
// through FreeAllGenManagers, which tests each global for null and so can run before the first
// level as well as after one.
ARayManager* ARayManagerInstance = nullptr;
FxReplayList* FxReplayListInstance = nullptr;

namespace {

using ManagerFactory = FXGenManager* (*)();
using ListFactory = FXList* (*)();

struct ManagerEntry {
  const char* name;
  ManagerFactory make;
};

// Gives the manager classes factories of one common signature, so the table can be constant while
// the constructors run only when InitAllGenManagers calls them.
template <class Manager>
FXGenManager* Make() {
  return new Manager;
}

// The start-up order: a manager's file may refer to generators of every
// manager made before it.
constexpr ManagerEntry kManagers[] = {
    {"EtincelleGenManager", Make<EtincelleGenManager>},
    {"ImpactGenManager", Make<ImpactGenManager>},
    {"FlashGenManager", Make<FlashGenManager>},
    {"GerbeGenManager", Make<GerbeGenManager>},
    {"TacheGenManager", Make<TacheGenManager>},
    {"ProjectorGenManager", Make<ProjectorGenManager>},
    {"MeshGenManager", Make<MeshGenManager>},
    {"ParticuleGenManager", Make<ParticuleGenManager>},
    {"ParticuleSprayGenManager", Make<ParticuleSprayGenManager>},
    {"EclairsGenManager", Make<EclairsGenManager>},
    {"MeshFXGenManager", Make<MeshFXGenManager>},
    {"MeshSprayGenManager", Make<MeshSprayGenManager>},
    {"LightGenManager", Make<LightGenManager>},
    {"LensFlareGenManager", Make<LensFlareGenManager>},
    {"HaloGenManager", Make<HaloGenManager>},
    {"LaserGenManager", Make<LaserGenManager>},
    {"ExplodeMeshGenManager", Make<ExplodeMeshGenManager>},
    {"CSoundFXGeneratorManager", Make<CSoundFXGeneratorManager>},
    {"FootHitWallGenManager", Make<FootHitWallGenManager>},
    {"ExplodeActionGenManager", Make<ExplodeActionGenManager>},
    {"ClignoFXGenManager", Make<ClignoFXGenManager>},
    {"GyroFXGenManager", Make<GyroFXGenManager>},
    {"ARayGenManager", Make<ARayGenManager>},
    {"ActionPointFXGenManager", Make<ActionPointFXGenManager>},
    {"BulletHitWallGenManager", Make<BulletHitWallGenManager>},
    {"BulletHitBodyGenManager", Make<BulletHitBodyGenManager>},
    {"SequenceAPGenManager", Make<SequenceAPGenManager>},
};
// A row added or removed without changing the count in the header stops the build here.
static_assert(std::size(kManagers) == kEffectManagerCount);

template <class List>
FXList* MakeList() {
  return new List;
}

struct ListEntry {
  const char* name;
  ListFactory make;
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

// Meant for one call: a second would push another 27 managers in front of the first set, and
// FindManager would then return the newer ones.
void InitAllGenManagers() {
  if (!GenManagerList) return;
  ReadMeshToPoussiereSettings();
  for (const ManagerEntry& entry : kManagers) {
    // Each manager is listed before the next one is constructed, so a constructor can already find
    // the managers of the rows above its own.
    GenManagerList->AddManager(entry.make());
  }
}

void FreeAllGenManagers() {
  // The emitters go while the registry and its lists still exist.
  if (GenManagerList) GenManagerList->FreeEmitters();
  if (FXListRegistryInstance) {
    FXListRegistryInstance->DestroyAll();
    delete FXListRegistryInstance;
    // Cleared so that later null tests, such as the one in Generate of the spray sheets, see that
    // there is no registry.
    FXListRegistryInstance = nullptr;
  }
  // The replay list itself survives and its id counter is not reset: if the last record had id 41,
  // the next level's first one gets 42.
  if (FxReplayListInstance) FxReplayListInstance->FreeAll();
}

FXListRegistry* MakeFXListRegistry() {
  auto* registry = new FXListRegistry;
  // AddList pushes at the head, so the last row, SceneGlare FX, is walked first and HaloLight FX
  // last.
  for (const ListEntry& entry : kLists) registry->AddList(entry.make());
  return registry;
}

void CreateFXLists(int) {
  // Frees the old registry before the pointer is overwritten, so a level start without a preceding
  // level end does not leak it.
  FreeAllGenManagers();
  FXListRegistryInstance = MakeFXListRegistry();
}

void ExitFXSystem() { FreeAllGenManagers(); }
