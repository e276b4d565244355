// The OpenAL channels: waves as buffers, plays as sources, and the end
// events. Every change of a source's play state happens under the lock
// the watcher takes, so a play cannot end twice or be reported for the
// wrong play.
#define AL_ALEXT_PROTOTYPES
#include "platform/openal/openal_sound_mixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>

namespace platform::openal {
namespace {

// A play count above this is played this many times (the queue holds one
// entry per repetition).
constexpr int kMaxRepetitions = 10000;
constexpr float kDegrees = 3.14159265f / 180.0f;

// Only an exact match on one channel and 8 bits is tested; anything else counts as stereo or 16
// bits, so CreateWave checks both values before it calls this.
ALenum BufferFormat(int channels, int bits) {
  if (channels == 1) return bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

}  // namespace

// The result points into channels_, so it is good only while lock_ is held. Without a session, or
// for a number outside the channels (-1 or 16 when there are 16), it is null, and each caller
// checks for that.
OpenAlSoundMixer::Channel* OpenAlSoundMixer::Find(int channel) {
  if (!device_ || channel < 0 || channel >= int(channels_.size())) return nullptr;
  return &channels_[size_t(channel)];
}

// The game's left-handed space (or its mirror image when the speakers are
// flipped) in OpenAL's right-handed one.
static void Put(ALfloat* out, const SoundVec& v, bool flip) {
  // Negating z changes the handedness: (1, 2, 3) becomes (1, 2, -3), or (-1, 2, -3) when flipped.
  // Directions pass through here as well as points, so a flip mirrors the whole scene together.
  out[0] = flip ? -v.x : v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

// AL_ORIENTATION takes six floats, the front vector followed by the up vector. A context must be
// current, which is why SetListener and SetSpeakerFlip test device_ first and only store their
// values without one.
void OpenAlSoundMixer::ApplyListener() {
  ALfloat position[3], orientation[6];
  Put(position, listenerPosition_, flip_);
  Put(orientation, listenerFront_, flip_);
  Put(orientation + 3, listenerUp_, flip_);
  alListenerfv(AL_POSITION, position);
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, ListenerGain());
}

void OpenAlSoundMixer::PlaceSource(const Channel& c) {
  ALfloat p[3], d[3];
  if (c.relative) {
    const float az = c.polar.azimuth * kDegrees, el = c.polar.elevation * kDegrees;
    // Azimuth turns from the front towards the right. Range 2 at azimuth 90 and elevation 0 gives
    // (2, 0, 0), two units to the right; azimuth 0 gives (0, 0, 2), which Put turns into OpenAL's
    // forward, -z.
    const SoundVec v{c.polar.range * std::sin(az) * std::cos(el), c.polar.range * std::sin(el),
                     c.polar.range * std::cos(az) * std::cos(el)};
    Put(p, v, flip_);
  } else {
    Put(p, c.position, flip_);
  }
  Put(d, c.cone.direction, flip_);
  alSourcei(c.source, AL_SOURCE_RELATIVE, c.relative ? AL_TRUE : AL_FALSE);
  alSourcefv(c.source, AL_POSITION, p);
  alSourcefv(c.source, AL_DIRECTION, d);
}

// The ratio to the wave's own rate: 44100 asked of a 22050 wave gives 2.0. Zero or negative hertz,
// or a wave that is not known, gives the natural pitch 1.0.
float OpenAlSoundMixer::Pitch(const Channel& c, int hertz) const {
  auto wave = waves_.find(c.wave);
  if (hertz <= 0 || wave == waves_.end() || wave->second.rate == 0) return 1.0f;
  return float(hertz) / float(wave->second.rate);
}

WaveId OpenAlSoundMixer::CreateWave(const WaveSamples& w) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!device_ || !w.data || w.size == 0 || (w.channels != 1 && w.channels != 2) || (w.bits != 8 && w.bits != 16))
    return 0;
  Wave wave;
  wave.rate = w.rate;
  // OpenAL keeps an error until it is read, so an old one is cleared here and the check below
  // judges this wave alone.
  alGetError();
  alGenBuffers(1, &wave.buffer);
  alBufferData(wave.buffer, BufferFormat(w.channels, w.bits), w.data, ALsizei(w.size), ALsizei(w.rate));
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &wave.buffer);
    return 0;
  }
  const WaveId id = nextWave_++;
  waves_[id] = wave;
  return id;
}

void OpenAlSoundMixer::FreeWave(WaveId id) {
  std::lock_guard<std::mutex> hold(lock_);
  auto wave = waves_.find(id);
  if (wave == waves_.end()) return;
  // OpenAL refuses to delete a buffer that a source still holds, so each channel that last played
  // this wave is emptied, even if that play is long over. A running play still gets its end event,
  // which EndPlay must queue before c.wave is cleared.
  for (size_t i = 0; i < channels_.size(); ++i) {
    Channel& c = channels_[i];
    if (c.wave != id) continue;
    if (c.playing) EndPlay(int(i));
    alSourcei(c.source, AL_BUFFER, 0);
    c.wave = 0;
  }
  alDeleteBuffers(1, &wave->second.buffer);
  waves_.erase(wave);
}

void OpenAlSoundMixer::SetVolume(int channel, int volume) {
  std::lock_guard<std::mutex> hold(lock_);
  // The range 0 to 32767 maps linearly to gain, so 16384 gives about 0.5.
  if (Channel* c = Find(channel)) alSourcef(c->source, AL_GAIN, std::clamp(volume, 0, 32767) / 32767.0f);
}

// On an idle channel the rate waits for the next Play, which uses it once and resets it to -1.
void OpenAlSoundMixer::SetFrequency(int channel, int hertz) {
  std::lock_guard<std::mutex> hold(lock_);
  Channel* c = Find(channel);
  if (!c) return;
  if (c->playing) alSourcef(c->source, AL_PITCH, Pitch(*c, hertz));
  else c->pendingFrequency = hertz;
}

void OpenAlSoundMixer::SetDistanceMapping(int channel, const DistanceMapping& m) {
  std::lock_guard<std::mutex> hold(lock_);
  Channel* c = Find(channel);
  if (!c) return;
  const float scale = m.scale > 0.0f ? m.scale : 1.0f;
  // With minDistance 10, maxDistance 100 and scale 2 the source gets 5 and 50. The floor keeps the
  // reference distance above zero, and a maximum below the minimum is raised to it.
  alSourcef(c->source, AL_REFERENCE_DISTANCE, std::max(m.minDistance / scale, 0.001f));
  alSourcef(c->source, AL_MAX_DISTANCE, std::max(m.maxDistance, m.minDistance) / scale);
  alSourcef(c->source, AL_ROLLOFF_FACTOR, rolloff_);
}

void OpenAlSoundMixer::SetCone(int channel, const SoundCone& cone) {
  std::lock_guard<std::mutex> hold(lock_);
  Channel* c = Find(channel);
  if (!c) return;
  c->cone = cone;
  alSourcef(c->source, AL_CONE_INNER_ANGLE, std::clamp(cone.insideAngle, 0.0f, 360.0f));
  alSourcef(c->source, AL_CONE_OUTER_ANGLE, std::clamp(cone.outsideAngle, 0.0f, 360.0f));
  alSourcef(c->source, AL_CONE_OUTER_GAIN, std::clamp(cone.outsideVolume, 0.0f, 1.0f));
  PlaceSource(*c);
}

SoundCone OpenAlSoundMixer::Cone(int channel) {
  std::lock_guard<std::mutex> hold(lock_);
  Channel* c = Find(channel);
  return c ? c->cone : SoundCone{};
}

void OpenAlSoundMixer::SetPosition(int channel, const SoundVec& position) {
  std::lock_guard<std::mutex> hold(lock_);
  if (Channel* c = Find(channel)) {
    c->relative = false;
    c->position = position;
    PlaceSource(*c);
  }
}

void OpenAlSoundMixer::SetPolarPosition(int channel, const PolarPosition& position) {
  std::lock_guard<std::mutex> hold(lock_);
  if (Channel* c = Find(channel)) {
    c->relative = true;
    c->polar = position;
    PlaceSource(*c);
  }
}

void OpenAlSoundMixer::SetReverbMix(int channel, float mix) {
  std::lock_guard<std::mutex> hold(lock_);
  Channel* c = Find(channel);
  if (!c || !reverb_.exists()) return;
  // The mix works as a switch: any nonzero value connects the source to the slot, and zero
  // disconnects it.
  const ALint slot = mix != 0.0f ? ALint(reverb_.slot()) : AL_EFFECTSLOT_NULL;
  alSource3i(c->source, AL_AUXILIARY_SEND_FILTER, slot, 0, AL_FILTER_NULL);
}

// A ring that doubles when full. Copying from eventHead_ onwards straightens it: with size 4 and
// head 3, entries 3, 0, 1, 2 land at 0 to 3. The ring must start with at least one slot, since
// doubling none gives none.
void OpenAlSoundMixer::PushEvent(const ChannelEnd& event) {
  if (eventCount_ == events_.size()) {
    std::vector<ChannelEnd> larger(events_.size() * 2);
    for (size_t i = 0; i < eventCount_; ++i) larger[i] = events_[(eventHead_ + i) % events_.size()];
    events_.swap(larger);
    eventHead_ = 0;
  }
  events_[(eventHead_ + eventCount_) % events_.size()] = event;
  ++eventCount_;
}

// Called with lock_ held, for a channel that is playing. Clearing playing keeps the watcher from
// reporting the same play again, and the event copies wave and userValue before Play or FreeWave
// overwrites them.
void OpenAlSoundMixer::EndPlay(int index) {
  Channel& c = channels_[size_t(index)];
  alSourceStop(c.source);
  c.playing = c.paused = false;
  PushEvent({index, c.wave, c.userValue});
}

void OpenAlSoundMixer::Play(int channel, WaveId id, int count, uint32_t userValue) {
  std::lock_guard<std::mutex> hold(lock_);
  Channel* c = Find(channel);
  auto wave = waves_.find(id);
  if (!c || wave == waves_.end()) return;
  if (c->playing) EndPlay(channel);
  alSourceStop(c->source);
  // This removes a single buffer or a whole queue; OpenAL accepts no queued buffers on a source
  // that still has a single one attached.
  alSourcei(c->source, AL_BUFFER, 0);
  alSourcei(c->source, AL_LOOPING, count <= 0 ? AL_TRUE : AL_FALSE);
  // A count of 0 or less loops until stopped, 1 attaches the buffer, 3 queues the same buffer
  // three times, and 20000 is cut to 10000.
  if (count <= 1) {
    alSourcei(c->source, AL_BUFFER, ALint(wave->second.buffer));
  } else {
    for (int i = std::min(count, kMaxRepetitions); i > 0; --i) alSourceQueueBuffers(c->source, 1, &wave->second.buffer);
  }
  c->wave = id;
  c->userValue = userValue;
  // c->wave must already be the new id, because Pitch looks the rate up through it. With no
  // pending rate the -1 becomes 0, for which Pitch answers 1.0.
  alSourcef(c->source, AL_PITCH, Pitch(*c, std::max(c->pendingFrequency, 0)));
  c->pendingFrequency = -1;
  alSourcePlay(c->source);
  c->playing = true;
  c->paused = false;
}

void OpenAlSoundMixer::Stop(int channel) {
  std::lock_guard<std::mutex> hold(lock_);
  Channel* c = Find(channel);
  if (c && c->playing) EndPlay(channel);
}

void OpenAlSoundMixer::Pause(int channel) {
  std::lock_guard<std::mutex> hold(lock_);
  Channel* c = Find(channel);
  if (!c || !c->playing) return;
  alSourcePause(c->source);
  // playing stays true during a pause, so Stop can still end the play and queue its event.
  c->paused = true;
}

void OpenAlSoundMixer::Restart(int channel) {
  std::lock_guard<std::mutex> hold(lock_);
  Channel* c = Find(channel);
  // The paused test matters because alSourcePlay on a source that is already playing starts it
  // again from the beginning.
  if (!c || !c->playing || !c->paused) return;
  alSourcePlay(c->source);
  c->paused = false;
}

// Events come out oldest first, and *event is left untouched when the result is false.
bool OpenAlSoundMixer::TakeEndEvent(ChannelEnd* event) {
  std::lock_guard<std::mutex> hold(lock_);
  if (eventCount_ == 0) return false;
  *event = events_[eventHead_];
  eventHead_ = (eventHead_ + 1) % events_.size();
  --eventCount_;
  return true;
}

}  // namespace platform::openal
