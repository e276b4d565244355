// What the menus show for a key: the character a letter key types (key
// boxes and password entry) and the display name of every other key (key
// boxes). Where a key types a character, the player's keyboard layout
// decides which; language-dependent names come from the texts.
#pragma once

#include <string>

// The character typed by a letter key (by its QWERTY place: 16..25,
// 30..38, 44..50) in the keyboard layout; a blank for any other key.
char KeyToLetter(int key);
// The key's display name, or the empty string for keys without one (the
// digits, the letters and the function keys among them).
void KeyName(int key, std::string& name);
