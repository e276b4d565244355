// The game's settings: the Config.ini record, its defaults, reading at
// start-up and writing at exit.
#pragma once

#include "shell/config/config_settings.h"

#include <cstdint>
#include <string>

extern ConfigSettingsRecord ConfigSettings;
// Keeps "[VIDEOS]" across a read and a write.
extern bool VideosHeaderFlag;
// Option bits of the run (not stored in Config.ini).
extern uint32_t GameOptionFlags;
// The parental-lock level 1..3 (3 unless the lock setting lowers it); level
// 1 takes the blood out of the body hits, level 2 makes it blue.
extern int32_t ParentalLevel;

constexpr uint32_t kOptionZoneWireframe = 0x1;  // set by no operation
constexpr uint32_t kOptionLightingHigh = 0x2;
constexpr uint32_t kOptionLightingLow = 0x4;
constexpr uint32_t kOptionMouseInvert = 0x20;
constexpr uint32_t kOptionSlowMotion = 0x40;
constexpr uint32_t kOptionSceneDrawing = 0x200;

// The name of the settings file, in the game directory (the current one).
constexpr const char* kConfigFileName = "Config.ini";
// The game's default language.
constexpr const char* kDefaultLanguage = "Us";

// The game's defaults (EAX is left as it is).
void SetDefaultConfig();
// Reads `path` into ConfigSettings; the defaults when it cannot be opened.
// A file over 5000 bytes stops the game through RaiseGameError.
void ReadConfigFile(const std::string& path = kConfigFileName);
// Parses already-read bytes the same way (no size check).
void ReadConfigText(const std::string& text);
// The file's text as the game writes it.
std::string FormatGameConfig();
// Writes ConfigSettings to `path` (temporary file, then rename). False with
// the reason in `error` when it cannot.
bool WriteConfigFile(const std::string& path = kConfigFileName, std::string* error = nullptr);

// Whether a typed word opens the parental lock; sets a new word.
bool ParentalLockMatches(const std::string& word);
void SetParentalLockWord(const std::string& word);
