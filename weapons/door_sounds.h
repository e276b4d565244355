// The doors' sounds, played in 3D at the door with the sound kind the
// level's scripts gave it (the first DoorSoundTable entry for the door):
// kind 0 the first set of names, kind 15 the second, anything else silent.
#pragma once

enum class DoorSound { kOpenStart, kOpenEnd, kCloseStart, kCloseEnd, kPartialLock, kFireLock };

void PlayDoorSound(int door, DoorSound sound);
// The name the door would play; null when it plays nothing.
const char* DoorSoundName(int door, DoorSound sound);
