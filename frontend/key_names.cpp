/*
 * Turns key numbers into text for the player: KeyToLetter gives a letter or a blank, KeyName a
 * whole label or an empty string. Both use TypedCharacter, which asks the platform's input what
 * the key types in the current layout and falls back on a reference character from the tables. The
 * table of KeyName holds none of the letter keys, so those need KeyToLetter.
 */
#include "frontend/key_names.h"

#include "hud/text_manager.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/text_encoding.h"
#include "shell/key_tables.h"

#include <cstdint>

namespace {

// The QWERTY letters of the letter keys, by key number (0: no letter).
constexpr char kQwertyLetters[kKeyNumberCount] = {
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,                 // 0..15
    'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', 0,   0,   0,   0,                          // 16..29
    'a', 's', 'd', 'f', 'g', 'h', 'j', 'k', 'l', 0,   0,   0,   0,   0,                          // 30..43
    'z', 'x', 'c', 'v', 'b', 'n', 'm',                                                            // 44..50
};

// A key's name: a text id, a character the key types, or a fixed string.
struct KeyNameEntry {
  int key;
  uint32_t textId;      // 0: none
  char typed;           // 0: none; else the character it types on the reference layout
  // KeyName tries textId, then typed, then this, so it must not be null when the other two are 0:
  // it is assigned to a std::string.
  const char* fixed;    // null: none
};

constexpr KeyNameEntry kKeyNames[] = {
    {1, 1816001, 0, nullptr},     {14, 1816002, 0, nullptr},    {15, 1816003, 0, nullptr},
    {26, 0, '[', nullptr},        {27, 0, ']', nullptr},        {28, 1816004, 0, nullptr},
    {29, 1816020, 0, nullptr},    {39, 0, ';', nullptr},        {40, 0, '\'', nullptr},
    {41, 0, '\xE8', nullptr},     {42, 1816018, 0, nullptr},    {43, 0, '\\', nullptr},
    {51, 0, ',', nullptr},        {52, 0, '~', nullptr},        {53, 0, '/', nullptr},
    {54, 1816017, 0, nullptr},    {55, 0, 0, "*"},              {56, 1816019, 0, nullptr},
    {57, 1816006, 0, nullptr},    {58, 1816007, 0, nullptr},    {71, 0, 0, "numP 7"},
    {72, 0, 0, "numP 8"},         {73, 0, 0, "numP 9"},         {74, 0, 0, "numP -"},
    {75, 0, 0, "numP 4"},         {76, 0, 0, "numP 5"},         {77, 0, 0, "numP 6"},
    {78, 0, 0, "numP +"},         {79, 0, 0, "numP 1"},         {80, 0, 0, "numP 2"},
    {81, 0, 0, "numP 3"},         {82, 0, 0, "numP 0"},         {83, 0, 0, "numP ."},
    {93, 0, 0, "numP ="},         {94, 0, '^', nullptr},        {95, 0, '@', nullptr},
    {97, 0, '_', nullptr},        {99, 1816005, 0, nullptr},    {102, 1816021, 0, nullptr},
    {103, 1816008, 0, nullptr},   {104, 0, 0, "numP ,"},        {105, 0, 0, "numP /"},
    {107, 0, 0, "Alt Gr"},        {108, 1816022, 0, nullptr},   {109, 1816023, 0, nullptr},
    {110, 1816009, 0, nullptr},   {111, 1816010, 0, nullptr},   {112, 1816011, 0, nullptr},
    {113, 1816012, 0, nullptr},   {114, 1816013, 0, nullptr},   {115, 1816014, 0, nullptr},
    {116, 1816015, 0, nullptr},   {117, 1816016, 0, nullptr},   {121, 0, 0, "Ctrl"},
    {122, 0, 0, "Alt"},           {123, 0, 0, "Shift"},
};

// The character the key types in the player's layout as a Windows-1252
// byte, or `reference` when the layout gives none with a form there.
char TypedCharacter(int key, char reference) {
  platform::Input* input = platform::Get().input;
  // The key is not checked here: KeyToLetter tests the range first, and KeyName passes only keys
  // found in its table.
  const int32_t code = DirectInputKeyCodes[key];
  // A code above 0xFF would be cut by the cast to a byte and name another key: 0x110 would become
  // 0x10.
  if (!input || code <= 0 || code > 0xFF) return reference;
  const char32_t c = input->KeyCharacter(static_cast<uint8_t>(code));
  if (c == 0) return reference;
  const int byte = platform::CodePointToWindows1252(c);
  // Bytes up to 0x20 are control characters and the space, which would show as an empty label. The
  // comparison is made on the int because a byte such as 0xE8 is negative in a signed char and
  // would fail it.
  return byte > 0x20 ? static_cast<char>(byte) : reference;
}

}  // namespace

char KeyToLetter(int key) {
  // The QWERTY table alone decides what counts as a letter key; the layout only decides which
  // character comes back. Key 16 is 'q' in the table and gives 'a' on a French AZERTY layout,
  // while key 39 gives a blank whatever it types.
  if (key < 0 || key >= kKeyNumberCount || !kQwertyLetters[key]) return ' ';
  return TypedCharacter(key, kQwertyLetters[key]);
}

void KeyName(int key, std::string& name) {
  // Cleared first, so a key missing from the table leaves an empty name and not the caller's
  // previous text.
  name.clear();
  for (const KeyNameEntry& e : kKeyNames) {
    if (e.key != key) continue;
    if (e.textId)
      name = TextManagerInstance.GetText(e.textId);
    else if (e.typed)
      name.assign(1, TypedCharacter(key, e.typed));
    else
      name = e.fixed;
    return;
  }
}
