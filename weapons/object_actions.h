// The doors and action objects that computer-controlled characters open as
// they walk at them. The level's object actions (doors and their states)
// come with the world objects; until then these are their least forms.
#pragma once

struct Vec3;

// The door hit by a segment from the character along `offset` (in its
// frame); -1 when none. No door is loaded yet: always -1.
int FindObjActionInFront(int row, const Vec3& offset);
// Opens the door for the character when it is free to open; no door is
// loaded yet, so nothing opens.
void OpenObjActionForCharacter(int row, int door);
