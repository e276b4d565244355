// Data paths as the game writes them ("Datas\Menus.gtz", "DATAS/GENs/LEVELS.GEN")
// name files of a case-sensitive disk: this resolver maps them onto the files
// that are there. Both `\` and `/` separate components, each component
// matches a directory entry without regard to ASCII case, and the result
// never leaves the game directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class PathResolver {
 public:
  // `gameDirectory` is the directory that data paths are relative to.
  explicit PathResolver(std::string gameDirectory = ".");

  // The host path of `path`, or nullopt when the path is refused (absolute,
  // escaping with "..", empty, holding a NUL); a refusal is written to the
  // debug output with its reason, and handed back in `reason` when given.
  // Components that match nothing on the disk are kept as written, so
  // opening the result fails as for any missing file.
  std::optional<std::string> Resolve(std::string_view path, std::string* reason = nullptr) const;

  const std::string& GameDirectory() const { return gameDirectory_; }

 private:
  std::string gameDirectory_;
};

// Resolves against the game directory, which is the current directory.
std::optional<std::string> ResolveGamePath(std::string_view path, std::string* reason = nullptr);

}  // namespace platform
