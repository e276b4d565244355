/*
 * Holds one static list of keys and derives from it the lookup tables between key numbers and
 * keyboard codes, in both directions and for two code sets. InitKeyTables fills everything from
 * the list, and a static object calls it during start-up. Readers go through KeyCodeTable and
 * KeyNumberTable, which SelectKeyCodes points at one set or the other, so the two must always
 * change together with KeyCodeMode.
 */
#include "shell/key_tables.h"

int32_t VirtualKeyCodes[kKeyNumberCount];
int32_t DirectInputKeyCodes[kKeyNumberCount];
int32_t VirtualKeyNumbers[256];
int32_t DirectInputKeyNumbers[256];
// These pointers have constant initial values, so they are valid even before the tables they point
// at have been filled.
int32_t* KeyCodeTable = VirtualKeyCodes;
int32_t* KeyNumberTable = VirtualKeyNumbers;
int KeyCodeMode = 0;
uint8_t KeyStateTable[256];
const char* KeyNameMap[kKeyNumberCount];

namespace {

// One row feeds both directions of both code sets. Codes need not be unique: 0xFF stands in many
// rows, and the generic keys at the end repeat the DirectInput codes of the left-hand ones.
struct KeyInfo {
  int number;
  const char* name;
  int32_t directInput;
  int32_t virtualKey;  // 0xFF: the key has no virtual-key code
};

// Keyed by key number; the build checks that the numbers run 1..123.
constexpr KeyInfo kKeys[] = {
    {1, "escape", 0x01, 0x1B},
    {2, "one", 0x02, 0x31},
    {3, "two", 0x03, 0x32},
    {4, "three", 0x04, 0x33},
    {5, "four", 0x05, 0x34},
    {6, "five", 0x06, 0x35},
    {7, "six", 0x07, 0x36},
    {8, "seven", 0x08, 0x37},
    {9, "eight", 0x09, 0x38},
    {10, "nine", 0x0A, 0x39},
    {11, "zero", 0x0B, 0x30},
    {12, "minus", 0x0C, 0xFF},
    {13, "equals", 0x0D, 0xFF},
    {14, "backspace", 0x0E, 0x08},
    {15, "tab", 0x0F, 0x09},
    {16, "q", 0x10, 0x51},
    {17, "w", 0x11, 0x57},
    {18, "e", 0x12, 0x45},
    {19, "r", 0x13, 0x52},
    {20, "t", 0x14, 0x54},
    {21, "y", 0x15, 0x59},
    {22, "u", 0x16, 0x55},
    {23, "i", 0x17, 0x49},
    {24, "o", 0x18, 0x4F},
    {25, "p", 0x19, 0x50},
    {26, "leftBracket", 0x1A, 0xFF},
    {27, "rightBracket", 0x1B, 0xFF},
    {28, "enter", 0x1C, 0x0D},
    {29, "leftControl", 0x1D, 0xA2},
    {30, "a", 0x1E, 0x41},
    {31, "s", 0x1F, 0x53},
    {32, "d", 0x20, 0x44},
    {33, "f", 0x21, 0x46},
    {34, "g", 0x22, 0x47},
    {35, "h", 0x23, 0x48},
    {36, "j", 0x24, 0x4A},
    {37, "k", 0x25, 0x4B},
    {38, "l", 0x26, 0x4C},
    {39, "semicolon", 0x27, 0xFF},
    {40, "apostrophe", 0x28, 0xFF},
    {41, "grave", 0x29, 0xFF},
    {42, "leftShift", 0x2A, 0xA0},
    {43, "backslash", 0x2B, 0xFF},
    {44, "z", 0x2C, 0x5A},
    {45, "x", 0x2D, 0x58},
    {46, "c", 0x2E, 0x43},
    {47, "v", 0x2F, 0x56},
    {48, "b", 0x30, 0x42},
    {49, "n", 0x31, 0x4E},
    {50, "m", 0x32, 0x4D},
    {51, "comma", 0x33, 0xFF},
    {52, "period", 0x34, 0xFF},
    {53, "slash", 0x35, 0xFF},
    {54, "rightShift", 0x36, 0xA1},
    {55, "numpadMultiply", 0x37, 0x6A},
    {56, "leftAlt", 0x38, 0xA4},
    {57, "space", 0x39, 0x20},
    {58, "capital", 0x3A, 0x14},
    {59, "f1", 0x3B, 0x70},
    {60, "f2", 0x3C, 0x71},
    {61, "f3", 0x3D, 0x72},
    {62, "f4", 0x3E, 0x73},
    {63, "f5", 0x3F, 0x74},
    {64, "f6", 0x40, 0x75},
    {65, "f7", 0x41, 0x76},
    {66, "f8", 0x42, 0x77},
    {67, "f9", 0x43, 0x78},
    {68, "f10", 0x44, 0x79},
    {69, "numLock", 0x45, 0x90},
    {70, "scrollLock", 0x46, 0x91},
    {71, "numpadSeven", 0x47, 0x67},
    {72, "numpadEight", 0x48, 0x68},
    {73, "numpadNine", 0x49, 0x69},
    {74, "numpadSubtract", 0x4A, 0x6D},
    {75, "numpadFour", 0x4B, 0x64},
    {76, "numpadFive", 0x4C, 0x65},
    {77, "numpadSix", 0x4D, 0x66},
    {78, "numpadAdd", 0x4E, 0x6B},
    {79, "numpadOne", 0x4F, 0x61},
    {80, "numpadTwo", 0x50, 0x62},
    {81, "numpadThree", 0x51, 0x63},
    {82, "numpadZero", 0x52, 0x60},
    {83, "numapdDecimal", 0x53, 0x6E},
    {84, "f11", 0x57, 0x7A},
    {85, "f12", 0x58, 0x7B},
    {86, "f13", 0x64, 0x7C},
    {87, "f14", 0x65, 0x7D},
    {88, "f15", 0x66, 0x7E},
    {89, "kana", 0x70, 0xFF},
    {90, "convert", 0x79, 0xFF},
    {91, "noConvert", 0x7B, 0xFF},
    {92, "yen", 0x7D, 0xFF},
    {93, "numpadEquals", 0x8D, 0xFF},
    {94, "circumflex", 0x90, 0xFF},
    {95, "at", 0x91, 0xFF},
    {96, "colon", 0x92, 0xFF},
    {97, "underline", 0x93, 0xFF},
    {98, "kanji", 0x94, 0xFF},
    {99, "stop", 0x95, 0xFF},
    {100, "ax", 0x96, 0xFF},
    {101, "unlabeled", 0x97, 0xFF},
    {102, "numpadEnter", 0x9C, 0x6C},
    {103, "rightControl", 0x9D, 0xA3},
    {104, "numpadComma", 0xB3, 0x6E},
    {105, "numpadDivide", 0xB5, 0x6F},
    {106, "sysrq", 0xB7, 0xFF},
    {107, "rightAlt", 0xB8, 0xA5},
    {108, "home", 0xC7, 0x24},
    {109, "up", 0xC8, 0x26},
    {110, "pageUp", 0xC9, 0x21},
    {111, "left", 0xCB, 0x25},
    {112, "right", 0xCD, 0x27},
    {113, "end", 0xCF, 0x23},
    {114, "down", 0xD0, 0x28},
    {115, "pageDown", 0xD1, 0x22},
    {116, "insert", 0xD2, 0x2D},
    {117, "erase", 0xD3, 0x2E},
    {118, "leftWindows", 0xDB, 0x5B},
    {119, "rightWindows", 0xDC, 0x5C},
    {120, "appMenu", 0xDD, 0x5D},
    {121, "control", 0x1D, 0x11},
    {122, "alt", 0x38, 0x12},
    {123, "shift", 0x2A, 0x10},
};
// The list has no row for number 0, so 124 numbers need 123 rows. A missing row would leave its
// number without a name or codes.
static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == kKeyNumberCount - 1);

// Together with the row count this proves that each number occurs exactly once and lies inside the
// arrays that InitKeyTables indexes with it.
constexpr bool NumbersRunInOrder() {
  for (int i = 0; i < kKeyNumberCount - 1; ++i)
    if (kKeys[i].number != i + 1) return false;
  return true;
}
static_assert(NumbersRunInOrder());

// The constructor runs during static initialisation. The order against static objects in other
// source files is not fixed by the language, so their constructors cannot rely on filled tables.
struct KeyTablesInit {
  KeyTablesInit() { InitKeyTables(); }
} g_keyTablesInit;

}  // namespace



// Safe to repeat: it rewrites each table in full, marks all keys as up and returns to virtual-key
// mode.
void InitKeyTables() {
  for (auto& k : KeyStateTable) k = 0;
  VirtualKeyCodes[0] = 0;
  DirectInputKeyCodes[0] = 0;
  KeyNameMap[0] = "";
  for (const KeyInfo& k : kKeys) {
    KeyNameMap[k.number] = k.name;
    VirtualKeyCodes[k.number] = k.virtualKey;
    DirectInputKeyCodes[k.number] = k.directInput;
  }
  // Codes that no key uses must read as 0, meaning no key, so both reverse tables are cleared
  // before the loops fill them. The loops start at number 0, whose code is 0, which keeps entry 0
  // at 0. For shared codes, 0x6E ends as 104 rather than 83, and 0xFF ends as 106.
  for (auto& n : VirtualKeyNumbers) n = 0;
  for (auto& n : DirectInputKeyNumbers) n = 0;
  // Where several key numbers share a code, the highest number wins.
  for (int i = 0; i < kKeyNumberCount; ++i) VirtualKeyNumbers[VirtualKeyCodes[i] & 0xFF] = i;
  // This only sets pointers, so the DirectInput table can still be filled after it.
  SelectKeyCodes(0);
  // The later row wins here too: code 0x1D belongs to 29 and 121 and yields 121, so a left control
  // press reads as the generic control key in this mode.
  for (int i = 0; i < kKeyNumberCount; ++i) DirectInputKeyNumbers[DirectInputKeyCodes[i] & 0xFF] = i;
}

// KeyStateTable is not touched here, although its index is a code of the selected source.
void SelectKeyCodes(int mode) {
  if (mode == 0) {
    KeyCodeMode = 0;
    KeyCodeTable = VirtualKeyCodes;
    KeyNumberTable = VirtualKeyNumbers;
  } else if (mode == 1) {
    KeyCodeMode = 1;
    KeyCodeTable = DirectInputKeyCodes;
    KeyNumberTable = DirectInputKeyNumbers;
  }
}
