// Wave files: what the writer makes the reader takes back with every
// field; damaged files are refused with a reason; IMA ADPCM decodes to what
// was encoded; the voice length the game derives from the data length.
#include "media/wav/ima_adpcm.h"
#include "media/wav/wav_file.h"
#include "media/wav/wav_tone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Overwrites four bytes in place, low byte first, as RIFF stores its sizes. The index is not
// checked, so at + 4 must lie within the vector.
void Put32At(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i));
}

// Everything but the length comes from the ToneSpec defaults. The tests that patch fixed offsets
// need those defaults to stay PCM, since an IMA ADPCM file has a longer format chunk and a fact
// chunk ahead of its data.
std::vector<uint8_t> SmallPcm() {
  ToneSpec spec;
  spec.seconds = 0.01;
  std::string error;
  return MakeToneWave(spec, &error);
}

TEST(WavFileTest, TheWriterAndTheReaderAgreeOnEveryFormat) {
  struct Case {
    uint16_t channels, bits;
    bool ima;
    uint32_t rate;
  } cases[] = {{1, 8, false, 11025}, {2, 8, false, 22050}, {1, 16, false, 44100},
               {2, 16, false, 22050}, {1, 16, true, 22050}, {2, 16, true, 11025}};
  for (const Case& c : cases) {
    ToneSpec spec;
    spec.channels = c.channels;
    spec.bits = c.bits;
    spec.imaAdpcm = c.ima;
    spec.rate = c.rate;
    spec.seconds = 0.25;
    std::string error;
    const std::vector<uint8_t> file = MakeToneWave(spec, &error);
    ASSERT_FALSE(file.empty()) << error;
    WaveFile wave;
    ASSERT_TRUE(ReadWaveFile(file, &wave, &error)) << error;
    EXPECT_EQ(wave.format.formatTag, c.ima ? kWaveFormatImaAdpcm : kWaveFormatPcm);
    EXPECT_EQ(wave.format.channels, c.channels);
    EXPECT_EQ(wave.format.sampleRate, c.rate);
    // Halves round away from zero: a quarter second at 22050 Hz is 5512.5, so 5513 frames are
    // expected.
    const uint32_t frames = uint32_t(std::lround(0.25 * c.rate));
    std::vector<uint8_t> storage;
    const WavePcm pcm = DecodeWaveSamples(wave, &storage);
    EXPECT_EQ(pcm.bits, c.ima ? 16 : c.bits);
    if (c.ima) {
      // Whole blocks: the last one is padded.
      EXPECT_GE(WaveFrameCount(wave), frames);
      // Strictly less, because padding may fill up the last block but must not add a whole one.
      EXPECT_LT(WaveFrameCount(wave), frames + wave.format.samplesPerBlock);
    } else {
      EXPECT_EQ(WaveFrameCount(wave), frames);
    }
    // Ties the frame count, worked out from sizes alone, to the number of bytes the decoder really
    // produced.
    EXPECT_EQ(pcm.bytes.size(), size_t(WaveFrameCount(wave)) * c.channels * pcm.bits / 8);
  }
}

TEST(WavFileTest, ImaAdpcmFollowsTheToneClosely) {
  ToneSpec spec;
  spec.seconds = 0.1;
  spec.imaAdpcm = true;
  spec.channels = 2;
  const std::vector<int16_t> source = ToneSamples(spec);
  const std::vector<uint8_t> encoded = EncodeImaAdpcm(source, 2, 512);
  const std::vector<int16_t> decoded = DecodeImaAdpcm(encoded, 2, 512);
  ASSERT_GE(decoded.size(), source.size());
  double error = 0.0;
  // Padding can make the decoded side longer, so the source sets the bound. Only the mean is
  // tested; single samples may stray further.
  for (size_t i = 0; i < source.size(); ++i) error += std::abs(double(source[i]) - decoded[i]);
  EXPECT_LT(error / double(source.size()), 300.0);  // of 16384 peak
}

TEST(WavFileTest, ImaAdpcmDecodesAKnownBlock) {
  // Header: first sample 100, step index 0; nibbles 7 then 0xF.
  const uint8_t block[8] = {100, 0, 0, 0, 0xF7, 0, 0, 0};
  // The 4 bytes after the header hold 8 nibbles, which with the header's own sample make 9. The
  // low nibble of 0xF7 comes first, so 7 is decoded before F.
  const std::vector<int16_t> out = DecodeImaAdpcm(block, 1, 8);
  ASSERT_EQ(out.size(), 9u);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[1], 100 + 11);  // step 7: 0 + 1 + 3 + 7
  EXPECT_EQ(out[2], 111 - 30);  // index 8, step 16: 2 + 4 + 8 + 16, negative
}

TEST(WavFileTest, DamagedFilesAreRefusedWithTheirReason) {
  const std::vector<uint8_t> good = SmallPcm();
  ASSERT_FALSE(good.empty());
  // Offsets in the writer's PCM layout: fmt chunk at 12, its body at 20,
  // data chunk header at 36.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "not a RIFF WAVE"});
  // Each case starts from a fresh copy of the good file, so damage never adds up. The reason need
  // only be a part of the message.
  auto edit = [&](const char* what, auto change, const char* reason) {
    std::vector<uint8_t> b = good;
    change(b);
    cases.push_back({what, b, reason});
  };
  edit("not WAVE", [](auto& b) { std::memcpy(b.data() + 8, "AVI ", 4); }, "not a RIFF WAVE");
  // The data chunk still states its old size, 10 bytes more than are left.
  edit("truncated data", [](auto& b) { b.resize(b.size() - 10); }, "'data' chunk that runs past the end");
  edit("huge chunk", [](auto& b) { Put32At(b, 40, 0xFFFFFFFFu); }, "runs past the end");
  edit("huge format chunk", [](auto& b) { Put32At(b, 16, 0xFFFFFFF0u); }, "'fmt ' chunk that runs past");
  // A chunk with an unknown tag is skipped, so the walk still reaches the data and the missing
  // format is reported only after it.
  edit("no format", [](auto& b) { std::memcpy(b.data() + 12, "junk", 4); }, "no format chunk");
  edit("no data", [](auto& b) { std::memcpy(b.data() + 36, "junk", 4); }, "no data chunk");
  edit("short format", [](auto& b) { Put32At(b, 16, 14); }, "format chunk of 14 bytes");
  // This also makes the block alignment wrong, but the channel count is checked first and so gives
  // the reason.
  edit("three channels", [](auto& b) { b[22] = 3; }, "3 channels");
  edit("24 bits", [](auto& b) { b[34] = 24; }, "24 bits");
  edit("float samples", [](auto& b) { b[20] = 3; }, "format tag 3");
  edit("rate 0", [](auto& b) { Put32At(b, 24, 0); }, "sample rate of 0 Hz");
  edit("wrong alignment", [](auto& b) { b[32] = 4; }, "block alignment of 4");
  // The data size, the file length and the RIFF size (44 - 8 = 36) all agree, which leaves the
  // lack of samples as the only thing to refuse.
  edit("no sample", [](auto& b) {
    Put32At(b, 40, 0);
    b.resize(44);
    Put32At(b, 4, 36);
  }, "no sample");
  for (const Case& c : cases) {
    WaveFile wave;
    std::string error;
    EXPECT_FALSE(ReadWaveFile(c.bytes, &wave, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(WavFileTest, ImaFormatMustDescribeItsBlocks) {
  ToneSpec spec;
  spec.imaAdpcm = true;
  spec.seconds = 0.05;
  std::string error;
  std::vector<uint8_t> file = MakeToneWave(spec, &error);
  ASSERT_FALSE(file.empty()) << error;
  // The format body starts at 20 and this field lies 18 bytes into it. The reader works the count
  // out again from the block alignment, so being off by one is enough.
  file[38] = uint8_t(file[38] + 1);  // samples per block
  WaveFile wave;
  EXPECT_FALSE(ReadWaveFile(file, &wave, &error));
  EXPECT_NE(error.find("does not hold"), std::string::npos) << error;
}

TEST(WavFileTest, OddChunksAreSkippedWithTheirPadAndALongRiffSizeIsTolerated) {
  const std::vector<uint8_t> good = SmallPcm();
  std::vector<uint8_t> b(good.begin(), good.begin() + 36);
  // The size says 3 and a zero pad byte follows. A reader stepping by 3 alone would look for the
  // data header one byte early.
  const uint8_t odd[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  b.insert(b.end(), std::begin(odd), std::end(odd));
  b.insert(b.end(), good.begin() + 36, good.end());
  Put32At(b, 4, uint32_t(b.size()) + 1000);
  WaveFile wave;
  std::string error;
  ASSERT_TRUE(ReadWaveFile(b, &wave, &error)) << error;
  EXPECT_EQ(wave.data.size(), good.size() - 44);
}

TEST(WavFileTest, VoiceLengthComesFromTheDataLengthAndTheRate) {
  // 3.9 s of 16-bit mono at 22050 Hz.
  const WaveFormat pcm = PcmWaveFormat(22050, 1, 16);
  // That is 85995 frames in 171990 bytes. At 22050 Hz they last 3.9 s, cut to 3; at 12306 Hz the
  // same bytes last 6.98 s, cut to 6.
  const uint32_t length = uint32_t(3.9 * 22050) * 2;
  EXPECT_EQ(WaveVoiceSeconds(pcm, length, 22050), 3u);
  EXPECT_EQ(WaveVoiceSeconds(pcm, length, 12306), 6u);
  const WaveFormat ima = ImaAdpcmWaveFormat(22050, 1, 256);
  EXPECT_EQ(WaveVoiceSeconds(ima, 44100, 22050), 4u);  // 2 x L / R
  EXPECT_EQ(WaveVoiceSeconds(pcm, length, 0), 0u);
}

}  // namespace
