// Creating and destroying the global managers.
#include "shell/game/game_managers.h"

#include "characters/object_point_map.h"
#include "characters/perso_flags.h"
#include "characters/perso_services.h"
#include "characters/perso_types.h"
#include "fx/action_rays.h"
#include "fx/fx_managers.h"
#include "hud/hud_services.h"
#include "image/texture/texture_manager.h"
#include "math/collision/ray_query.h"
#include "render/render_services.h"
#include "resources/archive_manager.h"
#include "resources/scene/object_models.h"
#include "resources/level/perso_library.h"
#include "view/dynamic_lights.h"
#include "weapons/def_lists.h"
#include "weapons/sniper_control.h"
#include "weapons/world_objects.h"

#include <new>

namespace {
// Gives null instead of throwing when memory runs out, so a failed manager shows up only as a null
// pointer. Code that uses one has to test it, as start-up does with PersoType before loading its
// definitions.
template <class T>
T* Create() {
  return new (std::nothrow) T();
}

// The release step runs while the object is whole and the global still points to it, so code it
// calls can reach the manager through that global. The pointer is cleared last, which makes a
// second call do nothing.
template <class T, class Release>
void Destroy(T*& p, Release release) {
  if (!p) return;
  release(p);
  delete p;
  p = nullptr;
}

template <class T>
void Destroy(T*& p) {
  delete p;
  p = nullptr;
}
}  // namespace

// The array is rebuilt on each call, so it holds the pointers' present values. Its order has to
// follow InitGameManagers: index 3, for example, asks about the archive manager. An index of -1 or
// 25 gives false without reading the array.
bool GameManagerExists(int index) {
  const void* const pointers[kGameManagerCount] = {
      IndexArrayPool,           Vec3ArrayPool,          UVArrayPool,
      ArchiveManagerInstance,   GlobalTextureManager,   MaterialCacheInstance,
      ObjectModelCacheInstance, FXListRegistryInstance, GenManagerList,
      WorldRayQuery,            FxPolygonPoolInstance,  BulletDefList,
      WallDefList,              PersoType,              PersoFlagDefs,
      MaterialDefList,          HudFontListInstance,    InterfaceRegistryInstance,
      DynamicLightGroupsInstance, ScenePassListInstance, ARayManagerInstance,
      SniperControlSlot,        ObjectPointMapInstance, PersoLibraryInstance,
      FxReplayListInstance};
  return index >= 0 && index < kGameManagerCount && pointers[index] != nullptr;
}

// Overwrites the pointers without freeing what they held, so a second call needs
// ReleaseGameManagers before it.
void InitGameManagers() {
  // The pools take a constructor argument, which Create cannot pass.
  IndexArrayPool = new (std::nothrow) BufferPool<uint16_t>(true);
  Vec3ArrayPool = new (std::nothrow) BufferPool<Vec3>(true);
  UVArrayPool = new (std::nothrow) BufferPool<Vec2>(true);
  // Points at the object TheArchiveManager returns; it is not allocated here and must not be
  // deleted.
  ArchiveManagerInstance = &TheArchiveManager();
  GlobalTextureManager = Create<TextureManager>();
  MaterialCacheInstance = Create<MaterialCache>();
  ObjectModelCacheInstance = Create<ObjectModelCache>();
  FXListRegistryInstance = Create<FXListRegistry>();
  GenManagerList = Create<GenManagerListRecord>();
  WorldRayQuery = Create<RayQuery>();
  FxPolygonPoolInstance = Create<FxPolygonPool>();
  BulletDefList = Create<DefList>();
  // The word class is needed because the global pointer of the same name hides the type.
  WallDefList = Create<class WallDefList>();
  PersoType = Create<class PersoType>();
  PersoFlagDefs = Create<class PersoFlagDefs>();
  MaterialDefList = Create<DefList>();
  HudFontListInstance = Create<HudFontList>();
  InterfaceRegistryInstance = Create<InterfaceRegistry>();
  DynamicLightGroupsInstance = Create<DynamicLightGroups>();
  ScenePassListInstance = Create<ScenePassList>();
  ARayManagerInstance = Create<ARayManager>();
  SniperControlSlot = Create<SniperControlSlotRecord>();
  ObjectPointMapInstance = Create<ObjectPointMap>();
  PersoLibraryInstance = Create<PersoLibrary>();
  FxReplayListInstance = Create<FxReplayList>();
}

// The order here is fixed and is not the reverse of creation. Managers with an extra release step
// pass it to Destroy, and the others rely on their destructors.
void ReleaseGameManagers() {
  Destroy(InterfaceRegistryInstance);
  Destroy(HudFontListInstance);
  Destroy(IndexArrayPool);
  Destroy(Vec3ArrayPool);
  Destroy(UVArrayPool);
  Destroy(FxPolygonPoolInstance, ReleaseFxPolygonPool);
  // Closed and forgotten but not deleted, unlike the other managers, because this pointer never
  // owned its object.
  if (ArchiveManagerInstance) {
    ArchiveManagerInstance->CloseAll();
    ArchiveManagerInstance = nullptr;
  }
  Destroy(MaterialCacheInstance, [](MaterialCache* c) { c->Clear(); });
  // The slot owns its control, so the control is deleted before the slot itself.
  Destroy(SniperControlSlot, [](SniperControlSlotRecord* s) {
    delete s->control;
    s->control = nullptr;
  });
  Destroy(ObjectModelCacheInstance);
  Destroy(ScenePassListInstance);
  Destroy(GlobalTextureManager);
  Destroy(GenManagerList);  // every emitter, then every manager
  Destroy(FXListRegistryInstance, [](FXListRegistry* r) { r->DestroyAll(); });
  Destroy(WorldRayQuery);
  Destroy(BulletDefList);
  Destroy(WallDefList);
  Destroy(PersoType);
  Destroy(PersoFlagDefs);
  Destroy(MaterialDefList);
  Destroy(DynamicLightGroupsInstance);
  Destroy(ARayManagerInstance);
  Destroy(ObjectPointMapInstance);
  Destroy(PersoLibraryInstance, [](PersoLibrary* l) { l->Purge(); });
  Destroy(FxReplayListInstance, [](FxReplayList* l) { l->FreeAll(); });
}
