// `kvxdata wav`: a generated tone in each format reads back with its
// fields and the voice length; a format chunk's extension is not a block
// size; options out of range are refused naming the range; decode gives the
// samples the game plays; bad options and damaged files exit with a reason
// naming the file.
#include "media/wav/ima_adpcm.h"
#include "media/wav/wav_file.h"
#include "media/wav/wav_tone.h"
#include "tools/testing/run_command.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

std::string Field(const std::string& info, const std::string& name) {
  const std::string key = name + " = ";
  const size_t at = info.find(key);
  if (at == std::string::npos) return "";
  const size_t end = info.find('\n', at);
  return info.substr(at + key.size(), end - at - key.size());
}

TEST(KvxdataWavTest, ToneThenInfoGivesTheFormatAndTheVoiceLength) {
  TempGameDir dir;
  struct Case {
    const char* options;
    const char* tag;
    const char* bits;
    const char* channels;
    const char* voiceSeconds;
  } cases[] = {
      {"--seconds 3.9 --rate 22050", "1", "16", "1", "3"},
      {"--seconds 1 --bits 8 --channels 2 --rate 11025 --shape square", "1", "8", "2", "1"},
      {"--seconds 2 --ima --shape noise", "17", "4", "1", "2"},  // 2 x L / R for ADPCM
  };
  for (const Case& c : cases) {
    CommandResult made = RunKvxdata(std::string("wav tone t.wav ") + c.options);
    ASSERT_EQ(made.exitCode, 0) << c.options << ": " << made.output;
    CommandResult info = RunKvxdata("wav info t.wav");
    ASSERT_EQ(info.exitCode, 0) << info.output;
    EXPECT_EQ(Field(info.output, "format_tag"), c.tag) << c.options;
    EXPECT_EQ(Field(info.output, "bits_per_sample"), c.bits) << c.options;
    EXPECT_EQ(Field(info.output, "channels"), c.channels) << c.options;
    EXPECT_EQ(Field(info.output, "voice_seconds"), c.voiceSeconds) << c.options;
  }
}

TEST(KvxdataWavTest, BadInputsExitWithAReason) {
  TempGameDir dir;
  dir.Write("bad.wav", "RIFF....WAVEjunk");
  CommandResult r = RunKvxdata("wav info bad.wav");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("bad.wav: has no format chunk"), std::string::npos) << r.output;
  r = RunKvxdata("wav info missing.wav");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("missing.wav"), std::string::npos) << r.output;
  r = RunKvxdata("wav tone t.wav --bits 12");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("12 bits"), std::string::npos) << r.output;
  r = RunKvxdata("wav tone t.wav --freq loud");
  EXPECT_EQ(r.exitCode, 2);
  r = RunKvxdata("wav");
  EXPECT_EQ(r.exitCode, 2);
}

// A wave file whose format chunk carries `extension` after the 16 PCM
// bytes (as other programs write it).
std::vector<uint8_t> WaveWithFormatExtension(const WaveFormat& format, const std::vector<uint8_t>& extension,
                                             const std::vector<uint8_t>& data) {
  std::vector<uint8_t> plain = WriteWaveFile(format, data);
  const size_t formatEnd = 20 + 16;  // RIFF header, "fmt " header, the PCM fields
  std::vector<uint8_t> out(plain.begin(), plain.begin() + formatEnd);
  out.insert(out.end(), extension.begin(), extension.end());
  out.insert(out.end(), plain.begin() + formatEnd, plain.end());
  const uint32_t formatSize = uint32_t(16 + extension.size());
  std::memcpy(out.data() + 16, &formatSize, 4);
  const uint32_t riffSize = uint32_t(out.size() - 8);
  std::memcpy(out.data() + 4, &riffSize, 4);
  return out;
}

// Samples per block belong to IMA ADPCM alone: whatever a PCM format chunk
// carries after its 16 bytes shows as 0.
TEST(KvxdataWavTest, InfoShowsSamplesPerBlockForImaAdpcmOnly) {
  TempGameDir dir;
  const std::vector<uint8_t> samples(200, 0x11);
  struct Case {
    const char* what;
    WaveFormat format;
    std::vector<uint8_t> extension;
    const char* samplesPerBlock;
  } cases[] = {
      {"PCM, 20-byte chunk", PcmWaveFormat(22050, 1, 16), {2, 0, 'a', 'b'}, "0"},
      {"PCM, 24-byte chunk", PcmWaveFormat(22050, 1, 16), {4, 0, 'a', 'b', 'c', 'd', 0, 0}, "0"},
      {"PCM, 18-byte chunk", PcmWaveFormat(11025, 2, 8), {0, 0}, "0"},
      {"IMA ADPCM, as the writer makes it", ImaAdpcmWaveFormat(22050, 1, 256), {}, "505"},
  };
  for (const Case& c : cases) {
    dir.Write("x.wav", c.extension.empty() ? WriteWaveFile(c.format, std::vector<uint8_t>(512, 0x11))
                                           : WaveWithFormatExtension(c.format, c.extension, samples));
    CommandResult info = RunKvxdata("wav info x.wav");
    ASSERT_EQ(info.exitCode, 0) << c.what << ": " << info.output;
    EXPECT_EQ(Field(info.output, "samples_per_block"), c.samplesPerBlock) << c.what;
  }
}

// Every option of `wav tone` is refused outside what it can mean, saying
// what it takes; the IMA ADPCM block is checked against the format's limits.
TEST(KvxdataWavTest, ToneRefusesOptionsOutsideTheirRange) {
  TempGameDir dir;
  struct Case {
    const char* options;
    const char* reason;  // empty: accepted
  } cases[] = {
      {"--amplitude 2", "--amplitude 2 is outside 0..1"},
      {"--amplitude -1", "--amplitude -1 is outside 0..1"},
      {"--amplitude nan", "--amplitude wants a finite number, not 'nan'"},
      {"--amplitude inf", "--amplitude wants a finite number, not 'inf'"},
      {"--amplitude loud", "--amplitude wants a number, not 'loud'"},
      {"--amplitude 1", ""},
      {"--seconds 601", "--seconds 601 is outside 0..600"},
      {"--rate 22050.5", "--rate wants a whole number"},
      {"--channels 3", "--channels 3 is outside 1..2"},
      {"--ima --block 65540", "--block 65540 is outside 1..65535"},
      {"--ima --block 65536", "--block 65536 is outside 1..65535"},
      {"--ima --block 65532", "--block 65532 is over the largest block the format can describe, 32768 bytes"},
      {"--ima --block 32768", ""},
      {"--ima --channels 2 --block 65528", ""},
      {"--ima --block 3", "--block 3 holds no sample: the smallest block of 1 channel is 4 bytes"},
      {"--ima --channels 2 --block 4", "the smallest block of 2 channels is 8 bytes"},
      {"--ima --block 4", ""},
      {"--ima --block 102",
       "--block 102 does not fit: a block of 1 channel is 4 bytes of header and whole groups of 4 bytes: 4, 8, 12"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir.Path() + "/t.wav");
    CommandResult r = RunKvxdata(std::string("wav tone t.wav --seconds 0.1 ") + c.options);
    if (*c.reason == '\0') {
      EXPECT_EQ(r.exitCode, 0) << c.options << ": " << r.output;
      EXPECT_EQ(RunKvxdata("wav info t.wav").exitCode, 0) << c.options;
      continue;
    }
    EXPECT_EQ(r.exitCode, 2) << c.options;
    EXPECT_NE(r.output.find(c.reason), std::string::npos) << c.options << ": " << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/t.wav")) << c.options;
  }
  // The largest blocks keep their size and samples per block.
  ASSERT_EQ(RunKvxdata("wav tone t.wav --ima --block 32768").exitCode, 0);
  CommandResult info = RunKvxdata("wav info t.wav");
  EXPECT_EQ(Field(info.output, "block_align"), "32768") << info.output;
  EXPECT_EQ(Field(info.output, "samples_per_block"), "65529") << info.output;
}

std::vector<int16_t> DecodedSamples(const std::string& path, WaveFormat* format) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  WaveFile wave;
  std::string error;
  if (!ReadWaveFile(bytes, &wave, &error)) {
    ADD_FAILURE() << path << ": " << error;
    return {};
  }
  *format = wave.format;
  return DecodeWaveSamples16(wave);
}

// `wav decode` writes 16-bit PCM at the file's rate and channels: IMA ADPCM
// as the codec decodes it (the encoder's round trip, and a block worked out
// by hand at the 16-bit limits), 8-bit PCM widened as the mixer widens it,
// 16-bit PCM as it stands.
TEST(KvxdataWavTest, DecodeWritesTheSamplesTheGamePlays) {
  TempGameDir dir;
  // The round trip of a stereo tone through the encoder.
  ToneSpec spec;
  spec.imaAdpcm = true;
  spec.channels = 2;
  spec.rate = 11025;
  spec.seconds = 0.3;
  spec.blockAlign = 72;
  ASSERT_EQ(RunKvxdata("wav tone ima.wav --ima --channels 2 --rate 11025 --seconds 0.3 --block 72").exitCode, 0);
  CommandResult r = RunKvxdata("wav decode ima.wav pcm.wav");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  WaveFormat format;
  const std::vector<int16_t> decoded = DecodedSamples(dir.Path() + "/pcm.wav", &format);
  EXPECT_EQ(format.formatTag, kWaveFormatPcm);
  EXPECT_EQ(format.bitsPerSample, 16);
  EXPECT_EQ(format.channels, 2);
  EXPECT_EQ(format.sampleRate, 11025u);
  const std::vector<int16_t> tone = ToneSamples(spec);
  EXPECT_EQ(decoded, DecodeImaAdpcm(EncodeImaAdpcm(tone, 2, 72), 2, 72));
  ASSERT_GE(decoded.size(), tone.size());
  for (size_t i = 0; i < tone.size(); i += 97) EXPECT_NEAR(decoded[i], tone[i], 1200) << i;

  // One mono block: first sample 32767, step index 100 (taken as 88, step
  // 32767), nibbles 7 F F 0 0 0 0 0. A nibble of 7 adds 4095 + 8191 + 16383
  // + 32767 = 61436, F takes it away, 0 adds an eighth of the step, whose
  // index then falls by one each time.
  const std::vector<uint8_t> block = {0xFF, 0x7F, 100, 0, 0xF7, 0x0F, 0x00, 0x00};
  dir.Write("block.wav", WriteWaveFile(ImaAdpcmWaveFormat(22050, 1, 8), block, 9));
  ASSERT_EQ(RunKvxdata("wav decode block.wav out.wav").exitCode, 0);
  EXPECT_EQ(DecodedSamples(dir.Path() + "/out.wav", &format),
            (std::vector<int16_t>{32767, 32767, -28669, -32768, -32768 + 4095, -28673 + 29794 / 8,
                                  -24949 + 27086 / 8, -21564 + 24623 / 8, -18487 + 22385 / 8}));
  EXPECT_EQ(format.sampleRate, 22050u);

  // 8-bit PCM: 128 is silence, each step 256.
  dir.Write("pcm8.wav", WriteWaveFile(PcmWaveFormat(8000, 2, 8), std::vector<uint8_t>{0, 128, 255, 129}));
  ASSERT_EQ(RunKvxdata("wav decode pcm8.wav out.wav").exitCode, 0);
  EXPECT_EQ(DecodedSamples(dir.Path() + "/out.wav", &format), (std::vector<int16_t>{-32768, 0, 32512, 256}));
  EXPECT_EQ(format.channels, 2);
  // 16-bit PCM as it stands.
  dir.Write("pcm16.wav", WriteWaveFile(PcmWaveFormat(8000, 1, 16), std::vector<uint8_t>{0x00, 0x80, 0xFF, 0x7F}));
  ASSERT_EQ(RunKvxdata("wav decode pcm16.wav out.wav").exitCode, 0);
  EXPECT_EQ(DecodedSamples(dir.Path() + "/out.wav", &format), (std::vector<int16_t>{-32768, 32767}));

  // A damaged input names the file and writes nothing.
  dir.Write("bad.wav", "RIFF....WAVEjunk");
  r = RunKvxdata("wav decode bad.wav none.wav");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("bad.wav: has no format chunk"), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/none.wav"));
}

}  // namespace
