// Fuzzes Config.ini as both programs read and write it: the input is read
// as the game reads it and as the launcher reads it. What either program
// writes must stay within the size both accept, read back to the settings
// it was written from (the gamma values as their two written decimals
// keep them) and give the same text when written again; and each program
// must read the other's file to the same settings.
#include "setup/launcher_config_text.h"
#include "shell/config_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A gamma value as the file keeps it.
float AsWritten(float gamma) {
  char text[64];
  std::snprintf(text, sizeof text, "%3.2f", double(gamma));
  return std::strtof(text, nullptr);
}

ConfigSettingsRecord AsWritten(ConfigSettingsRecord c) {
  c.gammaRed = AsWritten(c.gammaRed);
  c.gammaGreen = AsWritten(c.gammaGreen);
  c.gammaBlue = AsWritten(c.gammaBlue);
  return c;
}

struct Program {
  void (*read)(const std::string& text, ConfigSettingsRecord& settings, bool& videos);
  std::string (*write)(const ConfigSettingsRecord& settings, bool videos);
};

void GameRead(const std::string& text, ConfigSettingsRecord& settings, bool& videos) {
  ConfigSettings.eax = 0;
  VideosHeaderFlag = false;
  ReadConfigText(text);
  settings = ConfigSettings;
  videos = VideosHeaderFlag;
}

std::string GameWrite(const ConfigSettingsRecord& settings, bool videos) {
  ConfigSettings = settings;
  VideosHeaderFlag = videos;
  return FormatGameConfig();
}

void LauncherRead(const std::string& text, ConfigSettingsRecord& settings, bool& videos) {
  settings.eax = 0;
  ParseLauncherConfigText(text, settings, videos);
}

constexpr Program kGame{&GameRead, &GameWrite};
constexpr Program kLauncher{&LauncherRead, &FormatLauncherConfigText};

void Check(const Program& self, const Program& other, const std::string& input) {
  ConfigSettingsRecord first, again, crossed;
  bool videos = false, videosAgain = false, videosCrossed = false;
  self.read(input, first, videos);
  const std::string text = self.write(first, videos);
  if (text.size() > kMaxConfigFileSize) std::abort();
  self.read(text, again, videosAgain);
  if (videosAgain != videos || again != AsWritten(first)) std::abort();
  if (self.write(again, videosAgain) != text) std::abort();
  other.read(text, crossed, videosCrossed);
  if (videosCrossed != videos || crossed != again) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Neither program reads a file over the limit.
  if (size > kMaxConfigFileSize) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  Check(kGame, kLauncher, input);
  Check(kLauncher, kGame, input);
  return 0;
}
