// Finding the game disc: the first optical drive whose root holds
// "Datas/Musics/01.mp3" (matched without regard to case). The end movie is
// read from there.
#pragma once

#include <string>

// The disc root with a trailing '/', or "" when no drive holds the disc.
std::string FindMusicDrive();
