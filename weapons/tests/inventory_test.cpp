// The inventory: stacking, spent ammunition and medikits keeping their
// slot, deleting from a full table, the 131st item and unlimited
// ammunition.
#include "weapons/inventory.h"

#include "hud/item_interface.h"
#include "hud/new_item_interface.h"
#include "hud/weapon_interface.h"
#include "hud/hud_services.h"
#include "resources/level/item_defs.h"
#include "resources/level/weapon_defs.h"
#include "shell/config_file.h"
#include "weapons/hero_weapons.h"

#include <gtest/gtest.h>

namespace {

// Adds, uses and deletes items, then checks the global inventory table together with the three HUD
// interfaces that follow it. The kind SetUp gives each item number decides its behaviour: used-up
// ammunition and medikits stay as entries of quantity 0, while an object is removed. The
// interfaces are reached through a global registry pointer, which is set once all three have been
// added.
constexpr int kAmmoItem = 40;
constexpr int kMedikitItem = 100;
constexpr int kObjectItem = 61;

class InventoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearInventory();
    ItemDefTable[kAmmoItem].kind = kItemReload;
    ItemDefTable[kMedikitItem].kind = kItemMedikit;
    ItemDefTable[kObjectItem].kind = kItemDummy;
    ItemDefTable[1].kind = kItemWeapon;
    notices = new NewItemInterface;
    items = new ItemInterface;
    weapons = new WeaponInterface;
    registry.Add(notices);
    registry.Add(items);
    registry.Add(weapons);
    InterfaceRegistryInstance = &registry;
  }
  void TearDown() override {
    // The registry is destroyed with the fixture, so the global pointer is dropped first and the
    // inventory is cleared with no interface attached.
    InterfaceRegistryInstance = nullptr;
    ClearInventory();
    for (ItemDef& d : ItemDefTable) d.kind = -1;
    GameOptionFlags = 0;
  }

  InterfaceRegistry registry;
  NewItemInterface* notices = nullptr;
  ItemInterface* items = nullptr;
  WeaponInterface* weapons = nullptr;
};

TEST_F(InventoryTest, AmmunitionStacksAndNotifiesEveryTime) {
  AddToInventory(kAmmoItem, 12);
  AddToInventory(kAmmoItem, 12);
  EXPECT_EQ(InventoryCount, 1);
  EXPECT_EQ(GetInventoryQuantity(kAmmoItem), 24);
  ASSERT_NE(notices->window, nullptr);
  EXPECT_EQ(notices->window->model->item, kAmmoItem);
  // A weapon is announced once; more of it changes only the quantity.
  AddToInventory(1, 1);
  // The first notice is closed so that a second one would be seen; the window staying null shows
  // there was none.
  notices->window.reset();
  AddToInventory(1, 1);
  ASSERT_EQ(weapons->row.size(), 1u);
  EXPECT_EQ(weapons->row.front()->weaponIndex, 1);
  EXPECT_EQ(notices->window, nullptr);
}

TEST_F(InventoryTest, SpentAmmunitionAndMedikitsKeepTheirSlot) {
  AddToInventory(kAmmoItem, 1);
  AddToInventory(kMedikitItem, 1);
  AddToInventory(kObjectItem, 1);
  // Three items went in, but only the object is listed here.
  ASSERT_EQ(items->entries.size(), 1u);
  EXPECT_EQ(items->entries.front()->item, kObjectItem);
  EXPECT_EQ(UseInventoryItem(kAmmoItem), 1);
  EXPECT_EQ(UseInventoryItem(kMedikitItem), 1);
  // The medikit's entry is still there with quantity 0, so using it again fails and returns 0.
  EXPECT_EQ(UseInventoryItem(kMedikitItem), 0);
  EXPECT_EQ(FindInventoryEntry(kAmmoItem), 0);
  EXPECT_EQ(FindInventoryEntry(kMedikitItem), 1);
  EXPECT_EQ(GetInventoryQuantity(kMedikitItem), 0);
  // An object leaves the table and its interface.
  EXPECT_EQ(UseInventoryItem(kObjectItem), 1);
  EXPECT_EQ(FindInventoryEntry(kObjectItem), -1);
  EXPECT_TRUE(items->entries.empty());
  // The two emptied entries still count.
  EXPECT_EQ(InventoryCount, 2);
}

TEST_F(InventoryTest, DeletingEntryZeroOfAFullTableMovesTheRestAndRefusesMore) {
  // Items 1000 to 1129 fill the 130 slots. After entry 0 goes, slot 0 holds 1001, slot 128 holds
  // 1129 and slot 129 is blank, with item -1 and quantity 0.
  for (int item = 0; item < kInventoryCapacity; ++item) ASSERT_EQ(AddToInventory(item + 1000, 1), 1);
  EXPECT_EQ(AddToInventory(5000, 1), 0);  // a 131st item is refused
  EXPECT_EQ(InventoryCount, kInventoryCapacity);
  DeleteInventoryEntry(0);
  EXPECT_EQ(InventoryCount, kInventoryCapacity - 1);
  EXPECT_EQ(InventoryTable[0].item, 1001);
  EXPECT_EQ(InventoryTable[kInventoryCapacity - 2].item, 1000 + kInventoryCapacity - 1);
  EXPECT_EQ(InventoryTable[kInventoryCapacity - 1].item, -1);
  EXPECT_EQ(InventoryTable[kInventoryCapacity - 1].quantity, 0);
  EXPECT_EQ(AddToInventory(5000, 1), 1);
}

TEST_F(InventoryTest, UnlimitedAmmunitionNeverLowersRoundsOrItems) {
  WeaponDefTable[1].reloadItem = kAmmoItem;
  WeaponDefTable[1].bulletsLoaded = 3;
  AddToInventory(kAmmoItem, 5);
  GameOptionFlags = 0x400;
  // Ten uses exceed both the 3 loaded rounds and the 5 in the inventory, so any lowering would
  // show. Each call still reports success.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(UseLoadedRound(1), 1);
    EXPECT_EQ(ConsumeWeaponAmmo(1), 1);
  }
  EXPECT_EQ(GetLoadedRounds(1), 3);
  EXPECT_EQ(GetInventoryQuantity(kAmmoItem), 5);
  GameOptionFlags = 0;
  // With the option off, the same call takes one item, from 5 to 4.
  EXPECT_EQ(ConsumeWeaponAmmo(1), 1);
  EXPECT_EQ(GetInventoryQuantity(kAmmoItem), 4);
  WeaponDefTable[1].bulletsLoaded = 0;
}

}  // namespace
