// The player's inventory entries and their HUD notices; see inventory.h.
#include "weapons/inventory.h"

#include "hud/life_interface.h"
#include "hud/new_item_interface.h"
#include "hud/weapon_interface.h"
#include "hud/item_interface.h"
#include "hud/hud_services.h"
#include "resources/level/item_defs.h"
#include "resources/level/weapon_defs.h"
#include "shell/config_file.h"

#include <iterator>

// Holds the item entries and reports changes to the HUD. Live entries fill indices 0 to
// InventoryCount - 1, and lookups scan that range in order. AddToInventory writes the entry first
// and then announces it, while DeleteInventoryEntry tells the HUD first and then closes the gap.
// Removing a quantity, using a unit and consuming ammunition all come down to DeleteInventoryEntry
// when nothing is left.
InventoryEntry InventoryTable[kInventoryCapacity];
static_assert(std::size(InventoryTable) == 130);
int InventoryCount = 0;

namespace {

constexpr uint32_t kUnlimitedAmmoOption = 0x400;

// Gives null without a registry or when the interface found is of another type, so callers test
// the result and skip the HUD.
template <class T>
T* FindInterface(const char* name) {
  if (!InterfaceRegistryInstance) return nullptr;
  return dynamic_cast<T*>(InterfaceRegistryInstance->Find(name));
}

// The static empty string gives the returned reference something lasting to refer to when the item
// is out of range, such as -1 for no ammunition.
const std::string& ItemPicture(int item) {
  static const std::string none;
  return item >= 0 && item < kItemDefCount ? ItemDefTable[item].inventoryPicture : none;
}

void Notice(int item) {
  if (auto* notice = FindInterface<NewItemInterface>("NewItemInterface")) notice->ShowItem(item);
}

void AnnounceEntry(int index, bool isNew) {
  const InventoryEntry& e = InventoryTable[index];
  if (e.kind == kInventoryWeapon) {
    // More of a weapon already held changes the quantity silently; objects and ammunition give a
    // notice on each pickup.
    if (!isNew) return;
    if (auto* weapons = FindInterface<WeaponInterface>("WeaponInterface")) {
      const int ammo = e.item < kWeaponDefCount ? WeaponDefTable[e.item].reloadItem : -1;
      weapons->AddWeapon(ItemPicture(e.item), ItemPicture(ammo), e.item, 0.5f, 0.5f);
    }
    Notice(e.item);
    return;
  }
  if (e.kind == kInventoryMedikit) {
    if (auto* life = FindInterface<LifeInterface>("LifeInterface")) life->SetLifeItemSlot(index);
  } else if (e.item == kLifeMarkItem) {
    // Tested before the object kind, so this item gets neither a slot in the item interface nor a
    // notice.
    if (auto* life = FindInterface<LifeInterface>("LifeInterface")) life->SetItem101Shown();
  } else if (e.kind == kInventoryObject) {
    if (auto* items = FindInterface<ItemInterface>("ItemInterface"))
      items->AddItem(e.item, ItemPicture(e.item), 0.5f, 0.5f);
    Notice(e.item);
  } else if (e.kind == kInventoryAmmo) {
    Notice(e.item);
  }
}

}  // namespace

void ClearInventory() {
  for (InventoryEntry& e : InventoryTable) e = InventoryEntry();
  InventoryCount = 0;
}

int FindInventoryEntry(int item) {
  for (int i = 0; i < InventoryCount; ++i)
    if (InventoryTable[i].item == item) return i;
  return -1;
}

int AddToInventory(int item, int quantity) {
  int i = FindInventoryEntry(item);
  const bool isNew = i < 0;
  if (isNew) {
    // Only a new item needs a free slot: a full table still accepts more of what it already holds.
    if (InventoryCount >= kInventoryCapacity) return 0;
    i = InventoryCount++;
    InventoryEntry& e = InventoryTable[i];
    e.kind = (item >= 0 && item < kItemDefCount) ? ItemDefTable[item].kind : 0;
    e.item = item;
    e.quantity = quantity;
  } else {
    InventoryTable[i].quantity += quantity;
  }
  // Comes last because AnnounceEntry reads kind and item back from the table.
  AnnounceEntry(i, isNew);
  return 1;
}

void DeleteInventoryEntry(int index) {
  if (index < 0 || index >= InventoryCount) return;
  InventoryEntry& e = InventoryTable[index];
  switch (e.kind) {
    case kInventoryWeapon:
      if (auto* weapons = FindInterface<WeaponInterface>("WeaponInterface")) weapons->RemoveWeapon(e.item);
      break;
    case kInventoryAmmo:
    case kInventoryMedikit:
      // The HUD keeps their slot: the entry stays, empty.
      e.quantity = 0;
      return;
    // These kinds leave the table without a call to the HUD.
    case 2:
    case 9:
      break;
    default:
      if (e.item == kLifeMarkItem) {
        if (auto* life = FindInterface<LifeInterface>("LifeInterface")) life->ClearItem101Shown();
      } else if (auto* items = FindInterface<ItemInterface>("ItemInterface")) {
        items->RemoveItem(e.item);
      }
      break;
  }
  // Deleting index 2 of 5 entries moves 3 and 4 down to 2 and 3. The reference e then names a
  // different entry, which is why the HUD calls above must come first. The shift covers the whole
  // capacity, and the last slot is reset.
  for (int k = index; k + 1 < kInventoryCapacity; ++k) InventoryTable[k] = InventoryTable[k + 1];
  InventoryTable[kInventoryCapacity - 1] = InventoryEntry();
  --InventoryCount;
}

void RemoveFromInventory(int item, int quantity) {
  const int i = FindInventoryEntry(item);
  if (i < 0) return;
  // Asking for more than is held deletes the entry instead of going negative: with 10 held,
  // removing 15 deletes it and removing 4 leaves 6.
  if (quantity >= InventoryTable[i].quantity)
    DeleteInventoryEntry(i);
  else
    InventoryTable[i].quantity -= quantity;
}

int UseInventoryItem(int item) {
  for (int i = 0; i < InventoryCount; ++i) {
    InventoryEntry& e = InventoryTable[i];
    // Ammunition and medikit entries can remain at quantity 0, so finding the item is not enough
    // to use it.
    if (e.item != item || e.quantity <= 0) continue;
    // After a deletion e may name the entry that moved down, so the loop must not go on with it.
    if (--e.quantity == 0) DeleteInventoryEntry(i);
    return 1;
  }
  return 0;
}

int GetInventoryQuantity(int item) {
  int i = FindInventoryEntry(item);
  return i < 0 ? 0 : InventoryTable[i].quantity;
}

int ConsumeWeaponAmmo(int weapon) {
  if (GameOptionFlags & kUnlimitedAmmoOption) return 1;
  if (weapon < 0 || weapon >= kWeaponDefCount) return 0;
  return UseInventoryItem(WeaponDefTable[weapon].reloadItem);
}
