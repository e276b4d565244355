// Regrowth, regeneration and burning; see perso_burn_state.h.
#include "characters/perso_burn_state.h"

#include "characters/perso.h"
#include "characters/perso_flag_state.h"
#include "characters/perso_flags.h"
#include "characters/perso_record.h"
#include "fx/gen_manager_list.h"
#include "fx/mesh_surface_effects.h"
#include "math/frame.h"
#include "resources/level/object_queries.h"
#include "weapons/world_objects.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRegrowStart = 0.001f;
constexpr float kRegrowThreshold = 0.2f;  // share of the group's life

// Null unless the group index fits both the hierarchy's count and the character's own group array,
// so callers need no range test of their own.
const GroupDef* GroupOf(const Perso* perso, int32_t group) {
  const PersoFlagState* fs = perso ? perso->flagState : nullptr;
  if (fs == nullptr || fs->groupHierarchy == nullptr || group < 0 || group >= fs->groupHierarchy->count ||
      size_t(group) >= fs->groups.size())
    return nullptr;
  return &fs->groupHierarchy->groups[size_t(group)];
}

// Overwrites node->next, so the node must already be unlinked from the regrowing list.
void Release(PersoBurnState* state, RegrowNode* node) {
  node->next = state->freeNodes;
  state->freeNodes = node;
}

void DeleteList(RegrowNode* node) {
  while (node != nullptr) {
    RegrowNode* next = node->next;
    delete node;
    node = next;
  }
}

constexpr const char* kFireOnBody = "FIREONPERSO";
constexpr float kFireFadeIn = 0.1f;
constexpr float kHeroFireRate = 0.3f;

// Flames over the whole skin, in every pass; the hero burns at a fixed
// share of the rate, others at what their fire shield lets through.
void StartFireOnBody(Perso* perso) {
  FXGenManager* manager = GenManagerList ? GenManagerList->FindManager(MeshFXGenerator::kManagerName) : nullptr;
  auto* fire = manager ? dynamic_cast<MeshFXGenerator*>(manager->FindGenerator(kFireOnBody)) : nullptr;
  CompiledMesh* skin = PersoSkinMesh(*perso);
  if (!fire || !skin) return;
  const float rate = perso == HeroPerso ? kHeroFireRate : 1.0f - perso->fireShield;
  fire->CreateAnyPassEmitter("", skin, &perso->model, Vec3{0.0f, -1.0f, 0.0f}, kFireFadeIn, 0.0f, rate);
}

}  // namespace

// The state owns its nodes, and each one sits in either the free list or the regrowing list, so
// deleting both lists frees each node once.
PersoBurnState::~PersoBurnState() {
  DeleteList(freeNodes);
  DeleteList(regrowing);
}

// Nothing changes until the group, the duration and the model part have all been checked. Writing
// the duration test as a negation also turns away NaN, and it keeps the division below from
// meeting zero.
void StartGroupRegrowth(PersoBurnState* state, Perso* perso, int group, float duration) {
  const GroupDef* def = GroupOf(perso, group);
  if (state == nullptr || def == nullptr || !(duration > 0.0f)) return;
  MeshNode* part = FindObjectPartByNumber(perso->model, def->nameFrame);
  if (part == nullptr) return;
  RegrowNode* node = state->freeNodes;
  if (node != nullptr)
    state->freeNodes = node->next;
  else
    node = new RegrowNode;
  *node = RegrowNode{kRegrowStart, 0.999f / duration, &part->frame, group, nullptr};
  // The group and those below it carry this flag until StepRegrowNode finishes the growth and
  // clears it.
  MarkGroupRecursive(perso->flagState, group, kGroupNoDamage);
  if (def->canAttack == 0) perso->canAttack = 0;
  if (def->canWalk == 0) perso->canWalk = 0;
  // A regrowth below the new group is replaced by it: that node is whole again.
  for (RegrowNode** link = &state->regrowing; *link != nullptr;) {
    RegrowNode* n = *link;
    // The dropped node's part goes back to scale 1 because no later step would touch it. The link
    // stays put after a removal, so the node that moved up is tested next.
    if (IsGroupDescendant(perso->flagState, group, n->group)) {
      FrameSetScale(n->frame, WorldFrame(), 1.0f);
      *link = n->next;
      Release(state, n);
    } else {
      link = &n->next;
    }
  }
  // Linked in only after the sweep, which therefore never meets the new node.
  node->next = state->regrowing;
  state->regrowing = node;
}

int StepRegrowNode(RegrowNode* node, Perso* perso, float dt) {
  float life = 0.0f, maxLife = 0.0f;
  GetGroupLife(perso->flagState, node->group, &life, &maxLife);
  int done = 0;
  // Growth waits until the group's life is above a fifth of its maximum: with a maximum of 50,
  // progress stands still up to 10. The scale is still applied meanwhile, so the part stays small.
  if (life > kRegrowThreshold * maxLife) {
    node->progress += dt * node->rate;
    if (node->progress >= 1.0f) {
      node->progress = 1.0f;
      ClearGroupFlagRecursive(perso->flagState, node->group, kGroupNoDamage);
      done = 1;
    }
  }
  // The cube makes the part grow slowly at first: half the progress gives a scale of 0.125.
  const float scale = node->progress * node->progress * node->progress;
  FrameSetScale(node->frame, WorldFrame(), scale == 0.0f ? 1.0f : scale);
  return done;
}

void UpdatePersoBodyState(PersoBurnState* state, Perso* perso, float frameTime, int frameNumber) {
  // A second call with the same frame number does nothing, so timers and regrowth advance once per
  // frame.
  if (state == nullptr || perso == nullptr || frameNumber == state->lastFrame) return;
  state->lastFrame = frameNumber;
  state->fireTimer -= frameTime;
  // A dead body regains no life: adding points to it would raise it again.
  const float regen = state->regrowing != nullptr && IsPersoAlive(perso) ? frameTime : 0.0f;
  if (regen > 0.0f) {
    RegenerateGroups(perso->flagState, regen);
    state->lifeCarry += regen;
    // Life is an integer, so fractions are carried over: 0.75 plus a step of 0.5 gives 1.25, which
    // adds one point and keeps 0.25. At full life the whole points are dropped instead of saved
    // up.
    if (state->lifeCarry >= 1.0f) {
      const float whole = std::floor(state->lifeCarry);
      state->lifeCarry -= whole;
      if (perso->life < perso->lifeMax) perso->life = std::min(perso->life + int32_t(whole), perso->lifeMax);
    }
  }
  bool attackFreed = false, walkFreed = false, anyDone = false;
  for (RegrowNode** link = &state->regrowing; *link != nullptr;) {
    RegrowNode* n = *link;
    if (!StepRegrowNode(n, perso, frameTime)) {
      link = &n->next;
      continue;
    }
    anyDone = true;
    // Notes which abilities the finished groups had blocked; the final decision waits until the
    // whole list has been stepped.
    if (const GroupDef* def = GroupOf(perso, n->group)) {
      attackFreed |= def->canAttack == 0;
      walkFreed |= def->canWalk == 0;
    }
    *link = n->next;
    // Must follow the unlinking, since Release reuses the node's next pointer for the free list.
    Release(state, n);
  }
  if (!anyDone) return;
  // The character moves or attacks again only once no group still growing
  // back forbids it.
  bool attackHeld = false, walkHeld = false;
  // If two groups that forbid walking regrow and one finishes, the other is found here and walking
  // stays blocked.
  for (const RegrowNode* n = state->regrowing; n != nullptr; n = n->next) {
    if (const GroupDef* def = GroupOf(perso, n->group)) {
      attackHeld |= def->canAttack == 0;
      walkHeld |= def->canWalk == 0;
    }
  }
  if (attackFreed && !attackHeld) perso->canAttack = 1;
  if (walkFreed && !walkHeld) perso->canWalk = 1;
}

// The timer, counted down in UpdatePersoBodyState, limits new flames to one start per
// kFireEffectPeriod, while damage is dealt on each call. The shield scales the damage and the cast
// drops the fraction: a shield of 0.5 turns 3 into 1.
int ApplyBurnDamage(PersoBurnState* state, Perso* perso, int row, float damage) {
  if (state == nullptr || perso == nullptr) return 0;
  if (state->fireTimer <= 0.0f) {
    state->fireTimer = kFireEffectPeriod;
    StartFireOnBody(perso);
  }
  return DamageCharacter(row, int((1.0f - perso->fireShield) * damage));
}
