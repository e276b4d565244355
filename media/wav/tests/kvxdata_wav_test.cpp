// `kvxdata wav`: a generated tone in each format reads back with its
// fields and the voice length; bad options and damaged files exit with a
// reason naming the file.
#include "tools/testing/run_command.h"
#include "tools/testing/test_dir.h"

#include <gtest/gtest.h>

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

}  // namespace
