// The fake sound buffers; see fake_sound_buffers.h. One lock guards every
// buffer, so the streaming threads of the library under test and the test
// itself see one order of events.
#include "platform/fake/fake_sound_buffers.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace platform::fake {
namespace {

// Keeps every sound buffer as a record in one shared map and writes most calls down as text for
// tests to compare. The buffer objects hold just an id, and their methods look the record up under
// the one lock. Streaming is a handshake over the condition variable: CompleteSoundBlock queues a
// block index, a thread in WaitBlockDone takes it, and the test goes on once that thread is back
// waiting. Scripted failures are used up as the matching calls arrive.
struct Failure {
  int32_t code = 0;
  // Above zero it counts down with each failed call; zero means spent; a negative value never runs
  // out.
  int times = 0;
};

struct Record {
  FakeSoundBufferState state;
  std::shared_ptr<std::vector<uint8_t>> data;  // shared with duplicates
  // Zero until SetBlocks succeeds, which is how CompleteSoundBlock tells streams from plain
  // buffers.
  uint32_t blockSize = 0;
  int nextBlock = 0;
  // Indexes of blocks played out but not yet taken by WaitBlockDone, oldest first.
  std::deque<int> done;
  bool waiting = false;  // a thread waits in WaitBlockDone with nothing to take
  // Stays set until a wait uses it up, so a Wake that comes before the wait is not lost.
  bool woken = false;
};

struct BufferState {
  std::mutex lock;
  // Shared by all buffers and by the test's own wait, so it is signalled with notify_all and each
  // waiter checks its own condition again.
  std::condition_variable changed;
  std::vector<std::string> calls;
  std::vector<SoundDevice> devices{{"", "Primary Sound Driver", "fake"}, {"fake-out", "Fake Output", "fake"}};
  SoundDeviceCaps caps{DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY16BIT | DSCAPS_SECONDARYSTEREO | DSCAPS_SECONDARY16BIT,
                       32, 32, DSSPEAKER_STEREO};
  std::map<std::string, Failure> failures;
  // A std::map keeps references to a record valid while others come and go; WaitBlockDone relies
  // on that, as it holds one across its wait.
  std::map<int, Record> buffers;
  // Starts at 1 because id 0 stands for no buffer in DuplicateBuffer and CompleteSoundBlock.
  int nextId = 1;
};

BufferState& S() {
  static BufferState* s = new BufferState();  // never destroyed: threads may outlive statics
  return *s;
}

// Callers hold S().lock.
void Log(const std::string& line) { S().calls.push_back(line); }
// Answers the scripted code, or 0 when the call may go ahead. With times=2, two calls get the code
// and the third gets 0. The caller must hold S().lock, since the count changes here.
int32_t TakeFailure(const std::string& call) {
  auto it = S().failures.find(call);
  if (it == S().failures.end() || it->second.times == 0) return 0;
  if (it->second.times > 0) --it->second.times;
  return it->second.code;
}
std::string Id(int id) { return "#" + std::to_string(id); }
std::string Format(const PcmFormat& f) {
  return std::to_string(f.rate) + "Hz " + std::to_string(f.channels) + "ch " + std::to_string(f.bits) + "bit";
}

class FakeBuffer final : public SoundBuffer {
 public:
  explicit FakeBuffer(int id) : id_(id) {}
  ~FakeBuffer() override {
    std::lock_guard<std::mutex> hold(S().lock);
    // Erasing the record drops only this buffer's share of the bytes, so duplicates keep theirs.
    // The notify lets a CompleteSoundBlock that waits on this buffer see that it is gone.
    Log("Release " + Id(id_));
    S().buffers.erase(id_);
    S().changed.notify_all();
  }

  int32_t Write(uint32_t offset, const void* data, uint32_t size) override {
    std::lock_guard<std::mutex> hold(S().lock);
    // The record exists from NewBuffer until the destructor, so the map's operator[] finds it here
    // and does not create an empty one.
    Record& r = S().buffers[id_];
    Log("Write " + Id(id_) + " " + std::to_string(offset) + " " + std::to_string(size));
    // Checked after the log line, so a call that is made to fail still shows up in the recorded
    // calls.
    if (int32_t code = TakeFailure("Write")) return code;
    if (r.state.lost) return dsound::kBufferLost;
    // Subtracts instead of adding offset and size, because the sum could wrap around in 32 bits.
    // With 1000 bytes and offset 900, a size of 200 exceeds the 100 left and is refused.
    if (offset > r.data->size() || size > r.data->size() - offset) return dsound::kInvalidParam;
    if (size) std::memcpy(r.data->data() + offset, data, size);
    return dsound::kOk;
  }
  int32_t Restore() override {
    std::lock_guard<std::mutex> hold(S().lock);
    Log("Restore " + Id(id_));
    // Only the flag changes; the bytes and the play state stay as they were.
    S().buffers[id_].state.lost = false;
    return dsound::kOk;
  }
  int32_t Play(bool looping) override {
    std::lock_guard<std::mutex> hold(S().lock);
    Record& r = S().buffers[id_];
    Log("Play " + Id(id_) + " loop=" + (looping ? "1" : "0"));
    if (int32_t code = TakeFailure("Play")) return code;
    if (r.state.lost) return dsound::kBufferLost;
    r.state.playing = true;
    r.state.looping = looping;
    return dsound::kOk;
  }
  int32_t Stop() override {
    std::lock_guard<std::mutex> hold(S().lock);
    Record& r = S().buffers[id_];
    Log("Stop " + Id(id_));
    r.state.playing = false;
    // A stopped buffer ends the wait in CompleteSoundBlock. Block reports still queued stay until
    // DropBlockEvents or SetBlocks clears them.
    S().changed.notify_all();
    return dsound::kOk;
  }
  // Not logged, so polling does not flood the recorded calls. Looping is reported only during a
  // play, although the record keeps the flag after Stop.
  int32_t Status(uint32_t* status) override {
    std::lock_guard<std::mutex> hold(S().lock);
    const Record& r = S().buffers[id_];
    *status = (r.state.playing ? DSBSTATUS_PLAYING : 0u) | (r.state.playing && r.state.looping ? DSBSTATUS_LOOPING : 0u) |
              (r.state.lost ? DSBSTATUS_BUFFERLOST : 0u);
    return dsound::kOk;
  }
  int32_t SetVolume(int32_t v) override { return Set("SetVolume", v, [v](Record& r) { r.state.volume = v; }); }
  int32_t SetPan(int32_t p) override { return Set("SetPan", p, [p](Record& r) { r.state.pan = p; }); }
  int32_t SetFrequency(uint32_t f) override {
    // Widened to 64 bits so that a large unsigned value is logged as it is and not as a negative
    // number.
    return Set("SetFrequency", int64_t(f), [f](Record& r) { r.state.frequency = f; });
  }
  int32_t SetCurrentPosition(uint32_t b) override {
    return Set("SetPosition", int64_t(b), [b](Record& r) { r.state.position = b; });
  }
  int32_t SetFormat(const PcmFormat& format) override {
    std::lock_guard<std::mutex> hold(S().lock);
    Log("SetFormat " + Id(id_) + " " + Format(format));
    if (int32_t code = TakeFailure("SetFormat")) return code;
    S().buffers[id_].state.format = format;
    return dsound::kOk;
  }
  int32_t SetBlocks(uint32_t blockSize) override {
    std::lock_guard<std::mutex> hold(S().lock);
    Record& r = S().buffers[id_];
    Log("SetBlocks " + Id(id_) + " " + std::to_string(blockSize));
    // The buffer must hold a whole number of blocks: 10000 bytes take blocks of 2500 but not of
    // 3000. The zero test has to come before the remainder, which would otherwise divide by zero.
    if (!(r.state.flags & DSBCAPS_CTRLPOSITIONNOTIFY) || blockSize == 0 || r.state.size % blockSize)
      return dsound::kInvalidParam;
    r.blockSize = blockSize;
    // New blocks are counted from 0 again, and reports made for the old block size are dropped.
    r.nextBlock = 0;
    r.done.clear();
    return dsound::kOk;
  }
  int WaitBlockDone(int timeoutMs) override {
    std::unique_lock<std::mutex> hold(S().lock);
    Record& r = S().buffers[id_];
    // Tells CompleteSoundBlock that the thread is back. It also wants the done queue empty, so a
    // thread that arrives with a block still queued does not count as finished.
    r.waiting = true;
    S().changed.notify_all();
    // The lock is released during the wait, and a block already queued returns at once without
    // waiting.
    S().changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&r] { return !r.done.empty() || r.woken; });
    r.waiting = false;
    r.woken = false;
    // Both a timeout and a Wake end here with -1; a queued block goes first.
    if (r.done.empty()) return -1;
    const int block = r.done.front();
    r.done.pop_front();
    return block;
  }
  void Wake() override {
    std::lock_guard<std::mutex> hold(S().lock);
    S().buffers[id_].woken = true;
    S().changed.notify_all();
  }
  void DropBlockEvents() override {
    std::lock_guard<std::mutex> hold(S().lock);
    // Forgets reports nobody took; nextBlock is left alone, so numbering goes on from where it
    // was.
    S().buffers[id_].done.clear();
  }
  int id() const { return id_; }

 private:
  // Common path of the plain setters: log, then change the record. It asks for no scripted failure
  // and ignores the lost flag, so these calls answer kOk.
  template <typename F>
  int32_t Set(const char* name, int64_t value, F apply) {
    std::lock_guard<std::mutex> hold(S().lock);
    Log(std::string(name) + " " + Id(id_) + " " + std::to_string(value));
    apply(S().buffers[id_]);
    return dsound::kOk;
  }
  int id_;
};

// Makes a record (S().lock held) and its buffer object.
std::unique_ptr<SoundBuffer> NewBuffer(const SoundBufferDesc& desc, std::shared_ptr<std::vector<uint8_t>> data) {
  const int id = S().nextId++;
  Record& r = S().buffers[id];
  r.state.id = id;
  r.state.flags = desc.flags;
  r.state.size = desc.size;
  r.state.format = desc.format;
  // A duplicate shares the original's bytes, so a write through either shows in both. A new buffer
  // gets zeroed bytes of its own.
  r.data = data ? std::move(data) : std::make_shared<std::vector<uint8_t>>(desc.size, uint8_t(0));
  return std::make_unique<FakeBuffer>(id);
}

class FakeDevice final : public SoundBufferDevice {
 public:
  int32_t Caps(SoundDeviceCaps* caps) override {
    std::lock_guard<std::mutex> hold(S().lock);
    *caps = S().caps;
    return dsound::kOk;
  }
  int32_t SetCooperativeLevel(bool exclusive) override {
    std::lock_guard<std::mutex> hold(S().lock);
    Log(std::string("SetCooperativeLevel ") + (exclusive ? "exclusive" : "normal"));
    return TakeFailure("SetCooperativeLevel");
  }
  int32_t CreateBuffer(const SoundBufferDesc& desc, std::unique_ptr<SoundBuffer>* out) override {
    std::lock_guard<std::mutex> hold(S().lock);
    // Room for "0x", eight hex digits and the terminator.
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%x", desc.flags);
    // NewBuffer takes this same nextId under the same hold of the lock, so the logged id is the
    // one the buffer gets. A failed creation uses up no id.
    Log("CreateBuffer " + Id(S().nextId) + " flags=" + flags + " size=" + std::to_string(desc.size) + " " +
        Format(desc.format));
    if (int32_t code = TakeFailure("CreateBuffer")) return code;
    // Only a primary buffer may have size zero.
    if (!(desc.flags & DSBCAPS_PRIMARYBUFFER) && desc.size == 0) return dsound::kInvalidParam;
    *out = NewBuffer(desc, nullptr);
    return dsound::kOk;
  }
  int32_t DuplicateBuffer(SoundBuffer* original, std::unique_ptr<SoundBuffer>* out) override {
    std::lock_guard<std::mutex> hold(S().lock);
    // Null or an object of another class becomes id 0, which no record has, so the lookup below
    // answers kInvalidParam.
    auto* fake = dynamic_cast<FakeBuffer*>(original);
    const int from = fake ? fake->id() : 0;
    // Comes before the log line here, so a duplicate that is made to fail leaves no entry.
    if (int32_t code = TakeFailure("Duplicate")) return code;
    auto it = S().buffers.find(from);
    if (it == S().buffers.end()) return dsound::kInvalidParam;
    // Carries over flags, size and format only; volume, pan, frequency and block setup start from
    // their defaults.
    SoundBufferDesc desc{it->second.state.flags, it->second.state.size, it->second.state.format};
    Log("Duplicate " + Id(from) + " -> " + Id(S().nextId));
    *out = NewBuffer(desc, it->second.data);
    return dsound::kOk;
  }
  int32_t SetListener(const ListenerParams& l) override {
    std::lock_guard<std::mutex> hold(S().lock);
    char text[200];
    // %g drops trailing zeros, so 1.0 is logged as 1, which matters to tests that compare the
    // text.
    std::snprintf(text, sizeof text, "SetListener pos=(%g,%g,%g) front=(%g,%g,%g) top=(%g,%g,%g) %g %g %g",
                  l.position.x, l.position.y, l.position.z, l.front.x, l.front.y, l.front.z, l.top.x, l.top.y,
                  l.top.z, l.distanceFactor, l.rolloffFactor, l.dopplerFactor);
    Log(text);
    return dsound::kOk;
  }
};

class FakeSystem final : public SoundBufferSystem {
 public:
  std::vector<SoundDevice> Devices() override {
    std::lock_guard<std::mutex> hold(S().lock);
    return S().devices;
  }
  int32_t CreateDevice(const std::string& id, std::unique_ptr<SoundBufferDevice>* out) override {
    std::lock_guard<std::mutex> hold(S().lock);
    Log("CreateDevice '" + id + "'");
    if (int32_t code = TakeFailure("CreateDevice")) return code;
    bool known = false;
    // The id must match a listed device exactly; the empty id works because the default list has
    // an entry with that id.
    for (const SoundDevice& d : S().devices) known |= d.id == id;
    if (!known) return dsound::kNoDriver;
    *out = std::make_unique<FakeDevice>();
    return dsound::kOk;
  }
};

}  // namespace

std::vector<std::string> SoundBufferCalls() {
  std::lock_guard<std::mutex> hold(S().lock);
  // Returns a copy, so the caller can read it while other threads go on logging.
  return S().calls;
}
void ClearSoundBufferCalls() {
  std::lock_guard<std::mutex> hold(S().lock);
  S().calls.clear();
}

FakeSoundBufferState SoundBufferState(int id) {
  std::lock_guard<std::mutex> hold(S().lock);
  auto it = S().buffers.find(id);
  if (it == S().buffers.end()) return {};
  FakeSoundBufferState s = it->second.state;
  // The record's own bytes member stays empty; the contents live in the shared data and are copied
  // in for this snapshot.
  s.bytes = *it->second.data;
  return s;
}

int LiveSoundBufferCount() {
  std::lock_guard<std::mutex> hold(S().lock);
  return int(S().buffers.size());
}

void EndSoundBufferPlays() {
  std::lock_guard<std::mutex> hold(S().lock);
  for (auto& [id, r] : S().buffers)
    if (!r.state.looping) r.state.playing = false;
  S().changed.notify_all();
}

void LoseSoundBuffers() {
  std::lock_guard<std::mutex> hold(S().lock);
  // Play and Write answer kBufferLost from now until Restore; the playing flag is not touched.
  for (auto& [id, r] : S().buffers) r.state.lost = true;
}

int CompleteSoundBlock() {
  std::unique_lock<std::mutex> hold(S().lock);
  int id = 0;
  // The map runs in id order and later matches replace earlier ones, so of several playing streams
  // the one with the highest id is chosen.
  for (auto& [i, r] : S().buffers)
    if (r.blockSize && r.state.playing) id = i;
  if (!id) return -1;
  Record& r = S().buffers[id];
  const int block = r.nextBlock;
  // Wraps at the end of the buffer: 10000 bytes in blocks of 2500 give 0, 1, 2, 3 and then 0
  // again.
  r.nextBlock = int((uint32_t(block) + 1) % (r.state.size / r.blockSize));
  r.done.push_back(block);
  S().changed.notify_all();
  // A stream whose thread never comes back fails the test instead of
  // hanging it.
  const bool handled = S().changed.wait_for(hold, std::chrono::seconds(30), [id] {
    // Looks the record up again because the buffer may be released during the wait, which would
    // leave r dangling.
    auto it = S().buffers.find(id);
    return it == S().buffers.end() || !it->second.state.playing || (it->second.done.empty() && it->second.waiting);
  });
  return handled ? block : -1;
}

void SetSoundBufferDevices(std::vector<SoundDevice> devices) {
  std::lock_guard<std::mutex> hold(S().lock);
  S().devices = std::move(devices);
}
void SetSoundDeviceCaps(SoundDeviceCaps caps) {
  std::lock_guard<std::mutex> hold(S().lock);
  S().caps = caps;
}
void FailSoundBufferCall(const std::string& call, int32_t code, int times) {
  std::lock_guard<std::mutex> hold(S().lock);
  // Replaces an earlier script for the same call; times 0 turns it off.
  S().failures[call] = Failure{code, times};
}

void ResetSoundBuffers() {
  std::lock_guard<std::mutex> hold(S().lock);
  S().calls.clear();
  // Must match the initial values in BufferState, so that a reset gives the same start as a fresh
  // process.
  S().devices = {{"", "Primary Sound Driver", "fake"}, {"fake-out", "Fake Output", "fake"}};
  S().caps = SoundDeviceCaps{DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY16BIT | DSCAPS_SECONDARYSTEREO | DSCAPS_SECONDARY16BIT,
                             32, 32, DSSPEAKER_STEREO};
  S().failures.clear();
  // With live buffers the count goes on, since a reused id would fall on a record still in use.
  if (S().buffers.empty()) S().nextId = 1;
}

SoundBufferSystem& FakeSoundBufferSystem() {
  static FakeSystem system;
  return system;
}

}  // namespace platform::fake
