// Writing a file whole or not at all: settings, the tools' outputs,
// extracted archive entries. The bytes go to a temporary file of a short
// unique name in the same directory (so it fits the file system's name
// limit whatever the final name is), which is then renamed over the target:
// readers see the old file or the new one, never half of one. A failure
// removes the temporary file and leaves the old file as it was. A file the
// program may not write (read-only) is not replaced.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// False on failure, with the reason in `error` (naming `path`).
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);
inline bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                                std::string* error = nullptr) {
  return WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                             error);
}

}  // namespace platform
