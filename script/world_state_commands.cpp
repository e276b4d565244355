// The world instructions beside the doors and the level objects:
// trajectories for cameras, the cameras' fog and clipping distances, the
// monitors, animated objects, pickups, the inventory and its selection and
// the game values. An index outside its table (game values, cameras,
// monitors, animated objects, pickup slots) makes the instruction do
// nothing; the indices come from the script as written, so the debug stream
// says so.
#include "characters/perso.h"
#include "characters/traject_players.h"
#include "resources/level/obj_anims.h"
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
#include "weapons/inventory.h"
#include "weapons/obj_anim_player.h"
#include "weapons/pickups.h"

#include <algorithm>
#include <cstdint>

namespace {

// Carries out instructions by opcode, with the operands already read into an array of values.
// RunWorldStateCommand offers the opcode to RunObjectCommand first, then goes through its own
// switch, and returns false for an opcode neither of them handles so that the caller can try
// further. True means that the opcode was recognised, even if a bad index made it do nothing. The
// indices checked here are tested before their table is touched, and OutsideTable reports the bad
// ones. Results go back to the script through StoreScriptVariable, with the variable taken from an
// operand's raw word.
constexpr uint32_t kObjectFlag200 = 0x200;
constexpr int kCameraFollower = 1;
constexpr float kNearest = 1.1f;

// The debug line for an index a script gave outside its table.
void OutsideTable(uint32_t opcode, int index, const char* table) {
  // Without a current slot the name is empty. The reference keeps the temporary string alive until
  // the line is written.
  const std::string& name = CurrentScriptSlot ? CurrentScriptSlot->name : std::string();
  DebugStream << "Script " << name << ": opcode " << opcode << " gives " << table << " index " << index
              << ", outside the table\n";
}

// 0xAARRGGBB with alpha 255 and each component above 255 made 255.
uint32_t OpaqueColour(int32_t r, int32_t g, int32_t b) {
  // A negative component becomes a huge unsigned number and so ends as 255 too: 300, 128, -1 gives
  // 0xFFFF80FF.
  auto c = [](int32_t x) { return std::min<uint32_t>(uint32_t(x), 255u); };
  return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

// Opcodes 161 to 164 on one camera.
void SetCameraValues(CameraSlot& c, uint32_t opcode, const ScriptOperandValue* v) {
  // v[0] is the camera number, which the caller has already checked; the values start at v[1].
  switch (opcode) {
    case 161:
      c.fogStart = v[1].f;
      c.fogEnd = v[2].f;
      c.fogColour = OpaqueColour(v[3].i, v[4].i, v[5].i);
      break;
    case 162: c.fogOn = int32_t(v[1].word); break;
    case 163:
      // The near distance is held at 1.1 or more: 0.5 becomes 1.1, while 3 stays.
      c.view.SetNear(std::max(v[1].f, kNearest));
      // Copied back from the view after the call, so the slot holds what the view holds rather
      // than the raw operand.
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
  // The test comes before the table is indexed; valid numbers run from 0 to kCameraCount - 1.
  if (n < 0 || n >= kCameraCount) return OutsideTable(opcode, n, "camera");
  SetCameraValues(CameraTable[n], opcode, v);
  if (n == kMainCameraIndex) SetCameraValues(CameraTable[kEyeCameraIndex], opcode, v);
}

// Opcode 156: the items the hero may drop where it stands.
bool DroppableItem(int item) { return item == 0 || item == 1 || item == 3 || item >= 9; }

// Opcode 176.
int32_t TakeInventorySelection() {
  // The index is tested against the current count before the table is read. A result of -1 leaves
  // the pending use and the selection as they were.
  if (InventoryUsePending != 1 || SelectedInventoryIndex < 0 || SelectedInventoryIndex >= InventoryCount) return -1;
  const int32_t item = InventoryTable[SelectedInventoryIndex].item;
  if (FindInventoryEntry(item) < 0) return -1;
  // Both are cleared once the item is taken, so the same selection is not handed out twice: asking
  // again straight away gives -1.
  InventoryUsePending = 0;
  SelectedInventoryIndex = -1;
  return item;
}

}  // namespace

bool RunWorldStateCommand(uint32_t opcode, const ScriptOperands& ops) {
  // An opcode handled there never reaches the switch below.
  if (RunObjectCommand(opcode, ops)) return true;
  const ScriptOperandValue* v = ops.v;
  switch (opcode) {
    case 58:
      PlaceCameraLookingAt(v[0].i, Vec3{v[1].f, v[2].f, v[3].f}, Vec3{v[4].f, v[5].f, v[6].f});
      return true;
    case 59: SetCameraFollow(v[0].i, ScriptPersoRowOrHero()); return true;
    case 60: SetCameraTargetPoint(v[0].i, v[1].f, v[2].f, v[3].f); return true;
    case 61:
      // While the camera is not at its target the instruction asks to be retried; once it is
      // there, the script goes on.
      if (!IsCameraAtTarget(v[0].i)) ScriptRetry();
      return true;
    case 62: SetMonitorCamera(v[0].i, v[1].i); return true;
    case 63: SetMonitorActive(v[0].i, int(v[1].word)); return true;
    // The operands are not passed in their written order: v[2] comes before v[1].
    case 74: StartPersoOnTraject(int(v[0].word), v[2].i, kCameraFollower, v[1].i, 1.0f); return true;
    case 110: SetObjAnimation(v[0].i, v[1].i, int(v[2].word)); return true;
    case 125:
      // The sixth operand is in hundredths: 250 passes 2.5. The seventh names the variable that
      // receives the result of the spawn.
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
    case 142:
      // Goes through the whole table without stopping at the first match, as several players may
      // run the same trajectory.
      for (int slot = 0; slot < kTrajectoryPlayerCount; ++slot)
        if (TrajectoryPlayers[slot].active && TrajectoryPlayers[slot].trajectory == int32_t(v[0].word))
          StopTraject(slot);
      return true;
    case 146:
      // Applies to each camera in the table, where 164 sets a chosen one. The slot's copy is
      // refreshed along with the view.
      for (CameraSlot& c : CameraTable) {
        c.view.SetFar(v[0].f);
        c.farDistance = c.view.farDistance;
      }
      return true;
    case 147:
      for (CameraSlot& c : CameraTable) {
        // The same lower limit of 1.1 as in opcode 163.
        c.view.SetNear(std::max(v[0].f, kNearest));
        c.nearDistance = c.view.nearDistance;
      }
      return true;
    case 149: StartScreenShake(v[0].f, v[1].f, v[2].f, v[3].f); return true;
    case 154: StoreScriptVariable(v[1].word, GetInventoryQuantity(v[0].i)); return true;
    case 155: RemoveFromInventory(v[0].i, v[1].i); return true;
    case 156:
      // An item that may not be dropped, or a missing hero, leaves the world unchanged, yet the
      // opcode still counts as handled. The scale is passed directly here, not in hundredths.
      if (DroppableItem(v[0].i) && HeroPerso) SpawnPickup(v[0].i, v[1].i, HeroPerso->position, 1.0f, 0);
      return true;
    case 161: case 162: case 163: case 164: RunCameraValueCommand(opcode, v); return true;
    case 168: {
      const int n = v[0].i;
      if (n < 0 || n >= kObjAnimCount) {
        OutsideTable(opcode, n, "animated object");
        return true;
      }
      // The flag works in reverse: 1 clears it, and any other value, 0 included, sets it. The
      // other bits stay: 0x201 becomes 0x001 for 1.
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
      // The same reversed meaning as in opcode 168, on the pickup table.
      if (v[1].word == 1)
        PickupTable[n].flags &= ~kObjectFlag200;
      else
        PickupTable[n].flags |= kObjectFlag200;
      return true;
    }
    case 174: {
      const int m = v[0].i;
      // A bad index returns before the store, so the script's variable keeps its earlier value.
      if (m < 0 || m >= kMonitorCount) {
        OutsideTable(opcode, m, "monitor");
        return true;
      }
      StoreScriptVariable(v[1].word, MonitorTable[m].camera);
      return true;
    }
    // The variable is written in either case, with -1 when there is no item to take.
    case 176: StoreScriptVariable(v[0].word, TakeInventorySelection()); return true;
    case 181:
    // Both directions share one range check. v[1] is the value to write for 181, but the variable
    // to fill for 182.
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
    // The time is read as a whole number and converted, unlike the operands above that are taken
    // as floats.
    case 202: SetObjAnimTime(v[0].i, float(v[1].i)); return true;
    default: return false;
  }
}
