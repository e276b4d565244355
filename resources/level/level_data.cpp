// Level unload and the per-level reset: every level table emptied, the
// level's model slot and archive given back; the reset and the releases run
// their fixed order over the other subsystems, so what those hold is given
// back.
#include "resources/level/level_data.h"

#include "characters/perso_lights.h"
#include "characters/perso_services.h"
#include "fx/fx_managers.h"
#include "hud/hud_services.h"
#include "hud/text_manager.h"
#include "math/collision/segment_query_state.h"
#include "render/render_services.h"
#include "resources/archive_manager.h"
#include "resources/level/definition_tables.h"
#include "resources/level/level_tables.h"
#include "resources/level/perso_anims.h"
#include "resources/scene/model_slots.h"
#include "resources/level/perso_library.h"
#include "script/level_script_data.h"
#include "script/level_scripts.h"
#include "script/presentation_commands.h"
#include "script/script_services.h"
#include "view/camera_setup.h"
#include "weapons/world_objects.h"
#include "weapons/destructible_objects.h"

int LevelModelSlot = -1;

void UnloadLevelData() {
  FreePersoLightMaps();
  ReleaseRestingProjectiles();
  if (LevelModelSlot != -1) ReleaseModelSlot(LevelModelSlot);
  LevelModelSlot = -1;
  LevelLights.clear();
  LevelLightCopies.clear();
  LightBoxes.clear();
  LightBoxIndices.clear();
  LightBoxTree.reset();
  NodeWordLists.clear();
  ObjectWordListRefs.clear();
  NodeFaceMaterials.clear();
  ObjectFaceMaterialRefs.clear();
  ObjectBoxes.clear();
  ObjectBoxTree.reset();
  // The effect polygon stores point back into the level's meshes.
  if (FXListRegistryInstance) FXListRegistryInstance->DestroyStores();
  LevelRenderMeshes.clear();
  FrameAssign(&LevelRenderObject.frame, *WorldFrame());
  LevelRenderObject.nodes.clear();
  // The sweeps' candidates point into the collision meshes.
  CollisionCandidates.clear();
  LevelCollisionMeshes.clear();
  FrameAssign(&LevelCollisionObject.frame, *WorldFrame());
  LevelCollisionObject.nodes.clear();
  ObjectBoxEntries.clear();
  LevelObjectStateList.clear();
  RenderObjectEntries.clear();
  LevelObjectList.clear();
  ZonePartLists.clear();
  ZoneObjectLists.clear();
  PortalObjectMap.clear();
  ZoneMap.clear();
  TextManagerInstance.HideAll();
  TheArchiveManager().CloseArchive("Level");
}

void ReleasePersosExceptHero() {
  for (int row = 1; row < kPersoCount; ++row) RemovePerso(row);
  if (HeroPerso && IsPersoPresent(HeroPerso)) SwitchHeroLight(HeroPerso->drawStyle, 0);
  // The hero's laser sight lives in the effect lists that the level reset
  // frees; the next level's first frame that shows it makes a new one.
  RemovePersoLaser(HeroRow);
  if (PersoLibraryInstance) PersoLibraryInstance->Purge();
}

void ReleaseAllPersos() {
  RemovePerso(0);
  ReleasePersosExceptHero();
  if (PersoLibraryInstance) PersoLibraryInstance->Purge();
}

void ClearAllPickups() {
  for (int n = 0; n < kPickupCount; ++n)
    if (PickupTable[n].state != kPickupFree) PickupTable[n] = Pickup();
}

void ResetLevelState() {
  ReleaseLevelTrajects();
  FreeDoorSoundTable();
  ZoneFilePaths[0].clear();
  ZoneFilePaths[1].clear();
  ReleasePersosExceptHero();
  ClearAllCameras();
  ReleaseAllProjectiles();
  ClearAllPickups();
  ClearFlaggedObjectNames();
  DeleteSniperControl();
  StopSniperMode();
  FreeAllGenManagers();
  if (ScenePassListInstance) ScenePassListInstance->FreeEntries();
  ReleaseHudInterfaces();
}

void UpdateObjectBoxes() {
  if (ObjectBoxTree && ObjectBoxTree->root) UpdateBoxes(ObjectBoxes, ObjectBoxTree.get());
}
