// The launcher's settings: its own Config.ini record and defaults, on the
// codec the game uses, read from and written to the game directory.
#pragma once

#include "setup/launcher_config_text.h"

#include <string>

extern ConfigSettingsRecord ConfigSettings;
// Set when the file read last used the "[VIDEOS]" header.
extern bool LauncherVideosHeader;

// The game directory (absolute) and the settings file in it.
void SetGameDirectory(const std::string& directory);
const std::string& GameDirectory();
std::string ConfigFilePath();

// Every field to the launcher's default; EAX keeps its value.
void LauncherConfigDefaults();
// Parses the text of a settings file over the defaults.
void ReadLauncherConfig(const std::string& text);
// The text the launcher writes.
std::string WriteLauncherConfig();

enum class ConfigLoadResult { Read, Missing, TooBig };
// Reads Config.ini of the game directory; the defaults when it cannot be
// opened. A file over 5000 bytes is not read (the caller ends the program).
ConfigLoadResult LoadConfigFile();
// Writes Config.ini of the game directory through a temporary file and a
// rename. False with the reason in `error`.
bool SaveConfigFile(std::string* error);
