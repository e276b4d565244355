// A folder of a fuzz program's own in the temporary folder ($TMPDIR, else
// /tmp), for the targets that write an input out as files (a game
// directory, a file a library opens by its path). Made when first asked
// for, and removed with everything in it when the program ends normally
// (libFuzzer's end of a run, the replay program's return from main): the
// object that removes the folder is the one that holds its path, so the
// path cannot be gone before the removal runs. A run that ends in a crash
// leaves the folder; scripts/fuzz.sh gives every target a temporary
// folder of its own and removes that one.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class FuzzDirectory {
 public:
  // The folder's name starts with `prefix`, which says whose it is.
  explicit FuzzDirectory(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~FuzzDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  FuzzDirectory(const FuzzDirectory&) = delete;
  FuzzDirectory& operator=(const FuzzDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};
