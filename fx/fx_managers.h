// The effect system's life: every effect manager made once at game start
// (each reads its definition file), the level's effect lists made at every
// level start, and the live side (emitters, lists, stores, replay records)
// thrown away at level end and at exit.
#pragma once

#include "fx/fx_list_registry.h"
#include "fx/fx_replay_list.h"
#include "fx/gen_manager_list.h"

#include <cstdint>

extern class ARayManager* ARayManagerInstance;

// The managers InitAllGenManagers makes and the lists CreateFXLists makes.
inline constexpr int kEffectManagerCount = 27;
inline constexpr int kEffectListCount = 13;

// Once at game start: the mesh-to-dust settings, then every manager of
// the order, each pushed at the head of GenManagerList.
void InitAllGenManagers();
// At every level start: FreeAllGenManagers, then a new registry with the 13
// lists.
void CreateFXLists(int level);
// A new registry with the 13 lists, empty (the caller owns it; the glare
// list registers its pass in the ScenePassListInstance of the moment).
FXListRegistry* MakeFXListRegistry();
// At level end: every emitter back to its owner (or deleted), the registry
// destroyed (none until the next CreateFXLists) and the replay records
// freed. The managers and their generators stay.
void FreeAllGenManagers();
// At program exit: FreeAllGenManagers.
void ExitFXSystem();
