// Sound speed on the real mixer rendered by OpenAL's loopback device:
//  - one second of 32 playing 3D channels, next to one second of silence
//    (the mixer's own cost); the counter is the ratio to real time;
//  - PlaySound3D with the wave cached (plays per second and our own heap
//    allocations per play, which must stay 0), next to a play dropped at
//    once because every channel is taken;
//  - the first play of a 1 MB wave (read, decode, hand to the mixer), next
//    to reading the file alone.
#include "math/vec.h"
#include "media/game/sound_manager.h"
#include "media/wav/wav_tone.h"
#include "platform/fake/fake_platform.h"
#include "platform/input_file.h"
#include "platform/openal/openal_sound_mixer.h"
#include "platform/openal/openal_test_support.h"
#include "platform/table_volume_mixer.h"
#include "shell/config_file.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

namespace {
std::atomic<size_t> g_allocations{0};
}  // namespace

// Our own heap use is counted by replacing the global allocation functions
// (GCC cannot tell that new and delete below pair malloc with free).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;
constexpr int kRate = 44100;

// A game directory with generated waves and the sound manager on the
// loopback mixer.
struct SoundBench {
  SoundBench() {
    dir = fs::temp_directory_path() / ("kvx-sound-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "datas" / "sound");
    Write("tone", 1.0, 1);
    Write("big", 11.9, 2);  // 16-bit stereo at 22050 Hz: about 1 MB
    fs::current_path(dir);
    platform::fake::Use();
    platform::fake::SetAutoStep(0.0);
    platform::openal::testing::UseLoopbackOutput(kRate);
    backend = platform::Get();
    backend.sound = &platform::openal::SoundMixerInstance();
    backend.volumeMixer = &volumes;
    platform::Install(&backend);
    ConfigSettings.sfxVolume = 100;
    manager.Init();
  }
  ~SoundBench() {
    manager.Shutdown();
    fs::current_path("/");
    fs::remove_all(dir);
  }
  void Write(const char* name, double seconds, uint16_t channels) {
    ToneSpec spec;
    spec.seconds = seconds;
    spec.channels = channels;
    std::string error;
    const std::vector<uint8_t> file = MakeToneWave(spec, &error);
    std::ofstream(dir / "datas" / "sound" / (std::string(name) + ".wav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  fs::path dir;
  platform::Backend backend;
  platform::TableVolumeMixer volumes;
  SoundManager manager;
};

SoundBench& Shared() {
  static SoundBench bench;  // its session closes at exit
  return bench;
}

void RenderOneSecond(benchmark::State& state) {
  std::vector<float> out(2 * kRate);
  for (auto _ : state) {
    platform::openal::testing::RenderLoopback(out.data(), kRate);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["x_real_time"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderSilence(benchmark::State& state) {
  Shared().manager.StopAllChannels();
  RenderOneSecond(state);
}
BENCHMARK(BM_RenderSilence)->Unit(benchmark::kMillisecond);

void BM_Render32Channels3D(benchmark::State& state) {
  SoundManager& m = Shared().manager;
  m.StopAllChannels();
  for (int i = 0; i < kSoundChannelCount; ++i) {
    const float angle = float(i) * 0.19635f;  // round the listener
    m.PlayWeaponSound3D("tone", Vec3{300.0f * std::cos(angle), 0.0f, 300.0f * std::sin(angle)}, UnitZ, 1);
  }
  RenderOneSecond(state);
  m.StopAllChannels();
}
BENCHMARK(BM_Render32Channels3D)->Unit(benchmark::kMillisecond);

void BM_PlaySound3DWarmCache(benchmark::State& state) {
  SoundManager& m = Shared().manager;
  m.StopAllChannels();
  m.PlaySound3D("tone", 100, Vec3{0.0f, 0.0f, 100.0f}, 1);
  m.StopAllChannels();
  const size_t before = g_allocations.load();
  for (auto _ : state) {
    m.PlaySound3D("tone", 100, Vec3{0.0f, 0.0f, 100.0f}, 1);
    m.StopChannel(0);
  }
  state.counters["allocations_per_play"] = double(g_allocations.load() - before) / double(state.iterations());
  state.counters["plays"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlaySound3DWarmCache);

void BM_PlaySound3DAllChannelsTaken(benchmark::State& state) {
  SoundManager& m = Shared().manager;
  m.StopAllChannels();
  for (int i = 0; i < kSoundChannelCount; ++i) m.PlayWeaponSound3D("tone", UnitZ, UnitZ, 1);
  for (auto _ : state) m.PlaySound3D("tone", 100, Vec3{0.0f, 0.0f, 100.0f}, 1);
  state.counters["plays"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  m.StopAllChannels();
}
BENCHMARK(BM_PlaySound3DAllChannelsTaken);

void BM_FirstPlayOf1MBWave(benchmark::State& state) {
  SoundManager& m = Shared().manager;
  for (auto _ : state) {
    state.PauseTiming();
    m.CloseSession();
    m.OpenSession();
    state.ResumeTiming();
    m.PlaySound2D("big", 100, 1);
  }
  m.StopAllChannels();
}
BENCHMARK(BM_FirstPlayOf1MBWave)->Unit(benchmark::kMillisecond);

void BM_ReadThe1MBFile(benchmark::State& state) {
  Shared();
  for (auto _ : state) {
    std::vector<uint8_t> bytes;
    platform::ReadInputFile("datas/sound/big.wav", bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_ReadThe1MBFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
