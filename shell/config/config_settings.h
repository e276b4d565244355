// The settings record of Config.ini, the file's codec and the parental-lock
// packing. Shared by the game and the setup launcher, which each keep their
// own global record and their own defaults.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// 64-bit one-way hash of the parental-lock word (cut to 8 characters). The
// word itself is never kept, written or shown.
struct ParentalLockHash {
  uint32_t low = 0;
  uint32_t high = 0;
  bool operator==(const ParentalLockHash&) const = default;
};

struct ConfigSettingsRecord {
  int32_t speakerFlip = 0;
  int32_t speakerPlacement = 0;  // 0 2Speakers, 1 HeadPhones, 3 4Speakers, 4 5Speakers
  int32_t soundQuality = 2;      // 1 LOW, 2 MEDIUM, 3 HIGH
  int32_t generalVolume = 80;
  int32_t sfxVolume = 70;
  int32_t cdVolume = 0;
  int32_t voiceVolume = 70;
  int32_t soundOutput = 0;  // 0 Autodetect, 1 DirectSound, 2 WaveOut
  int32_t eax = 0;
  int32_t resolutionWidth = 640;
  int32_t resolutionHeight = 480;
  std::string device;
  float gammaRed = 1.0f, gammaGreen = 1.0f, gammaBlue = 1.0f;
  std::string language;
  int32_t slowMotion = 1;
  int32_t gameTextes = 1;
  ParentalLockHash lockHash;
  int32_t lockLevel = 3;
  int32_t lighting = 1;
  int32_t laserDrawing = 2;
  int32_t pointerDrawing = 1;
  int32_t mouseLeft = 0;
  int32_t mouseRight = 1;
  int32_t mouseCenter = 2;
  int32_t mouseSensibility = 50;
  int32_t mouseInv = 0;
  int32_t forwardMove = 0;
  int32_t backwardMove = 0;
  int32_t leftTurn = 0;
  int32_t rightTurn = 0;
  int32_t leftStarfe = 0;
  int32_t rightStarfe = 0;
  int32_t action = 0;
  int32_t headUp = 0;
  int32_t headDown = 0;
  int32_t fire = 0;
  int32_t reload = 0;

  bool operator==(const ConfigSettingsRecord&) const = default;
};

// The largest Config.ini either program accepts.
constexpr size_t kMaxConfigFileSize = 5000;

enum class ConfigFileText { kRead, kUnreadable, kTooBig };
// Reads the text of the settings file `path`: kUnreadable, with the reason,
// when it is missing or not a readable regular file; kTooBig (nothing read)
// when it is over kMaxConfigFileSize bytes.
ConfigFileText ReadConfigFileText(const std::string& path, std::string& text, std::string* reason = nullptr);

// The longest Device or Language value kept.
constexpr size_t kMaxConfigTextLength = 199;
// The longest Language name accepted (it becomes part of archive paths).
constexpr size_t kMaxLanguageNameLength = 32;
// Characters of the lock word that count.
constexpr size_t kParentalLockWordLength = 8;

// Parses Config.ini text into `settings`, which holds the caller's defaults.
// Unknown lines and values leave fields unchanged. Sets `videosHeader` when a
// line starts with "[VIDEOS]". `defaultLanguage` replaces a Language value
// that is not a plain name (letters, digits, '_' and '-', at most 32).
void ParseConfigText(std::string_view text, ConfigSettingsRecord& settings, bool& videosHeader,
                     const std::string& defaultLanguage);

// The three comment lines that open the file; `title` is the middle one.
std::string ConfigBanner(std::string_view title, size_t boxWidth);

// The whole file as the programs write it (CRLF line ends), banner first.
std::string FormatConfigText(const ConfigSettingsRecord& settings, bool videosHeader,
                             std::string_view banner);

// The hash of a lock word (only its first 8 characters count).
ParentalLockHash HashParentalLockWord(std::string_view word);
// The parental-lock word a new settings file starts with (a build setting).
const char* DefaultParentalLockWord();

// Packs the lock into the three numbers of the "ParentalLock" line:
// `first` and `second` the two inverted halves of the hash, `level` replaced
// in place by its packed form (level in bits 16..23, a fill pattern
// elsewhere, inverted).
void EncodeParentalLock(const ParentalLockHash& hash, int32_t& first, int32_t& second,
                        int32_t& level);
// Unpacks the three numbers.
void DecodeParentalLock(ParentalLockHash& hash, int32_t first, int32_t second, int32_t& level);

