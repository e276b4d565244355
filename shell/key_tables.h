// Key numbers 1..123 and the tables that translate them to and from the
// codes of the current keyboard source: Windows virtual keys before the
// DirectInput keyboard exists, DirectInput scan codes afterwards.
#pragma once

#include <cstdint>

constexpr int kKeyNumberCount = 124;  // 0 (none) and 1..123

extern int32_t VirtualKeyCodes[kKeyNumberCount];
extern int32_t DirectInputKeyCodes[kKeyNumberCount];
extern int32_t VirtualKeyNumbers[256];
extern int32_t DirectInputKeyNumbers[256];
extern int32_t* KeyCodeTable;    // key number -> code
extern int32_t* KeyNumberTable;  // code -> key number (0 none)
extern int KeyCodeMode;          // 0 virtual keys, 1 DirectInput

// The state of every key code of the current source; 0x80 = down.
extern uint8_t KeyStateTable[256];

// The key-name table, filled with the other tables: the name of each key
// number ("escape" at 1, "numapdDecimal" at 83, ...); "" at 0.
extern const char* KeyNameMap[kKeyNumberCount];

// Fills the tables and selects virtual-key mode (runs before main; again in tests).
void InitKeyTables();
// 0 virtual keys, 1 DirectInput; any other mode changes nothing.
void SelectKeyCodes(int mode);
