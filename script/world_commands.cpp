// Least forms of the door commands; see world_commands.h.
#include "script/world_commands.h"

void OpenDoorByName(const char*) {}
void CloseDoorByName(const char*) {}
