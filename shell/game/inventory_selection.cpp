// Carrying out the inventory choice made in the inventory interface.
#include "characters/perso.h"
#include "characters/perso_services.h"
#include "shell/game/hero_input.h"
#include "shell/game/play_steps.h"
#include "shell/frame_state.h"
#include "weapons/hero_use_action.h"
#include "weapons/inventory.h"
#include "weapons/world_objects.h"

namespace {
// Carries out a pending inventory choice by kind: a weapon becomes a request for the hero input,
// an object is shown for a while, a medikit heals and is used up. GereInventorySelection drives
// both the choice and the countdown of the shown object.
constexpr float kObjectUseTime = 0.5f;
constexpr int kMedikitPoints = 20;
}  // namespace

void UseInventorySelection() {
  if (SelectedInventoryIndex < 0 || SelectedInventoryIndex >= InventoryCount) return;
  // Ends the display of an earlier object first, so choosing a weapon or medikit also takes it
  // away.
  DroppedItemDisplayFlag = 0;
  DisplayedItemNumber = -1;
  const InventoryEntry& entry = InventoryTable[SelectedInventoryIndex];
  switch (entry.kind) {
    case kInventoryWeapon:
      RequestedWeapon = entry.item;
      break;
    case kInventoryObject: {
      if (HeroPerso && HeroPerso->currentWeapon != -1) {
        HolsterWeapon();
        HeroPerso->weaponFlags = 0;
      }
      StartPersoAction(HeroRow, 0, 0.0f);
      DroppedItemDisplayTimer = 1.0f;
      DisplayedItemNumber = entry.item;
      DroppedItemDisplayFlag = 1;
      HeroUseTimer = kObjectUseTime;
      Vec3 at = HeroPerso ? HeroPerso->position : Vec3{0.0f, 0.0f, 0.0f};
      int slot = SpawnPickup(entry.item, 1, at);
      // With no slot the object is still displayed, but DisplayedPickupIndex keeps its old value.
      if (slot >= 0) {
        PickupTable[slot].state = kPickupTaken;
        DisplayedPickupIndex = slot;
      }
      break;
    }
    case kInventoryMedikit:
      // The cast drops the fraction: a factor of 0.33 heals 6 points, not 6.6.
      HealCharacter(HeroRow, static_cast<int>(kMedikitPoints * DamageFactorFirst));
      UseInventoryItem(entry.item);
      break;
    default:
      break;
  }
  InventoryUsePending = 0;
}

void StepDroppedItemDisplay() {
  DroppedItemDisplayTimer = static_cast<float>(DroppedItemDisplayTimer - LapTime);
  if (DroppedItemDisplayTimer <= 0.0f) {
    DroppedItemDisplayTimer = 0.0f;
    DroppedItemDisplayFlag = 0;
    DisplayedItemNumber = -1;
  }
}

void GereInventorySelection() {
  if (InventoryUsePending == 1) UseInventorySelection();
  // Runs after the choice, so a new display loses its first LapTime in the same call.
  if (DroppedItemDisplayFlag) StepDroppedItemDisplay();
}
