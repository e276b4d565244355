// What the game asks of the HUD: the font list and the interface registry
// that live for the whole run, and the level's standard interfaces, made at
// each level start and released at its end.
#pragma once

#include "hud/hud_fonts.h"
#include "hud/interface_registry.h"

// Created by the game's managers.
extern InterfaceRegistry* InterfaceRegistryInstance;

// Shows (1) or hides (0) the life, weapon, item and new-item interfaces
// (the scripts' switch for their scenes); the crosshair, the fade and the
// scope overlay keep theirs.
void EnableHudInterfaces(int on);
// Adds, in this order, the fade, life, weapon, item, new-item and crosshair
// interfaces, filled from the inventory.
void InitHudInterfaces(int level);
void ReleaseHudInterfaces();
