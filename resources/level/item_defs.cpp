// Reading ITEMS.GEN into the item table; see item_defs.h.
#include "resources/level/item_defs.h"

#include "resources/archive_manager.h"
#include "platform/ascii.h"
#include "resources/data_file.h"
#include "resources/gen_file.h"
#include "resources/level/definition_models.h"
#include "resources/level/level_data.h"
#include "resources/level/object_queries.h"
#include "resources/scene/compiled_mesh.h"
#include "resources/scene/model_load_scope.h"
#include "resources/scene/model_slots.h"
#include "shell/fatal_error.h"

#include <cmath>
#include <iterator>
#include <numbers>

// Fills the item table from ITEMS.GEN, with section ITEM i going to row i. InitAllItems reads the
// name, kind and inventory values, and LoadItemModel then builds body and skeleton from one model
// slot and applies what the kind needs. A row can therefore have a name and kind without being
// loaded, and loaded marks just those whose model must be given back. ReleaseItems has to run
// before a second load, because the loader clears these marks without releasing slots.
ItemDef ItemDefTable[kItemDefCount];
static_assert(std::size(ItemDefTable) == 130);

// The names must be in upper case, since FindItemKindByName upper-cases the text before comparing.
const ItemKindName ItemKinds[kItemKindCount] = {
    {"WEAPON", kItemWeapon}, {"MEDIKIT", kItemMedikit}, {"SPELL", kItemSpell},
    {"DUMMY", kItemDummy},   {"RELOAD", kItemReload},   {"CAMERA", kItemCamera},
    {"SHADOW", kItemShadow}, {"BOOK", kItemBook},       {"PAGE", kItemPage},
};
static_assert(std::size(ItemKinds) == 9);

namespace {

constexpr char kRotorNode[] = "1: axe rotore - 1";
// The hex escape ends at the l, which is no hex digit; a following letter from a to f would be
// read as part of it.
constexpr char kPropellerNode[] = "2: h\xE9lice - 2";  // Windows-1252 e acute

// The returned frame lies inside a node of item.skeleton, so it is valid only while that node
// exists. A model without the node gives null.
Frame* SkeletonFrame(ItemDef& item, const char* name) {
  MeshNode* node = FindNodeFrameByName(item.skeleton, name);
  return node ? &node->frame : nullptr;
}

void LoadItemModel(ItemDef& item, const std::string& path, float alpha) {
  item.loaded = 1;
  {
    ModelLoadScope scope(false);  // CurrentSceneDb is left empty
    item.modelSlot = LoadDefinitionModelSlot(path, kCompileCollision | kCompileRender);
    std::map<std::string, ModelMesh>& meshes = ModelSlotTable[item.modelSlot].meshes;
    // One scene is split in two by complementary filters: skeleton nodes go to item.skeleton and
    // the others to item.body, both using the slot's meshes.
    InstanceSceneNodes(CurrentSceneDb, "", meshes, item.body, IsNotSkeletonNode);
    InstanceSceneNodes(CurrentSceneDb, "", meshes, item.skeleton, IsSkeletonNode);
    item.hasSkeleton = SceneHasSkeleton(CurrentSceneDb);
    PlaceAtWorldOrigin(item.skeleton.frame);
    // Binding the skin needs both objects, so it follows the instancing of body and skeleton.
    BindObjectSkin(item.body, item.skeleton);
  }
  item.rotorFrame = item.propellerFrame = nullptr;
  if (alpha != 1.0f)
    SetModelTransparency(item.modelSlot, alpha);
  else
    SetModelMaterialFlag10(item.modelSlot);
  switch (item.kind) {
    case kItemWeapon: {
      // A quaternion holds half the angle: for 45 degrees that is pi / 8, giving about 0.383 for x
      // and 0.924 for w. Body and skeleton get the same turn so that they stay aligned.
      const float half = float(std::numbers::pi / 4.0) * 0.5f;
      const Quaternion q{std::sin(half), 0.0f, 0.0f, std::cos(half)};  // a quarter of pi about x
      FrameRotate(&item.body.frame, WorldFrame(), q);
      FrameRotate(&item.skeleton.frame, WorldFrame(), q);
      break;
    }
    case kItemCamera:
      item.rotorFrame = SkeletonFrame(item, kRotorNode);
      item.propellerFrame = SkeletonFrame(item, kPropellerNode);
      break;
    // This comes after the general transparency step above, so it acts on a model whose alpha or
    // flag is already set.
    case kItemShadow: SetModelTransparencyRef(item.modelSlot, 125, 0.5f); break;
    default: break;
  }
}

}  // namespace

void InitAllItems() {
  GenFile gen;
  gen.Open("DATAS/GENs/ITEMS.GEN");
  TheArchiveManager().SelectArchive("Objects");
  const int n = gen.GetInt("MAX_ITEMS", 0);
  // As the test includes equality, 129 is the largest count accepted, filling rows 0 to 128.
  if (n >= kItemDefCount) RaiseGameError(0, "(InitAllItems) MAX_INIT_ITEMS REACH!!!");
  for (ItemDef& item : ItemDefTable) item.loaded = 0;
  for (int i = 0; i < n; ++i) {
    ItemDef& item = ItemDefTable[i];
    // The kind is reset before any of the skips below, so a row without a section, name or type
    // does not keep the kind of an earlier load.
    item.kind = -1;
    item.reserved = 0;
    if (!gen.SelectSection("ITEM", i)) continue;
    const char* name = gen.GetStringOrNull("I_NAME");
    if (!name) continue;
    item.name = name;
    UpperCaseAscii(item.name);
    const char* type = gen.GetStringOrNull("I_TYPE");
    if (!type) continue;
    std::string kindName = type;
    // The search upper-cases its argument, hence the copy in kindName. An unknown type gives -1,
    // but the item is still read on.
    item.kind = FindItemKindByName(kindName, kItemKindCount);
    const char* fileValue = gen.GetStringOrNull("I_FILENAME");
    if (!fileValue) continue;
    const std::string path = std::string(fileValue) + ".DB";
    item.quantity = gen.GetInt("I_QUANTITY", 1);
    item.inventoryText = gen.GetInt("I_TXTINVENT", -1);
    item.lifetime = gen.GetFloat("I_LIFETIME", 15.0f);
    item.inventoryAngle = gen.GetInt("I_ANGLEINVENT", 0);
    item.inventorySize = gen.GetFloat("I_SIZEININVENT", 1.0f);
    // A size written as 0 is treated like an absent one and becomes 1.
    if (item.inventorySize == 0.0f) item.inventorySize = 1.0f;
    const float alpha = 1.0f - gen.GetFloat("I_TRANSPARENCY", 0.0f) * 0.01f;
    // With a missing or empty model file the row keeps the values read so far, but loaded stays 0
    // and no inventory picture is set.
    if (GetDataFileSize(path) == 0) continue;
    LoadItemModel(item, path, alpha);
    item.inventoryPicture = gen.GetString("I_INVENTBMP", "");
  }
  gen.Close();
}

int FindItemByName(const std::string& name) {
  for (int i = 0; i < kItemDefCount; ++i)
    if (ItemDefTable[i].name == name) return i;
  return -1;
}

int FindItemKindByName(std::string& text, int count) {
  UpperCaseAscii(text);
  // The count can only shorten the search: 2 looks at WEAPON and MEDIKIT alone, and a larger value
  // than the table stops at its end.
  for (int i = 0; i < count && i < kItemKindCount; ++i)
    if (text == ItemKinds[i].name) return ItemKinds[i].kind;
  return -1;
}

void ReleaseItems() {
  for (ItemDef& item : ItemDefTable) {
    if (!item.loaded) continue;
    ReleaseModelSlot(item.modelSlot);
    item.modelSlot = -1;
    EmptyDefinitionObject(item.skeleton);
    EmptyDefinitionObject(item.body);
    // Both pointers lead into the skeleton nodes just destroyed, so they must be cleared along
    // with them.
    item.rotorFrame = item.propellerFrame = nullptr;
    item.loaded = 0;
  }
  ClearAllPickups();
}
