// Stopping and asking channels, the end events and the sounds that follow
// script entities. The end of a play comes from the mixer as an event that
// is applied here, in the game thread, before anything else reads the
// records; a stopped channel's event is applied by the stop itself, so a
// channel is never taken again before its last play has been accounted.
#include "math/vec.h"
#include "media/game/sound_manager.h"
#include "script/entity_positions.h"

#include <cstring>

// Turns the mixer's queued end events into freed channel records and lowered play counts, and
// builds the stops, the queries and the tracking of moving sounds on top. An event's user value is
// the cache index that the play handed to the mixer; it leads from a channel back to its wave's
// entry. Stops by name, by kind or of everything go through StopChannel, so the accounting stands
// in one place.
void SoundManager::UpdateFades(float) {}

// Empties the queue in one call. Without a mixer it returns at once, so Init's silent mode can
// still reach the methods that begin with it.
void SoundManager::ApplyEndEvents() {
  platform::SoundMixer* mixer = Mixer();
  if (!mixer) return;
  platform::ChannelEnd e;
  while (mixer->TakeEndEvent(&e)) {
    if (e.channel < 0 || e.channel >= kSoundChannelCount) continue;
    SoundChannel& c = channels_[e.channel];
    c.state = kChannelIdle;
    c.inUse = 0;
    // The channel is already free at this point, so an event whose user value is no cache index
    // still releases its channel.
    if (e.userValue >= uint32_t(kWaveCacheSize)) continue;
    WaveCacheEntry& entry = cache_[e.userValue];
    entry.instances[e.channel] = SoundInstance{};
    if (entry.plays > 0) --entry.plays;
  }
}

void SoundManager::StopChannel(int ch) {
  ApplyEndEvents();
  if (!active_ || ch < 0 || ch >= kSoundChannelCount || !channels_[ch].inUse) return;
  // A paused channel is set going again before the stop; the volume goes to 0 first so that the
  // restart is not heard.
  if (channels_[ch].state == kChannelPaused) {
    Mixer()->SetVolume(ch, 0);
    Mixer()->Restart(ch);
  }
  Mixer()->Stop(ch);
  channels_[ch].state = kChannelIdle;
  channels_[ch].inUse = 0;
  // Takes in the event of this stop, which clears the wave's instance and lowers its play count
  // before the caller goes on.
  ApplyEndEvents();
}

void SoundManager::StopAllChannels() {
  for (int ch = 0; ch < kSoundChannelCount; ++ch)
    if (channels_[ch].inUse) StopChannel(ch);
}

// Selector 0 means every kind, and keepMusic matters for it alone. Selectors 1 to 4 pick one kind;
// any other value leaves kind at -1 and stops every channel in use.
void SoundManager::StopKind(int selector, bool keepMusic) {
  ApplyEndEvents();
  int kind = -1;  // every channel in use
  switch (selector) {
    case 0:
      if (!keepMusic) return StopAllChannels();
      break;
    case 1: kind = kChannel3DEffect; break;
    case 2: kind = kChannel2DEffect; break;
    case 3: kind = kChannel3DVoice; break;
    case 4: kind = kChannel2DVoice; break;
    default: break;
  }
  for (int ch = 0; ch < kSoundChannelCount; ++ch) {
    const SoundChannel& c = channels_[ch];
    if (!c.inUse) continue;
    if (kind >= 0 && c.kind != kind) continue;
    if (selector == 0 && c.kind == kChannelMusic) continue;
    StopChannel(ch);
  }
}

void SoundManager::StopChannelsByKind(int selector) { StopKind(selector, false); }
void SoundManager::StopChannelsKeepMusic(int selector) { StopKind(selector, true); }

// The name may be cached as an effect and as a voice line; both stop.
void SoundManager::StopSoundByName(const char* name) {
  ApplyEndEvents();
  if (!active_ || !name) return;
  for (WaveCacheEntry& e : cache_) {
    if (e.wave == 0 || std::strcmp(e.name, name) != 0) continue;
    for (int ch = 0; ch < kSoundChannelCount; ++ch) {
      if (!e.instances[ch].playing) continue;
      e.instances[ch].playing = 0;
      StopChannel(ch);
    }
  }
}

// Both parts of the source must match, so one wave played by two entities can be asked about
// separately.
int SoundManager::IsSoundPlaying(const char* name, int sourceKind, int sourceNumber) {
  ApplyEndEvents();
  if (!name) return 0;
  for (const WaveCacheEntry& e : cache_) {
    if (e.wave == 0 || e.plays <= 0 || std::strcmp(e.name, name) != 0) continue;
    for (const SoundInstance& i : e.instances)
      if (i.sourceKind == sourceKind && i.sourceNumber == sourceNumber) return 1;
  }
  return 0;
}

void SoundManager::PauseMusicChannel() {
  ApplyEndEvents();
  if (!active_) return;
  for (int ch = 0; ch < kSoundChannelCount; ++ch) {
    if (!channels_[ch].inUse || channels_[ch].kind != kChannelMusic) continue;
    Mixer()->Pause(ch);
    channels_[ch].state = kChannelPaused;
    return;
  }
}

void SoundManager::ResumeMusicChannel() {
  ApplyEndEvents();
  if (!active_) return;
  for (int ch = 0; ch < kSoundChannelCount; ++ch) {
    SoundChannel& c = channels_[ch];
    // Needs the paused mark that PauseMusicChannel or PauseAll left; a music channel that is
    // already playing is passed over.
    if (!c.inUse || c.kind != kChannelMusic || c.state != kChannelPaused) continue;
    Mixer()->Restart(ch);
    c.state = kChannelPlaying;
    return;
  }
}

void SoundManager::SetChannelSource(int ch, const Vec3& position, const Vec3& direction) {
  ApplyEndEvents();
  if (ch < 0 || ch >= kSoundChannelCount) return;
  Mixer()->SetPosition(ch, {position.x, position.y, position.z});
  // The cone is read back so that the angles given at the start of the play survive; the direction
  // alone is replaced.
  platform::SoundCone cone = Mixer()->Cone(ch);
  cone.direction = {direction.x, direction.y, direction.z};
  Mixer()->SetCone(ch, cone);
}

void UpdateAttachedSounds() {
  if (SoundListenerUpdate) SoundListenerUpdate();
  SoundManager& m = GameSoundManager;
  m.ApplyEndEvents();
  for (int i = 0; i < kWaveCacheSize; ++i) {
    for (int ch = 0; ch < kSoundChannelCount; ++ch) {
      const WaveCacheEntry& e = m.cacheEntry(i);
      // Tested again for each channel, because StopChannel below can bring the count to 0 in the
      // middle of the row.
      if (e.plays <= 0) break;
      const SoundInstance& instance = e.instances[ch];
      if (instance.sourceKind == kNoSource) continue;
      Vec3 position, direction;
      if (GetEntityPosAndDir(instance.sourceKind, instance.sourceNumber, &position, &direction))
        m.SetChannelSource(ch, position, direction);
      else
        m.StopChannel(ch);
    }
  }
}
