// The debug lines doors leave when they change state, when an open door is
// left with nobody near (its close countdown starts) and when they switch
// their passage ("Door R2_DOR_R3 opening at 6.01 s", "Door R2_DOR_R3
// unattended at 10.61 s", "Passage R2_ENC_R3 open"), so a run's output tells
// what the doors did and when.
#pragma once

#include <string>

void LogDoorState(int door);
void LogDoorUnattended(int door);
void LogPassage(const std::string& passageName, bool open);
