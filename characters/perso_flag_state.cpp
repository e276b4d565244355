// Group lives, the recursive marks and a hit on a flag; see
// perso_flag_state.h.
#include "characters/perso_flag_state.h"

#include "characters/perso_flags.h"

namespace {

// Keeps the life and state bits of a character's flag groups and works out what a hit does to
// them. DamageFlag goes from the flag to its group, takes the shielded share off the group's life
// and, on destruction, marks the group and those below it. The pending mark is what the two
// collect functions later search for. The hierarchies are read, not changed, here; a group number
// handed in must fit both the shared hierarchy and the character's own vector, which is what
// ValidGroup tests.
bool ValidGroup(const PersoFlagState* state, int32_t group) {
  return state && state->groupHierarchy && group >= 0 && group < state->groupHierarchy->count &&
         size_t(group) < state->groups.size();
}

const GroupDef& Def(const PersoFlagState* state, int32_t group) {
  return state->groupHierarchy->groups[size_t(group)];
}

// The hierarchies refuse parents that make a loop; the depth bound keeps a
// hand-built one from recursing without end all the same.
template <class Visit>
void ForGroupAndDescendants(const PersoFlagState* state, int32_t group, Visit visit, int depth = 0) {
  if (!ValidGroup(state, group) || depth > state->groupHierarchy->count) return;
  visit(group);
  for (int32_t child : Def(state, group).children) ForGroupAndDescendants(state, child, visit, depth + 1);
}

// Comparison starts at the children, so in a loop-free hierarchy a group is not its own
// descendant.
bool Descends(const PersoFlagState* state, int32_t group, int32_t other, int depth) {
  if (!ValidGroup(state, group) || depth > state->groupHierarchy->count) return false;
  for (int32_t child : Def(state, group).children)
    if (child == other || Descends(state, child, other, depth + 1)) return true;
  return false;
}

int CollectFlags(const PersoFlagState* state, std::vector<int32_t>& out, bool regenerable) {
  // Emptied before the null test, so a missing state or hierarchy yields no flags instead of those
  // of an earlier call.
  out.clear();
  if (!state || !state->flagHierarchy) return 0;
  const FlagHierarchy& flags = *state->flagHierarchy;
  for (size_t g = 0; g < state->groups.size(); ++g) {
    if (!(state->groups[g].bits & kGroupDestroyedPending)) continue;
    for (int32_t f = 0; f < flags.count; ++f) {
      const FlagDef& def = flags.flags[size_t(f)];
      if (def.group == int32_t(g) && (def.regenerable != 0) == regenerable) out.push_back(f);
    }
  }
  return int(out.size());
}

}  // namespace

PersoFlagState::PersoFlagState(FlagHierarchy* flags, GroupHierarchy* groupDefs, float life)
    : flagHierarchy(flags), groupHierarchy(groupDefs), lifeScale(life) {
  // Must come before InitGroupLives, which fills existing entries and adds none; a null hierarchy
  // leaves the vector empty.
  groups.resize(groupDefs ? size_t(groupDefs->count) : 0);
  InitGroupLives(this, life);
}

float GroupMaxLife(const PersoFlagState* state, int32_t group) {
  if (!ValidGroup(state, group)) return 0.0f;
  const GroupDef& def = Def(state, group);
  // With lifeGroup 0.33 and lifeScale 200 a percentage group gets 66 points; for other groups
  // lifeGroup is already in points.
  return def.percentagePerso ? def.lifeGroup * state->lifeScale : def.lifeGroup;
}

void InitGroupLives(PersoFlagState* state, float lifeScale) {
  if (!state) return;
  // Stored first because GroupMaxLife multiplies by it. The state bits are left alone, so a
  // destroyed group stays marked.
  state->lifeScale = lifeScale;
  for (size_t g = 0; g < state->groups.size(); ++g) state->groups[g].life = GroupMaxLife(state, int32_t(g));
}

void GetGroupLife(const PersoFlagState* state, int32_t group, float* life, float* maxLife) {
  *life = ValidGroup(state, group) ? state->groups[size_t(group)].life : 0.0f;
  *maxLife = GroupMaxLife(state, group);
}

int IsGroupDescendant(const PersoFlagState* state, int32_t group, int32_t other) {
  return Descends(state, group, other, 0) ? 1 : 0;
}

void MarkGroupRecursive(PersoFlagState* state, int32_t group, int32_t bits) {
  ForGroupAndDescendants(state, group, [&](int32_t g) { state->groups[size_t(g)].bits |= bits; });
}

void ClearGroupFlagRecursive(PersoFlagState* state, int32_t group, int32_t bits) {
  ForGroupAndDescendants(state, group, [&](int32_t g) { state->groups[size_t(g)].bits &= ~bits; });
}

int CollectFlagsNotRegenerable(const PersoFlagState* state, std::vector<int32_t>& flags) {
  return CollectFlags(state, flags, false);
}

int CollectFlagsRegenerable(const PersoFlagState* state, std::vector<int32_t>& flags) {
  return CollectFlags(state, flags, true);
}

void RegenerateGroups(PersoFlagState* state, float amount) {
  if (!state) return;
  for (size_t g = 0; g < state->groups.size(); ++g) {
    if (!ValidGroup(state, int32_t(g)) || !Def(state, int32_t(g)).percentagePerso) continue;
    const float max = GroupMaxLife(state, int32_t(g));
    GroupState& s = state->groups[g];
    // With a maximum of 66, a life of 60 plus 10 stops at 66. Regained life does not clear the
    // destroyed bits.
    s.life = s.life + amount > max ? max : s.life + amount;
  }
}

int DamageFlag(PersoFlagState* state, int32_t flag, float& damage) {
  if (!state || !state->flagHierarchy || flag < 0 || flag >= state->flagHierarchy->count) return 0;
  const FlagDef& f = state->flagHierarchy->flags[size_t(flag)];
  const int32_t g = f.group;
  if (!ValidGroup(state, g)) return 0;
  GroupState& s = state->groups[size_t(g)];
  if (s.bits & kGroupNoDamage) return 0;
  const GroupDef& def = Def(state, g);
  // The shield normally cuts the hit: 40 points against a shield of 0.25 leave 30. A fixed-life
  // group that is already destroyed passes on the full 40.
  float share = (def.percentagePerso == 0 && (s.bits & kGroupDestroyed)) ? damage : (1.0f - f.shield) * damage;
  s.life -= share;
  if (s.life < 0.0f) s.life = 0.0f;
  const float max = GroupMaxLife(state, g);
  // Capped after the life was lowered, so this limits what the character loses: a share of 30 in a
  // group with a maximum of 25 costs 25.
  if (share > max) share = max;
  // Being destroyable belongs to the flag, so a group can sit at zero life after hits on its other
  // flags and fall at the next hit on a destroyable one.
  if (s.life <= 0.0f && f.destroyable) {
    MarkGroupRecursive(state, g, kGroupDestroyed | kGroupDestroyedPending);
    state->lastDestroyedGroup = g;
    damage = def.mortal ? kMortalDamage : share;
    return 1;
  }
  damage = share;
  return 0;
}
