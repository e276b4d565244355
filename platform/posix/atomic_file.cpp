// Atomic file replacement through POSIX calls; see atomic_file.h.
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// The directory part of `path` with its separator ("" for a bare name).
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A fresh name like ".kvx3fa81c07.tmp" beside the target, created
// exclusively so that two writers never share one.
int CreateTemporary(const std::string& path, std::string& temp) {
  static std::atomic<uint32_t> counter{0};
  const uint64_t seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                        (uint64_t(::getpid()) << 20);
  for (int attempt = 0; attempt < 64; ++attempt) {
    uint32_t x = uint32_t(seed) ^ uint32_t(seed >> 32) ^ (counter.fetch_add(1) * 0x9E3779B9u);
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    char name[24];
    std::snprintf(name, sizeof name, ".kvx%08x.tmp", x);
    temp = DirectoryOf(path) + name;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  auto fail = [&](const char* what, int code) {
    if (error) *error = std::string(what) + " " + path + ": " + std::strerror(code);
    return false;
  };
  // A file that may not be written (read-only) is not replaced behind its
  // owner's back, although the directory would let a rename through.
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
    return fail("cannot replace", errno);
  std::string temp;
  const int fd = CreateTemporary(path, temp);
  if (fd < 0) return fail("cannot create a temporary file for", errno);
  bool ok = WriteAll(fd, bytes) && (::fsync(fd) == 0 || errno == EINVAL);
  int code = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return fail("cannot write", code);
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    code = errno;
    ::unlink(temp.c_str());
    return fail("cannot replace", code);
  }
  return true;
}

}  // namespace platform
