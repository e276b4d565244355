// Hit flags and flag groups: the global names (each flag and group name
// has a number), and the hierarchies the character types name, which give
// every flag its group, material and shield and every group its life,
// impact animation, node and parent. A hierarchy file is loaded once and
// shared by every type that names it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GenFile;

struct FlagDef {
  int32_t group = -1;
  int32_t material = -1;
  int32_t destroyable = 0;
  int32_t regenerable = 1;
  float shield = 0.0f;  // fraction of a hit the flag absorbs
};

struct FlagHierarchy {
  std::string name;  // the file name as given
  int32_t count = 0;
  std::vector<FlagDef> flags;
  FlagHierarchy* next = nullptr;
};

struct GroupDef {
  float lifeGroup = 0.33f;
  int32_t percentagePerso = 1;  // lifeGroup is a fraction of the life
  int32_t mortal = 0;
  int32_t anim = -1;  // impact action id
  std::string nameFrame;
  int32_t canWalk = 1;
  int32_t canAttack = 1;
  int32_t hasParent = 0;
  std::vector<int32_t> children;  // most recent first
};

struct GroupHierarchy {
  std::string name;
  int32_t count = 0;
  std::vector<GroupDef> groups;
  GroupHierarchy* next = nullptr;
};

class PersoFlagDefs {
 public:
  PersoFlagDefs() = default;
  PersoFlagDefs(const PersoFlagDefs&) = delete;
  PersoFlagDefs& operator=(const PersoFlagDefs&) = delete;
  ~PersoFlagDefs();

  int32_t flagCount = 0;
  std::vector<std::string> flagNames;
  int32_t groupCount = 0;
  std::vector<std::string> groupNames;
  FlagHierarchy* flagHierarchies = nullptr;  // newest first, owned
  int32_t flagHierarchyCount = 0;
  int32_t groupHierarchyCount = 0;
  GroupHierarchy* groupHierarchies = nullptr;  // newest first, owned
};

// Created by the game's managers.
extern class PersoFlagDefs* PersoFlagDefs;

// Numbers above this are refused as damaged data (a table that size would
// only exhaust the memory).
constexpr int32_t kMaxHitNameNumber = 4096;

// The impact actions a group's Anim may name; any other name gives A_IMPACT.
int32_t FindImpactAnimByName(const std::string& upperName);

// FlagOnPersoDefs.GEN, then GroupOnPersoDefs.GEN, into PersoFlagDefs.
void LoadPersoFlagDefs();
// The FPERSO (groups: GPERSO) sections of a name file into the defs.
void ReadPersoFlagNames(class PersoFlagDefs& defs, GenFile& file, bool groups);
// The number of that exact name, -1 when none.
int32_t FindFlagIndexByName(const class PersoFlagDefs* defs, const char* name);
int32_t FindGroupIndexByName(const class PersoFlagDefs* defs, const char* name);

// The hierarchy of that file name (exact), loaded from "DATAS/GENs/<name>"
// the first time; null when the file cannot be opened (the default-filled
// hierarchy stays registered under the name).
FlagHierarchy* LoadFlagHierarchy(class PersoFlagDefs* defs, const std::string& fileName);
GroupHierarchy* LoadGroupHierarchy(class PersoFlagDefs* defs, const std::string& fileName);
// The FLAG (GROUP) sections of a hierarchy file; entries naming undefined
// names are skipped with a note naming `path`.
void ReadFlagHierarchy(const class PersoFlagDefs& defs, FlagHierarchy& hierarchy, GenFile& file,
                       const std::string& path);
void ReadGroupHierarchy(const class PersoFlagDefs& defs, GroupHierarchy& hierarchy, GenFile& file,
                        const std::string& path);
