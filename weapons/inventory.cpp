// The player's inventory entries.
#include "weapons/inventory.h"

#include <iterator>

InventoryEntry InventoryTable[kInventoryCapacity];
static_assert(std::size(InventoryTable) == 130);
int InventoryCount = 0;

void ClearInventory() {
  for (InventoryEntry& e : InventoryTable) e = InventoryEntry();
  InventoryCount = 0;
}

int FindInventoryEntry(int item) {
  for (int i = 0; i < InventoryCount; ++i)
    if (InventoryTable[i].item == item) return i;
  return -1;
}

void AddToInventory(int item, int quantity) {
  int i = FindInventoryEntry(item);
  if (i >= 0) {
    InventoryTable[i].quantity += quantity;
    return;
  }
  if (InventoryCount >= kInventoryCapacity) return;
  InventoryEntry& e = InventoryTable[InventoryCount++];
  e.kind = 0;
  e.item = item;
  e.quantity = quantity;
}

void UseInventoryItem(int item) {
  int i = FindInventoryEntry(item);
  if (i < 0) return;
  if (--InventoryTable[i].quantity > 0) return;
  for (int k = i; k + 1 < InventoryCount; ++k) InventoryTable[k] = InventoryTable[k + 1];
  InventoryTable[--InventoryCount] = InventoryEntry();
}

int GetInventoryQuantity(int item) {
  int i = FindInventoryEntry(item);
  return i < 0 ? 0 : InventoryTable[i].quantity;
}
