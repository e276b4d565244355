/*
 * Forks a child, lowers its address space limit to what it already uses plus the headroom, runs
 * the body there and hands its result back as an exit code. The limit dies with the child, so the
 * calling process keeps its own.
 */
#include "tools/testing/address_space_limit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>

namespace {

size_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  return pages * size_t(sysconf(_SC_PAGESIZE));
}

}  // namespace

int RunWithAddressSpaceHeadroom(size_t headroom, const std::function<int()>& body) {
  // Flushed before the fork, or buffered output would be copied into the child and printed twice.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int code = 101;
    rlimit current{};
    if (getrlimit(RLIMIT_AS, &current) == 0) {
      const rlim_t wanted = rlim_t(AddressSpaceInUse() + headroom);
      // The hard limit cannot be exceeded, so a finite one caps the request.
      const rlim_t limit = current.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, current.rlim_max);
      const rlimit lowered{limit, limit};
      if (setrlimit(RLIMIT_AS, &lowered) == 0) {
        try {
          code = body();
        } catch (...) {
          code = 100;
        }
      }
    }
    std::fflush(nullptr);
    _exit(code);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
