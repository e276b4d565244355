// The launcher's defaults (high sound quality, "Uk", mouse buttons 2/1/0)
// and its wider comment box, on the codec the game uses.
#include "setup/launcher_config_text.h"

namespace {
// Supplies the launcher's own defaults and banner to the shared Config.ini codec. Reading lays the
// file's text over a fresh set of defaults, and writing formats a record under the launcher's
// title box. It works on the record passed in and keeps no state of its own.
constexpr const char* kLauncherTitleLine = "| Configuration File for Quellmire|";
constexpr size_t kLauncherBoxWidth = 43;
}  // namespace

void SetLauncherDefaults(ConfigSettingsRecord& c, bool& videosHeader) {
  // The reset on the next line would wipe this field, so it is carried across.
  int32_t eax = c.eax;
  c = ConfigSettingsRecord{};
  c.eax = eax;
  videosHeader = false;
  c.speakerFlip = 0;
  c.generalVolume = 80;
  c.sfxVolume = 70;
  c.cdVolume = 0;
  c.voiceVolume = 70;
  // 3 selects the high box; ApplySettingsToElements maps 1, 2 and 3 to low, medium and high.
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

void ParseLauncherConfigText(const std::string& text, ConfigSettingsRecord& settings, bool& videosHeader) {
  // Starting from defaults keeps values of an earlier read from lingering when the same record is
  // parsed into again.
  SetLauncherDefaults(settings, videosHeader);
  ParseConfigText(text, settings, videosHeader, kLauncherDefaultLanguage);
}

std::string FormatLauncherConfigText(const ConfigSettingsRecord& settings, bool videosHeader) {
  return FormatConfigText(settings, videosHeader, ConfigBanner(kLauncherTitleLine, kLauncherBoxWidth));
}
