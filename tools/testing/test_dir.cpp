// Temporary game directories for the resources tests.
#include "tools/testing/test_dir.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

TempGameDir::TempGameDir() {
  std::string pattern = (fs::temp_directory_path() / "kvx-resources-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so `pattern` is the real path from here on. When
  // this throws, the destructor does not run, and nothing has been changed that needs undoing.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  previous_ = fs::current_path().string();
  fs::current_path(path_);
}

TempGameDir::~TempGameDir() {
  std::error_code ec;
  // Leaves the directory before deleting it, so that the process does not stay in a removed one.
  // The error_code forms keep the destructor from throwing on a filesystem error.
  fs::current_path(previous_, ec);
  fs::remove_all(path_, ec);
}

void TempGameDir::Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
  // An absolute `relative` would replace path_ altogether, which is how the path operator joins.
  fs::path p = fs::path(path_) / relative;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void TempGameDir::Write(const std::string& relative, std::string_view text) const { Write(relative, Bytes(text)); }

std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
