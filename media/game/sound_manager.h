// The game's sound manager: the one object through which the game plays
// every sound effect and voice line. It owns a session of 32 channels on
// the platform's 3D sound mixer, a cache of 36 loaded waves, the listener,
// the volumes of the settings and the pitch of slow motion, and the system
// mixer and disc device. Sounds are names without extension below
// "datas/sound" (effects) or "datas/voices" (voices), read from the "Sound"
// or "Voices" archive, else from the disk.
//
// Everything runs in the game thread. The ends of plays come from the
// mixer as queued events that every manager call (and the frame task, once
// a frame) applies, so the records are never written from another thread.
#pragma once

#include "media/game/mci_device.h"
#include "media/game/sound_records.h"
#include "platform/sound_mixer.h"

#include <memory>

struct Vec3;
class SystemMixer;

class SoundManager {
 public:
  SoundManager();
  virtual ~SoundManager();

  // Life cycle.
  void Init();
  void Shutdown();
  int OpenSession();
  void CloseSession();
  void Deactivate();
  void Activate();
  void PauseAll();
  void ResumeAll();

  // Settings (from ConfigSettings).
  void ApplySettings();
  void ApplySpeakerPlacement();
  void ApplyEaxOption();
  void ApplySoundQuality();
  void ApplySpeakerFlip();
  void ApplySfxVolume();
  void ApplyGeneralVolume();
  void ApplyVoiceVolume();
  void ApplyCdVolume();
  void ApplyVolumeByKind(int group);
  void SetListener(const float position[3], const float front[3]);
  void SetReverbEnvironment(int environment);

  // Plays. A play count n plays n times, 0 until stopped.
  void PlaySound2D(const char* name, int volume, int count);
  void PlaySound3D(const char* name, int volume, const Vec3& position, int count);
  void PlaySound3DRandomPitch(const char* name, int volume, const Vec3& position, int count);
  void PlaySound3DScaled(const char* name, int volume, const Vec3& position, const Vec3& direction, float scale);
  void PlayWeaponSound3D(const char* name, const Vec3& position, const Vec3& direction, int loop);
  void PlaySound3DKeyed(const char* name, int volume, const Vec3& position, int count, int sourceKind,
                        int sourceNumber, float insideAngle, float outsideAngle, const platform::DistanceMapping& mapping);
  void PlaySoundAtAngle(const char* name, int volume, int count, uint32_t x, uint32_t y);
  // The line's length in whole seconds; -1.0 when it cannot play, 2.0
  // while the manager is inactive.
  float PlayVoice(const char* name, int tag);
  float PlayPersoVoice(const char* name, int tag, int row, int threeD);

  // Stops and queries.
  void StopChannel(int channel);
  void StopAllChannels();
  void StopChannelsByKind(int selector);
  void StopChannelsKeepMusic(int selector);
  void StopSoundByName(const char* name);
  int IsSoundPlaying(const char* name, int sourceKind, int sourceNumber);
  void PauseMusicChannel();
  void ResumeMusicChannel();
  void SetChannelSource(int channel, const Vec3& position, const Vec3& direction);
  // Applies the end events the mixer has queued.
  void ApplyEndEvents();
  // Volume fades: nothing in the game starts one, so none ever runs;
  // stepping them does nothing and the query is always false.
  void UpdateFades(float dt);
  bool FadesRunning() const { return false; }

  // The wave cache (a folder and a name make the key).
  int FindCachedWave(const char* name, int folder) const;
  int GetSoundWave(const char* name);
  int GetVoiceWave(const char* name);

  // Read by the tests and the movie task.
  int active() const { return active_; }
  bool sessionOpen() const { return sessionOpen_; }
  const SoundChannel& channel(int i) const { return channels_[i]; }
  const WaveCacheEntry& cacheEntry(int i) const { return cache_[i]; }
  const DiscDevice& discDevice() const { return disc_; }
  SystemMixer* systemMixer() const { return systemMixer_.get(); }
  int sampleRate() const { return sampleRate_; }
  // Seconds on the sound clock (since the session opened).
  double SoundClock() const;

 private:
  int BeginPlay(const char* name, int folder, bool limitPlays, int* cacheIndex);
  void StartPlay(int ch, int cacheIndex, int kind, int volumePercent);
  int GetWave(const char* name, int folder);
  int LoadWave(int index, const char* name, int folder);
  void FreeEntry(int index);
  void ResetRecords();
  void StopKind(int selector, bool keepMusic);
  float VoiceLength(int cacheIndex, int frequency) const;
  int SlowMotionFrequency(int rate) const;
  int RandomFrequency(int rate) const;
  void SetChannelVolume(int ch, int percent);
  void SetReverbMixIfEax(int ch, float mix);
  platform::SoundMixer* Mixer() const;

  int active_ = 0;
  bool sessionOpen_ = false;
  std::vector<platform::SoundDevice> devices_;
  SoundChannel channels_[kSoundChannelCount];
  WaveCacheEntry cache_[kWaveCacheSize];
  int speakerPlacement_ = 0;
  int optionWord_ = 0;
  int sampleRate_ = 0;
  int channelMode_ = 0;
  int qualityBits_ = 0;
  int sfxVolume_ = 0;
  int voiceVolume_ = 0;
  int cdVolume_ = 0;
  platform::DistanceMapping effectMapping_, farEffectMapping_, weaponMapping_, animationMapping_, voiceMapping_;
  platform::SoundVec coneDirection_, listenerUp_;
  platform::PolarPosition polarOrigin_;
  int lastSlowMotionLevel_ = 0;
  int reverbEnvironment_ = 0;
  int eax_ = 0;
  double sessionOpenTime_ = 0.0;
  std::unique_ptr<SystemMixer> systemMixer_;
  DiscDevice disc_;
};

// The one sound manager, built before main.
extern SoundManager GameSoundManager;

// Moves every sound that follows a script entity to where it is now, and
// stops those whose entity is gone; first updates the listener.
void UpdateAttachedSounds();

// The listener update of the game (the main camera into SetListener): the
// game sets it at start-up; unset, the attached-sound update leaves the
// listener where it is.
extern void (*SoundListenerUpdate)();
