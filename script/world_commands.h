// Script commands on the level's doors that the animation events also use.
#pragma once

// The named door (exact, upper-case name) opens with its partner, with no
// opener; nothing for a name no door carries.
void OpenDoorByName(const char* name);
// The named door closes with its partner.
void CloseDoorByName(const char* name);
