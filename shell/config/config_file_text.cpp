// Reading the text of a settings file, shared by the game, the launcher and
// the data tool so that all three refuse the same files the same way.
#include "shell/config/config_settings.h"

#include "platform/input_file.h"

#include <sys/stat.h>

ConfigFileText ReadConfigFileText(const std::string& path, std::string& text, std::string* reason) {
  platform::InputFile file = platform::OpenInputFile(path, reason);
  if (!file) return ConfigFileText::kUnreadable;
  struct stat st {};
  if (::fstat(fileno(file.get()), &st) == 0 && uint64_t(st.st_size) > kMaxConfigFileSize)
    return ConfigFileText::kTooBig;
  std::vector<uint8_t> bytes;
  if (!platform::ReadToEnd(file.get(), bytes, reason)) return ConfigFileText::kUnreadable;
  if (bytes.size() > kMaxConfigFileSize) return ConfigFileText::kTooBig;  // grew while read
  text.assign(bytes.begin(), bytes.end());
  return ConfigFileText::kRead;
}
