// The play operations. Each takes the lowest free channel and a wave from
// the cache (at most three plays of one wave at once, except weapon
// sounds), sets pitch, volume and placement, marks the wave's instance for
// the channel and plays. A request that cannot be served is dropped
// without a word; the voice operations say so with -1.0 (2.0 while the
// manager is inactive).
#include "characters/perso.h"
#include "math/frame.h"
#include "math/quaternion.h"
#include "media/game/sound_manager.h"
#include "platform/random.h"
#include "shell/frame_state.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

// Starts sounds on the mixer in a fixed order. BeginPlay finds a channel and a wave or gives a
// negative code, StartPlay fills the records, the method itself sets pitch, volume and placement,
// and the mixer's Play comes last, so the sound starts with everything in place. The cache index
// travels with Play as the user value, and ApplyEndEvents uses it later to release the channel and
// the wave's count. The play methods differ mainly in pitch, distance mapping, cone and whether a
// source is recorded for UpdateAttachedSounds.
constexpr float kVoiceInactive = 2.0f;
constexpr float kVoiceDropped = -1.0f;
// Both codes are negative so that they cannot be taken for a channel. They differ because the
// voice methods answer -1.0 for one and 2.0 for the other.
constexpr int kDropped = -1;
constexpr int kInactive = -2;
constexpr float kDegreesPerRadian = 57.2957795f;
// The volume of a percent: the single-precision 327.67.
const float kVolumePerPercent = std::bit_cast<float>(0x43A3D5C2u);
// Pitch factors of slow-motion levels 1 to 4 (levels 0 and 5 have none).
const float kSlowMotionFactors[6] = {0.0f, std::bit_cast<float>(0x3F690575u), std::bit_cast<float>(0x3F0EE059u),
                                     std::bit_cast<float>(0x3ED58546u), std::bit_cast<float>(0x3E82382Du), 0.0f};

platform::SoundVec ToMixer(const Vec3& v) { return {v.x, v.y, v.z}; }

// Also guards the factor table: SlowMotionFrequency indexes it only with levels 1 to 4.
bool HasSlowMotionFactor() { return SlowMotionLevel >= 1 && SlowMotionLevel <= 4; }

}  // namespace

int SoundManager::SlowMotionFrequency(int rate) const {
  if (!HasSlowMotionFactor()) return rate;
  // Rounds to the nearest whole rate, where a plain cast would cut the fraction off.
  return int(std::lrintf(float(rate) * kSlowMotionFactors[SlowMotionLevel]));
}

int SoundManager::RandomFrequency(int rate) const {
  const int r = platform::Rand();
  // With r from 0 to 32767 the result runs from 2000 below the rate to 1000 above it: 22050 gives
  // 20050 to 23050. The spread is fixed in hertz, so a wave with a low rate varies more in pitch.
  return rate - 2000 + int(float(r) / 32767.0f * 3000.0f);
}

void SoundManager::SetChannelVolume(int ch, int percent) {
  // The cast drops the fraction, and the single-precision factor lies just under 327.67, so 100
  // gives 32766 and 50 gives 16383.
  Mixer()->SetVolume(ch, int(float(percent) * kVolumePerPercent));
}

void SoundManager::SetReverbMixIfEax(int ch, float mix) {
  if (eax_) Mixer()->SetReverbMix(ch, mix);
}

// Steps shared by every play up to the wave: kDropped or kInactive, else
// the channel, with the cache entry in *cacheIndex.
int SoundManager::BeginPlay(const char* name, int folder, bool limitPlays, int* cacheIndex) {
  // Channels whose play has ended must be released before the search below, or they would still
  // count as taken.
  ApplyEndEvents();
  if (!active_) return kInactive;
  if (!name) return kDropped;
  int ch = 0;
  while (ch < kSoundChannelCount && channels_[ch].inUse) ++ch;
  // Checked before the wave is fetched, so a request that finds no channel costs no file read.
  if (ch == kSoundChannelCount) return kDropped;
  const int index = GetWave(name, folder);
  if (index < 0) return kDropped;
  if (limitPlays && cache_[index].plays > kMaxPlaysPerWave) {
    // A refused request starts no play, so no end event will come to lower the count; it is
    // lowered here instead.
    --cache_[index].plays;
    return kDropped;
  }
  *cacheIndex = index;
  return ch;
}

// Fills the records only; the caller still has to call the mixer's Play. From here on the channel
// counts as taken, and its wave handle is ready for that call.
void SoundManager::StartPlay(int ch, int cacheIndex, int kind, int volumePercent) {
  SoundChannel& c = channels_[ch];
  c.userValue = uint32_t(cacheIndex);
  c.wave = cache_[cacheIndex].wave;
  c.inUse = 1;
  c.state = kChannelPlaying;
  c.kind = kind;
  // Kept so that ApplyVolumeByKind can work out the channel's volume again when the effects
  // setting changes.
  c.volumePercent = volumePercent;
  cache_[cacheIndex].instances[ch].playing = 1;
}

void SoundManager::PlaySound2D(const char* name, int volume, int count) {
  int index = 0;
  const int ch = BeginPlay(name, kSoundFolder, true, &index);
  if (ch < 0) return;
  StartPlay(ch, index, kChannel2DEffect, volume);
  if (HasSlowMotionFactor()) Mixer()->SetFrequency(ch, SlowMotionFrequency(int(cache_[index].format.sampleRate)));
  // The request is a share of the effects setting, in whole percent rounded down: 33 under a
  // setting of 75 is 2475 / 100, so 24. Both values must not be negative, as the product is
  // unsigned.
  SetChannelVolume(ch, int(unsigned(sfxVolume_) * unsigned(volume) / 100u));
  Mixer()->SetPolarPosition(ch, polarOrigin_);
  SetReverbMixIfEax(ch, -1.0f);
  Mixer()->Play(ch, channels_[ch].wave, count, uint32_t(index));
}

void SoundManager::PlaySound3D(const char* name, int volume, const Vec3& position, int count) {
  int index = 0;
  const int ch = BeginPlay(name, kSoundFolder, true, &index);
  if (ch < 0) return;
  StartPlay(ch, index, kChannel3DEffect, volume);
  if (HasSlowMotionFactor()) Mixer()->SetFrequency(ch, SlowMotionFrequency(int(cache_[index].format.sampleRate)));
  SetChannelVolume(ch, int(unsigned(sfxVolume_) * unsigned(volume) / 100u));
  Mixer()->SetPosition(ch, ToMixer(position));
  // Angles of 360 degrees cover the full circle, so the sound has no side turned away from the
  // listener.
  Mixer()->SetCone(ch, {coneDirection_, 360.0f, 360.0f, 1.0f});
  Mixer()->SetDistanceMapping(ch, effectMapping_);
  SetReverbMixIfEax(ch, -1.0f);
  Mixer()->Play(ch, channels_[ch].wave, count, uint32_t(index));
}

void SoundManager::PlaySound3DRandomPitch(const char* name, int volume, const Vec3& position, int count) {
  int index = 0;
  const int ch = BeginPlay(name, kSoundFolder, true, &index);
  if (ch < 0) return;
  StartPlay(ch, index, kChannel3DEffect, volume);
  const int rate = int(cache_[index].format.sampleRate);
  // Slow motion replaces the random pitch here; PlayWeaponSound3D combines the two.
  Mixer()->SetFrequency(ch, HasSlowMotionFactor() ? SlowMotionFrequency(rate) : RandomFrequency(rate));
  SetChannelVolume(ch, int(unsigned(sfxVolume_) * unsigned(volume) / 100u));
  Mixer()->SetPosition(ch, ToMixer(position));
  Mixer()->SetCone(ch, {coneDirection_, 360.0f, 360.0f, 1.0f});
  // The far mapping starts with 1000 and 5000 where PlaySound3D's starts with 50 and 1000.
  Mixer()->SetDistanceMapping(ch, farEffectMapping_);
  SetReverbMixIfEax(ch, -1.0f);
  Mixer()->Play(ch, channels_[ch].wave, count, uint32_t(index));
}

void SoundManager::PlaySound3DScaled(const char* name, int volume, const Vec3& position, const Vec3& direction,
                                     float scale) {
  int index = 0;
  const int ch = BeginPlay(name, kSoundFolder, true, &index);
  if (ch < 0) return;
  StartPlay(ch, index, kChannel3DEffect, volume);
  const int rate = int(cache_[index].format.sampleRate);
  Mixer()->SetFrequency(ch, HasSlowMotionFactor() ? SlowMotionFrequency(rate) : RandomFrequency(rate));
  SetChannelVolume(ch, int(unsigned(sfxVolume_) * unsigned(volume) / 100u));
  Mixer()->SetPosition(ch, ToMixer(position));
  Mixer()->SetCone(ch, {ToMixer(direction), 360.0f, 360.0f, 1.0f});
  // The mapping is a shared member, so its scale is written anew before every use and one call's
  // scale does not reach the next.
  animationMapping_.scale = scale;
  Mixer()->SetDistanceMapping(ch, animationMapping_);
  SetReverbMixIfEax(ch, -1.0f);
  Mixer()->Play(ch, channels_[ch].wave, 1, uint32_t(index));
}

void SoundManager::PlayWeaponSound3D(const char* name, const Vec3& position, const Vec3& direction, int loop) {
  int index = 0;
  // False lifts the limit on plays of one wave, so rapid fire is held back only by the number of
  // free channels.
  const int ch = BeginPlay(name, kSoundFolder, false, &index);
  if (ch < 0) return;
  // A count of 0 plays until stopped, so any loop value other than 0 repeats the sound.
  const int count = loop == 0 ? 1 : 0;
  StartPlay(ch, index, kChannel3DEffect, sfxVolume_);
  const int random = RandomFrequency(int(cache_[index].format.sampleRate));
  // The random rate is scaled, not the recorded one, so shots still vary in slow motion.
  Mixer()->SetFrequency(ch, HasSlowMotionFactor() ? SlowMotionFrequency(random) : random);
  SetChannelVolume(ch, sfxVolume_);
  Mixer()->SetPosition(ch, ToMixer(position));
  Mixer()->SetCone(ch, {ToMixer(direction), 360.0f, 360.0f, 1.0f});
  Mixer()->SetDistanceMapping(ch, weaponMapping_);
  SetReverbMixIfEax(ch, -1.0f);
  Mixer()->Play(ch, channels_[ch].wave, count, uint32_t(index));
}

void SoundManager::PlaySound3DKeyed(const char* name, int volume, const Vec3& position, int count, int sourceKind,
                                    int sourceNumber, float insideAngle, float outsideAngle,
                                    const platform::DistanceMapping& mapping) {
  int index = 0;
  const int ch = BeginPlay(name, kSoundFolder, true, &index);
  if (ch < 0) return;
  StartPlay(ch, index, kChannel3DEffect, volume);
  if (HasSlowMotionFactor()) Mixer()->SetFrequency(ch, SlowMotionFrequency(int(cache_[index].format.sampleRate)));
  SetChannelVolume(ch, int(unsigned(sfxVolume_) * unsigned(volume) / 100u));
  Mixer()->SetPosition(ch, ToMixer(position));
  // The caller's angles start with the default direction. Once UpdateAttachedSounds finds the
  // entity, SetChannelSource puts in its direction and keeps the angles.
  Mixer()->SetCone(ch, {coneDirection_, insideAngle, outsideAngle, 1.0f});
  Mixer()->SetDistanceMapping(ch, mapping);
  SetReverbMixIfEax(ch, -1.0f);
  // This pair is what UpdateAttachedSounds follows and what IsSoundPlaying compares.
  // ApplyEndEvents clears it when the play ends.
  cache_[index].instances[ch].sourceKind = sourceKind;
  cache_[index].instances[ch].sourceNumber = sourceNumber;
  Mixer()->Play(ch, channels_[ch].wave, count, uint32_t(index));
}

void SoundManager::PlaySoundAtAngle(const char* name, int volume, int count, uint32_t x, uint32_t y) {
  int index = 0;
  const int ch = BeginPlay(name, kSoundFolder, true, &index);
  if (ch < 0) return;
  StartPlay(ch, index, kChannel2DEffect, volume);
  if (HasSlowMotionFactor()) Mixer()->SetFrequency(ch, SlowMotionFrequency(int(cache_[index].format.sampleRate)));
  SetChannelVolume(ch, int(unsigned(sfxVolume_) * unsigned(volume) / 100u));
  const float fx = float(x), fy = float(y);
  // With x as the first argument the angle is measured from the y axis towards x. As both are
  // unsigned it stays within 0 to 90 degrees: x 100 and y 100 give 45 degrees at a distance of
  // about 141.4, and x 100 with y 0 gives 90 degrees at 100.
  Mixer()->SetPolarPosition(ch, {std::atan2(fx, fy) * kDegreesPerRadian, std::sqrt(fx * fx + fy * fy), 0.0f});
  SetReverbMixIfEax(ch, -1.0f);
  Mixer()->Play(ch, channels_[ch].wave, count, uint32_t(index));
}

float SoundManager::VoiceLength(int cacheIndex, int frequency) const {
  const WaveCacheEntry& e = cache_[cacheIndex];
  // Measured at the frequency really played, so a line slowed by slow motion reports a longer
  // time.
  return float(WaveVoiceSeconds(e.format, e.dataLength, uint32_t(frequency)));
}

float SoundManager::PlayVoice(const char* name, int tag) {
  int index = 0;
  const int ch = BeginPlay(name, kVoiceFolder, true, &index);
  // Must be tested before the general check below, which would take this code for a dropped
  // request.
  if (ch == kInactive) return kVoiceInactive;
  if (ch < 0) return kVoiceDropped;
  // A tag of -1 repeats the line until it is stopped; the length returned is still that of one
  // pass.
  const int count = tag == -1 ? 0 : 1;
  StartPlay(ch, index, kChannel2DVoice, voiceVolume_);
  const int frequency = SlowMotionFrequency(int(cache_[index].format.sampleRate));
  // Set even without slow motion, when it is simply the wave's recorded rate.
  Mixer()->SetFrequency(ch, frequency);
  SetChannelVolume(ch, voiceVolume_);
  Mixer()->SetPolarPosition(ch, polarOrigin_);
  SetReverbMixIfEax(ch, 0.0f);
  Mixer()->Play(ch, channels_[ch].wave, count, uint32_t(index));
  return VoiceLength(index, frequency);
}

float SoundManager::PlayPersoVoice(const char* name, int tag, int row, int threeD) {
  (void)tag;
  int index = 0;
  const int ch = BeginPlay(name, kVoiceFolder, true, &index);
  if (ch == kInactive) return kVoiceInactive;
  if (ch < 0) return kVoiceDropped;
  // The kind stays 3D voice even when the line ends up in 2D below, so stops by kind treat both
  // alike.
  StartPlay(ch, index, kChannel3DVoice, voiceVolume_);
  const int frequency = SlowMotionFrequency(int(cache_[index].format.sampleRate));
  Mixer()->SetFrequency(ch, frequency);
  SetChannelVolume(ch, voiceVolume_);
  SoundInstance& instance = cache_[index].instances[ch];
  // A row outside the table has no place to speak from: it speaks in 2D.
  if (threeD && ValidPersoRow(row)) {
    Perso& p = PersoTable[row];
    // The voice comes from the head node; a character without one speaks
    // from its placement.
    Frame* head = p.bodyNodes[kBodyNodeHead] ? p.bodyNodes[kBodyNodeHead] : &p.placement;
    // The world position and rotation read next must belong to the node's present place, so they
    // are brought up to date first.
    FrameUpdateWorld(head);
    Vec3 position = head->worldPos, axis;
    // Turns the node's own z axis into world space, which gives the direction the voice is aimed
    // in.
    QuatRotateVec3(&axis, head->worldQ, Vec3{0.0f, 0.0f, 1.0f});
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // A zero axis is left as it is, since dividing by its length would not give a usable
    // direction.
    if (length > 0.0f) axis = {axis.x / length, axis.y / length, axis.z / length};
    Mixer()->SetPosition(ch, ToMixer(position));
    Mixer()->SetCone(ch, {ToMixer(axis), 360.0f, 360.0f, 1.0f});
    Mixer()->SetDistanceMapping(ch, voiceMapping_);
    SetReverbMixIfEax(ch, -1.0f);
    // Lets UpdateAttachedSounds carry the voice along with the character, or stop it when the
    // character can no longer be found.
    instance.sourceKind = kSourceCharacter;
  } else {
    Mixer()->SetPolarPosition(ch, polarOrigin_);
    SetReverbMixIfEax(ch, 0.0f);
    instance.sourceKind = kNoSource;
  }
  // Stored in both cases, so IsSoundPlaying can also find a 2D line by its row, with kNoSource as
  // the kind.
  instance.sourceNumber = row;
  Mixer()->Play(ch, channels_[ch].wave, 1, uint32_t(index));
  return VoiceLength(index, frequency);
}
