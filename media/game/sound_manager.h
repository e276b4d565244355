// The game's sound manager as the shell uses it: created before main,
// started at the end of start-up, paused around the menus, shut down first
// at exit.
#pragma once

class SoundManager {
 public:
  SoundManager() = default;
  // Checks the sound library, opens the session, resets the channels.
  void Init();
  void Shutdown();
  void PauseAll();
  void ResumeAll();
  void Activate();
  void Deactivate();
  void StopAllChannels();
  // The 3D listener.
  void SetListener(const float position[3], const float direction[3]);

  bool open() const { return open_; }

 private:
  bool open_ = false;
};

// The one sound manager, built before main.
extern SoundManager GameSoundManager;

// Moves attached 3D voices to their sources and updates the sound manager.
void UpdateAttachedSounds();
