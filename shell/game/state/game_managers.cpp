// The manager pointers.
#include "shell/game/state/game_managers.h"

// Holds the global manager pointers and answers, by number, whether a given manager exists. The
// null values are set before any run-time constructor in the program, so an early test for null is
// reliable. The pointers are plain, so program exit deletes nothing through them.
ArrayPool* IndexArrayPool = nullptr;
ArrayPool* Vec3ArrayPool = nullptr;
ArrayPool* UVArrayPool = nullptr;
ArchiveManager* ArchiveManagerInstance = nullptr;
MaterialCache* MaterialCacheInstance = nullptr;
// ObjectModelCacheInstance and PersoLibraryInstance are defined by their owners
// (resources/scene).
FXListRegistry* FXListRegistryInstance = nullptr;
GenManagerListRecord* GenManagerList = nullptr;
RayQuery* WorldRayQuery = nullptr;
FxPolygonPool* FxPolygonPoolInstance = nullptr;
DefList* BulletDefList = nullptr;
WallDefListRecord* WallDefList = nullptr;
PersoTypeList* PersoType = nullptr;
PersoFlagDefList* PersoFlagDefs = nullptr;
DefList* MaterialDefList = nullptr;
HudFontList* HudFontListInstance = nullptr;
InterfaceRegistry* InterfaceRegistryInstance = nullptr;
DynamicLightGroups* DynamicLightGroupsInstance = nullptr;
ScenePassList* ScenePassListInstance = nullptr;
ARayManager* ARayManagerInstance = nullptr;
SniperControlSlotRecord* SniperControlSlot = nullptr;
CharacterPointMap* CharacterPointMapInstance = nullptr;
FxReplayList* FxReplayListInstance = nullptr;

bool GameManagerExists(int index) {
  // Rebuilt on each call, so it sees the pointers' present values. Position gives the index its
  // meaning: 0 is IndexArrayPool, 4 is GlobalTextureManager, 24 is FxReplayListInstance. A
  // forgotten entry would still compile and leave a null at the end.
  const void* const pointers[kGameManagerCount] = {
      IndexArrayPool,          Vec3ArrayPool,          UVArrayPool,
      ArchiveManagerInstance,  GlobalTextureManager,   MaterialCacheInstance,
      ObjectModelCacheInstance, FXListRegistryInstance, GenManagerList,
      WorldRayQuery,   FxPolygonPoolInstance,  BulletDefList,
      WallDefList,             PersoType,              PersoFlagDefs,
      MaterialDefList,         HudFontListInstance,    InterfaceRegistryInstance,
      DynamicLightGroupsInstance, ScenePassListInstance, ARayManagerInstance,
      SniperControlSlot,       CharacterPointMapInstance, PersoLibraryInstance,
      FxReplayListInstance};
  // The range tests run first, so -1 or 25 gives false without reading outside the array.
  return index >= 0 && index < kGameManagerCount && pointers[index] != nullptr;
}
