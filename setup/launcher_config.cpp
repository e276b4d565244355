// The launcher side of Config.ini: its global record, read from and written
// to the game directory (the text itself: launcher_config_text.h).
#include "setup/launcher_config.h"

#include "platform/atomic_file.h"

// Holds the launcher's one settings record and moves it between memory and Config.ini in the game
// directory. SetGameDirectory has to come first, since loading and saving both build their path
// from it. Parsing and formatting are left to the text codec, which gets the record and the header
// flag passed in.
ConfigSettingsRecord ConfigSettings;
bool LauncherVideosHeader = false;

namespace {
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
  // With no directory set, the bare name resolves against the process's current directory.
  if (dir.empty()) return kConfigFileName;
  return dir.back() == '/' ? dir + kConfigFileName : dir + "/" + kConfigFileName;
}

void LauncherConfigDefaults() { SetLauncherDefaults(ConfigSettings, LauncherVideosHeader); }

void ReadLauncherConfig(const std::string& text) {
  ParseLauncherConfigText(text, ConfigSettings, LauncherVideosHeader);
}

std::string WriteLauncherConfig() { return FormatLauncherConfigText(ConfigSettings, LauncherVideosHeader); }

// Whatever the result, ConfigSettings ends up filled: Missing and TooBig both leave the defaults,
// and the caller decides which of them is fatal.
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
