// The global manager objects that live for the whole run: one pointer each,
// created by InitGameManagers in the order below and destroyed by
// ReleaseGameManagers. A pointer is null before creation, after release and
// when its allocation failed.
#pragma once

#include "characters/perso_services.h"
#include "fx/fx_managers.h"
#include "hud/hud_services.h"
#include "math/collision/character_collision.h"
#include "render/render_services.h"
#include "resources/level/level_data.h"
#include "view/view_services.h"
#include "weapons/world_objects.h"

#include "image/texture/texture_manager.h"
#include "resources/archive_manager.h"


extern ArrayPool* IndexArrayPool;
extern ArrayPool* Vec3ArrayPool;
extern ArrayPool* UVArrayPool;
// The archive manager is the resources' one (TheArchiveManager), which
// outlives the run; this points at it while the managers exist.
extern ArchiveManager* ArchiveManagerInstance;
// GlobalTextureManager: image/texture/texture_manager.h.
extern MaterialCache* MaterialCacheInstance;
extern ObjectModelCache* ObjectModelCacheInstance;
extern FXListRegistry* FXListRegistryInstance;
extern GenManagerListRecord* GenManagerList;
extern RayQuery* WorldRayQuery;
extern FxPolygonPool* FxPolygonPoolInstance;
extern DefList* BulletDefList;
extern WallDefListRecord* WallDefList;
extern PersoTypeList* PersoType;
extern PersoFlagDefList* PersoFlagDefs;
extern DefList* MaterialDefList;
extern HudFontList* HudFontListInstance;
extern InterfaceRegistry* InterfaceRegistryInstance;
extern DynamicLightGroups* DynamicLightGroupsInstance;
extern ScenePassList* ScenePassListInstance;
extern ARayManager* ARayManagerInstance;
extern SniperControlSlotRecord* SniperControlSlot;
extern CharacterPointMap* CharacterPointMapInstance;
extern PersoLibrary* PersoLibraryInstance;
extern FxReplayList* FxReplayListInstance;

constexpr int kGameManagerCount = 25;
// Whether each manager exists, in creation order.
bool GameManagerExists(int index);

// Creates the 25 managers in their order.
void InitGameManagers();
// Destroys those that exist, each through its own release, and clears the
// pointers. Safe to call when none or only some were created.
void ReleaseGameManagers();
