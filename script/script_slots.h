// The 64 script slots: each holds one loaded script with its program
// counter, its wait, the character it owns and the one it addresses. Scripts
// are started into free slots by name and paused, resumed and stopped by
// name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kScriptSlotCount = 64;

enum ScriptRunState : int32_t { kScriptFree = 0, kScriptRunning = 1, kScriptPaused = 2 };
enum ScriptWaitKind : int32_t { kWaitNone = 0, kWaitTimed = 1, kWaitPersoBusy = 4, kWaitSkippable = 5 };

struct ScriptSlot {
  // The .dio file's name without its extension.
  std::string name;
  int32_t runState = kScriptFree;
  // The character the script loaded (stopping the script kills it); -1 none.
  int32_t ownerRow = -1;
  // The character the commands address; 0 is the hero.
  int32_t currentRow = 0;
  std::vector<uint32_t> code;
  int32_t instructionStart = 0;
  int32_t pc = 0;
  int32_t waitKind = kWaitNone;
  float waitTime = 0.0f;  // seconds
};

extern ScriptSlot ScriptSlots[kScriptSlotCount];
// The slot the machine is running (the last one it ran between frames).
extern ScriptSlot* CurrentScriptSlot;

// Clears the slot, reads "DATAS\<level>\<script>.dio" into it from the
// archive "Level" or the disk (fatal when absent or damaged) and sets it
// running from word 0.
void LoadScriptIntoSlot(const std::string& levelName, const std::string& scriptName, int slot);
// The values of a free slot; the code words are given back.
void ClearScriptSlot(int slot);
// The slot to start the script in: -1 when a slot of that name (exact
// comparison) runs, or is paused (it is resumed); else the first free slot,
// -1 when all are in use.
int FindSlotForScript(const std::string& name);
// The first slot of that name (any case) gets the state: 0 stops it (its
// owner character is killed, the slot cleared), 1 resumes it and 2 pauses it
// (its owner character back in play, out of play). Nothing when none.
void SetScriptStateByName(const std::string& name, int state);
// Stops the slot (state 0): its owner character is killed, the slot cleared.
void StopScriptSlot(int slot);
// Clears the first slot whose owner is the row (the character is removed).
void StopPersoScripts(int row);
