// What a player hears in the demo level: the real KVX on its real backend
// (headless SDL and OpenGL, OpenAL Soft writing its mix into a wave file
// through an alsoft.conf named by ALSOFT_CONF), the scripted level, the
// hero running from the first frame of play. The wind ambience plays
// through it at its wave's own level, and the hero's footsteps stand out of
// it.
//
// The script counts frames, and the run's clock keeps to them (never ahead
// of real time), so the game plays the same frames on any machine; the
// mixer writes the file at the pace of real time, so a busy machine spreads
// them over more of it. The measure is placed in the recording by its own
// content, not by times: play ends where the file had got to when the game
// began to close at the script's end of play (the closing picture after it
// keeps the wind going without the hero), Main's greeting, a voice line far
// louder than the wind, is found where it lies and left out, and the wind's
// loop is found in the recording by its seam, so that every 50 ms of it is
// judged against the same 50 ms of the wave.
#include "media/wav/wav_file.h"
#include "shell/game/tests/startup_screen_frames.h"
#include "tools/testing/real_backend_run.h"
#include "tools/testing/run_command.h"
#include "tools/testing/sound_recording.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRecordingRate = 22050;
constexpr double kWindowSeconds = 0.05;
constexpr int kWindowsPerSecond = 20;
constexpr double kSilentDb = -70.0;
// The level movie's pictures, all presented in a scripted run, and the game
// frames of play (5 ms of game time each: 7.5 s), after which the script
// closes the window.
constexpr int kLevelMovieFrames = 29;
constexpr int kPlayFrames = 1500;
// Main's greeting: at least this many 50 ms windows in a row this far above
// the wind (a footstep lasts a few windows).
constexpr size_t kGreetingWindows = 10;
constexpr double kGreetingOverWindDb = 12.0;
// The quarter second after the greeting, where its tail fades.
constexpr size_t kAfterGreetingWindows = 5;
// How far the quietest moments of a second may lie from the wind's own
// level there: the mixer's resampling and the window's place in a fade.
constexpr double kWindToleranceDb = 3.0;
// A footstep: 50 ms windows this far above the wind, apart from the next
// by a moment of the wind alone. Running, the hero steps about three times
// a game second: of the 7.5 s, those under the greeting are lost.
constexpr double kStepOverWindDb = 6.0;
constexpr int kLeastSteps = 8;
// The search for the wind loop's place in the recording, in seconds, and
// for how long its two seconds last there: the mix can play it a little
// slower or faster than its wave's rate (OpenAL Soft's file output here
// plays it about 0.2 % slower), which over a long recording moves the seam
// by more than a window.
constexpr double kLoopSearchStep = 0.005;
constexpr double kStretchSearchStep = 0.0005;
constexpr int kStretchSearchSteps = 10;  // each way: up to 0.5 %
// A new Config.ini's volumes: the effects at 70 %, the whole output at 80 %.
constexpr double kDefaultEffectGain = 0.70 * 0.80;

double Db(double rms) { return RecordingDb(rms); }

// The level of each 50 ms of interleaved samples (all channels together).
std::vector<double> WindowLevels(const std::vector<int16_t>& samples, int channels, int rate) {
  return RecordingWindowLevels(samples, channels, rate, kWindowSeconds);
}

// The level below which `fraction` of the values lie.
double Quantile(std::vector<double> v, double fraction) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -200.0 : v[std::min(v.size() - 1, size_t(fraction * double(v.size())))];
}

// The wind's wave as it loops: the level of any 50 ms of it, from a running
// sum of its frames' power (all channels together).
class WindLoop {
 public:
  WindLoop(const std::vector<int16_t>& samples, int channels, int rate) : rate_(rate) {
    const size_t frames = samples.size() / size_t(channels);
    sums_.assign(frames + 1, 0.0);
    for (size_t f = 0; f < frames; ++f) {
      double power = 0;
      for (int c = 0; c < channels; ++c) {
        const double sample = samples[f * size_t(channels) + size_t(c)];
        power += sample * sample;
      }
      sums_[f + 1] = sums_[f] + power / channels;
    }
  }
  double Seconds() const { return double(sums_.size() - 1) / rate_; }
  // The level of the `seconds` that start `at` seconds into the loop.
  double Level(double at, double seconds = kWindowSeconds) const {
    const size_t frames = sums_.size() - 1;
    const size_t length = std::max<size_t>(1, size_t(seconds * rate_));
    size_t from = size_t(std::fmod(at, Seconds()) * rate_) % frames;
    double sum = 0;
    for (size_t left = length; left > 0;) {
      const size_t take = std::min(left, frames - from);
      sum += sums_[from + take] - sums_[from];
      left -= take;
      from = (from + take) % frames;
    }
    return Db(std::sqrt(sum / double(length)));
  }

 private:
  int rate_;
  std::vector<double> sums_;
};

// Where the wind's loop lies in the recording: the recording's first
// window starts `phase` seconds into the loop, and a second of the loop
// lasts `stretch` seconds there.
struct LoopPlace {
  double phase = 0.0;
  double stretch = 1.0;
};

// How far window `i` of the recording lies above the wind that plays there.
double OverWind(const std::vector<double>& levels, size_t i, const WindLoop& wind, LoopPlace place, double gainDb) {
  const double at = place.phase + double(i) * kWindowSeconds / place.stretch;
  return levels[i] - (wind.Level(at, kWindowSeconds / place.stretch) + gainDb);
}

// The loop's place that best explains the windows in `used` as the wind
// with louder sounds on top. Below the wind counts fully, above it only a
// little (footsteps and voices only add).
LoopPlace FindLoopPlace(const std::vector<double>& levels, const std::vector<size_t>& used, const WindLoop& wind,
                        double gainDb) {
  LoopPlace best;
  double bestCost = 1e300;
  for (int s = -kStretchSearchSteps; s <= kStretchSearchSteps; ++s) {
    for (double phase = 0; phase < wind.Seconds(); phase += kLoopSearchStep) {
      const LoopPlace place{phase, 1.0 + s * kStretchSearchStep};
      double cost = 0;
      for (size_t i : used) {
        const double over = OverWind(levels, i, wind, place, gainDb);
        cost += over < 0 ? over * over : std::min(over * over, kWindToleranceDb * kWindToleranceDb);
      }
      if (cost < bestCost) {
        bestCost = cost;
        best = place;
      }
    }
  }
  return best;
}

class AmbienceRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("KVX_BIN");
    const char* game = std::getenv("KVX_SCRIPTED_GAME_DIR");
    ASSERT_NE(bin, nullptr);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(fs::exists(fs::path(game) / "Datas" / "sound.gtz")) << "the demo game directory is not built";
    bin_ = bin;
    game_ = game;
    dir_ = fs::temp_directory_path() / ("kvx_ambience_e2e_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    CopyGameDirectoryForARun(game, dir_ / "game");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The wind's wave as the game decodes it.
  WindLoop Wind() {
    const fs::path out = dir_ / "sound";
    const CommandResult r = RunKvxdata("archive extract '" + (game_ / "Datas" / "sound.gtz").string() + "' '" +
                                       out.string() + "' --index '" + (game_ / "Datas" / "sound.str").string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    fs::path wind;
    for (const auto& e : fs::recursive_directory_iterator(out))
      if (e.path().filename() == "AMB_WIND_1.wav") wind = e.path();
    const std::string bytes = ReadFileContents(wind.string());
    WaveFile wave;
    std::string error;
    if (!ReadWaveFile(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &wave, &error)) {
      ADD_FAILURE() << wind << ": " << error;
      return WindLoop({0, 0}, 1, 1);
    }
    return WindLoop(DecodeWaveSamples16(wave), wave.format.channels, int(wave.format.sampleRate));
  }

  // Runs the game with the up and left keys held from the start for
  // kPlayFrames of play, when the script closes the window; its output.
  // `playBytes` gets the wave file's size as the game begins to close.
  std::string Record(const fs::path& wave, uintmax_t* playBytes) {
    const fs::path conf = dir_ / "alsoft.conf";
    WriteWaveRecordingConfig(conf.string(), wave.string(), kRecordingRate);
    // "New game" taken in the main menu, then up (0xC8) and left (0xCB)
    // held from the next frame, while the menus close and ignore keys: the
    // hero runs round in a circle in the first room from the first frame of
    // play. ALSOFT_DRIVERS would override the configuration's driver.
    const int close = kStartupScreenFrames + kLevelMovieFrames + kPlayFrames;
    const std::string script = NewGameScriptStep() + "; frame=" + std::to_string(kNewGameKeyUpFrame + 1) +
                               " keydown 0xC8; frame=" + std::to_string(kNewGameKeyUpFrame + 2) +
                               " keydown 0xCB; frame=" + std::to_string(close) + " close";
    return RunGameOnTheRealBackend(bin_, (dir_ / "game").string(),
                                   {{"ALSOFT_DRIVERS", ""}, {"ALSOFT_CONF", conf.string()}, {"KVX_FAKE_SCRIPT", script}},
                                   "Frames presented: ", 0.0, [&] {
                                     std::error_code error;
                                     *playBytes = fs::file_size(wave, error);
                                     if (error) *playBytes = 0;
                                   });
  }

  std::string bin_;
  fs::path game_, dir_;
};

TEST_F(AmbienceRecording, TheWindPlaysThroughTheLevelAndTheFootstepsStandOutOfIt) {
  const WindLoop wind = Wind();
  const double gainDb = Db(32768.0 * kDefaultEffectGain);
  const double windLevel = wind.Level(wind.Seconds() / 2) + gainDb;  // away from the seam
  const fs::path wave = dir_ / "mix.wav";
  uintmax_t playBytes = 0;
  const std::string output = Record(wave, &playBytes);
  ASSERT_NE(output.find("[exit 0]"), std::string::npos) << output;
  ASSERT_NE(output.find("Us.qev ended: " + std::to_string(kLevelMovieFrames) + " frames presented"), std::string::npos)
      << output;
  int channels = 0;
  std::vector<int16_t> samples;
  size_t dataStart = 0;
  std::string error;
  ASSERT_TRUE(ReadWaveRecording(wave.string(), kRecordingRate, &channels, &samples, &dataStart, &error))
      << wave << ": " << error;
  const std::vector<double> levels = WindowLevels(samples, channels, kRecordingRate);

  // Play ends where the file had got to when the game began to close (the
  // mixer writes a little behind its clock, so all of it is play).
  ASSERT_GT(playBytes, dataStart) << "no sound written before the end of play";
  const size_t windowBytes = size_t(kWindowSeconds * kRecordingRate) * size_t(channels) * sizeof(int16_t);
  const size_t end = std::min(levels.size(), size_t(playBytes - dataStart) / windowBytes);
  // Play starts where the sound comes back after the level's load and
  // movie: after the last second or more of silence, or from the first
  // sound when the recording starts after the movie (the movie shuts the
  // sound down, and OpenAL Soft starts its file again when the game opens
  // its device anew).
  size_t start = end, silent = 0;
  for (size_t i = 0; i < end; ++i) {
    if (levels[i] < kSilentDb) {
      ++silent;
    } else {
      if (start == end || silent >= size_t(kWindowsPerSecond)) start = i;
      silent = 0;
    }
  }
  ASSERT_LT(start, end) << "a silent recording";
  // Main's greeting, where it lies, is left out with the fade of its tail.
  size_t greetingFrom = end, greetingTo = end;
  for (size_t i = start, loud = 0; i < end; ++i) {
    loud = levels[i] > windLevel + kGreetingOverWindDb ? loud + 1 : 0;
    if (loud < kGreetingWindows) continue;
    greetingFrom = i + 1 - loud;
    while (i < end && levels[i] > windLevel + kGreetingOverWindDb) ++i;
    greetingTo = std::min(end, i + kAfterGreetingWindows);
    break;
  }
  std::vector<size_t> played;
  for (size_t i = start; i < end; ++i)
    if (i < greetingFrom || i >= greetingTo) played.push_back(i);
  ASSERT_GE(played.size(), size_t(3 * kWindowsPerSecond)) << "too little play recorded";
  const LoopPlace place = FindLoopPlace(levels, played, wind, gainDb);

  // The wind, a 2D sound at volume 100, plays at the effects' share of the
  // output, fading out and in at its loop's seam every two seconds. The
  // footsteps, 3D sounds at the hero's feet, only add to it: between two
  // of them the wind is heard alone. So in every second the quietest
  // moments are the wind's own level at that point of its loop, whether
  // the hero stepped in that second or not.
  std::string seconds;
  for (size_t from = 0; from + kWindowsPerSecond <= played.size(); from += kWindowsPerSecond) {
    std::vector<double> over;
    std::string shown = "\nsecond " + std::to_string(from / kWindowsPerSecond) + ":";
    for (size_t k = from; k < from + kWindowsPerSecond; ++k) {
      over.push_back(OverWind(levels, played[k], wind, place, gainDb));
      shown += " " + std::to_string(int(std::lround(over.back())));
    }
    seconds += shown;
    EXPECT_NEAR(Quantile(over, 0.1), 0.0, kWindToleranceDb)
        << "dB over the wind at its place in the loop (50 ms windows):" << shown;
  }
  // The footsteps stand out of the wind, each apart from the next.
  int steps = 0;
  bool inStep = false;
  for (size_t i : played) {
    const bool loud = OverWind(levels, i, wind, place, gainDb) > kStepOverWindDb;
    if (loud && !inStep) ++steps;
    inStep = loud;
  }
  EXPECT_GE(steps, kLeastSteps) << "dB over the wind at its place in the loop (50 ms windows):" << seconds;
}

}  // namespace
