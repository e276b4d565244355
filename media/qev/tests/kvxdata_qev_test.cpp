// `kvxdata qev`: create a movie from pictures and a WAV, then read it back
// with info, frames (all three formats) and audio; damaged input exits 1
// with a reason.
#include "media/qev/qev_encoder.h"
#include "media/qev/qev_intra.h"
#include "media/qev/tools/tool_files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Runs the command-line tool as a separate process and judges it by its exit code, its captured
// output and the files it leaves. The fixture gives each test an empty scratch directory, where
// the tests write their pictures, sound and JSON before calling the tool. One test compares the
// results with the same movie encoded in process; the other damages a good movie or its inputs and
// expects a particular exit code, mostly with a matching message.
struct ToolRun {
  int code;
  std::string out, err;
};

ToolRun Kvxdata(const std::string& args, const fs::path& dir) {
  // KVXDATA_BIN selects the binary to test; without it the shell looks up kvxdata on its search
  // path.
  const char* bin = std::getenv("KVXDATA_BIN");
  const std::string cmd = std::string(bin ? bin : "kvxdata") + " " + args + " >" +
                          (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
  const int status = std::system(cmd.c_str());
  auto slurp = [](const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  // A tool that dies from a signal has no exit status, so it reports -1, which matches none of the
  // codes the tests expect. Both output files are rewritten by the next run, so they are read
  // here.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir / "out.txt"), slurp(dir / "err.txt")};
}

class KvxdataQev : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart; clearing the directory
    // first removes leftovers of an earlier process that had the same id.
    dir_ = fs::temp_directory_path() / ("kvxdata_qev_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(KvxdataQev, CreateThenReadBack) {
  const int w = 32, h = 24, count = 4;
  std::vector<QevRgbPicture> pictures;
  std::string error, frames;
  for (int n = 0; n < count; ++n) {
    ToolPicture p{w, h, std::vector<uint32_t>(w * h)};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        p.pixels[y * w + x] = 0xFF000000u | uint32_t((x * 8 + n * 20) & 255) << 16 |
                              uint32_t(y * 10) << 8 | uint32_t(((x / 8 + y / 8) % 2) * 200);
    const std::string name = "p" + std::to_string(n) + ".tga";
    ASSERT_TRUE(WriteTga((dir_ / name).string(), p, error)) << error;
    frames += (n ? ", \"" : "\"") + name + "\"";
    // The TGA already on disk keeps its 0xFF top byte; the in-process encoder gets the same
    // colours with that byte cleared.
    for (uint32_t& px : p.pixels) px &= 0xFFFFFF;
    pictures.push_back(p.pixels);
  }
  ToolSound sound{2, 8000, {}};
  // The samples are interleaved, so 8000 of them are 4000 stereo frames. Even indices, the left
  // channel, get the negated sign, so swapped channels would show.
  for (int i = 0; i < 8000; ++i) sound.samples.push_back(int16_t(6000 * std::sin(i * 0.02) * (i % 2 ? 1 : -1)));
  ASSERT_TRUE(WriteWav((dir_ / "s.wav").string(), sound, error)) << error;
  std::ofstream((dir_ / "movie.json")) << "{\"frames\": [" << frames
                                       << "], \"audio\": \"s.wav\", \"frame_duration\": 10, "
                                          "\"quality\": 80, \"key_interval\": 2}";
  const std::string movie = (dir_ / "m.qev").string();
  ToolRun r = Kvxdata("qev create " + (dir_ / "movie.json").string() + " " + movie, dir_);
  ASSERT_EQ(r.code, 0) << r.err;

  r = Kvxdata("qev info " + movie, dir_);
  ASSERT_EQ(r.code, 0) << r.err;
  // At 20 frames a second, 8000 Hz gives 8000 / 20 = 400 sample frames per period. A key interval
  // of 2 makes frames 0 and 2 key frames and leaves frame 1 predicted.
  for (const char* line : {"audio_flag = 1\n", "width = 32\n", "height = 24\n", "frame_count = 4\n",
                           "frame_duration = 10\n", "frame_rate = 20\n", "audio_channels = 2\n",
                           "audio_rate = 8000\n", "audio_period_frames = 400\n",
                           "frame.00000 = key 80", "frame.00001 = predicted 80", "frame.00002 = key 80"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;

  // The same movie made in process: the tool must give its pictures and audio.
  QevMovieSettings s;
  // These settings must repeat the values in movie.json and the WAV, because the two movies are
  // compared byte for byte below.
  s.width = w;
  s.height = h;
  s.duration = 10;
  s.quality = 80;
  s.keyInterval = 2;
  s.channels = 2;
  s.sampleRate = 8000;
  QevEncodedMovie expected;
  ASSERT_TRUE(QevEncodeMovie(s, pictures, sound.samples, expected, error));
  std::vector<uint8_t> written;
  ASSERT_TRUE(ReadToolFile(movie, written, error));
  EXPECT_EQ(written, expected.file);

  std::vector<ToolPicture> by[3];
  const char* formats[3] = {"555", "565", "32"};
  for (int f = 0; f < 3; ++f) {
    const fs::path out = dir_ / formats[f];
    r = Kvxdata("qev frames " + movie + " " + out.string() + " --format " + formats[f], dir_);
    ASSERT_EQ(r.code, 0) << r.err;
    for (int n = 0; n < count; ++n) {
      char name[16];
      std::snprintf(name, sizeof name, "%05d.tga", n);
      ToolPicture p;
      ASSERT_TRUE(ReadTga((out / name).string(), p, error)) << error;
      by[f].push_back(p);
    }
    // Four frames are numbered from 0, so 00004.tga would be a fifth.
    EXPECT_FALSE(fs::exists(out / "00004.tga"));
  }
  for (int n = 0; n < count; ++n)
    for (int i = 0; i < w * h; ++i) {
      const uint32_t p = by[2][n].pixels[i];
      ASSERT_EQ(p >> 24, 0xFFu);
      const QevRgb c{int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
      // The 16-bit expectations are derived from the tool's own 32-bit picture, so they test the
      // packing without coding loss. Kept bits stay at the top of each byte with zeros below.
      // Green stops one step short of full: 255 becomes 0xF0 (30 of 31) in 555 and 0xF8 (62 of 63)
      // in 565.
      const uint32_t e555 = 0xFF000000u | uint32_t(c.r & 0xF8) << 16 |
                            uint32_t(std::min(c.g & 0xF8, 0xF0)) << 8 | uint32_t(c.b & 0xF8);
      const uint32_t e565 = 0xFF000000u | uint32_t(c.r & 0xF8) << 16 |
                            uint32_t(std::min(c.g & 0xFC, 0xF8)) << 8 | uint32_t(c.b & 0xF8);
      ASSERT_EQ(by[0][n].pixels[i], e555) << n << " " << i;
      ASSERT_EQ(by[1][n].pixels[i], e565) << n << " " << i;
      // The coding is lossy, so against the source pictures each channel may differ by up to 60 of
      // 255.
      for (int sh = 0; sh < 24; sh += 8)
        ASSERT_LE(std::abs(int((p >> sh) & 255) - int((pictures[n][i] >> sh) & 255)), 60);
    }

  r = Kvxdata("qev audio " + movie + " " + (dir_ / "a.wav").string(), dir_);
  ASSERT_EQ(r.code, 0) << r.err;
  ToolSound decoded;
  ASSERT_TRUE(ReadWav((dir_ / "a.wav").string(), decoded, error)) << error;
  EXPECT_EQ(decoded.channels, 2);
  EXPECT_EQ(decoded.sampleRate, 8000u);
  // The reference is the audio returned by the encoder, not the samples written to the WAV.
  EXPECT_EQ(decoded.samples, expected.audio);
}

TEST_F(KvxdataQev, DamagedInputExitsOneWithTheReason) {
  ToolPicture p{16, 16, std::vector<uint32_t>(256, 0xFF336699)};
  std::string error;
  ASSERT_TRUE(WriteTga((dir_ / "p.tga").string(), p, error));
  std::ofstream((dir_ / "m.json")) << R"({"frames": ["p.tga", "p.tga", "p.tga"]})";
  const std::string movie = (dir_ / "m.qev").string();
  ASSERT_EQ(Kvxdata("qev create " + (dir_ / "m.json").string() + " " + movie, dir_).code, 0);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadToolFile(movie, bytes, error));

  // Frame 1's picture: point its command words past the payload.
  const size_t frame1 = 64 + (bytes[64] | bytes[65] << 8 | bytes[66] << 16);
  // 4 + 8 skips to the picture payload, whose byte 4 is the low byte of the command offset; 0xF0
  // makes that offset at least 240.
  bytes[frame1 + 4 + 8 + 4] = 0xF0;
  std::ofstream(dir_ / "bad.qev", std::ios::binary).write(reinterpret_cast<char*>(bytes.data()), bytes.size());
  ToolRun r = Kvxdata("qev frames " + (dir_ / "bad.qev").string() + " " + (dir_ / "out").string() +
                      " --format 32", dir_);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("frame 1: damaged picture"), std::string::npos) << r.err;
  // Frame 0 was decoded before the damage was met, and its picture must remain on disk.
  EXPECT_TRUE(fs::exists(dir_ / "out" / "00000.tga"));

  // Losing 5 bytes cuts into the last frame. The buffer still holds frame 1's bad offset, yet info
  // must name frame 2, since it is the frame layout that fails here and not the decoding of a
  // picture.
  bytes.resize(bytes.size() - 5);
  std::ofstream(dir_ / "cut.qev", std::ios::binary).write(reinterpret_cast<char*>(bytes.data()), bytes.size());
  r = Kvxdata("qev info " + (dir_ / "cut.qev").string(), dir_);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("cut.qev: frame 2"), std::string::npos) << r.err;

  // This uses the undamaged movie: its JSON named no audio, and asking for some is an error rather
  // than an empty WAV.
  r = Kvxdata("qev audio " + movie + " " + (dir_ / "a.wav").string(), dir_);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("no audio"), std::string::npos) << r.err;

  std::ofstream((dir_ / "bad.json")) << R"({"frames": ["missing.tga"]})";
  r = Kvxdata("qev create " + (dir_ / "bad.json").string() + " " + movie, dir_);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("missing.tga"), std::string::npos) << r.err;
  std::ofstream((dir_ / "q.json")) << R"({"frames": ["p.tga"], "quality": 0})";
  r = Kvxdata("qev create " + (dir_ / "q.json").string() + " " + movie, dir_);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("\"quality\""), std::string::npos) << r.err;
  // An unknown format is a usage error with its own code 2, apart from the 1 given for bad data.
  EXPECT_EQ(Kvxdata("qev frames " + movie + " x --format 444", dir_).code, 2);
}

}  // namespace
