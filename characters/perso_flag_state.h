// A character's hit-flag state: the life and state bits of each flag group
// of its type's hierarchies. A hit on a flag costs its group a share of the
// damage; a destroyable group that runs out of life is destroyed with every
// group below it, and a mortal one kills the character.
#pragma once

#include <cstdint>
#include <vector>

struct FlagHierarchy;
struct GroupHierarchy;

// Group state bits.
constexpr int32_t kGroupNoDamage = 0x1;
constexpr int32_t kGroupDestroyed = 0x2;
// Set with kGroupDestroyed; cleared again once the damage code has taken
// the destroyed faces off.
constexpr int32_t kGroupDestroyedPending = 0x4;
// What a destroying hit on a mortal group costs the character.
constexpr float kMortalDamage = 10000.0f;

struct GroupState {
  float life = 0.0f;
  int32_t bits = 0;
};

struct PersoFlagState {
  // Every group at its maximum life, no bits.
  PersoFlagState(FlagHierarchy* flags, GroupHierarchy* groups, float life);

  FlagHierarchy* flagHierarchy;    // shared
  GroupHierarchy* groupHierarchy;  // shared
  std::vector<GroupState> groups;
  float lifeScale;
  int32_t lastDestroyedGroup = -1;
};

// The group's life at full health: lifeGroup x lifeScale when it is a
// fraction of the character's life, else lifeGroup.
float GroupMaxLife(const PersoFlagState* state, int32_t group);
void InitGroupLives(PersoFlagState* state, float lifeScale);
void GetGroupLife(const PersoFlagState* state, int32_t group, float* life, float* maxLife);
// 1 when other is a child of group or a descendant of one of its children.
int IsGroupDescendant(const PersoFlagState* state, int32_t group, int32_t other);
void MarkGroupRecursive(PersoFlagState* state, int32_t group, int32_t bits);
void ClearGroupFlagRecursive(PersoFlagState* state, int32_t group, int32_t bits);
// For each group (in number order) with kGroupDestroyedPending, its flags
// (in number order) whose regenerable is 0 (resp. not 0); the count.
int CollectFlagsNotRegenerable(const PersoFlagState* state, std::vector<int32_t>& flags);
int CollectFlagsRegenerable(const PersoFlagState* state, std::vector<int32_t>& flags);
// Groups whose life is a fraction of the character's gain `amount`, not
// above their maximum.
void RegenerateGroups(PersoFlagState* state, float amount);
// A hit of `damage` points on a flag: 1 when it destroyed a group. On
// return `damage` holds what the character itself loses. A flag outside
// the hierarchy, or whose group is none or unknown, or whose group takes no
// damage, returns 0 and leaves the damage as it was.
int DamageFlag(PersoFlagState* state, int32_t flag, float& damage);
