// The OpenAL session: devices, the context, the listener and the settings
// that apply to every channel.
#define AL_ALEXT_PROTOTYPES
#include "platform/openal/openal_sound_mixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstring>

namespace platform::openal {
namespace {

// Upper bound for OpenSession: a request for 0 channels gives 1, and a request for 1000 gives 256.
constexpr int kMaxChannels = 256;
// The watcher looks at the sources about this often, so an end event can come this much later than
// the end of the sound.
constexpr int kWatchMilliseconds = 2;

ALCdevice* Dev(void* d) { return static_cast<ALCdevice*>(d); }

// The attributes of a context (and of a device reset): the mixing rate, the
// HRTF choice, and for a loopback device its sample format.
std::vector<ALCint> Attributes(int rate, int placement, int loopbackRate, int sources) {
  std::vector<ALCint> a = {ALC_FREQUENCY, loopbackRate > 0 ? loopbackRate : rate, ALC_MONO_SOURCES, sources,
                           ALC_HRTF_SOFT, placement == kSpeakersHeadphones ? ALC_TRUE : ALC_FALSE};
  if (loopbackRate > 0) {
    // A loopback context needs an explicit sample format. Stereo floats here fix the layout that
    // RenderLoopback writes.
    a.insert(a.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT});
  }
  // OpenAL reads key and value pairs until it meets a zero key.
  a.push_back(0);
  return a;
}

}  // namespace

OpenAlSoundMixer& SoundMixerInstance() {
  static OpenAlSoundMixer* mixer = new OpenAlSoundMixer();  // never destroyed: the library may be gone at exit
  return *mixer;
}

std::vector<SoundDevice> OpenAlSoundMixer::Devices() {
  std::vector<SoundDevice> list;
  const bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT");
  const ALCchar* names = alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
  // The names come as one block, each ended by a zero byte, with a further zero byte after the
  // last. Stepping by the length plus one lands on the next name or on that final zero.
  for (const ALCchar* n = names; n && *n; n += std::strlen(n) + 1) list.push_back({n, n, "OpenAL"});
  return list;
}

bool OpenAlSoundMixer::OutputAvailable() {
  if (device_ || loopbackRate_ > 0) return true;
  // The default device is opened and closed as a test. An open session or loopback mode has
  // already answered above, so the device is not opened a second time.
  ALCdevice* probe = alcOpenDevice(nullptr);
  if (!probe) return false;
  alcCloseDevice(probe);
  return true;
}

bool OpenAlSoundMixer::OpenDevice(const SoundSessionConfig& config) {
  if (loopbackRate_ > 0) {
    device_ = alcLoopbackOpenDeviceSOFT(nullptr);
  } else {
    const bool named = config.output == kSoundOutputDevice && !config.deviceId.empty();
    device_ = alcOpenDevice(named ? config.deviceId.c_str() : nullptr);
  }
  if (!device_) return false;
  // The channel count is passed as the number of mono sources, so OpenSession has to size
  // channels_ before it calls OpenDevice.
  const std::vector<ALCint> attributes = Attributes(sampleRate_, placement_, loopbackRate_, int(channels_.size()));
  context_ = alcCreateContext(Dev(device_), attributes.data());
  if (!context_ || !alcMakeContextCurrent(static_cast<ALCcontext*>(context_))) {
    // The context may exist and still fail to become current, so it has its own test. Both
    // pointers return to null because a non-null device_ is what the other methods take for an
    // open session.
    if (context_) alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(Dev(device_));
    device_ = context_ = nullptr;
    return false;
  }
  return true;
}

bool OpenAlSoundMixer::OpenSession(const SoundSessionConfig& config) {
  if (device_) return false;
  sampleRate_ = config.sampleRate;
  active_ = true;
  channels_.assign(size_t(std::clamp(config.channelCount, 1, kMaxChannels)), Channel{});
  if (!OpenDevice(config)) {
    channels_.clear();
    return false;
  }
  std::vector<ALuint> sources(channels_.size());
  alGetError();
  alGenSources(ALsizei(sources.size()), sources.data());
  if (alGetError() != AL_NO_ERROR) {
    // The channels hold no source names yet, so they are dropped before CloseSession would try to
    // stop and delete them. It still releases the context and the device.
    channels_.clear();
    CloseSession();
    return false;
  }
  for (size_t i = 0; i < channels_.size(); ++i) {
    channels_[i].source = sources[i];
    // Until a position is set, a source stays with the listener instead of at the world's origin.
    alSourcei(sources[i], AL_SOURCE_RELATIVE, AL_TRUE);
  }
  // Gain is full up to the reference distance and then falls in a straight line until the maximum
  // distance, the two values that SetDistanceMapping gives a source.
  alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
  if (reverbOn_) reverb_.Create(Dev(device_));
  ApplyListener();
  stopping_ = false;
  // The thread starts last: OpenSession takes no lock, so the channels must be complete before
  // Watch reads them.
  watcher_ = std::thread([this] { Watch(); });
  return true;
}

void OpenAlSoundMixer::CloseSession() {
  // The lock is given up before the join, because Watch needs it to see stopping_ and leave.
  // Joining with it held would wait forever.
  if (watcher_.joinable()) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
    }
    wake_.notify_all();
    watcher_.join();
  }
  std::lock_guard<std::mutex> hold(lock_);
  if (!device_) return;
  // Sources go before the wave buffers, since a buffer in use cannot be deleted, and both go while
  // the context is still current.
  for (Channel& c : channels_) {
    alSourceStop(c.source);
    alSourcei(c.source, AL_BUFFER, 0);
    alDeleteSources(1, &c.source);
  }
  channels_.clear();
  for (auto& [id, wave] : waves_) alDeleteBuffers(1, &wave.buffer);
  waves_.clear();
  reverb_.Destroy();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(Dev(device_));
  device_ = context_ = nullptr;
  // End events not yet taken are dropped, and plays cut off by closing queue none.
  eventHead_ = eventCount_ = 0;
}

// The output is silenced, not the device paused: OpenAL Soft's wave file
// writer, resumed from a pause, writes nothing until the clock has caught up
// with everything it wrote before the pause, so a restored window would
// stay silent as long again. The channels are paused by the caller; the
// device mixes silence meanwhile.
int OpenAlSoundMixer::Activate(bool active) {
  std::lock_guard<std::mutex> hold(lock_);
  active_ = active;
  if (device_) alListenerf(AL_GAIN, ListenerGain());
  return 0;
}

std::string OpenAlSoundMixer::ErrorText(int code) {
  const ALCchar* text = alcGetString(Dev(device_), ALCenum(code));
  // A code for which OpenAL returns no text, say 7, reads "OpenAL error 7".
  return text ? std::string("OpenAL: ") + text : "OpenAL error " + std::to_string(code);
}

// Called with lock_ held. The placement reaches the device only as the HRTF attribute, so without
// that extension there is nothing to reset.
void OpenAlSoundMixer::ResetDevice() {
  if (!device_ || !alcIsExtensionPresent(Dev(device_), "ALC_SOFT_HRTF")) return;
  const std::vector<ALCint> attributes = Attributes(sampleRate_, placement_, loopbackRate_, int(channels_.size()));
  alcResetDeviceSOFT(Dev(device_), attributes.data());
}

void OpenAlSoundMixer::SetOutputGain(float gain) {
  std::lock_guard<std::mutex> hold(lock_);
  outputGain_ = std::clamp(gain, 0.0f, 1.0f);
  if (device_) alListenerf(AL_GAIN, ListenerGain());
}

void OpenAlSoundMixer::SetSpeakerPlacement(int placement) {
  std::lock_guard<std::mutex> hold(lock_);
  if (placement == placement_) return;
  placement_ = placement;
  ResetDevice();
}

void OpenAlSoundMixer::SetSpeakerFlip(bool flip) {
  std::lock_guard<std::mutex> hold(lock_);
  if (flip == flip_) return;
  flip_ = flip;
  if (!device_) return;
  ApplyListener();
  // The flip is already worked into the coordinates OpenAL holds, so the listener and the sources
  // must all be sent again. Sending only one side would leave the scene half mirrored.
  for (const Channel& c : channels_) PlaceSource(c);
}

void OpenAlSoundMixer::SetReverb(bool on) {
  std::lock_guard<std::mutex> hold(lock_);
  reverbOn_ = on;
  if (!device_) return;
  if (on) {
    reverb_.Create(Dev(device_));
  } else {
    for (const Channel& c : channels_) alSource3i(c.source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
    reverb_.Destroy();
  }
}

void OpenAlSoundMixer::SetReverbEnvironment(int environment) {
  std::lock_guard<std::mutex> hold(lock_);
  reverb_.SetEnvironment(environment);
}

int OpenAlSoundMixer::ReverbEnvironment() { return reverb_.environment(); }

void OpenAlSoundMixer::SetListener(const SoundVec& position, const SoundVec& front, const SoundVec& up) {
  std::lock_guard<std::mutex> hold(lock_);
  listenerPosition_ = position;
  listenerFront_ = front;
  listenerUp_ = up;
  if (device_) ApplyListener();
}

void OpenAlSoundMixer::SetSpeedOfSound(float unitsPerSecond) {
  std::lock_guard<std::mutex> hold(lock_);
  if (device_ && unitsPerSecond > 0.0f) alSpeedOfSound(unitsPerSecond);
}

void OpenAlSoundMixer::SetRolloff(float factor) {
  std::lock_guard<std::mutex> hold(lock_);
  rolloff_ = factor;
  // Without a session channels_ is empty, so the factor is only stored, and SetDistanceMapping
  // applies it later.
  for (const Channel& c : channels_) alSourcef(c.source, AL_ROLLOFF_FACTOR, rolloff_);
}

bool OpenAlSoundMixer::RenderLoopback(float* out, int frames) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!device_ || loopbackRate_ <= 0) return false;
  // The count is in frames, not floats: in the stereo format from Attributes, 480 frames fill 960
  // floats, and out must have room for them.
  alcRenderSamplesSOFT(Dev(device_), out, frames);
  return true;
}

void OpenAlSoundMixer::Watch() {
  // This thread sets no context, because alcMakeContextCurrent in OpenDevice applies to the whole
  // process.
  std::unique_lock<std::mutex> hold(lock_);
  while (!stopping_) {
    for (size_t i = 0; i < channels_.size(); ++i) {
      Channel& c = channels_[i];
      if (!c.playing || c.paused) continue;
      ALint state = AL_STOPPED;
      alGetSourcei(c.source, AL_SOURCE_STATE, &state);
      // A looping source does not stop by itself, so its play ends through Stop, a new Play or
      // FreeWave.
      if (state == AL_STOPPED) EndPlay(int(i));
    }
    // The wait gives up lock_, which lets the other methods run between scans. An early wake-up
    // costs no more than one extra scan.
    wake_.wait_for(hold, std::chrono::milliseconds(kWatchMilliseconds));
  }
}

}  // namespace platform::openal
