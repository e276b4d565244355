// The player's inventory: up to 130 entries of an item and its quantity.
// The table is built with the other game-state tables (shell/game/state).
#pragma once

#include <cstdint>

constexpr int kInventoryCapacity = 130;

// Entry kinds the game flow acts on.
constexpr int kInventoryWeapon = 1;
constexpr int kInventoryObject = 5;
constexpr int kInventoryMedikit = 7;

struct InventoryEntry {
  int32_t kind = 0;
  int32_t item = -1;
  int32_t quantity = 0;
};

extern InventoryEntry InventoryTable[kInventoryCapacity];
extern int InventoryCount;

void ClearInventory();
// Adds the quantity to the item's entry, or appends a new entry. The entry's
// kind comes from the item definitions (0 while none are loaded).
void AddToInventory(int item, int quantity);
// Uses one unit of the item; an entry whose quantity reaches 0 is removed.
void UseInventoryItem(int item);
int GetInventoryQuantity(int item);
int FindInventoryEntry(int item);
