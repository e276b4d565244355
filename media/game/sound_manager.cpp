// The sound manager until the sound subsystem is built: there is no sound
// library session, so nothing plays; Init and Shutdown only keep track of
// whether the manager is started.
#include "media/game/sound_manager.h"

SoundManager GameSoundManager;

void SoundManager::Init() { open_ = true; }
void SoundManager::Shutdown() { open_ = false; }
void SoundManager::PauseAll() {}
void SoundManager::ResumeAll() {}
void SoundManager::Activate() {}
void SoundManager::Deactivate() {}
void SoundManager::StopAllChannels() {}
void SoundManager::SetListener(const float*, const float*) {}

// No voice is attached to a source yet.
void UpdateAttachedSounds() {}
