// The world instructions beside the doors: the flag words of the level's
// objects, trajectories for cameras and objects, the cameras' fog and
// clipping distances, the monitors, pickups, the inventory selection and
// the game values. An index outside its table (game values, cameras,
// monitors, animated objects, pickup slots) and an object name the level lacks make the
// instruction do nothing; the indices come from the script as written, so
// the table cases say so on the debug stream.
#include "characters/hero_state.h"
#include "characters/object_point_map.h"
#include "characters/perso.h"
#include "characters/traject_players.h"
#include "resources/level/level_tables.h"
#include "resources/level/obj_anims.h"
#include "resources/level/object_queries.h"
#include "script/script_commands.h"
#include "script/script_lists.h"
#include "script/script_services.h"
#include "script/script_vm.h"
#include "script/world_commands.h"
#include "shell/debug_stream.h"
#include "shell/frame_state.h"
#include "view/camera_setup.h"
#include "view/camera_tables.h"
#include "view/monitors.h"
#include "view/screen_shake.h"
#include "weapons/hero_use_action.h"
#include "weapons/inventory.h"
#include "weapons/obj_anim_player.h"
#include "weapons/object_actions.h"
#include "weapons/pickups.h"
#include "weapons/projectiles.h"
#include "weapons/world_objects.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

constexpr uint32_t kObjectScriptBits = 0x1 | 0x2;
constexpr uint32_t kObjectFlag200 = 0x200;
constexpr int kCameraFollower = 1;
constexpr int kObjectFollower = 3;
constexpr int kStuckInObject = 1;
constexpr float kNearest = 1.1f;
// How near the aimed object must be for the hero to be using it.
constexpr float kUseReach = 150.0f;

// The debug line for an index a script gave outside its table.
void OutsideTable(uint32_t opcode, int index, const char* table) {
  const std::string& name = CurrentScriptSlot ? CurrentScriptSlot->name : std::string();
  DebugStream << "Script " << name << ": opcode " << opcode << " gives " << table << " index " << index
              << ", outside the table\n";
}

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

// 0xAARRGGBB with alpha 255 and each component above 255 made 255.
uint32_t OpaqueColour(int32_t r, int32_t g, int32_t b) {
  auto c = [](int32_t x) { return std::min<uint32_t>(uint32_t(x), 255u); };
  return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

// Opcodes 161 to 164 on one camera.
void SetCameraValues(CameraSlot& c, uint32_t opcode, const ScriptOperandValue* v) {
  switch (opcode) {
    case 161:
      c.fogStart = v[1].f;
      c.fogEnd = v[2].f;
      c.fogColour = OpaqueColour(v[3].i, v[4].i, v[5].i);
      break;
    case 162: c.fogOn = int32_t(v[1].word); break;
    case 163:
      c.view.SetNear(std::max(v[1].f, kNearest));
      c.nearDistance = c.view.nearDistance;
      break;
    case 164:
      c.view.SetFar(v[1].f);
      c.farDistance = c.view.farDistance;
      break;
    default: break;
  }
}

// Camera n and, for camera 1 (the chase camera), camera 0 (the eyes) alike.
void RunCameraValueCommand(uint32_t opcode, const ScriptOperandValue* v) {
  const int n = v[0].i;
  if (n < 0 || n >= kCameraCount) return OutsideTable(opcode, n, "camera");
  SetCameraValues(CameraTable[n], opcode, v);
  if (n == kMainCameraIndex) SetCameraValues(CameraTable[kEyeCameraIndex], opcode, v);
}

// Opcode 156: the items the hero may drop where it stands.
bool DroppableItem(int item) { return item == 0 || item == 1 || item == 3 || item >= 9; }

// Opcode 176.
int32_t TakeInventorySelection() {
  if (InventoryUsePending != 1 || SelectedInventoryIndex < 0 || SelectedInventoryIndex >= InventoryCount) return -1;
  const int32_t item = InventoryTable[SelectedInventoryIndex].item;
  if (FindInventoryEntry(item) < 0) return -1;
  InventoryUsePending = 0;
  SelectedInventoryIndex = -1;
  return item;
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

bool RunWorldStateCommand(uint32_t opcode, const ScriptOperands& ops) {
  const ScriptOperandValue* v = ops.v;
  switch (opcode) {
    case 58:
      PlaceCameraLookingAt(v[0].i, Vec3{v[1].f, v[2].f, v[3].f}, Vec3{v[4].f, v[5].f, v[6].f});
      return true;
    case 59: SetCameraFollow(v[0].i, ScriptPersoRowOrHero()); return true;
    case 60: SetCameraTargetPoint(v[0].i, v[1].f, v[2].f, v[3].f); return true;
    case 61:
      if (!IsCameraAtTarget(v[0].i)) ScriptRetry();
      return true;
    case 62: SetMonitorCamera(v[0].i, v[1].i); return true;
    case 63: SetMonitorActive(v[0].i, int(v[1].word)); return true;
    case 74: StartPersoOnTraject(int(v[0].word), v[2].i, kCameraFollower, v[1].i, 1.0f); return true;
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
    case 110: SetObjAnimation(v[0].i, v[1].i, int(v[2].word)); return true;
    case 125:
      StoreScriptVariable(v[6].word, SpawnPickup(v[0].i, v[1].i, Vec3{v[2].f, v[3].f, v[4].f}, v[5].f * 0.01f, 0));
      return true;
    case 127: {
      const int n = v[0].i;
      if (n < 0 || n >= kPickupCount) {
        OutsideTable(opcode, n, "pickup slot");
        return true;
      }
      SetPickupPosition(n, Vec3{v[1].f, v[2].f, v[3].f});
      return true;
    }
    case 130: case 131: case 132: case 133: case 134: case 135: case 166:
      RunObjectFlagCommand(opcode, v);
      return true;
    case 142:
      for (int slot = 0; slot < kTrajectoryPlayerCount; ++slot)
        if (TrajectoryPlayers[slot].active && TrajectoryPlayers[slot].trajectory == int32_t(v[0].word))
          StopTraject(slot);
      return true;
    case 146:
      for (CameraSlot& c : CameraTable) {
        c.view.SetFar(v[0].f);
        c.farDistance = c.view.farDistance;
      }
      return true;
    case 147:
      for (CameraSlot& c : CameraTable) {
        c.view.SetNear(std::max(v[0].f, kNearest));
        c.nearDistance = c.view.nearDistance;
      }
      return true;
    case 148: {
      const int object = ScriptObject(v[0].word);
      if (object >= 0) StartPersoOnTraject(int(v[1].word), 1, kObjectFollower, object, 1.0f);
      return true;
    }
    case 149: StartScreenShake(v[0].f, v[1].f, v[2].f, v[3].f); return true;
    case 154: StoreScriptVariable(v[1].word, GetInventoryQuantity(v[0].i)); return true;
    case 155: RemoveFromInventory(v[0].i, v[1].i); return true;
    case 156:
      if (DroppableItem(v[0].i) && HeroPerso) SpawnPickup(v[0].i, v[1].i, HeroPerso->position, 1.0f, 0);
      return true;
    case 161: case 162: case 163: case 164: RunCameraValueCommand(opcode, v); return true;
    case 168: {
      const int n = v[0].i;
      if (n < 0 || n >= kObjAnimCount) {
        OutsideTable(opcode, n, "animated object");
        return true;
      }
      if (v[1].word == 1)
        ObjAnimTable[n].flags &= ~kObjectFlag200;
      else
        ObjAnimTable[n].flags |= kObjectFlag200;
      return true;
    }
    case 169: {
      const int n = v[0].i;
      if (n < 0 || n >= kPickupCount) {
        OutsideTable(opcode, n, "pickup slot");
        return true;
      }
      if (v[1].word == 1)
        PickupTable[n].flags &= ~kObjectFlag200;
      else
        PickupTable[n].flags |= kObjectFlag200;
      return true;
    }
    case 174: {
      const int m = v[0].i;
      if (m < 0 || m >= kMonitorCount) {
        OutsideTable(opcode, m, "monitor");
        return true;
      }
      StoreScriptVariable(v[1].word, MonitorTable[m].camera);
      return true;
    }
    case 176: StoreScriptVariable(v[0].word, TakeInventorySelection()); return true;
    case 181:
    case 182: {
      const int i = v[0].i;
      if (i < 0 || i >= kGameVarCount) {
        OutsideTable(opcode, i, "game value");
        return true;
      }
      if (opcode == 181)
        GameVars[i] = v[1].i;
      else
        StoreScriptVariable(v[1].word, GameVars[i]);
      return true;
    }
    case 202: SetObjAnimTime(v[0].i, float(v[1].i)); return true;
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
