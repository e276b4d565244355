// Input files through POSIX calls; see input_file.h.
#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

bool Fail(std::string* reason, const std::string& why) {
  if (reason) *reason = why;
  return false;
}

}  // namespace

InputFile OpenInputFile(const std::string& path, std::string* reason) {
  // Non-blocking, so that opening a FIFO with no writer returns at once;
  // the flag is cleared again once the file is known to be a regular one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    Fail(reason, std::string("cannot be opened: ") + std::strerror(errno));
    return nullptr;
  }
  struct stat st {};
  const char* refusal = nullptr;
  // The check is made on the open descriptor rather than the path, so the file examined is the one
  // that will be read.
  if (::fstat(fd, &st) != 0) refusal = "cannot be opened";
  else if (S_ISDIR(st.st_mode)) refusal = "is a directory";
  else if (!S_ISREG(st.st_mode)) refusal = "is not a regular file";
  const int flags = refusal ? -1 : ::fcntl(fd, F_GETFL);
  std::FILE* f = nullptr;
  // The steps run in order and stop at the first failure. fdopen comes last because the stream
  // owns the descriptor once it succeeds; until then the refusal branch below must close it.
  if (!refusal && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || !(f = ::fdopen(fd, "rb"))))
    refusal = "cannot be opened";
  if (refusal) {
    Fail(reason, refusal);
    ::close(fd);
    return nullptr;
  }
  return InputFile(f);
}

bool ReadToEnd(std::FILE* file, std::vector<uint8_t>& bytes, std::string* reason) {
  // The file is read in chunks until fread returns 0, without asking for its size, so files that
  // report a size of 0, as those under /proc do, are read whole.
  bytes.clear();
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  // fread returns 0 both at the end and on an error, and only ferror tells them apart. After an
  // error `bytes` keeps what was read so far.
  if (std::ferror(file)) return Fail(reason, std::string("cannot be read: ") + std::strerror(errno));
  return true;
}

bool ReadInputFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* reason) {
  InputFile f = OpenInputFile(path, reason);
  // If the open fails, `bytes` is left as it was and `reason` holds the message from
  // OpenInputFile.
  return f && ReadToEnd(f.get(), bytes, reason);
}

bool ReadInputFile(const std::string& path, std::string& text, std::string* reason) {
  std::vector<uint8_t> bytes;
  // `text` is assigned only after a complete read, so a failure leaves it unchanged.
  if (!ReadInputFile(path, bytes, reason)) return false;
  text.assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace platform
