// The launcher side of Config.ini: same codec and layout as the game, with
// the launcher's defaults (high sound quality, "Uk", mouse buttons 2/1/0)
// and its wider comment box.
#include "setup/launcher_config.h"

#include "platform/atomic_file.h"

ConfigSettingsRecord ConfigSettings;
bool LauncherVideosHeader = false;

namespace {
constexpr const char* kLauncherTitleLine = "| Configuration File for Quellmire|";
constexpr size_t kLauncherBoxWidth = 43;
constexpr const char* kConfigFileName = "Config.ini";

std::string& Directory() {
  static std::string dir;
  return dir;
}
}  // namespace

void SetGameDirectory(const std::string& directory) { Directory() = directory; }
const std::string& GameDirectory() { return Directory(); }

std::string ConfigFilePath() {
  const std::string& dir = Directory();
  if (dir.empty()) return kConfigFileName;
  return dir.back() == '/' ? dir + kConfigFileName : dir + "/" + kConfigFileName;
}

void LauncherConfigDefaults() {
  ConfigSettingsRecord& c = ConfigSettings;
  int32_t eax = c.eax;
  c = ConfigSettingsRecord{};
  c.eax = eax;
  LauncherVideosHeader = false;
  c.speakerFlip = 0;
  c.generalVolume = 80;
  c.sfxVolume = 70;
  c.cdVolume = 0;
  c.voiceVolume = 70;
  c.soundQuality = 3;
  c.speakerPlacement = 0;
  c.soundOutput = 0;
  c.resolutionWidth = 640;
  c.resolutionHeight = 480;
  c.device = "display";
  c.gammaRed = c.gammaGreen = c.gammaBlue = 1.0f;
  c.language = kLauncherDefaultLanguage;
  c.slowMotion = 1;
  c.gameTextes = 1;
  c.lockHash = HashParentalLockWord(DefaultParentalLockWord());
  c.lighting = 1;
  c.lockLevel = 3;
  c.laserDrawing = 2;
  c.pointerDrawing = 1;
  c.mouseLeft = 2;
  c.mouseRight = 1;
  c.mouseCenter = 0;
  c.mouseInv = 0;
  c.mouseSensibility = 50;
  c.forwardMove = 16777325;
  c.backwardMove = 16777330;
  c.leftTurn = 16777327;
  c.rightTurn = 16777328;
  c.leftStarfe = 16777246;
  c.rightStarfe = 16777260;
  c.action = 29;
  c.headUp = 16777326;
  c.headDown = 16777331;
  c.fire = 16777258;
  c.reload = 16777273;
}

void ReadLauncherConfig(const std::string& text) {
  LauncherConfigDefaults();
  ParseConfigText(text, ConfigSettings, LauncherVideosHeader, kLauncherDefaultLanguage);
}

std::string WriteLauncherConfig() {
  return FormatConfigText(ConfigSettings, LauncherVideosHeader,
                          ConfigBanner(kLauncherTitleLine, kLauncherBoxWidth));
}

ConfigLoadResult LoadConfigFile() {
  std::string text;
  switch (ReadConfigFileText(ConfigFilePath(), text)) {
    case ConfigFileText::kUnreadable:
      LauncherConfigDefaults();
      return ConfigLoadResult::Missing;
    case ConfigFileText::kTooBig:
      LauncherConfigDefaults();
      return ConfigLoadResult::TooBig;
    case ConfigFileText::kRead:
      break;
  }
  ReadLauncherConfig(text);
  return ConfigLoadResult::Read;
}

bool SaveConfigFile(std::string* error) {
  return platform::WriteFileAtomically(ConfigFilePath(), WriteLauncherConfig(), error);
}
