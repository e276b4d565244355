// Reading the hit-flag and group names and the hierarchy files; see
// perso_flags.h. Damaged entries (undefined names, negative or huge
// numbers, a parent that would make the groups a loop) are skipped with a
// note on the debug stream, never written outside their tables.
#include "characters/perso_flags.h"

#include "platform/ascii.h"
#include "resources/gen_file.h"
#include "shell/debug_stream.h"
#include "weapons/def_lists.h"

#include <algorithm>
#include <iterator>

// Turns the name files into numbered tables and the hierarchy files into shared records indexed by
// those numbers. The names have to be loaded first: a new hierarchy takes its size from the
// current flag or group count, and its sections are matched to entries by name. LoadFlagHierarchy
// and LoadGroupHierarchy look through the lists held by the defs before they read a file, so types
// naming the same file get the same object. Names are upper-cased while reading, and the lookups
// compare them exactly.
class PersoFlagDefs* PersoFlagDefs = nullptr;

namespace {

// The notes name the files as the game always has.
constexpr const char* kFlagNamesPath = "DATAS/GENs/Flag/FlagOnPersoDefs.GEN";
constexpr const char* kGroupNamesPath = "DATAS/GENs/Flag/GroupOnPersoDefs.GEN";
// Differs from the path that is opened and appears in notes alone.
constexpr const char* kFlagNamesNote = "DATAS/GENs/FlagOnPersoDefs.GEN";
constexpr const char* kGroupNamesNote = "DATAS/GENs/Flag/GroupOnPersoDefs.GEN";

// Has to stay equal to the A_IMPACT row below, since ReadGroupHierarchy takes this value under any
// other name as a sign of an unknown animation.
constexpr int32_t kImpactAnimDefault = 7;
struct ImpactAnim {
  const char* name;
  int32_t action;
};
constexpr ImpactAnim kImpactAnims[] = {
    {"A_IMPACT", 7},      {"A_IMPACT_HD", 21},  {"A_IMPACT_VT", 22},  {"A_IMPACT_BG", 25},
    {"A_IMPACT_BD", 26},  {"A_IMPACT_JG1", 27}, {"A_IMPACT_JG2", 28}, {"A_IMPACT_JD1", 29},
    {"A_IMPACT_JD2", 30}, {"A_LAY", 133},       {"A_GO_3", 105},
};
static_assert(std::size(kImpactAnims) == 11);

// The first match wins, so a name registered under two numbers resolves to the lower one.
int32_t IndexOf(const std::vector<std::string>& names, const char* name) {
  if (!name) return -1;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return int32_t(i);
  return -1;
}

// Searches the links made so far. The depth bound ends the recursion even if the groups already
// formed a loop.
bool IsDescendant(const GroupHierarchy& h, int32_t group, int32_t other, int depth) {
  if (group < 0 || group >= h.count || depth > h.count) return false;
  for (int32_t child : h.groups[size_t(group)].children)
    if (child == other || IsDescendant(h, child, other, depth + 1)) return true;
  return false;
}

}  // namespace

// The next pointer is read before its holder is deleted. Hierarchy pointers handed out by the load
// functions are no longer valid after this.
PersoFlagDefs::~PersoFlagDefs() {
  while (flagHierarchies) {
    FlagHierarchy* next = flagHierarchies->next;
    delete flagHierarchies;
    flagHierarchies = next;
  }
  while (groupHierarchies) {
    GroupHierarchy* next = groupHierarchies->next;
    delete groupHierarchies;
    groupHierarchies = next;
  }
}

// The comparison is exact, so the caller must upper-case the name beforehand.
int32_t FindImpactAnimByName(const std::string& upperName) {
  for (const ImpactAnim& a : kImpactAnims)
    if (upperName == a.name) return a.action;
  return kImpactAnimDefault;
}

// The keyword class is needed in these signatures because the global variable PersoFlagDefs hides
// the type of the same name.
int32_t FindFlagIndexByName(const class PersoFlagDefs* defs, const char* name) {
  return defs ? IndexOf(defs->flagNames, name) : -1;
}

int32_t FindGroupIndexByName(const class PersoFlagDefs* defs, const char* name) {
  return defs ? IndexOf(defs->groupNames, name) : -1;
}

// Works in two passes: the sections are collected first, because the table size depends on the
// highest number, and the names are placed afterwards. Numbers 0, 2 and 5 give a count of 6, with
// entries 1, 3 and 4 left without a name. A file without usable sections gives a count of 0.
void ReadPersoFlagNames(class PersoFlagDefs& defs, GenFile& file, bool groups) {
  const char* section = groups ? "GPERSO" : "FPERSO";
  const char* numberKey = groups ? "NumGroup" : "NumFlag";
  const char* note = groups ? kGroupNamesNote : kFlagNamesNote;
  std::vector<std::pair<std::string, int32_t>> read;
  int32_t highest = -1;
  for (int n = 0; file.SelectSection(section, n); ++n) {
    const std::string name = UpperCasedAscii(file.GetString("Name", "Default"));
    const int32_t number = file.GetInt(numberKey, -1);
    // A section without the number key gets -1 and is refused here too. The upper bound also
    // limits the table allocated below.
    if (number < 0 || number > kMaxHitNameNumber) {
      DebugStream << note << "<>::Error " << numberKey << ' ' << number << " is out of range :" << name << '\n';
      continue;
    }
    // Duplicates are reported but still kept; when two names share a number, the later one
    // overwrites the earlier in the table.
    for (const auto& [otherName, otherNumber] : read) {
      if (otherName == name) DebugStream << note << "<>::Error Name already exit :" << name << '\n';
      if (otherNumber == number)
        DebugStream << note << "<>::Error " << numberKey << ' ' << number << " is already used :" << name << '\n';
    }
    read.emplace_back(name, number);
    highest = std::max(highest, number);
  }
  std::vector<std::string>& names = groups ? defs.groupNames : defs.flagNames;
  // Replaces whatever an earlier read left in the table.
  names.assign(size_t(highest + 1), std::string());
  for (const auto& [name, number] : read) names[size_t(number)] = name;
  (groups ? defs.groupCount : defs.flagCount) = highest + 1;
}

void LoadPersoFlagDefs() {
  if (!PersoFlagDefs) return;
  for (bool groups : {false, true}) {
    GenFile file;
    // If a file cannot be opened, its table stays as it was and the other file is still tried.
    if (file.Open(groups ? kGroupNamesPath : kFlagNamesPath)) ReadPersoFlagNames(*PersoFlagDefs, file, groups);
  }
}

void ReadFlagHierarchy(const class PersoFlagDefs& defs, FlagHierarchy& hierarchy, GenFile& file,
                       const std::string& path) {
  for (int n = 0; file.SelectSection("FLAG", n); ++n) {
    const std::string name = UpperCasedAscii(file.GetString("Name", "Default"));
    const int32_t number = FindFlagIndexByName(&defs, name.c_str());
    // The name table may have been reread since the hierarchy was sized, so the number is checked
    // against the hierarchy's own count as well.
    if (number < 0 || number >= hierarchy.count) {
      DebugStream << path << "<>:: invalid Name (not defined):" << name << '\n';
      continue;
    }
    FlagDef& flag = hierarchy.flags[size_t(number)];
    flag.destroyable = file.GetInt("Destroyable", 0);
    flag.regenerable = file.GetInt("Regenerable", 1);
    flag.shield = file.GetFloat("Shield", 0.0f);
    const std::string material = UpperCasedAscii(file.GetString("Material", ""));
    // A flag without a material and one with an unknown material both end up at -1; the note below
    // is written just for the second case.
    flag.material = material.empty() ? -1 : FindDefNumberByName(MaterialDefList, material.c_str());
    if (!material.empty() && flag.material == -1)
      DebugStream << path << "<>:: invalid Material Name (not defined) for flag " << number << ": " << material
                  << '\n';
    const std::string group = UpperCasedAscii(file.GetString("Group", ""));
    // Leaves the flag's group unchanged, which is -1 unless an earlier section for the same flag
    // set it.
    if (group.empty()) continue;
    flag.group = FindGroupIndexByName(&defs, group.c_str());
    if (flag.group == -1) DebugStream << path << "<>:: invalid Group Name (not defined):" << group << '\n';
  }
}

// A Parent that is the group itself or one of its descendants would make
// the groups a loop, which the recursive marks would never leave.
void ReadGroupHierarchy(const class PersoFlagDefs& defs, GroupHierarchy& hierarchy, GenFile& file,
                        const std::string& path) {
  for (int n = 0; file.SelectSection("GROUP", n); ++n) {
    const std::string name = UpperCasedAscii(file.GetString("Name", "Default"));
    const int32_t number = FindGroupIndexByName(&defs, name.c_str());
    if (number < 0 || number >= hierarchy.count) {
      DebugStream << path << "<>:: invalid Name (not defined):" << name << '\n';
      continue;
    }
    GroupDef& group = hierarchy.groups[size_t(number)];
    // The fallback for a section without this key is 0.5, whereas a group with no section at all
    // keeps the 0.33 of GroupDef.
    group.lifeGroup = file.GetFloat("LifeGroup", 0.5f);
    group.percentagePerso = file.GetInt("PercentagePerso", 1);
    group.mortal = file.GetInt("Mortal", 0);
    group.canWalk = file.GetInt("CanWalk", 1);
    group.canAttack = file.GetInt("CanAttack", 1);
    group.nameFrame = file.GetString("NameFrame", "NULL - -9999");
    const std::string anim = UpperCasedAscii(file.GetString("Anim", "A_Impact"));
    group.anim = FindImpactAnimByName(anim);
    // The default action alone does not prove an error, as A_IMPACT gives it too; the name tells
    // the two apart.
    if (group.anim == kImpactAnimDefault && anim != "A_IMPACT")
      DebugStream << path << "<>:: invalid Anim Name:" << anim << '\n';
    const std::string parentName = UpperCasedAscii(file.GetString("Parent", ""));
    // The group's own values are already stored by now, so a missing or refused parent costs
    // nothing but the link.
    if (parentName.empty()) continue;
    const int32_t parent = FindGroupIndexByName(&defs, parentName.c_str());
    if (parent < 0 || parent >= hierarchy.count) {
      DebugStream << path << "<>:: invalid Parent Name (not defined):" << parentName << '\n';
      continue;
    }
    // Tested before linking. If group 5 is already below group 2, a section for 2 that names 5 as
    // Parent is refused, since 5 is found among the descendants of 2.
    if (parent == number || IsDescendant(hierarchy, number, parent, 0)) {
      DebugStream << path << "<>:: Parent makes a loop:" << parentName << '\n';
      continue;
    }
    // This is a note, not a refusal: the group is added under the new parent and also stays in the
    // earlier parent's list.
    if (group.hasParent) DebugStream << path << "<>:: This flag already have a parent :" << name << '\n';
    auto& children = hierarchy.groups[size_t(parent)].children;
    children.insert(children.begin(), number);
    group.hasParent = 1;
  }
}

FlagHierarchy* LoadFlagHierarchy(class PersoFlagDefs* defs, const std::string& fileName) {
  if (!defs) return nullptr;
  for (FlagHierarchy* h = defs->flagHierarchies; h; h = h->next)
    if (h->name == fileName) return h;
  auto* h = new FlagHierarchy;
  h->name = fileName;
  // Fixed at creation: names loaded later do not enlarge an existing hierarchy.
  h->count = defs->flagCount;
  h->flags.resize(size_t(h->count));
  // Registered before the file is opened, so the defs own the object even if opening fails, and
  // each name leads to one attempt at reading.
  h->next = defs->flagHierarchies;
  defs->flagHierarchies = h;
  ++defs->flagHierarchyCount;
  std::string path = "DATAS/GENs/" + fileName;
  GenFile file;
  if (!file.Open(path)) return nullptr;
  ReadFlagHierarchy(*defs, *h, file, path);
  return h;
}

GroupHierarchy* LoadGroupHierarchy(class PersoFlagDefs* defs, const std::string& fileName) {
  if (!defs) return nullptr;
  for (GroupHierarchy* h = defs->groupHierarchies; h; h = h->next)
    if (h->name == fileName) return h;
  auto* h = new GroupHierarchy;
  h->name = fileName;
  h->count = defs->groupCount;
  // All entries must exist before reading, because a section may name a parent whose own section
  // comes later in the file.
  h->groups.resize(size_t(h->count));
  h->next = defs->groupHierarchies;
  defs->groupHierarchies = h;
  ++defs->groupHierarchyCount;
  std::string path = "DATAS/GENs/" + fileName;
  GenFile file;
  if (!file.Open(path)) return nullptr;
  ReadGroupHierarchy(*defs, *h, file, path);
  return h;
}
