// Writing a settings file without ever leaving it half written.
#include "shell/config/config_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  // The temporary stands beside the target, so the rename stays within one directory and can
  // replace the file in one step.
  std::string temp = path + ".tmp";
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + " " + temp + ": " + std::strerror(errno);
    return false;
  };
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create");
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close and unlink may change errno, which fail reads for its message.
      int saved = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      errno = saved;
      return fail("cannot write");
    }
    // write may take only part of the bytes; the loop then sends the rest.
    done += static_cast<size_t>(n);
  }
  // Syncing comes before the rename, so the path is not switched to data still waiting to be
  // stored. EINVAL, the answer for files that cannot be synced, is tolerated.
  if (::fsync(fd) != 0 && errno != EINVAL) {
    int saved = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    errno = saved;
    return fail("cannot write");
  }
  ::close(fd);
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    if (error) *error = "cannot replace " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
