/*
 * Holds the game's settings in one global record and moves them between memory and the settings
 * file. Each read first resets the record to the defaults and then lets the shared parser
 * overwrite what the text provides, so absent keys end up at their defaults. Writing formats the
 * same record and replaces the file through a temporary. The lock functions work on the hash in
 * that record.
 */
#include "shell/config_file.h"

#include "platform/atomic_file.h"
#include "shell/fatal_error.h"


ConfigSettingsRecord ConfigSettings;
bool VideosHeaderFlag = false;
uint32_t GameOptionFlags = 0;
int32_t ParentalLevel = 3;

namespace {
constexpr const char* kGameTitleLine = "| Configuration File for Quellmire|";
constexpr size_t kGameBoxWidth = 36;
}  // namespace

void SetDefaultConfig() {
  ConfigSettingsRecord& c = ConfigSettings;
  // Saved across the reset below, which would otherwise put EAX back to 0.
  int32_t eax = c.eax;
  c = ConfigSettingsRecord{};
  c.eax = eax;
  c.speakerFlip = 0;
  c.speakerPlacement = 0;
  c.soundQuality = 2;
  c.generalVolume = 80;
  c.sfxVolume = 70;
  c.cdVolume = 0;
  c.voiceVolume = 70;
  c.soundOutput = 0;
  c.resolutionWidth = 640;
  c.resolutionHeight = 480;
  c.device = "display";
  c.gammaRed = c.gammaGreen = c.gammaBlue = 1.0f;
  c.language = kDefaultLanguage;
  c.slowMotion = 1;
  c.gameTextes = 1;
  c.lockHash = HashParentalLockWord(DefaultParentalLockWord());
  c.lockLevel = 3;
  c.lighting = 1;
  c.laserDrawing = 2;
  c.pointerDrawing = 1;
  c.mouseLeft = 0;
  c.mouseRight = 1;
  c.mouseCenter = 2;
  c.mouseSensibility = 50;
  c.mouseInv = 0;
  c.forwardMove = 0x100006D;
  c.backwardMove = 0x1000072;
  c.leftTurn = 0x100006F;
  c.rightTurn = 0x1000070;
  c.leftStarfe = 0x100001E;
  c.rightStarfe = 0x100002C;
  c.action = 29;
  c.headUp = 0x100006E;
  c.headDown = 0x1000073;
  c.fire = 0x100002A;
  c.reload = 0x1000039;
}

void ReadConfigText(const std::string& text) {
  SetDefaultConfig();
  // VideosHeaderFlag is not part of the defaults, so once set it stays set through later reads.
  ParseConfigText(text, ConfigSettings, VideosHeaderFlag, kDefaultLanguage);
}

void ReadConfigFile(const std::string& path) {
  std::string text;
  const ConfigFileText read = ReadConfigFileText(path, text);
  // Comes before both result checks, so the record already holds the defaults when the function
  // returns early or raises the error.
  SetDefaultConfig();
  // A file that cannot be read (missing, a directory, no permission) leaves
  // the defaults, which the exit writes back.
  if (read == ConfigFileText::kUnreadable) return;
  if (read == ConfigFileText::kTooBig) {
    RaiseGameError(0, "Configuration file Config.ini is missing. Please launch setup again.");
  }
  ParseConfigText(text, ConfigSettings, VideosHeaderFlag, kDefaultLanguage);
}

std::string FormatGameConfig() {
  return FormatConfigText(ConfigSettings, VideosHeaderFlag,
                          ConfigBanner(kGameTitleLine, kGameBoxWidth));
}

bool WriteConfigFile(const std::string& path, std::string* error) {
  return platform::WriteFileAtomically(path, FormatGameConfig(), error);
}

bool ParentalLockMatches(const std::string& word) {
  // Only hashes are compared, and only the first 8 characters enter them: "abcdefgh" and
  // "abcdefghij" open the same lock.
  return HashParentalLockWord(word) == ConfigSettings.lockHash;
}

void SetParentalLockWord(const std::string& word) {
  // Changes the record in memory only; the file keeps the old hash until WriteConfigFile runs.
  ConfigSettings.lockHash = HashParentalLockWord(word);
}
