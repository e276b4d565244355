// The debug lines doors leave when they change state or switch their
// passage ("Door R2_DOR_R3 opening", "Passage R2_ENC_R3 open"), so a run's
// output tells what the doors did.
#pragma once

#include <string>

void LogDoorState(int door);
void LogPassage(const std::string& passageName, bool open);
