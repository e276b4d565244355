// Test helpers: a temporary game directory that is the current directory
// while it lives, and small file helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TempGameDir {
 public:
  TempGameDir();
  ~TempGameDir();
  const std::string& Path() const { return path_; }
  // Writes a file below the directory, creating its parents.
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const;
  void Write(const std::string& relative, std::string_view text) const;

 private:
  std::string path_;
  std::string previous_;
};

std::vector<uint8_t> Bytes(std::string_view text);
std::string Text(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFileBytes(const std::string& path);
