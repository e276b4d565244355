// The global manager objects that live for the whole run: one pointer each,
// declared by its owner, created by InitGameManagers in the order below and
// destroyed by ReleaseGameManagers. A pointer is null before creation, after
// release and when its allocation failed.
//
// Creation order: IndexArrayPool, Vec3ArrayPool, UVArrayPool,
// ArchiveManagerInstance, GlobalTextureManager, MaterialCacheInstance,
// ObjectModelCacheInstance, FXListRegistryInstance, GenManagerList,
// WorldRayQuery, FxPolygonPoolInstance, BulletDefList, WallDefList,
// PersoType, PersoFlagDefs, MaterialDefList, HudFontListInstance,
// InterfaceRegistryInstance, DynamicLightGroupsInstance,
// ScenePassListInstance, ARayManagerInstance, SniperControlSlot,
// ObjectPointMapInstance, PersoLibraryInstance, FxReplayListInstance.
#pragma once

constexpr int kGameManagerCount = 25;
// Whether each manager exists, in creation order.
bool GameManagerExists(int index);

// Creates the 25 managers in their order.
void InitGameManagers();
// Destroys those that exist, each through its own release, and clears the
// pointers. Safe to call when none or only some were created.
void ReleaseGameManagers();
