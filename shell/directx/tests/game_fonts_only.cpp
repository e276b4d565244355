#include "shell/directx/tests/game_fonts_only.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace devicetest {
namespace {

namespace fs = std::filesystem;

// The configuration file, removed at exit by the process that wrote it (a
// forked child ending normally leaves it to its parent).
struct ProcessFile {
  fs::path path;
  pid_t owner = 0;
  ~ProcessFile() {
    std::error_code ec;
    if (!path.empty() && owner == getpid()) fs::remove(path, ec);
  }
};

ProcessFile& FontsConfig() {
  static ProcessFile file;
  return file;
}

}  // namespace

void UseOnlyGameFonts(const std::string& gameDir) {
  ProcessFile& file = FontsConfig();
  if (file.path.empty()) {
    file.path = fs::temp_directory_path() / ("kvx_game_fonts_" + std::to_string(getpid()) + ".conf");
    file.owner = getpid();
  }
  // The font cache is shared by every run: it only saves fontconfig a scan.
  std::ofstream(file.path) << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << gameDir << "/datas/fonts</dir>\n"
                           << "  <include>" << gameDir << "/datas/fonts/fonts.conf</include>\n"
                           << "  <cachedir>" << fs::temp_directory_path().string()
                           << "/kvx_text_fontcache</cachedir>\n"
                           << "</fontconfig>\n";
  setenv("FONTCONFIG_FILE", file.path.c_str(), 1);
}

}  // namespace devicetest
