// What a player hears in the demo level: the real KVX on its real backend
// (headless SDL and OpenGL, OpenAL Soft writing its mix into a wave file
// through an alsoft.conf named by ALSOFT_CONF), the scripted level, the
// hero running from the first frame of play. Per second of play the wind
// ambience is there at about its wave's own level, and the hero's footsteps
// stand out of it.
//
// The mixer writes the file at the pace of the clock whatever the game's,
// so the measure is placed in the recording by its own content and length,
// not by times: play ends where the file had got to when the game was told
// to quit (the closing picture after it keeps the wind going without the
// hero), and Main's greeting, a voice line far louder than the wind, is
// found where it lies and left out.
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
// The seconds of play recorded after the level movie: Main's greeting (a
// 1.6 s voice line as play starts, later on a busy machine) and about five
// seconds of running after it.
constexpr double kPlaySeconds = 7.5;
// Main's greeting: at least this many 50 ms windows in a row this far above
// the wind (a footstep lasts a few windows).
constexpr size_t kGreetingWindows = 10;
constexpr double kGreetingOverWindDb = 12.0;
// The quarter second after the greeting, where its tail fades.
constexpr size_t kAfterGreetingWindows = 5;
// The seam of the wind's loop: a fade out and in, a few windows more than
// this far below the wind's level.
constexpr double kSeamBelowWindDb = 4.0;
constexpr size_t kSeamWindows = 8;
// A new Config.ini's volumes: the effects at 70 %, the whole output at 80 %.
constexpr double kDefaultEffectGain = 0.70 * 0.80;

// The level of each 50 ms of interleaved samples (all channels together).
std::vector<double> WindowLevels(const std::vector<int16_t>& samples, int channels, int rate) {
  return RecordingWindowLevels(samples, channels, rate, kWindowSeconds);
}

// The level below which `fraction` of the windows lie.
double Quantile(std::vector<double> v, double fraction) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -200.0 : v[std::min(v.size() - 1, size_t(fraction * double(v.size())))];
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
    fs::copy(game, dir_ / "game", fs::copy_options::recursive);
    fs::remove(dir_ / "game" / "Config.ini");
    fs::remove(dir_ / "game" / "KVXSemaphore.lock");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The wind's own level: the median of its 50 ms windows as the game
  // decodes it (the fades of its ends are a few of them).
  double WindLevel() {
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
      return 0;
    }
    return Quantile(WindowLevels(DecodeWaveSamples16(wave), wave.format.channels, int(wave.format.sampleRate)),
                    0.5);
  }

  // Runs the game with the up and left keys held from the start, until
  // kPlaySeconds after the level movie has ended; its output. `playBytes`
  // gets the wave file's size as the game is told to quit.
  std::string Record(const fs::path& wave, uintmax_t* playBytes) {
    const fs::path conf = dir_ / "alsoft.conf";
    WriteWaveRecordingConfig(conf.string(), wave.string(), kRecordingRate);
    // "New game" taken in the main menu, then up (0xC8) and left (0xCB)
    // held from the next frame, while the menus close and ignore keys: the
    // hero runs round in a circle in the first room from the first frame of
    // play. ALSOFT_DRIVERS would override the configuration's driver.
    const std::string script = NewGameScriptStep() + "; frame=" + std::to_string(kNewGameKeyUpFrame + 1) +
                               " keydown 0xC8; frame=" + std::to_string(kNewGameKeyUpFrame + 2) + " keydown 0xCB";
    return RunGameOnTheRealBackend(bin_, (dir_ / "game").string(),
                                   {{"ALSOFT_DRIVERS", ""}, {"ALSOFT_CONF", conf.string()}, {"KVX_FAKE_SCRIPT", script}},
                                   "Us.qev ended", kPlaySeconds, [&] {
                                     std::error_code error;
                                     *playBytes = fs::file_size(wave, error);
                                     if (error) *playBytes = 0;
                                   });
  }

  std::string bin_;
  fs::path game_, dir_;
};

TEST_F(AmbienceRecording, TheWindPlaysThroughTheLevelAndTheFootstepsStandOutOfIt) {
  const double wind = WindLevel();
  const fs::path wave = dir_ / "mix.wav";
  uintmax_t playBytes = 0;
  const std::string output = Record(wave, &playBytes);
  ASSERT_NE(output.find("[exit 0]"), std::string::npos) << output;
  ASSERT_NE(output.find("Us.qev ended"), std::string::npos) << output;
  int channels = 0;
  std::vector<int16_t> samples;
  size_t dataStart = 0;
  std::string error;
  ASSERT_TRUE(ReadWaveRecording(wave.string(), kRecordingRate, &channels, &samples, &dataStart, &error))
      << wave << ": " << error;
  const std::vector<double> levels = WindowLevels(samples, channels, kRecordingRate);
  const double expected = wind + RecordingDb(32768.0 * kDefaultEffectGain);

  // Play ends where the file had got to when the game was told to quit
  // (the mixer writes a little behind its clock, so all of it is play).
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
  for (size_t i = start, loud = 0; i < end; ++i) {
    loud = levels[i] > expected + kGreetingOverWindDb ? loud + 1 : 0;
    if (loud < kGreetingWindows) continue;
    while (i < end && levels[i] > expected + kGreetingOverWindDb) ++i;
    start = std::min(end, i + kAfterGreetingWindows);
    break;
  }
  const size_t seconds = (end - start) / kWindowsPerSecond;
  ASSERT_GE(seconds, 3u) << "too little play recorded";

  // The wind, a 2D sound at volume 100, plays at the effects' share of the
  // output. The footsteps, 3D sounds at the hero's feet, only add to it:
  // running, they can fill most of a second, but between two of them the
  // wind is heard alone, and the quieter of those moments are the wind's
  // level. Only the seam of the wind's loop, where it fades out and in, is
  // quieter: a few windows every two seconds, left out (so many more
  // below it mean the wind is missing or too quiet). The footsteps are the
  // loudest moments of a second. A machine too busy to keep the game's
  // pace can hold the hero between two steps for a second (the mixer
  // keeps playing the wind): most seconds, not every one, must have them.
  size_t withSteps = 0;
  std::string withoutSteps;
  for (size_t s = 0; s < seconds; ++s) {
    const auto first = levels.begin() + std::ptrdiff_t(start + s * kWindowsPerSecond);
    const std::vector<double> second(first, first + kWindowsPerSecond);
    std::string shown = "\nsecond " + std::to_string(s) + ":";
    for (double level : second) shown += " " + std::to_string(int(std::lround(level)));
    std::vector<double> heard;
    for (double level : second)
      if (level >= expected - kSeamBelowWindDb) heard.push_back(level);
    EXPECT_LE(second.size() - heard.size(), kSeamWindows) << "the wind is too quiet (50 ms levels):" << shown;
    const double ambience = Quantile(heard, 0.1);
    const double loudest = *std::max_element(second.begin(), second.end());
    EXPECT_NEAR(ambience, expected, 3.0) << "the ambience (50 ms levels):" << shown;
    if (loudest > ambience + 6.0) {
      ++withSteps;
      continue;
    }
    withoutSteps += shown;
  }
  EXPECT_GT(2 * withSteps, seconds) << "seconds of play where no footstep stands out of the wind (50 ms levels):"
                                    << withoutSteps;
}

}  // namespace
