// Fuzzes the textures of a level as the game loads them. The input is a
// file bundle (fuzz/file_bundle.h) written out as a game directory: level
// 25's LEVELS.GEN, the scene it names and the TGA pictures its materials
// name. The level loads on the fake display, every material's picture going
// through the texture manager into a device texture (or the checkerboard
// that stands in for a damaged one); then the textures are loaded again as
// after a display change, and the level is unloaded. The level's archive is
// empty unless the bundle holds it, so the pictures come from the disk.
#include "fuzz/file_bundle.h"
#include "fuzz/fuzz_directory.h"
#include "image/texture/texture_manager.h"
#include "resources/archive_builder.h"
#include "resources/archive_manager.h"
#include "resources/level/level_data.h"
#include "resources/scene/model_slot_setup.h"
#include "shell/debug_stream.h"
#include "shell/directx/directx_lists.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kLevel = 25;
constexpr size_t kMostFiles = 64;

// Where the inputs are written; the game's directory while one runs.
// Removed at exit.
const fs::path& GameDirectory() {
  static const FuzzDirectory directory("kvx_fuzz_textures_");
  return directory.Path();
}

void QuietLine(const char*) {}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

void WriteGameDirectory(const uint8_t* data, size_t size) {
  const fs::path& dir = GameDirectory();
  static const std::vector<uint8_t> empty = BuildArchive({}).gtz;
  WriteFile(dir / "Datas/Level25.gtz", std::string_view(reinterpret_cast<const char*>(empty.data()), empty.size()));
  size_t written = 0;
  for (const BundleFile& f : SplitFileBundle(data, size)) {
    const std::string path = BundleFileHostPath(f.path);
    if (path.empty()) continue;
    if (++written > kMostFiles) break;
    WriteFile(dir / path, f.bytes);
  }
}

void EmptyGameDirectory() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(GameDirectory(), ec)) fs::remove_all(entry.path(), ec);
}

// The fake display opened once, as the game opens it before any level:
// textures get device surfaces.
void OpenDisplay() {
  static const bool opened = [] {
    Zentrik::ResetDriverEnumerationForTests();
    return Zentrik::SelectD3DDevice("display", "Direct3D HAL");
  }();
  if (!opened) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OpenDisplay();
  const int here = open(".", O_RDONLY | O_DIRECTORY);
  if (here < 0 || chdir(GameDirectory().c_str()) != 0) std::abort();
  WriteGameDirectory(data, size);
  const LogHookFunction savedHook = LogHook;
  LogHook = QuietLine;  // a damaged picture is noted on the debug output
  TextureManager* const savedTextures = GlobalTextureManager;
  {
    TextureManager textures;
    GlobalTextureManager = &textures;
    try {
      LoadLevelData(kLevel, 0, 0);
      RestoreModelTextures(0);
    } catch (const std::runtime_error&) {
      // A damaged level ends the load with the game's "Error" box.
    }
    ReleaseZoneScene();
    UnloadLevelData();
    TheArchiveManager().CloseAll();
    GlobalTextureManager = savedTextures;
  }
  LogHook = savedHook;
  EmptyGameDirectory();
  if (fchdir(here) != 0) std::abort();
  close(here);
  return 0;
}
