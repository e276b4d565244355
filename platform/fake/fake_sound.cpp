// The fake sound mixer and volume mixer; see fake_sound.h.
#include "platform/fake/fake_sound.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>

namespace platform::fake {
namespace {

// Upper limit on what OpenSession grants, whatever the configuration asks for.
constexpr int kMaxChannels = 256;
// What Activate answers when told to fail; success is 0, so this must stay nonzero.
constexpr int kFakeActivateError = 5;

// OpenSession sizes channels and pendingFrequency alike, and both are indexed by channel number.
// CloseSession empties only channels, so pendingFrequency may be indexed only after Channel has
// accepted the number. eventLock guards events alone; the other fields are used without it.
struct SoundState {
  std::vector<std::string> calls;
  bool available = true;
  std::vector<SoundDevice> devices{{"Fake Output", "Fake Output", "fake"}};
  std::map<std::string, int> failures;
  bool open = false;
  int channelCount = 0;
  float gain = 1.0f;
  int environment = 0;
  std::vector<FakeSoundChannel> channels;
  std::vector<int> pendingFrequency;  // -1 none
  std::map<WaveId, std::string> waves;
  WaveId nextWave = 1;
  std::mutex eventLock;
  std::deque<ChannelEnd> events;
  TableVolumeMixer mixer;
};

SoundState& S() {
  static SoundState* s = new SoundState();  // never destroyed: used at exit
  return *s;
}

std::string Vec(const SoundVec& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%g,%g,%g)", v.x, v.y, v.z);
  return buf;
}

// The file is opened and closed for each line, so what was logged is there even if the program
// stops abruptly. Its name is read once, at the first call. ClearSoundCalls and ResetSound empty
// the list in memory and leave the file alone.
void Log(const std::string& line) {
  S().calls.push_back(line);
  static const std::string file = GetEnv("KVX_FAKE_SOUND_LOG");
  if (!file.empty()) {
    if (std::FILE* f = std::fopen(file.c_str(), "a")) {
      std::fprintf(f, "%s\n", line.c_str());
      std::fclose(f);
    }
  }
}

// A positive count is used up one call at a time, 0 means no failure, and a negative count is
// never changed and so fails every time. With 2, two calls fail and the third succeeds.
bool Fails(const std::string& call) {
  auto it = S().failures.find(call);
  if (it == S().failures.end() || it->second == 0) return false;
  if (it->second > 0) --it->second;
  return true;
}

// Null for a number out of range, which is every number while no session is open. The pointer
// lasts only until the channels are assigned or cleared again.
FakeSoundChannel* Channel(int channel) {
  if (channel < 0 || channel >= int(S().channels.size())) return nullptr;
  return &S().channels[size_t(channel)];
}

// The caller must have checked the channel number. An idle channel queues nothing, so one play
// gives at most one end event. The event takes its wave and user value from the channel, so this
// has to run before a new play overwrites them.
void QueueEnd(int channel) {
  FakeSoundChannel& c = S().channels[size_t(channel)];
  if (!c.playing) return;
  c.playing = c.paused = false;
  std::lock_guard<std::mutex> lock(S().eventLock);
  S().events.push_back({channel, c.wave, c.userValue});
}

class FakeSoundMixer final : public SoundMixer {
 public:
  std::vector<SoundDevice> Devices() override { return S().available ? S().devices : std::vector<SoundDevice>{}; }
  bool OutputAvailable() override { return S().available; }
  bool OpenSession(const SoundSessionConfig& config) override {
    Log("OpenSession rate=" + std::to_string(config.sampleRate) + " channels=" + std::to_string(config.channelCount) +
        " output=" + std::to_string(config.output) + " device=" + config.deviceId);
    // The order matters: a call refused because a session is open or no device is there doesn't
    // use up a failure set by the test. The log line comes first, so refused calls are recorded
    // too.
    if (S().open || !S().available || Fails("OpenSession")) return false;
    S().open = true;
    // Asking for 300 channels gives 256.
    S().channelCount = std::min(config.channelCount, kMaxChannels);
    S().channels.assign(size_t(S().channelCount), FakeSoundChannel{});
    S().pendingFrequency.assign(size_t(S().channelCount), -1);
    return true;
  }
  // Channels still playing get no end event, and events not yet taken are dropped. nextWave isn't
  // put back, so a wave number from the closed session doesn't name a wave of the next one. Gain
  // and environment also outlive the session.
  void CloseSession() override {
    Log("CloseSession");
    S().open = false;
    S().channels.clear();
    S().waves.clear();
    std::lock_guard<std::mutex> lock(S().eventLock);
    S().events.clear();
  }
  int Activate(bool active) override {
    Log(std::string("Activate ") + (active ? "1" : "0"));
    return Fails("Activate") ? kFakeActivateError : 0;
  }
  std::string ErrorText(int code) override { return "fake sound error " + std::to_string(code); }
  void SetOutputGain(float gain) override {
    char buf[48];
    std::snprintf(buf, sizeof buf, "SetOutputGain %g", gain);
    Log(buf);
    S().gain = gain;
  }
  void SetSpeakerPlacement(int placement) override { Log("SetSpeakerPlacement " + std::to_string(placement)); }
  void SetSpeakerFlip(bool flip) override { Log(std::string("SetSpeakerFlip ") + (flip ? "1" : "0")); }
  void SetReverb(bool on) override { Log(std::string("SetReverb ") + (on ? "1" : "0")); }
  void SetReverbEnvironment(int environment) override {
    Log("SetReverbEnvironment " + std::to_string(environment));
    S().environment = environment;
  }
  int ReverbEnvironment() override { return S().environment; }
  void SetListener(const SoundVec& position, const SoundVec& front, const SoundVec& up) override {
    Log("SetListener " + Vec(position) + " " + Vec(front) + " " + Vec(up));
  }
  // Logs the whole part only: 343.7 is written as 343.
  void SetSpeedOfSound(float speed) override { Log("SetSpeedOfSound " + std::to_string(int(speed))); }
  void SetRolloff(float factor) override { Log("SetRolloff " + std::to_string(factor)); }

  WaveId CreateWave(const WaveSamples& w) override {
    // With no session open the call fails without using up a failure. Numbers start at 1, which
    // leaves 0 to mean that no wave was made.
    if (!S().open || Fails("CreateWave")) {
      Log(std::string("CreateWave failed ") + w.name);
      return 0;
    }
    const WaveId id = S().nextWave++;
    S().waves[id] = w.name;
    Log("CreateWave " + std::to_string(id) + " " + w.name + " " + std::to_string(w.rate) + "Hz " +
        std::to_string(w.channels) + "ch " + std::to_string(w.bits) + "bit " + std::to_string(w.size));
    return id;
  }
  // Channels playing the wave aren't stopped. They keep its number, for which SoundWaveName then
  // answers an empty string.
  void FreeWave(WaveId wave) override {
    Log("FreeWave " + std::to_string(wave));
    S().waves.erase(wave);
  }
  void SetVolume(int ch, int volume) override {
    Log("SetVolume " + std::to_string(ch) + " " + std::to_string(volume));
    if (FakeSoundChannel* c = Channel(ch)) c->volume = volume;
  }
  // On a playing channel the rate changes at once; on an idle one it waits for the next Play. So
  // 22050 set while idle shows in the channel's frequency only after Play.
  void SetFrequency(int ch, int hertz) override {
    Log("SetFrequency " + std::to_string(ch) + " " + std::to_string(hertz));
    if (FakeSoundChannel* c = Channel(ch)) {
      if (c->playing) c->frequency = hertz;
      else S().pendingFrequency[size_t(ch)] = hertz;
    }
  }
  void SetDistanceMapping(int ch, const DistanceMapping& m) override {
    char buf[96];
    std::snprintf(buf, sizeof buf, "SetDistanceMapping %d %g %g %g", ch, m.minDistance, m.maxDistance, m.scale);
    Log(buf);
    if (FakeSoundChannel* c = Channel(ch)) c->mapping = m;
  }
  void SetCone(int ch, const SoundCone& cone) override {
    char buf[128];
    std::snprintf(buf, sizeof buf, "SetCone %d %s %g %g %g", ch, Vec(cone.direction).c_str(), cone.insideAngle,
                  cone.outsideAngle, cone.outsideVolume);
    Log(buf);
    if (FakeSoundChannel* c = Channel(ch)) c->cone = cone;
  }
  SoundCone Cone(int ch) override {
    FakeSoundChannel* c = Channel(ch);
    return c ? c->cone : SoundCone{};
  }
  // `relative` tells which of the two positions was set last; the other keeps its old value.
  void SetPosition(int ch, const SoundVec& p) override {
    Log("SetPosition " + std::to_string(ch) + " " + Vec(p));
    if (FakeSoundChannel* c = Channel(ch)) {
      c->relative = false;
      c->position = p;
    }
  }
  void SetPolarPosition(int ch, const PolarPosition& p) override {
    char buf[96];
    std::snprintf(buf, sizeof buf, "SetPolarPosition %d %g %g %g", ch, p.azimuth, p.range, p.elevation);
    Log(buf);
    if (FakeSoundChannel* c = Channel(ch)) {
      c->relative = true;
      c->polar = p;
    }
  }
  void SetReverbMix(int ch, float mix) override {
    char buf[48];
    std::snprintf(buf, sizeof buf, "SetReverbMix %d %g", ch, mix);
    Log(buf);
    if (FakeSoundChannel* c = Channel(ch)) c->reverbMix = mix;
  }
  // An unknown wave is logged as "?" and leaves the channel as it was, even if it is playing.
  void Play(int ch, WaveId wave, int count, uint32_t userValue) override {
    auto name = S().waves.find(wave);
    Log("Play " + std::to_string(ch) + " " + (name != S().waves.end() ? name->second : "?") + " count=" +
        std::to_string(count) + " user=" + std::to_string(userValue));
    FakeSoundChannel* c = Channel(ch);
    if (!c || name == S().waves.end()) return;
    // Ends the play this one replaces, while the channel still holds the old wave and user value.
    QueueEnd(ch);
    c->playing = true;
    c->paused = false;
    c->wave = wave;
    c->count = count;
    c->userValue = userValue;
    // With nothing pending, -1 becomes 0. The pending rate serves one play: a second Play without
    // a new SetFrequency starts at 0 again.
    c->frequency = std::max(0, S().pendingFrequency[size_t(ch)]);
    S().pendingFrequency[size_t(ch)] = -1;
  }
  // Queues the same event as a play that runs out, so the two can't be told apart by it.
  void Stop(int ch) override {
    Log("Stop " + std::to_string(ch));
    if (Channel(ch)) QueueEnd(ch);
  }
  void Pause(int ch) override {
    Log("Pause " + std::to_string(ch));
    if (FakeSoundChannel* c = Channel(ch); c && c->playing) c->paused = true;
  }
  // Only lifts a pause; it doesn't start a channel that has ended.
  void Restart(int ch) override {
    Log("Restart " + std::to_string(ch));
    if (FakeSoundChannel* c = Channel(ch)) c->paused = false;
  }
  // Hands out the ends in the order they happened. When there are none, *event is left as it was.
  bool TakeEndEvent(ChannelEnd* event) override {
    std::lock_guard<std::mutex> lock(S().eventLock);
    if (S().events.empty()) return false;
    *event = S().events.front();
    S().events.pop_front();
    return true;
  }
};

}  // namespace

// Never destroyed: the sound manager, a global, may still restore its
// volumes through it while the program ends.
SoundMixer& FakeSoundMixerInstance() {
  static FakeSoundMixer* mixer = new FakeSoundMixer();
  return *mixer;
}

VolumeMixer& FakeVolumeMixerInstance() {
  // The static's initialiser hooks the table up once, on the first call. The first hook reads the
  // flag each time it is called, so it follows SetSoundDeviceAvailable. The second passes a change
  // on to the sound mixer, where it appears in the log as a SetOutputGain line.
  static bool wired = [] {
    S().mixer.available = [] { return S().available; };
    S().mixer.onChange = [](const MixerTableDevice& device) {
      FakeSoundMixerInstance().SetOutputGain(VirtualMixerGain(device));
    };
    return true;
  }();
  (void)wired;
  return S().mixer;
}

// The mutex keeps SoundState from being assigned as a whole, so the fields are put back one by
// one; a new field needs its line here. Wave numbers start at 1 again, so tests can count on them
// in the log.
void ResetSound() {
  SoundState& s = S();
  s.calls.clear();
  s.available = true;
  s.devices = {{"Fake Output", "Fake Output", "fake"}};
  s.failures.clear();
  s.open = false;
  s.channels.clear();
  s.pendingFrequency.clear();
  s.waves.clear();
  s.nextWave = 1;
  s.gain = 1.0f;
  s.environment = 0;
  {
    std::lock_guard<std::mutex> lock(s.eventLock);
    s.events.clear();
  }
  s.mixer.SetDevices(VirtualMixerDevices());
  s.mixer.ClearFailures();
}

const std::vector<std::string>& SoundCalls() { return S().calls; }
void ClearSoundCalls() { S().calls.clear(); }
std::vector<std::string> SoundCallsStartingWith(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : S().calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}
// Returns a copy, so a test can compare the state before and after a call. A bad number gives a
// default channel, the same as one never used.
FakeSoundChannel SoundChannelState(int channel) {
  FakeSoundChannel* c = Channel(channel);
  return c ? *c : FakeSoundChannel{};
}
bool SoundSessionOpen() { return S().open; }
float SoundOutputGain() { return S().gain; }
std::string SoundWaveName(WaveId wave) {
  auto it = S().waves.find(wave);
  return it == S().waves.end() ? std::string() : it->second;
}
int LiveWaveCount() { return int(S().waves.size()); }
// Lets a test finish a play, as nothing here ends one as time passes. Does nothing on an idle
// channel.
void EndSoundPlay(int channel) {
  if (Channel(channel)) QueueEnd(channel);
}
void SetSoundDeviceAvailable(bool available) { S().available = available; }
void SetSoundDevices(std::vector<SoundDevice> devices) { S().devices = std::move(devices); }
// Only "OpenSession", "Activate" and "CreateWave" are looked up; other names have no effect. A
// negative count fails until it is changed, and 0 switches the failure off.
void FailSoundCall(const std::string& call, int times) { S().failures[call] = times; }
TableVolumeMixer& FakeVolumeMixerTable() {
  // Called for its side effect: the table must be hooked up before a test changes it, or the
  // change wouldn't reach the output gain.
  FakeVolumeMixerInstance();
  return S().mixer;
}

}  // namespace platform::fake
