// Opening the files that something reads: the game's data and settings and
// the tools' inputs, all the same way. Only regular files are read: a
// directory, a FIFO or a device (whose open could block, whose read could
// fail half-way or never end) fails like a missing or unreadable file, with
// a reason that names the kind of trouble.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct InputFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using InputFile = std::unique_ptr<std::FILE, InputFileCloser>;

// The regular file at the host path `path` opened for reading, or null with
// the reason: "is a directory", "is not a regular file", or "cannot be
// opened: " and the system's reason.
InputFile OpenInputFile(const std::string& path, std::string* reason = nullptr);

// Reads what is left of `file`; false on a read error ("cannot be read: ...").
bool ReadToEnd(std::FILE* file, std::vector<uint8_t>& bytes, std::string* reason = nullptr);

// The whole file (OpenInputFile, then ReadToEnd). Messages read well as
// path + ": " + reason.
bool ReadInputFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* reason = nullptr);
bool ReadInputFile(const std::string& path, std::string& text, std::string* reason = nullptr);

}  // namespace platform
