// The level's HUD interfaces; see hud_services.h.
#include "hud/hud_services.h"

#include "hud/cursor_interface.h"
#include "hud/fade_interface.h"
#include "hud/item_interface.h"
#include "hud/life_interface.h"
#include "hud/new_item_interface.h"
#include "hud/weapon_interface.h"
#include "resources/level/item_defs.h"
#include "resources/level/weapon_defs.h"
#include "weapons/inventory.h"

// Fills the shared registry with a level's HUD interfaces, empties it again, and switches the
// drawing of some of them. InitHudInterfaces walks the inventory table three times: for the life
// display's medikit slot and lamp mark, for the weapons, and for the plain objects. It adds
// without clearing, so ReleaseHudInterfaces has to come between two levels.
InterfaceRegistry* InterfaceRegistryInstance = nullptr;

namespace {

// Returns a reference, so an index out of range needs a string that outlives the call: the static
// empty one.
const std::string& InventoryPicture(int item) {
  static const std::string none;
  return item >= 0 && item < kItemDefCount ? ItemDefTable[item].inventoryPicture : none;
}

}  // namespace

void EnableHudInterfaces(int on) {
  if (!InterfaceRegistryInstance) return;
  // These must match the names given in InitHudInterfaces; a name that is not found is skipped
  // silently.
  for (const char* name : {"NewItemInterface", "WeaponInterface", "ItemInterface", "LifeInterface"})
    if (HudInterface* hud = InterfaceRegistryInstance->Find(name)) hud->enabled = on;
}

void InitHudInterfaces(int) {
  InterfaceRegistry* registry = InterfaceRegistryInstance;
  if (!registry) return;
  registry->Add(new FadeInterface("FadeInterface"));
  auto* life = new LifeInterface("LifeInterface");
  registry->Add(life);
  for (int i = 0; i < InventoryCount; ++i) {
    const InventoryEntry& e = InventoryTable[i];
    // The slot is the row in InventoryTable, not the item number; with several medikit rows the
    // last one wins.
    if (e.kind == kInventoryMedikit)
      life->SetLifeItemSlot(i);
    else if (e.item == kLifeMarkItem)
      life->SetItem101Shown();
  }
  auto* weapons = new WeaponInterface("WeaponInterface");
  registry->Add(weapons);
  for (int i = 0; i < InventoryCount; ++i) {
    const InventoryEntry& e = InventoryTable[i];
    if (e.kind != kInventoryWeapon) continue;
    // The -1 falls outside the item table, so InventoryPicture answers it with the empty name.
    const int ammo = e.item >= 0 && e.item < kWeaponDefCount ? WeaponDefTable[e.item].reloadItem : -1;
    weapons->AddWeapon(InventoryPicture(e.item), InventoryPicture(ammo), e.item, 1.0f, 1.0f);
  }
  auto* items = new ItemInterface("ItemInterface");
  registry->Add(items);
  for (int i = 0; i < InventoryCount; ++i) {
    const InventoryEntry& e = InventoryTable[i];
    if (e.kind == kInventoryObject && e.item != kLifeMarkItem)
      items->AddItem(e.item, InventoryPicture(e.item), 1.0f, 0.5f);
  }
  registry->Add(new NewItemInterface("NewItemInterface"));
  auto* cursor = new CursorInterface("CursorInterface");
  registry->Add(cursor);
  // A borrowed pointer: the registry owns and deletes the cursor, which is why
  // ReleaseHudInterfaces nulls this too.
  CursorInterfaceInstance = cursor;
}

void ReleaseHudInterfaces() {
  if (InterfaceRegistryInstance) InterfaceRegistryInstance->RemoveAll();
  CursorInterfaceInstance = nullptr;
}
