// Starts a program with fork and execv: the path is used as given (never
// searched), no shell sees it, and a failed exec comes back to the parent
// through a close-on-exec pipe so it can be reported with its reason.
#include "platform/posix/posix_process_launch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::posix {
namespace {

std::string Reason(const std::string& program, int err) {
  return "cannot start " + program + ": " + std::strerror(err);
}

}  // namespace

PosixProcessLauncher::~PosixProcessLauncher() {
  // A game still running when the launcher goes away keeps running.
  child_ = -1;
}

bool PosixProcessLauncher::Start(const std::string& program, const std::string& directory,
                                 std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (child_ > 0) return fail("cannot start " + program + ": another program is running");
  if (program.empty() || program[0] != '/') return fail("cannot start " + program + ": not an absolute path");
  struct stat st;
  if (::stat(program.c_str(), &st) != 0) return fail(Reason(program, errno));
  if (!S_ISREG(st.st_mode)) return fail("cannot start " + program + ": not a regular file");
  if (::access(program.c_str(), X_OK) != 0) return fail(Reason(program, errno));

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return fail(Reason(program, errno));
  pid_t pid = ::fork();
  if (pid < 0) {
    int err = errno;
    ::close(report[0]);
    ::close(report[1]);
    return fail(Reason(program, err));
  }
  if (pid == 0) {
    ::close(report[0]);
    int err = 0;
    if (::chdir(directory.c_str()) != 0) {
      err = errno;
    } else {
      char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
      ::execv(program.c_str(), argv);
      err = errno;
    }
    ssize_t ignored = ::write(report[1], &err, sizeof err);
    (void)ignored;
    ::_exit(127);
  }
  ::close(report[1]);
  int childErr = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &childErr, sizeof childErr);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n == static_cast<ssize_t>(sizeof childErr)) {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return fail(Reason(program, childErr));
  }
  child_ = pid;
  return true;
}

bool PosixProcessLauncher::Running(int* exitCode) {
  if (child_ <= 0) return false;
  int status = 0;
  pid_t r = ::waitpid(child_, &status, WNOHANG);
  if (r == 0) return true;
  if (r < 0 && errno == EINTR) return true;
  if (exitCode) {
    if (r == child_ && WIFEXITED(status))
      *exitCode = WEXITSTATUS(status);
    else
      *exitCode = -1;
  }
  child_ = -1;
  return false;
}

}  // namespace platform::posix
