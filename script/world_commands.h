// Script commands on the level's doors that the animation events also use.
// Doors are not built yet: these are least forms.
#pragma once

// The named door opens with its partner; no door exists yet, so nothing
// opens.
void OpenDoorByName(const char* name);
// The named door closes with its partner; nothing closes yet.
void CloseDoorByName(const char* name);
