// The benchmarks' demo game directory.
#include "tools/testing/bench_data.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

void BenchDataError(const std::string& what) {
  std::fprintf(stderr, "benchmark data missing: %s\n", what.c_str());
  std::exit(2);
}

std::string FindBenchGameDir(std::string* why) {
  fs::path dir;
  if (const char* set = std::getenv("KVX_GAME_DIR")) {
    dir = set;
  } else {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // The comma operator stores the reason first and then returns the empty string that signals
    // failure.
    if (ec) return *why = "cannot tell where this program is (" + ec.message() + "); set KVX_GAME_DIR", std::string();
    // Two steps up from the program and into "game": <build>/bench/x gives <build>/game.
    dir = self.parent_path().parent_path() / "game";
  }
  // Applies to both sources, so a relative KVX_GAME_DIR is resolved against the working directory.
  dir = fs::absolute(dir);
  for (const char* needed : {"Datas/Gens.gtz", "Datas/Level25.gtz"}) {
    if (!fs::is_regular_file(dir / needed))
      return *why = (dir / needed).string() + " is not there (build the demo data: cmake --build build --target demo)",
             std::string();
  }
  return dir.string();
}

std::string BenchGameDir() {
  std::string why;
  const std::string dir = FindBenchGameDir(&why);
  // BenchDataError does not return, so the caller never receives an empty path.
  if (dir.empty()) BenchDataError(why);
  return dir;
}
