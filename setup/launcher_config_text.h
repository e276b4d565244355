// The launcher's Config.ini text over any settings record: its defaults, its
// reading and its writing, kept apart from the launcher's global record so
// that a program holding the game's record (the fuzz target that checks both
// programs read each other's files) can use them too.
#pragma once

#include "shell/config/config_settings.h"

#include <string>

constexpr const char* kLauncherDefaultLanguage = "Uk";

// Every field to the launcher's default; EAX keeps its value.
void SetLauncherDefaults(ConfigSettingsRecord& settings, bool& videosHeader);
// The launcher's defaults, then the text of a settings file over them.
void ParseLauncherConfigText(const std::string& text, ConfigSettingsRecord& settings, bool& videosHeader);
// The text the launcher writes.
std::string FormatLauncherConfigText(const ConfigSettingsRecord& settings, bool videosHeader);
