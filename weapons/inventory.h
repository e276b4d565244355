// The player's inventory: up to 130 entries of an item and its quantity,
// kept dense in insertion order. Every change keeps the weapon, life, item
// and new-item HUD interfaces in step. The table is built with the other
// game-state tables (shell/game/state).
#pragma once

#include <cstdint>

constexpr int kInventoryCapacity = 130;

// Entry kinds the game flow acts on (the item definitions' kinds).
constexpr int kInventoryWeapon = 1;
constexpr int kInventoryAmmo = 3;
constexpr int kInventoryObject = 5;
constexpr int kInventoryMedikit = 7;
// The item the life interface marks by itself.
constexpr int kLifeMarkItem = 101;

struct InventoryEntry {
  int32_t kind = 0;
  int32_t item = -1;
  int32_t quantity = 0;
};

extern InventoryEntry InventoryTable[kInventoryCapacity];
extern int InventoryCount;

void ClearInventory();
// Adds the quantity to the item's entry, or appends a new entry (kind from
// the item definitions). A 131st distinct item is refused: 0; else 1.
int AddToInventory(int item, int quantity);
// Ammunition and medikit entries keep their slot at quantity 0; others
// leave the table, the later ones moving down.
void DeleteInventoryEntry(int index);
void RemoveFromInventory(int item, int quantity);
// Uses one unit of the item: 1 done, 0 when none is held. An entry whose
// last unit is used is deleted.
int UseInventoryItem(int item);
int GetInventoryQuantity(int item);
int FindInventoryEntry(int item);
// One unit of the weapon's ammunition item (always 1 with unlimited
// ammunition).
int ConsumeWeaponAmmo(int weapon);
