// Config.ini as the launcher reads and writes it.
#include "launcher_test_support.h"

#include <sys/stat.h>

namespace {

using namespace launcher_test;
using LauncherConfigTest = FakeLauncherTest;

// Checks the launcher's configuration first as text, by writing the settings, reading them back
// and comparing, and then as a file in the test's own directory. All the tests work on the global
// ConfigSettings, so most of them reset it with LauncherConfigDefaults or overwrite it before
// checking. Comparing whole texts covers fields that are not named one by one.
TEST_F(LauncherConfigTest, DefaultsAreTheLaunchersOwnAndSurviveARoundTrip) {
  LauncherConfigDefaults();
  std::string text = WriteLauncherConfig();
  EXPECT_EQ(text.substr(0, text.find("\r\n") + 2),
            "//\t\t\t+" + std::string(43, '-') + "+\r\n");
  for (const char* line : {"//\t\t\t| Configuration File for Quellmire|\r\n", "SoundQuality = HIGH\r\n",
                           "[VIDEO]\r\nResolution = 640x480\r\nDevice = display\r\nGamma = 1.00x1.00x1.00\r\n",
                           "Language = Uk\r\n", "MouseLeft = 2\r\nMouseRight = 1\r\nMouseCenter = 0\r\n",
                           "ForwardMove = 16777325\r\n", "Reload = 16777273\r\n", "GeneralVolume = 80\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  ReadLauncherConfig(text);
  EXPECT_EQ(WriteLauncherConfig(), text);
  EXPECT_EQ(ConfigSettings.lockHash, HashParentalLockWord(DefaultParentalLockWord()));
  EXPECT_EQ(ConfigSettings.lockLevel, 3);
}

TEST_F(LauncherConfigTest, EveryFieldSurvivesARoundTrip) {
  LauncherConfigDefaults();
  // A reference to the global record, so the checks after reading see the values just read, while
  // `before` below is a copy of what was set.
  ConfigSettingsRecord& c = ConfigSettings;
  c.speakerFlip = 1;
  c.speakerPlacement = 4;
  c.soundQuality = 1;
  c.generalVolume = 11;
  c.sfxVolume = 12;
  c.cdVolume = 13;
  c.voiceVolume = 14;
  c.soundOutput = 2;
  c.eax = 1;
  c.resolutionWidth = 1024;
  c.resolutionHeight = 768;
  c.device = "second card";
  c.gammaRed = 1.25f;
  c.language = "Fr";
  c.slowMotion = 0;
  c.gameTextes = 0;
  c.lockHash = HashParentalLockWord("longerthan8");
  c.lockLevel = 300;
  c.lighting = 0;
  c.laserDrawing = 3;
  c.mouseInv = 1;
  c.fire = -5;
  LauncherVideosHeader = true;
  ConfigSettingsRecord before = c;
  std::string text = WriteLauncherConfig();
  // Clears the changed values, so that whatever matches afterwards must have come from the text.
  LauncherConfigDefaults();
  ReadLauncherConfig(text);
  EXPECT_TRUE(LauncherVideosHeader);
  EXPECT_EQ(c.device, "second card");
  // The level comes back as one byte: 300 returns as 44.
  EXPECT_EQ(c.lockLevel, 300 % 256);
  // Only the first eight characters of the word count towards the hash.
  EXPECT_EQ(c.lockHash, HashParentalLockWord("longerth"));
  EXPECT_EQ(c.eax, 1);
  EXPECT_EQ(c.fire, -5);
  // The level is the one field set here that does not come back whole, so 300 is restored before
  // the texts are compared.
  c.lockLevel = before.lockLevel;
  EXPECT_EQ(WriteLauncherConfig(), text);
}

TEST_F(LauncherConfigTest, ASingleLineChangesOnlyItsField) {
  // The value is in lower case and the line has no line end; both must be accepted.
  ReadLauncherConfig("SoundQuality = medium");
  ConfigSettingsRecord read = ConfigSettings;
  LauncherConfigDefaults();
  ConfigSettings.soundQuality = 2;
  EXPECT_EQ(FormatConfigText(read, false, ""), FormatConfigText(ConfigSettings, false, ""));
}

TEST_F(LauncherConfigTest, DefaultsKeepEax) {
  ConfigSettings.eax = 1;
  LauncherConfigDefaults();
  EXPECT_EQ(ConfigSettings.eax, 1);
}

TEST_F(LauncherConfigTest, LoadingReadsTheGameDirectorysFileUpToItsSizeLimit) {
  EXPECT_EQ(LoadConfigFile(), ConfigLoadResult::Missing);
  EXPECT_EQ(ConfigSettings.language, "Uk");

  std::string line = "GeneralVolume = 42\r\n";
  // Pads the file with slashes to exactly the size limit, which must still load; one more byte
  // below must not.
  std::string text = line + std::string(kMaxConfigFileSize - line.size(), '/');
  WriteFile(dir_ / "Config.ini", text);
  EXPECT_EQ(LoadConfigFile(), ConfigLoadResult::Read);
  EXPECT_EQ(ConfigSettings.generalVolume, 42);

  WriteFile(dir_ / "Config.ini", text + "/");
  EXPECT_EQ(LoadConfigFile(), ConfigLoadResult::TooBig);
  // A file that is too big leaves the default of 80, not the 42 read before.
  EXPECT_EQ(ConfigSettings.generalVolume, 80);

  fs::remove(dir_ / "Config.ini");
  fs::create_directory(dir_ / "Config.ini");  // read like a missing file, without stopping
  // Sets a value other than the default, so that 80 afterwards proves the defaults were applied
  // again.
  ConfigSettings.generalVolume = 1;
  EXPECT_EQ(LoadConfigFile(), ConfigLoadResult::Missing);
  EXPECT_EQ(ConfigSettings.generalVolume, 80);
}

TEST_F(LauncherConfigTest, SavingReplacesTheFileWholeOrReportsWhyNot) {
  WriteFile(dir_ / "Config.ini", "GeneralVolume = 5\r\n");
  LauncherConfigDefaults();
  ConfigSettings.cdVolume = 55;
  std::string error;
  ASSERT_TRUE(SaveConfigFile(&error)) << error;
  EXPECT_EQ(ReadFile(dir_ / "Config.ini"), WriteLauncherConfig());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // no temporary file

  // The parent directory does not exist, so saving must fail, and the error must name the full
  // path.
  SetGameDirectory((dir_ / "missing" / "dir").string());
  EXPECT_FALSE(SaveConfigFile(&error));
  EXPECT_NE(error.find("missing/dir/Config.ini"), std::string::npos) << error;
}

}  // namespace
