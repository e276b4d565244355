// Fuzzes the character readers: the input is one GEN text, read as a
// character definition (its keys and skeleton nodes), as PersoDefs.GEN, as
// the hit-flag and group names and then as a hierarchy of each, with a few
// hits on the flags it defines, and as the bullet, material and wall type
// lists.
#include "characters/perso.h"
#include "characters/perso_flag_state.h"
#include "characters/perso_flags.h"
#include "characters/perso_record.h"
#include "characters/perso_types.h"
#include "resources/gen_file.h"
#include "weapons/def_lists.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

void ReadAll(GenFile& gen) {
  // Row 0 reads the hero's nodes as well; a row without a model finds none.
  for (int row : {0, 1}) {
    ReadPersoKeys(row, gen);
    ReadPersoFrames(row, gen);
    ResetPersoRecord(row);
  }
  ClearHeroNodePointers();

  class PersoType types;
  types.ReadPersoDefs(gen);
  for (const auto& entry : types.entries) {
    types.FindByName(entry->name);
    types.FindByNumber(entry->numPerso);
    delete CreateDrawStyle(*entry);
    delete CreatePersoAmmo(*entry);
  }

  class PersoFlagDefs defs;
  ReadPersoFlagNames(defs, gen, false);
  ReadPersoFlagNames(defs, gen, true);
  FlagHierarchy flags;
  flags.count = defs.flagCount;
  flags.flags.resize(size_t(flags.count));
  ReadFlagHierarchy(defs, flags, gen, "fuzz");
  GroupHierarchy groups;
  groups.count = defs.groupCount;
  groups.groups.resize(size_t(groups.count));
  ReadGroupHierarchy(defs, groups, gen, "fuzz");
  PersoFlagState state(&flags, &groups, 100.0f);
  std::vector<int32_t> collected;
  for (int32_t flag = -1; flag <= flags.count; ++flag) {
    float damage = 40.0f;
    DamageFlag(&state, flag, damage);
  }
  CollectFlagsNotRegenerable(&state, collected);
  CollectFlagsRegenerable(&state, collected);
  RegenerateGroups(&state, 5.0f);
  for (int32_t g = 0; g < groups.count; ++g) ClearGroupFlagRecursive(&state, g, kGroupDestroyedPending);

  DefList bullets, materials;
  ReadDefList(bullets, gen, "BULLET", "NumBullet", "fuzz", "Bullet");
  ReadDefList(materials, gen, "MATERIAL", "NumMaterial", "fuzz", "Material");
  class WallDefList walls;
  ReadWallDefList(walls, gen, &materials);
  for (const WallDefNode* w = walls.head; w; w = w->next) {
    FindWallNumber(&walls, w->name.c_str());
    GetWallMaterial(&walls, w->NumWall);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GenFile gen;
  if (!gen.LoadText(data, size)) return 0;
  try {
    ReadAll(gen);
  } catch (const std::runtime_error&) {
    // A refused value (a number that is not finite) ends the game's load
    // with its "Error" box; here the rows are cleared for the next input.
    for (int row : {0, 1}) ResetPersoRecord(row);
    ClearHeroNodePointers();
  }
  return 0;
}
