// The script slots; see script_slots.h.
#include "script/script_slots.h"

#include "characters/perso.h"
#include "characters/perso_record.h"
#include "platform/ascii.h"
#include "resources/archive_manager.h"
#include "script/level_script_files.h"
#include "shell/fatal_error.h"

ScriptSlot ScriptSlots[kScriptSlotCount];
static_assert(std::size(ScriptSlots) == 64);
// Starts at the first slot, so the operand readers have a slot to work on from the beginning.
ScriptSlot* CurrentScriptSlot = &ScriptSlots[0];

namespace {

bool ValidSlot(int slot) { return slot >= 0 && slot < kScriptSlotCount; }

// The character a slot owns goes out of play while the slot is paused.
void SetOwnerOutOfPlay(const ScriptSlot& s, bool out) {
  // A slot without a character has row -1; the row must be valid before it indexes PersoTable.
  if (!ValidPersoRow(s.ownerRow)) return;
  uint32_t& flags = PersoTable[s.ownerRow].flags;
  flags = out ? (flags | kPersoFlagRemoved) : (flags & ~kPersoFlagRemoved);
}

}  // namespace

// Only forgets the owner: the character itself is neither killed nor put back into play.
void ClearScriptSlot(int slot) {
  if (!ValidSlot(slot)) return;
  ScriptSlot& s = ScriptSlots[slot];
  s.name.clear();
  s.runState = kScriptFree;
  s.ownerRow = -1;
  s.currentRow = 0;
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  std::vector<uint32_t>().swap(s.code);
  s.instructionStart = 0;
  s.pc = 0;
  s.waitKind = kWaitNone;
  s.waitTime = 0.0f;
}

void LoadScriptIntoSlot(const std::string& levelName, const std::string& scriptName, int slot) {
  if (!ValidSlot(slot)) return;
  ClearScriptSlot(slot);
  const std::string path = ScriptDioPath(levelName, scriptName);
  ScriptSlot& s = ScriptSlots[slot];
  s.name = scriptName;
  TheArchiveManager().SelectArchive("Level");
  std::optional<std::vector<uint8_t>> bytes = ReadScriptFileBytes(path);
  // The lines below use bytes unchecked and so rely on RaiseGameError not returning.
  if (!bytes) RaiseGameError(0, "Unable to open the dio file " + path);
  s.code = ReadDioCode(bytes->data(), bytes->size(), path);
  // Set last, so the slot still counts as free if reading the code throws.
  s.runState = kScriptRunning;
}

// The result -1 has two meanings: the script already has a slot, where a paused one is resumed on
// the spot, or no slot is free. In both cases there is nothing to load.
int FindSlotForScript(const std::string& name) {
  for (ScriptSlot& s : ScriptSlots) {
    if (s.name != name) continue;
    if (s.runState == kScriptRunning) return -1;
    if (s.runState == kScriptPaused) {
      // Goes through the state change by name so that the owner comes back into play too.
      SetScriptStateByName(name, kScriptRunning);
      return -1;
    }
  }
  for (int i = 0; i < kScriptSlotCount; ++i)
    if (ScriptSlots[i].runState == kScriptFree) return i;
  return -1;
}

void SetScriptStateByName(const std::string& name, int state) {
  if (name.empty()) return;  // a free slot's empty name names no script
  for (int i = 0; i < kScriptSlotCount; ++i) {
    ScriptSlot& s = ScriptSlots[i];
    if (!EqualsNoCaseAscii(s.name, name)) continue;
    s.runState = state;
    if (state == kScriptFree) {
      // StopScriptSlot also clears the slot, name included, and kills its owner.
      StopScriptSlot(i);
    } else if (state == kScriptRunning) {
      SetOwnerOutOfPlay(s, false);
    } else if (state == kScriptPaused) {
      SetOwnerOutOfPlay(s, true);
    }
    return;
  }
}

void StopScriptSlot(int slot) {
  if (!ValidSlot(slot)) return;
  // Kept aside because the owner is needed for the kill, and ClearScriptSlot resets the row to -1.
  const int owner = ScriptSlots[slot].ownerRow;
  ScriptSlots[slot].runState = kScriptFree;
  if (owner != -1) KillPersoByScript(owner);
  ClearScriptSlot(slot);
}

// Ends the script without killing the character, unlike StopScriptSlot. It clears the first slot
// the row owns and stops there; row must be a real one, as -1 matches slots without an owner.
void StopPersoScripts(int row) {
  for (int i = 0; i < kScriptSlotCount; ++i) {
    if (ScriptSlots[i].ownerRow == row) {
      ClearScriptSlot(i);
      return;
    }
  }
}
