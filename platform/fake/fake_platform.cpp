/*
 * Builds the fake Backend and holds the controls for its clock, processor, dialogs, displays,
 * drives, debug output and process. The small classes here keep no data of their own: they answer
 * from one shared State, which the free functions below set and read. Use ties them and the other
 * fake parts into a single Backend and installs it. Reset puts State back and then calls the reset
 * of each other part, but leaves the installed backend in place.
 */
#include "platform/fake/fake_platform.h"

#include "platform/fake/fake_app_services.h"

#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/fake/fake_input.h"
#include "platform/fake/fake_display.h"
#include "platform/fake/fake_fonts.h"
#include "platform/fake/fake_sound.h"
#include "platform/fake/fake_sound_buffers.h"
#include "platform/fake/fake_wave_output.h"
#include "platform/dialogs.h"
#include "platform/posix/posix_services.h"
#include "platform/process.h"
#include "platform/scripted_clock.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace platform::fake {
namespace {

constexpr double kNanos = 1e9;

// For adapters, modes and desktop an absent entry means the default applies. commandLineSet tells
// a line set to empty from one never set.
struct State {
  // Atomic: the media libraries' threads read the clock too.
  std::atomic<uint64_t> timeNs{0};
  std::atomic<uint64_t> autoStepNs{100000};  // 0.1 ms a read
  bool hasCpuid = true;
  std::map<uint32_t, CpuidRegisters> cpuid;
  bool sseFaults = false;
  double tscPerSecond = 500e6;
  std::vector<MessageBoxRecord> boxes;
  bool cursorShown = true;
  std::vector<std::string> debug;
  bool commandLineSet = false;
  std::string commandLine;
  std::function<void(int)> exitHandler;
  std::vector<DisplayAdapter> adapters;
  std::map<int, std::vector<DisplayMode>> modes;
  std::map<int, DisplayMode> desktop;
  std::vector<DriveEntry> drives;
};

std::vector<DisplayAdapter> DefaultAdapters() {
  DisplayAdapter a;
  a.name = "display";
  a.description = "Fake Display Adapter";
  a.primary = true;
  return {a};
}

// Six modes, the three sizes at 16 bits and then at 32, all at 60 Hz.
std::vector<DisplayMode> DefaultModes() {
  std::vector<DisplayMode> modes;
  for (int bpp : {16, 32})
    for (auto [w, h] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}})
      modes.push_back({w, h, bpp, 60});
  return modes;
}

State& S() {
  static State* s = new State();  // never destroyed: used during static teardown
  return *s;
}

class FakeClock final : public Clock {
 public:
  // Returns the time before the step: after Reset the first read gives 0 and the second 100000.
  // fetch_add reads and steps in one operation, so threads reading at once don't lose a step.
  uint64_t Counter() override {
    return S().timeNs.fetch_add(S().autoStepNs.load());
  }
  uint64_t Frequency() override { return 1000000000ull; }
};

class FakeProcessor final : public Processor {
 public:
  bool HasCpuid() override { return S().hasCpuid; }
  CpuidRegisters Cpuid(uint32_t leaf) override {
    auto it = S().cpuid.find(leaf);
    return it == S().cpuid.end() ? CpuidRegisters{} : it->second;
  }
  bool SseInstructionFaults() override { return S().sseFaults; }
  // Reads the clock without stepping it and keeps the low 32 bits. At 10 s and 500e6 ticks a
  // second the count is 5,000,000,000, which reads as 705,032,704.
  uint32_t TimeStampLow() override {
    double t = static_cast<double>(S().timeNs) / kNanos;
    return static_cast<uint32_t>(static_cast<uint64_t>(std::llround(t * S().tscPerSecond)));
  }
};

class FakeDialogs final : public Dialogs {
 public:
  void ShowMessageBox(const std::string& text, const std::string& caption, bool hasOwner) override {
    S().boxes.push_back({text, caption, hasOwner});
    // Also on standard error, so end-to-end tests of the real binary see it.
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  }
  void ShowCursor(bool show) override { S().cursorShown = show; }
};

class FakeDisplays final : public DisplayDiscovery {
 public:
  // An empty list set by a test counts as unset, so it also gives the default adapter.
  std::vector<DisplayAdapter> Adapters() override {
    return S().adapters.empty() ? DefaultAdapters() : S().adapters;
  }
  // An empty list set for an adapter is returned as it is, unlike with Adapters. Only adapter 0
  // has default modes; others report none until set.
  std::vector<DisplayMode> Modes(int adapter) override {
    auto it = S().modes.find(adapter);
    if (it != S().modes.end()) return it->second;
    return adapter == 0 ? DefaultModes() : std::vector<DisplayMode>{};
  }
  DisplayMode DesktopMode(int adapter) override {
    auto it = S().desktop.find(adapter);
    return it != S().desktop.end() ? it->second : DisplayMode{1024, 768, 32, 60};
  }
};

class FakeDrives final : public DriveTable {
 public:
  std::vector<DriveEntry> Drives() override { return S().drives; }
};

class FakeDebugOutput final : public DebugOutput {
 public:
  void Write(const char* text) override {
    S().debug.emplace_back(text);
    // End-to-end tests of the real binary read the debug lines here.
    static const bool echo = !GetEnv("KVX_DEBUG_STDERR").empty();
    if (echo) std::fputs(text, stderr);
  }
};

class FakeProcess final : public Process {
 public:
  std::string CommandLine() override {
    if (S().commandLineSet) return S().commandLine;
    return posix::HostProcess().CommandLine();
  }
  // If the handler returns, the program still ends here. A test that wants to go on must throw
  // from it.
  void Exit(int code) override {
    if (S().exitHandler) S().exitHandler(code);
    std::fflush(nullptr);
    std::exit(code);
  }
};

// Falls back to the working directory, and to "." when that can't be read.
std::string LockDirectory() {
  std::string dir = GetEnv("KVX_FAKE_LOCK_DIR");
  if (!dir.empty()) return dir;
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

}  // namespace

// Defined in fake_input.cpp and fake_sound.cpp; their headers don't declare these, so a changed
// signature must be changed here too.
Input& FakeInputInstance();
MessagePump& FakeMessagePumpInstance();
SoundMixer& FakeSoundMixerInstance();
VolumeMixer& FakeVolumeMixerInstance();
void ResetSound();

// The parts are static because the Backend only points at them; they and the Backend are built on
// the first call. The choice of clock is made then as well and isn't looked at again.
Backend& Use() {
  static FakeClock clock;
  static FakeProcessor processor;
  static FakeDialogs dialogs;
  static FakeDebugOutput debug;
  static posix::FileInstanceLock lock(&LockDirectory);
  static FakeProcess process;
  static FakeDisplays displays;
  static FakeDrives drives;
  static Backend backend = [] {
    Backend b;
    b.name = "fake";
    // A scripted run of the game counts its time in presented frames; tests
    // in the process move the fake clock by hand.
    b.clock = ScriptedClockIfScripted() ? static_cast<Clock*>(ScriptedClockIfScripted()) : &clock;
    b.processor = &processor;
    b.dialogs = &dialogs;
    b.debug = &debug;
    b.instanceLock = &lock;
    b.process = &process;
    b.displays = &displays;
    b.graphics = &FakeDisplaySystem();
    b.window = &FakeWindow();
    b.appWindow = &FakeAppWindowInstance();
    b.processLauncher = &FakeProcessLauncherInstance();
    b.input = &FakeInputInstance();
    b.messages = &FakeMessagePumpInstance();
    b.sound = &FakeSoundMixerInstance();
    b.volumeMixer = &FakeVolumeMixerInstance();
    b.drives = &drives;
    b.waveOutput = &FakeWaveOutputInstance();
    b.soundBuffers = &FakeSoundBufferSystem();
    b.fonts = &FakeFontsInstance();
    return b;
  }();
  // Runs at every call, so Use also brings the fake back after another backend was installed.
  Install(&backend);
  return backend;
}

// The atomics keep State from being assigned as a whole, so each field is put back by hand: a new
// field needs its line here, with the same value as its initialiser, or it leaks from one test
// into the next.
void Reset() {
  State& s = S();
  s.timeNs = 0;
  s.autoStepNs = 100000;
  s.hasCpuid = true;
  s.cpuid.clear();
  s.sseFaults = false;
  s.tscPerSecond = 500e6;
  s.boxes.clear();
  s.cursorShown = true;
  s.debug.clear();
  s.commandLineSet = false;
  s.commandLine.clear();
  s.exitHandler = nullptr;
  s.adapters.clear();
  s.modes.clear();
  s.desktop.clear();
  s.drives.clear();
  ResetAppServices();
  ResetSound();
  ResetWaveOutput();
  ResetSoundBuffers();
  ResetInput();
  ResetDisplay();
  ResetFonts();
}

void SetDisplayAdapters(std::vector<DisplayAdapter> adapters) { S().adapters = std::move(adapters); }
void SetDisplayModes(int adapter, std::vector<DisplayMode> modes) { S().modes[adapter] = std::move(modes); }
void SetDesktopMode(int adapter, DisplayMode mode) { S().desktop[adapter] = mode; }
void SetDrives(std::vector<DriveEntry> drives) { S().drives = std::move(drives); }

// Rounds to the nearest nanosecond, since a fraction such as 0.1 has no exact double and cutting
// it off could lose one.
void SetTime(double seconds) { S().timeNs = static_cast<uint64_t>(std::llround(seconds * kNanos)); }
// A negative step moves the clock back, as unsigned addition wraps: -0.5 takes 500,000,000 ns
// away. It must not go below 0, where the time would become huge.
void AdvanceTime(double seconds) { S().timeNs += static_cast<uint64_t>(std::llround(seconds * kNanos)); }
// Doesn't step the clock, unlike Clock::Counter, so tests can look at the time freely.
double Time() { return static_cast<double>(S().timeNs) / kNanos; }
void SetAutoStep(double seconds) { S().autoStepNs = static_cast<uint64_t>(std::llround(seconds * kNanos)); }

void SetHasCpuid(bool has) { S().hasCpuid = has; }
void SetCpuidLeaf(uint32_t leaf, CpuidRegisters regs) { S().cpuid[leaf] = regs; }
void SetSseFaults(bool faults) { S().sseFaults = faults; }
void SetTimeStampPerSecond(double ticks) { S().tscPerSecond = ticks; }

// A reference to the live record: later boxes appear in it and Reset empties it.
const std::vector<MessageBoxRecord>& MessageBoxes() { return S().boxes; }
bool CursorShown() { return S().cursorShown; }
const std::vector<std::string>& DebugWrites() { return S().debug; }

// An empty line counts as set and hides the host process's own command line.
void SetCommandLine(const std::string& line) {
  S().commandLineSet = true;
  S().commandLine = line;
}
void SetExitHandler(std::function<void(int)> handler) { S().exitHandler = std::move(handler); }

}  // namespace platform::fake
