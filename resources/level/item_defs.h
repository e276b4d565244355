// The item definitions of ITEMS.GEN: one row per pickup or inventory item
// with its kind, quantity, lifetime, inventory presentation and model (a
// body bound to a skeleton). Pickups, the inventory and the HUD read rows by
// number; weapons find their reload item by name.
#pragma once

#include "math/frame.h"
#include "resources/scene/mesh_object.h"

#include <cstdint>
#include <string>

inline constexpr int kItemDefCount = 130;
inline constexpr int kItemKindCount = 9;

enum ItemKind : int32_t {
  kItemWeapon = 1,
  kItemSpell = 2,
  kItemReload = 3,
  kItemCamera = 4,
  kItemDummy = 5,
  kItemShadow = 6,
  kItemMedikit = 7,
  kItemBook = 8,
  kItemPage = 9,
};

struct ItemKindName {
  char name[32];
  int32_t kind;
};
extern const ItemKindName ItemKinds[kItemKindCount];

struct ItemDef {
  int32_t loaded = 0;
  int32_t kind = -1;
  int32_t reserved = 0;
  float lifetime = 15.0f;
  int32_t inventoryText = -1;
  int32_t hasSkeleton = 0;
  int32_t modelSlot = -1;
  int32_t quantity = 1;
  int32_t inventoryAngle = 0;
  float inventorySize = 1.0f;
  std::string name;  // upper-case
  MeshObject body;
  MeshObject skeleton;
  Frame* rotorFrame = nullptr;      // CAMERA items
  Frame* propellerFrame = nullptr;  // CAMERA items
  std::string inventoryPicture;
};

extern ItemDef ItemDefTable[kItemDefCount];

void InitAllItems();
// The first row whose name equals `name` exactly; -1 when none.
int FindItemByName(const std::string& name);
// Upper-cases `text` in place; the kind of the first of the first `count`
// ItemKinds entries with that name, -1 when none.
int FindItemKindByName(std::string& text, int count);
void ReleaseItems();
