// Character attacks from the definition file; see perso_attacks.h.
#include "resources/level/perso_attacks.h"

#include "characters/action_table.h"
#include "characters/perso.h"
#include "math/vec.h"
#include "platform/ascii.h"
#include "resources/level/bullet_defs.h"
#include "resources/level/object_queries.h"
#include "resources/level/perso_anims.h"
#include "shell/fatal_error.h"
#include "weapons/attack_damage.h"

#include <cmath>
#include <optional>
#include <string>

const char* const AttackTypeNames[kAttackTypeCount] = {"HAND", "STICKUP", "STICK", "GUN", "SPELL", "SPHERE"};

int FindAttackTypeByName(char* text) {
  if (!text) return -1;
  for (char* c = text; *c; ++c) *c = UpperAscii(*c);
  for (int i = 0; i < kAttackTypeCount; ++i)
    if (EqualsNoCaseAscii(AttackTypeNames[i], text)) return i;
  return -1;
}

namespace {

// The value of the key as an owned text, for the searches that upper-case
// in place; none when the key is absent.
std::optional<std::string> ValueOf(GenFile& file, const char* key) {
  const char* value = file.GetStringOrNull(key);
  if (!value) return std::nullopt;
  return std::string(value);
}

int ActionOf(GenFile& file, const char* key) {
  std::optional<std::string> text = ValueOf(file, key);
  return text ? FindActionByName(text->data()) : -1;
}

// How far the skeleton's root frame lies from its first node once posed at
// the attack's impact frame. An attack whose group or animation names no
// loaded animation reaches 0.
float StickReach(Perso& p, const PersoAttack& attack) {
  if (p.model.nodes.empty()) return 0.0f;
  if (attack.group < 0 || attack.group >= kPostureGroupCount || attack.animation < 0 ||
      attack.animation >= kPersoActionCount)
    return 0.0f;
  const int handle = p.animHandles[attack.group][attack.animation];
  if (handle < 0 || handle >= kAnimationSlotCount) return 0.0f;
  PoseSkeleton(p.model, AnimationSlotTable[handle], float(attack.fireFrame));
  Vec3 offset;
  FrameGetPosition(&offset, &p.model.frame, &p.model.nodes[0]->frame);
  return std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
}

}  // namespace

void InitGenAttackPerso(int row, GenFile& file) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  file.SelectSection(nullptr, 0);
  const int count = file.GetInt("MAXATTACK", 0);
  // A negative count would become a huge unsigned attack count.
  if (count <= 0) return;
  if (count > kMaxPersoAttacks) RaiseGameError(0, "(InitGenAttackPerso) MAX_ATTACK REACH!!!");
  p.attackCount = uint32_t(count);
  p.currentAttack = -1;
  for (int i = 0; i < count; ++i) {
    file.SelectSection("ATTACK", i);  // absent: the previous section stays
    PersoAttack& a = p.attacks[i];
    a.selected = 1;
    a.group = file.GetInt("ATK_GROUPANIM", 0);
    a.animation = ActionOf(file, "ATK_ANIM");
    std::optional<std::string> type = ValueOf(file, "ATK_TYPE");
    a.type = type ? FindAttackTypeByName(type->data()) : -1;
    const std::optional<std::string> frameName = ValueOf(file, "ATK_FRAME");
    a.frame = nullptr;
    if (frameName) {
      if (MeshNode* node = FindNodeFrameByName(p.model, *frameName)) a.frame = &node->frame;
    }
    a.fireFrame = file.GetInt("ATK_IDFRAME", 0) + (row == 0 ? 1 : 0);
    const std::optional<std::string> bullet = ValueOf(file, "ATK_TYPEBULLET");
    const int bulletRow = bullet ? FindBulletDefByName(*bullet) : -1;
    a.bullet = bulletRow < 0 ? 0 : bulletRow;
    a.damage = ScaleAttackDamage(row, file.GetInt("ATK_HIT", 0));
    a.perfectDistance = file.GetFloat("ATK_DISTPERFECT", 0.0f);
    a.minDistance = file.GetFloat("ATK_DISTMIN", 0.0f);
    a.maxDistance = file.GetFloat("ATK_DISTMAX", 0.0f);
    a.endAnimation = ActionOf(file, "ATK_ANIMEND");
    a.fireFrequency = file.GetInt("ATK_FREQFIRE", 0);
    a.moveFrequency = file.GetInt("ATK_FREQMOVE", 0);
    if (a.type == kAttackTypeStick) {
      p.flags |= kPersoFlagHasStickAttack;
      a.reach = StickReach(p, a);
    }
  }
}
