/*
 * Implements the Linux services on clock_gettime, the CPUID instruction, flock and the C runtime.
 * SetProcessArguments fills a static list that HostProcess::CommandLine later joins into text, so
 * main has to record its arguments before the line is asked for. The instance lock asks its
 * directory function, or takes its fixed directory, at Acquire and then keeps one open descriptor
 * until Release.
 */
#include "platform/posix/posix_services.h"

#include "platform/platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define KVX_HAS_X86 1
#endif

namespace platform {

namespace {
std::vector<std::string>& Arguments() {
  static std::vector<std::string> args;
  return args;
}
}  // namespace

void SetProcessArguments(int argc, char** argv) {
  Arguments().assign(argv, argv + argc);
}

// The arguments game, a b and an empty one become: game "a b" "". Without the quotes the empty one
// would vanish from the text.
std::string JoinCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    if (i > 0) line += ' ';
    bool quote = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
    if (quote) line += '"';
    line += arg;
    if (quote) line += '"';
  }
  return line;
}

std::string GetEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

namespace posix {

uint64_t MonotonicClock::Counter() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

void MonotonicClock::Idle() { std::this_thread::yield(); }

bool HostProcessor::HasCpuid() {
#ifdef KVX_HAS_X86
  // Gives 0 when the processor has no CPUID instruction.
  return __get_cpuid_max(0, nullptr) != 0;
#else
  return false;
#endif
}

CpuidRegisters HostProcessor::Cpuid(uint32_t leaf) {
  CpuidRegisters r;
#ifdef KVX_HAS_X86
  unsigned a = 0, b = 0, c = 0, d = 0;
  // Fails for a leaf above the highest supported one; the registers then stay 0.
  if (__get_cpuid(leaf, &a, &b, &c, &d)) {
    r.eax = a; r.ebx = b; r.ecx = c; r.edx = d;
  }
#else
  (void)leaf;
#endif
  return r;
}

uint32_t HostProcessor::TimeStampLow() {
#ifdef KVX_HAS_X86
  return static_cast<uint32_t>(__rdtsc());
#else
  return 0;
#endif
}

bool FileInstanceLock::Acquire(const std::string& name) {
  if (fd_ >= 0) return true;
  std::string path = (directoryNow_ ? directoryNow_() : directory_) + "/" + name + ".lock";
  // O_CLOEXEC keeps a launched program from inheriting the descriptor; an inherited copy would
  // hold the flock after this process had ended.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Without a place for the lock we cannot tell; let the program run.
    return true;
  }
  // LOCK_NB makes a lock held elsewhere fail at once instead of blocking the start.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void FileInstanceLock::Release() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
  }
}

std::string HostProcess::CommandLine() {
  auto& args = Arguments();
  std::vector<const char*> ptrs;
  for (auto& a : args) ptrs.push_back(a.c_str());
  return JoinCommandLine(static_cast<int>(ptrs.size()), ptrs.data());
}

void HostProcess::Exit(int code) {
  std::fflush(nullptr);
  std::exit(code);
}

std::string RuntimeDirectory() {
  std::string dir = GetEnv("XDG_RUNTIME_DIR");
  if (dir.empty() || ::access(dir.c_str(), W_OK) != 0) dir = "/tmp";
  return dir;
}

}  // namespace posix
}  // namespace platform
