// The sound manager's life cycle and settings: start-up with the system
// mixer and the disc root, the session and its defaults, activation with
// the window's focus, pause and resume, and the sound options.
#include "media/game/sound_manager.h"

#include "media/game/system_mixer.h"
#include "platform/platform.h"
#include "platform/volume_mixer.h"
#include "shell/clock.h"
#include "shell/config_file.h"
#include "shell/debug_stream.h"
#include "shell/fatal_error.h"
#include "shell/frame_state.h"

// Brings the sound up, keeps it in step with the window's focus and carries the settings to the
// mixer. Init leads to OpenSession, which sets the defaults and then ApplySettings; Shutdown
// undoes this in reverse, waves before session. Two flags steer the rest: sessionOpen_ says that
// the mixer has a session, active_ that plays and pauses may act on it. Losing the focus clears
// active_ but keeps the session and its cached waves. Most setting methods only fill members,
// which later plays or ApplySettings pass on.
SoundManager GameSoundManager;
void (*SoundListenerUpdate)() = nullptr;

namespace {

constexpr int kNoSessionText = 1700004;
constexpr int kFullVolume = 32767;
constexpr float kSpeedOfSound = 33136.0f;  // world units per second
constexpr int kOptionFlipSpeakers = 0x4;
constexpr int kChannelModeReverb = 0x4;

struct QualityRow {
  int rate, channelMode, optionBits;
};
// Indexed by the quality setting, 1 to 3. Row 0 just fills the place of 0, which ApplySoundQuality
// turns away. No row contains the reverb bit 0x4, so that bit depends on the reverb option alone.
constexpr QualityRow kQualities[4] = {{0, 0, 0}, {11025, 0x100B, 0x8}, {22050, 0x110B, 0xA}, {44100, 0x120B, 0xA}};

}  // namespace

// Constructor and destructor are defined here because the header only declares SystemMixer, and
// the unique_ptr member needs the complete type to delete it.
SoundManager::SoundManager() = default;
SoundManager::~SoundManager() = default;

platform::SoundMixer* SoundManager::Mixer() const { return platform::Get().sound; }

double SoundManager::SoundClock() const { return ClockNow() - sessionOpenTime_; }

void SoundManager::ResetRecords() {
  for (SoundChannel& c : channels_) c = SoundChannel{};
  for (WaveCacheEntry& e : cache_) e = WaveCacheEntry{};
}

void SoundManager::Init() {
  // The mixer is part of this program: there is no library version to check.
  platform::VolumeMixer* volumes = platform::Get().volumeMixer;
  // Leaving here keeps active_ at 0, so later plays end in BeginPlay as inactive instead of
  // reaching for a mixer.
  if (!Mixer() || !volumes || volumes->DeviceCount() == 0) {
    DebugStream << "No sound device: the game runs without sound\n";
    return;
  }
  if (!systemMixer_) systemMixer_ = std::make_unique<SystemMixer>(0, 1);
  disc_.StoreRoot();
  // A return of 0 means that a session was already open, and its channel and cache records are
  // left as they are.
  if (OpenSession() == 0) return;
  for (SoundChannel& c : channels_) c = SoundChannel{};
  for (WaveCacheEntry& e : cache_) e = WaveCacheEntry{};
}

int SoundManager::OpenSession() {
  active_ = 0;
  if (sessionOpen_) return 0;
  // Run ahead of ApplySettings because the session needs the rate now. Quality 3 asks for 44100; a
  // quality outside 1 to 3 on a new manager leaves 0, and the session opens at 22050.
  ApplySoundQuality();
  platform::SoundSessionConfig config;
  config.sampleRate = sampleRate_ > 0 ? sampleRate_ : 22050;
  config.channelCount = kSoundChannelCount;
  // Setting 2 takes the wave-out path. Setting 1 takes the last device listed, or wave-out when
  // the list is empty. Other values keep the config's default output.
  if (ConfigSettings.soundOutput == 2) {
    config.output = platform::kSoundOutputWaveOut;
  } else if (ConfigSettings.soundOutput == 1) {
    devices_ = Mixer()->Devices();
    config.output = devices_.empty() ? platform::kSoundOutputWaveOut : platform::kSoundOutputDevice;
    if (!devices_.empty()) config.deviceId = devices_.back().id;
  }
  if (!Mixer()->OpenSession(config)) RaiseGameError(kNoSessionText, "");
  sessionOpen_ = true;
  Mixer()->Activate(true);
  active_ = 1;

  lastSlowMotionLevel_ = 0;
  coneDirection_ = {0.0f, 1.0f, 0.0f};
  listenerUp_ = {0.0f, 1.0f, 0.0f};
  polarOrigin_ = {};
  effectMapping_ = {50.0f, 1000.0f, 1.0f};
  farEffectMapping_ = {1000.0f, 5000.0f, 1.0f};
  weaponMapping_ = {1.0f, 2000.0f, 1.0f};
  animationMapping_ = {1.0f, 2000.0f, 1.0f};
  voiceMapping_ = {400.0f, 1000.0f, 1.0f};
  // Holds only until ApplySettings below loads the option, so the reverb test near the end sees
  // the configured value.
  eax_ = 0;

  for (int ch = 0; ch < kSoundChannelCount; ++ch) Mixer()->SetVolume(ch, kFullVolume);
  ApplySpeakerPlacement();
  ApplySettings();

  Mixer()->SetListener({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, listenerUp_);
  Mixer()->SetSpeedOfSound(kSpeedOfSound);
  Mixer()->SetRolloff(1.0f);
  for (int ch = 0; ch < kSoundChannelCount; ++ch) {
    Mixer()->SetDistanceMapping(ch, effectMapping_);
    Mixer()->SetCone(ch, {coneDirection_, 360.0f, 360.0f, 0.0f});
  }
  if (eax_) reverbEnvironment_ = Mixer()->ReverbEnvironment();
  sessionOpenTime_ = ClockNow();
  return 1;
}

// Forgets the cache entries together with their wave handles, so the next play of a name loads it
// again. Shutdown therefore frees the waves before it comes here.
void SoundManager::CloseSession() {
  if (sessionOpen_) Mixer()->CloseSession();
  sessionOpen_ = false;
  active_ = 0;
  ResetRecords();
}

void SoundManager::Shutdown() {
  StopAllChannels();
  for (WaveCacheEntry& e : cache_) {
    if (e.wave == 0) continue;
    e.name[0] = '\0';
    e.plays = 0;
    Mixer()->FreeWave(e.wave);
    e.wave = 0;
  }
  CloseSession();
  systemMixer_.reset();
  if (disc_.IsReady() != 0 || disc_.GetMode() == kMciModePlay || disc_.GetMode() == kMciModePause) {
    disc_.Stop();
    disc_.Close();
  }
}

void SoundManager::Deactivate() {
  ApplyEndEvents();
  if (!active_) return;
  // Must come before active_ is cleared, since PauseAll does nothing on an inactive manager.
  PauseAll();
  Mixer()->Activate(false);
  active_ = 0;
  DebugStream << "Sound paused: the game window lost the focus\n";
}

void SoundManager::Activate() {
  ApplyEndEvents();
  // Without a session (no sound device) there is nothing to wake.
  if (active_ || !sessionOpen_) return;
  if (const int error = Mixer()->Activate(true)) RaiseGameError(0, Mixer()->ErrorText(error));
  // Set before ResumeAll, which returns at once while the manager is inactive.
  active_ = 1;
  ResumeAll();
  DebugStream << "Sound resumed: the game window has the focus\n";
}

void SoundManager::PauseAll() {
  ApplyEndEvents();
  if (!active_) return;
  for (int ch = 0; ch < kSoundChannelCount; ++ch) {
    if (!channels_[ch].inUse) continue;
    Mixer()->Pause(ch);
    channels_[ch].state = kChannelPaused;
  }
}

void SoundManager::ResumeAll() {
  ApplyEndEvents();
  if (!active_) return;
  for (SoundChannel& c : channels_)
    if (c.inUse) c.state = kChannelPlaying;
  for (int ch = 0; ch < kSoundChannelCount; ++ch) Mixer()->Restart(ch);
}

void SoundManager::ApplySpeakerPlacement() {
  speakerPlacement_ = ConfigSettings.speakerPlacement;
  Mixer()->SetSpeakerPlacement(speakerPlacement_);
}

void SoundManager::ApplyEaxOption() {
  eax_ = ConfigSettings.eax;
  if (eax_) channelMode_ |= kChannelModeReverb;
  else channelMode_ &= ~kChannelModeReverb;
}

void SoundManager::ApplySoundQuality() {
  const int q = ConfigSettings.soundQuality;
  if (q < 1 || q > 3) return;
  sampleRate_ = kQualities[q].rate;
  // The bits are or-ed into a word that also carries the reverb bit. ApplySettings zeroes the word
  // first, so two rows do not mix: 0x110B and 0x120B together would give 0x130B.
  channelMode_ |= kQualities[q].channelMode;
  qualityBits_ = kQualities[q].optionBits;
}

void SoundManager::ApplySpeakerFlip() { optionWord_ = ConfigSettings.speakerFlip ? kOptionFlipSpeakers : 0; }

void SoundManager::ApplyGeneralVolume() {
  // There is no system mixer when Init found no sound device.
  if (!systemMixer_) return;
  systemMixer_->SetMasterVolume(int8_t(ConfigSettings.generalVolume));
  systemMixer_->SetWaveOutVolume(100);
}

// This and the next two only store the percentage. Channels already playing change when
// ApplyVolumeByKind runs.
void SoundManager::ApplySfxVolume() { sfxVolume_ = ConfigSettings.sfxVolume; }
void SoundManager::ApplyVoiceVolume() { voiceVolume_ = ConfigSettings.voiceVolume; }
void SoundManager::ApplyCdVolume() { cdVolume_ = ConfigSettings.cdVolume; }

// The words are zeroed first because the quality bits are or-ed in, and the mixer is told last,
// once the option and mode words are complete.
void SoundManager::ApplySettings() {
  speakerPlacement_ = optionWord_ = sampleRate_ = channelMode_ = qualityBits_ = 0;
  sfxVolume_ = voiceVolume_ = cdVolume_ = 0;
  ApplyEaxOption();
  ApplySoundQuality();
  ApplySpeakerFlip();
  ApplyGeneralVolume();
  ApplySfxVolume();
  ApplyVoiceVolume();
  ApplyCdVolume();
  Mixer()->SetSpeakerFlip((optionWord_ & kOptionFlipSpeakers) != 0);
  Mixer()->SetReverb((channelMode_ & kChannelModeReverb) != 0);
}

// Group 1 is the voices, 2 the music, and any other value the effects.
void SoundManager::ApplyVolumeByKind(int group) {
  ApplyEndEvents();
  for (int ch = 0; ch < kSoundChannelCount; ++ch) {
    const SoundChannel& c = channels_[ch];
    if (!c.inUse) continue;
    if (group == 1) {
      if (c.kind == kChannel3DVoice || c.kind == kChannel2DVoice) SetChannelVolume(ch, voiceVolume_);
    } else if (group == 2) {
      if (c.kind == kChannelMusic) SetChannelVolume(ch, cdVolume_);
    } else if (c.kind == kChannel2DEffect || c.kind == kChannel3DEffect) {
      // An effect keeps its own percentage under the new setting: 50 under a setting of 80 plays
      // at 40.
      SetChannelVolume(ch, int(unsigned(sfxVolume_) * unsigned(c.volumePercent) / 100u));
    }
  }
}

void SoundManager::SetListener(const float position[3], const float front[3]) {
  ApplyEndEvents();
  Mixer()->SetListener({position[0], position[1], position[2]}, {front[0], front[1], front[2]}, listenerUp_);
  // Pitches are touched only when the level has changed since the last call, not on every listener
  // move.
  if (SlowMotionLevel == lastSlowMotionLevel_) return;
  for (int ch = 0; ch < kSoundChannelCount; ++ch) {
    const SoundChannel& c = channels_[ch];
    if (!c.inUse || c.kind == kChannelMusic || c.userValue >= uint32_t(kWaveCacheSize)) continue;
    // Starts from the wave's recorded rate, not the channel's present one, so successive level
    // changes do not multiply up. A random pitch given at the start is lost here.
    const int rate = int(cache_[c.userValue].format.sampleRate);
    // Level 0 brings back the recorded rate and 1 to 4 apply their factor; above 4 the channel
    // keeps the pitch it has.
    if (SlowMotionLevel == 0) Mixer()->SetFrequency(ch, rate);
    else if (SlowMotionLevel <= 4) Mixer()->SetFrequency(ch, SlowMotionFrequency(rate));
  }
  lastSlowMotionLevel_ = SlowMotionLevel;
}

// The value is remembered even with the reverb option off, but then the mixer is not told.
void SoundManager::SetReverbEnvironment(int environment) {
  reverbEnvironment_ = environment;
  if (eax_) Mixer()->SetReverbEnvironment(environment);
}
