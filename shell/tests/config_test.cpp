/*
 * Tests reading, formatting and writing of the configuration, mostly as text in memory and in a
 * temporary folder where files matter. The reader stores its result in the global ConfigSettings
 * and VideosHeaderFlag, which the formatter turns back into text. A test therefore parses first
 * and then looks at the globals or at the formatted lines.
 */
#include "shell/config_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <functional>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

// Splits at CR LF and drops the line ends; an empty line yields an empty string, and empty text
// yields no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    // EXPECT_NE does not stop the function. Without this break, npos + 2 would wrap round to 1 and
    // the loop would scan the text again without end.
    if (end == std::string::npos) break;
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test processes that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("kvx_config_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // These globals outlive a test, and the round-trip test leaves the flag set. The test of the
    // defaults expects a plain [VIDEO] header and EAX = FALSE.
    VideosHeaderFlag = false;
    ConfigSettings.eax = 0;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    // Binary mode keeps the bytes as given, which matters for the line ends and for the exact size
    // limit. The temporary stream closes at the end of the statement, so the file is complete when
    // the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  fs::path dir_;
};

TEST_F(ConfigTest, DefaultsAreWrittenInTheFileOrder) {
  // The file does not exist, and reading it then stores the defaults.
  ReadConfigFile((dir_ / "absent.ini").string());
  std::vector<std::string> lines = Lines(FormatGameConfig());
  const std::string box = "//\t\t\t+" + std::string(36, '-') + "+";
  // Entry 26, the parental lock line, is copied from the output itself, so the comparison cannot
  // fail on it. Its prefix and the word behind it are checked separately below. The size test
  // keeps a short output from being indexed out of range.
  const std::vector<std::string> expected = {
      box, "//\t\t\t| Configuration File for Quellmire|", box, "",
      "[SOUND]", "SpeakerFlip = FALSE", "SpeakerPlacement = 2Speakers", "SoundQuality = MEDIUM",
      "GeneralVolume = 80", "SFXVolume = 70", "CDVolume = 0", "VoiceVolume = 70",
      "SoundOutput = Autodetect", "EAX = FALSE", "",
      "[VIDEO]", "Resolution = 640x480", "Device = display", "Gamma = 1.00x1.00x1.00", "",
      "[LANGUAGE]", "Language = Us", "",
      "[GAME]", "SlowMotion = TRUE", "GameTextes = TRUE", lines.size() > 26 ? lines[26] : "", "",
      "[DETAILS]", "Lighting = HIGH", "LaserDrawing = 2", "PointerDrawing = 1", "",
      "[CONTROLS]", "MouseLeft = 0", "MouseRight = 1", "MouseCenter = 2", "MouseSensibility = 50",
      "MouseInv = FALSE", "ForwardMove = 16777325", "BackwardMove = 16777330",
      "LeftTurn = 16777327", "RightTurn = 16777328", "LeftStarfe = 16777246",
      "RightStarfe = 16777260", "Action = 29", "HeadUp = 16777326", "HeadDown = 16777331",
      "Fire = 16777258", "Reload = 16777273", ""};
  EXPECT_EQ(lines, expected);
  ASSERT_GT(lines.size(), 26u);
  // A search backwards from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(lines[26].rfind("ParentalLock = ", 0), 0u);
  EXPECT_TRUE(ParentalLockMatches(DefaultParentalLockWord()));
  EXPECT_FALSE(ParentalLockMatches("wrong"));
}

TEST_F(ConfigTest, LinesChangeOnlyTheirFields) {
  struct Case {
    const char* name;
    std::string text;
    std::function<void(const ConfigSettingsRecord&)> check;
  };
  // Each case starts from the defaults, whatever the one before it stored: the unknown sound
  // quality is expected to give 2 right after another case has set 3. Keys match without regard to
  // case and may have extra letters behind them, as in speakerflipPLUS. LeftStrafe, however, is
  // not accepted for LeftStarfe, so the value stays 5 and does not become 6.
  const Case cases[] = {
      {"one control", "[CONTROLS]\r\nForwardMove = 17\r\n",
       [](const ConfigSettingsRecord& c) {
         EXPECT_EQ(c.forwardMove, 17);
         // Not named in the text, so this is the default, the 16777330 of the written file in
         // hexadecimal.
         EXPECT_EQ(c.backwardMove, 0x1000072);
         EXPECT_EQ(c.generalVolume, 80);
       }},
      {"case-blind prefix keys", "speakerflipPLUS = true\r\n",
       [](const ConfigSettingsRecord& c) { EXPECT_EQ(c.speakerFlip, 1); }},
      {"strafe keys only in their own spelling", "leftstarfe = 5\r\nLeftStrafe = 6\r\n",
       [](const ConfigSettingsRecord& c) { EXPECT_EQ(c.leftStarfe, 5); }},
      {"choices", "SpeakerPlacement = headphones\r\nSoundQuality = high\r\nSoundOutput = WaveOut\r\n",
       [](const ConfigSettingsRecord& c) {
         EXPECT_EQ(c.speakerPlacement, 1);
         EXPECT_EQ(c.soundQuality, 3);
         EXPECT_EQ(c.soundOutput, 2);
       }},
      {"unknown choice keeps the default", "SoundQuality = ULTRA\r\n",
       [](const ConfigSettingsRecord& c) { EXPECT_EQ(c.soundQuality, 2); }},
      {"lighting", "Lighting = LOW\r\n", [](const ConfigSettingsRecord& c) { EXPECT_EQ(c.lighting, 0); }},
      {"resolution and gamma", "Resolution = 1024x768\r\nGamma = 1.2x1x0.8\r\n",
       [](const ConfigSettingsRecord& c) {
         EXPECT_EQ(c.resolutionWidth, 1024);
         EXPECT_EQ(c.resolutionHeight, 768);
         EXPECT_FLOAT_EQ(c.gammaRed, 1.2f);
         EXPECT_FLOAT_EQ(c.gammaGreen, 1.0f);
         EXPECT_FLOAT_EQ(c.gammaBlue, 0.8f);
       }},
      {"a gamma beyond the float range is not taken, nor what follows it", "Gamma = 1.25x0.5e733x2\r\n",
       [](const ConfigSettingsRecord& c) {
         // Values are taken from left to right until one fails. Red is already stored when 0.5e733
         // overflows, so green keeps its default, and the valid 2 for blue is not used either.
         EXPECT_FLOAT_EQ(c.gammaRed, 1.25f);
         EXPECT_FLOAT_EQ(c.gammaGreen, 1.0f);
         EXPECT_FLOAT_EQ(c.gammaBlue, 1.0f);
       }},
      {"device is the rest of the line", "Device =   My Card 3D\r\nLanguage = Fr extra\r\n",
       [](const ConfigSettingsRecord& c) {
         // Leading blanks go but inner ones stay for the device, whereas the language ends at its
         // first blank.
         EXPECT_EQ(c.device, "My Card 3D");
         EXPECT_EQ(c.language, "Fr");
       }},
      {"long device cut", "Device = " + std::string(300, 'd') + "\r\n",
       [](const ConfigSettingsRecord& c) { EXPECT_EQ(c.device, std::string(199, 'd')); }},
      {"language that is no plain name", "Language = ../../etc\r\n",
       [](const ConfigSettingsRecord& c) { EXPECT_EQ(c.language, "Us"); }},
      {"no '=' on the line: the next line is not read as its value",
       "GeneralVolume\r\nSFXVolume = 12\r\n",
       [](const ConfigSettingsRecord& c) {
         // 80 is the default: the value 12 on the next line must reach only its own key.
         EXPECT_EQ(c.generalVolume, 80);
         EXPECT_EQ(c.sfxVolume, 12);
       }},
      {"comments and blanks", "  // GeneralVolume = 1\r\n\t GeneralVolume = 2\r\n",
       [](const ConfigSettingsRecord& c) { EXPECT_EQ(c.generalVolume, 2); }},
      {"last line without line feed", "CDVolume = 33",
       [](const ConfigSettingsRecord& c) { EXPECT_EQ(c.cdVolume, 33); }},
      {"bare line feeds", "CDVolume = 34\nVoiceVolume = 35\n",
       [](const ConfigSettingsRecord& c) {
         EXPECT_EQ(c.cdVolume, 34);
         EXPECT_EQ(c.voiceVolume, 35);
       }},
  };
  for (const Case& c : cases) {
    // The checks sit in lambdas, so a failure there would not show by itself which case was
    // running.
    SCOPED_TRACE(c.name);
    ReadConfigText(c.text);
    c.check(ConfigSettings);
  }
}

TEST_F(ConfigTest, RoundTripsKeepVideosHeaderGammaAndLock) {
  ReadConfigText("[VIDEOS]\r\nGamma = 1.2x1x0.8\r\n");
  EXPECT_TRUE(VideosHeaderFlag);
  SetParentalLockWord("Kiwis");
  // 300 - 256 = 44, the value expected after the text has been read back.
  ConfigSettings.lockLevel = 300;  // kept modulo 256
  std::string written = FormatGameConfig();
  EXPECT_NE(written.find("[VIDEOS]\r\n"), std::string::npos);
  EXPECT_NE(written.find("Gamma = 1.20x1.00x0.80\r\n"), std::string::npos);
  EXPECT_EQ(written.find("Kiwis"), std::string::npos);  // the word is never written

  // Cleared so that the flag can become true again only through the [VIDEOS] header in the written
  // text.
  VideosHeaderFlag = false;
  ReadConfigText(written);
  EXPECT_TRUE(VideosHeaderFlag);
  EXPECT_TRUE(ParentalLockMatches("Kiwis"));
  EXPECT_EQ(ConfigSettings.lockLevel, 44);
  // Formatting what was just read must give the same text, so a second round changes nothing. The
  // first round may still alter the spelling, as 1.2 becomes 1.20.
  EXPECT_EQ(FormatGameConfig(), written);

  VideosHeaderFlag = false;
  ReadConfigText("[VIDEO]\r\n");
  EXPECT_FALSE(VideosHeaderFlag);
  EXPECT_NE(FormatGameConfig().find("[VIDEO]\r\n"), std::string::npos);
}

// Characters after the eighth are ignored both when the word is set and when it is compared, but a
// shorter word does not match.
TEST_F(ConfigTest, LockWordCountsEightCharacters) {
  SetParentalLockWord("abcdefghXYZ");
  EXPECT_TRUE(ParentalLockMatches("abcdefgh"));
  EXPECT_TRUE(ParentalLockMatches("abcdefghQQQ"));
  EXPECT_FALSE(ParentalLockMatches("abcdefg"));
}

TEST_F(ConfigTest, SizeLimitIs5000Bytes) {
  std::string body = "CDVolume = 9\r\n";
  // The line takes 14 bytes and 4986 spaces fill the file up to exactly 5000, the largest size
  // accepted. One more space makes the file that must be refused.
  std::string ok = body + std::string(5000 - body.size(), ' ');
  ReadConfigFile(Write("ok.ini", ok));
  EXPECT_EQ(ConfigSettings.cdVolume, 9);
  try {
    ReadConfigFile(Write("big.ini", ok + " "));
    FAIL() << "a 5001-byte file must stop the game";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Configuration file Config.ini is missing. Please launch setup again.");
  }
  // What cannot be read as a file reads as a missing one: the defaults.
  fs::create_directory(dir_ / "folder.ini");
  // Set to something other than the default, so that the 0 below proves the defaults were really
  // stored.
  ConfigSettings.cdVolume = 9;
  EXPECT_NO_THROW(ReadConfigFile((dir_ / "folder.ini").string()));
  EXPECT_EQ(ConfigSettings.cdVolume, 0);
}

TEST_F(ConfigTest, WritesThroughATemporaryFile) {
  std::string path = (dir_ / "Config.ini").string();
  ReadConfigText("GeneralVolume = 42\r\n");
  ASSERT_TRUE(WriteConfigFile(path));
  // Counts the entries of the folder. Config.ini must be the only one left, which works because
  // each test starts with an empty folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // no temporary file
  ReadConfigFile(path);
  EXPECT_EQ(ConfigSettings.generalVolume, 42);
  std::string error;
  // The parent folders do not exist and the writer does not create them, so it returns false and
  // puts the reason in the string.
  EXPECT_FALSE(WriteConfigFile((dir_ / "no" / "such" / "Config.ini").string(), &error));
  EXPECT_NE(error.find("cannot create"), std::string::npos);
}

}  // namespace
