// The instructions on the level's objects by name: their flag bits (both
// level records), the hero's use of and aim at them, an object following a
// trajectory, and their point-map entries. A name the level lacks gives
// index -1, and the instruction then does nothing.
#include "characters/hero_state.h"
#include "characters/object_point_map.h"
#include "characters/traject_players.h"
#include "resources/level/level_tables.h"
#include "resources/level/object_queries.h"
#include "script/script_commands.h"
#include "script/script_lists.h"
#include "script/script_vm.h"
#include "weapons/hero_use_action.h"
#include "weapons/object_actions.h"
#include "weapons/projectiles.h"
#include "weapons/world_objects.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr uint32_t kObjectScriptBits = 0x1 | 0x2;
constexpr uint32_t kObjectFlag200 = 0x200;
constexpr int kObjectFollower = 3;
constexpr int kStuckInObject = 1;
// How near the aimed object must be for the hero to be using it.
constexpr float kUseReach = 150.0f;

// The level object's index; -1 when the list position or the name is not
// there.
int ScriptObject(uint32_t position) {
  const std::string* name = ScriptListEntry(kObjectList, position);
  return name ? FindObjectIndexByName(*name) : -1;
}

// The object's two flag words (render and state records), null for each
// record the index does not reach.
struct ObjectFlagWords {
  uint32_t* render = nullptr;
  uint32_t* state = nullptr;
  bool Found() const { return render != nullptr || state != nullptr; }
  uint32_t Read() const { return render ? *render : *state; }
  void Set(uint32_t bits) const {
    if (render) *render |= bits;
    if (state) *state |= bits;
  }
  void Clear(uint32_t bits) const {
    if (render) *render &= ~bits;
    if (state) *state &= ~bits;
  }
};

ObjectFlagWords FlagWords(int object) {
  ObjectFlagWords w;
  if (object < 0) return w;
  if (size_t(object) < LevelObjectList.size() && LevelObjectList[size_t(object)].node)
    w.render = &LevelObjectList[size_t(object)].node->objectFlags;
  if (size_t(object) < LevelObjectStateList.size() && LevelObjectStateList[size_t(object)].node)
    w.state = &LevelObjectStateList[size_t(object)].node->objectFlags;
  return w;
}

// Opcodes 130 to 135 and 166.
void RunObjectFlagCommand(uint32_t opcode, const ScriptOperandValue* v) {
  const int object = ScriptObject(v[0].word);
  const ObjectFlagWords w = FlagWords(object);
  if (!w.Found()) return;
  const uint32_t flags = w.Read();
  const uint32_t value = v[1].word;
  switch (opcode) {
    case 130:
      if ((flags & kObjectScriptBits) == 0) ScriptSkip();
      break;
    case 131:
      if (flags & 0x2) ScriptSkip();
      break;
    case 132:
      if (flags & 0x1) ScriptSkip();
      break;
    case 133:
      if (value == 0) {
        w.Set(kObjectScriptBits);
      } else {
        w.Clear(kObjectScriptBits);
        ReleaseStuckProjectiles(kStuckInObject, object);
      }
      break;
    case 134:
    case 135: {
      const uint32_t bit = opcode == 134 ? 0x2 : 0x1;
      if (value != 0) {
        w.Set(bit);
      } else {
        w.Clear(bit);
        ReleaseStuckProjectiles(kStuckInObject, object);
      }
      break;
    }
    case 166:
      if (value != 0)
        w.Clear(kObjectFlag200);
      else
        w.Set(kObjectFlag200);
      break;
    default: break;
  }
  BoxesDirty = 1;
}

// Opcodes 247 and 249: the object list positions that follow the count.
template <typename Each>
void ForEachListedObject(const ScriptOperands& ops, uint32_t countIndex, Each each) {
  const std::vector<uint32_t>& code = CurrentScriptSlot->code;
  for (uint32_t k = 0; k < ops.v[countIndex].word; ++k)
    if (const std::string* name = ScriptListEntry(kObjectList, code[ops.listFirst + k])) each(*name);
}

// Opcode 116: the object the hero aims at (kept by his view-point step) has
// exactly that name, however far it is.
int IsHeroAimingAtObject(const std::string& name) {
  const AimRecord& aim = HeroState.aimRecord;
  return name == std::string_view(aim.hitName, strnlen(aim.hitName, sizeof aim.hitName)) ? 1 : 0;
}

// Opcode 104: while the hero's use request is pending, the object he aims
// at within reach, or one of that name just in front of him.
int IsHeroUsingObject(const std::string& name) {
  if (!HeroUseFlag) return 0;
  if (IsHeroAimingAtObject(name) && HeroState.aimRecord.hitDistance < kUseReach) return 1;
  return IsObjectNearHero(name);
}

}  // namespace

bool RunObjectCommand(uint32_t opcode, const ScriptOperands& ops) {
  const ScriptOperandValue* v = ops.v;
  switch (opcode) {
    case 103:
      if (HeroUseFlag) ScriptSkip();
      return true;
    case 104:
      if (const std::string* name = ScriptListEntry(kObjectList, v[0].word))
        if (IsHeroUsingObject(*name)) ScriptSkip();
      return true;
    case 116:
      if (const std::string* name = ScriptListEntry(kObjectList, v[0].word))
        if (IsHeroAimingAtObject(*name)) ScriptSkip();
      return true;
    case 130: case 131: case 132: case 133: case 134: case 135: case 166:
      RunObjectFlagCommand(opcode, v);
      return true;
    case 148: {
      const int object = ScriptObject(v[0].word);
      if (object >= 0) StartPersoOnTraject(int(v[1].word), 1, kObjectFollower, object, 1.0f);
      return true;
    }
    case 246:
      if (const std::string* name = ScriptListEntry(kObjectList, v[0].word))
        SetPointMapEntry(*name, Vec3{v[1].f, v[2].f, v[3].f}, v[4].i, v[5].i, v[6].i);
      return true;
    case 247:
      ForEachListedObject(ops, 6, [v](const std::string& name) {
        SetPointMapEntry(name, Vec3{v[0].f, v[1].f, v[2].f}, v[3].i, v[4].i, v[5].i);
      });
      return true;
    case 248:
      if (const std::string* name = ScriptListEntry(kObjectList, v[0].word)) RemovePointMapEntry(*name);
      return true;
    case 249: ForEachListedObject(ops, 0, [](const std::string& name) { RemovePointMapEntry(name); }); return true;
    default: return false;
  }
}
