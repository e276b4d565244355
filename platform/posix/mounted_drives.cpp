// Optical drives from the mount table, and the case-blind file test the
// disc lookup uses on them.
#include "platform/posix/mounted_drives.h"

#include "platform/input_file.h"
#include "platform/path_resolver.h"
#include "platform/platform.h"

#include <sys/stat.h>

#include <algorithm>

namespace platform {
namespace {

// Mount points escape blanks, tabs, newlines and backslashes as \ooo.
std::string Unescape(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // The bound makes sure three characters follow the backslash. "\040" gives 0 * 64 + 4 * 8 + 0
    // = 32, a blank; a backslash without three octal digits is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string_view digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string_view::npos) {
        out += char((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        // Together with the loop's own step this passes all four characters of the escape.
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

std::string WithSlash(std::string root) {
  // An empty root becomes "/".
  if (root.empty() || root.back() != '/') root += '/';
  return root;
}

}  // namespace

std::vector<DriveEntry> OpticalDrivesOfMountTable(std::string_view mounts) {
  std::vector<DriveEntry> drives;
  size_t start = 0;
  while (start < mounts.size()) {
    size_t end = mounts.find('\n', start);
    if (end == std::string_view::npos) end = mounts.size();
    const std::string_view line = mounts.substr(start, end - start);
    start = end + 1;
    // Only the first three fields of a mount line matter: device, mount point and file system
    // type.
    std::string_view fields[3];
    size_t at = 0;
    for (std::string_view& f : fields) {
      while (at < line.size() && line[at] == ' ') ++at;
      // Without a further blank, find returns npos, which min cuts to the line's length; fields
      // missing from a short line therefore come out empty.
      const size_t stop = std::min(line.find(' ', at), line.size());
      f = line.substr(at, stop - at);
      at = stop;
    }
    // Passes over blank lines and lines with a device only.
    if (fields[1].empty()) continue;
    if (fields[2] == "iso9660" || fields[2] == "udf")
      drives.push_back({WithSlash(Unescape(fields[1])), DriveKind::kOptical});
  }
  return drives;
}

bool FileExistsBelow(const std::string& root, std::string_view relative) {
  // Resolve keeps components it cannot find, so a missing file still yields a path and it is stat
  // that turns it down; a refused path yields nullopt and gives false.
  std::optional<std::string> host = PathResolver(root).Resolve(relative);
  struct stat st;
  return host && stat(host->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace posix {

std::vector<DriveEntry> MountedDrives::Drives() {
  std::vector<DriveEntry> drives;
  const std::string named = GetEnv("KVX_DISC_ROOT");
  // The named folder comes first in the list and is added without checking that it exists.
  if (!named.empty()) drives.push_back({WithSlash(named), DriveKind::kOptical});
  std::string mounts;
  // If the mount table cannot be read, the list holds just the named folder, or nothing.
  if (ReadInputFile("/proc/self/mounts", mounts)) {
    for (DriveEntry& d : OpticalDrivesOfMountTable(mounts)) drives.push_back(std::move(d));
  }
  return drives;
}

}  // namespace posix
}  // namespace platform
