// The game on its real backend for the end-to-end tests; see
// real_backend_run.h.
#include "tools/testing/real_backend_run.h"

#include "tools/testing/run_command.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr int kWaitSteps = 12000;  // of 50 ms: ten minutes, for a slow machine
constexpr std::chrono::milliseconds kWaitStep(50);

}  // namespace

std::string RunGameOnTheRealBackend(const std::string& bin, const std::string& dir,
                                    const std::vector<EnvironmentSetting>& environment, const std::string& waitFor,
                                    double moreSeconds, const std::function<void()>& beforeEnd) {
  const std::string log = dir + "/output.txt";
  pid_t game = fork();
  if (game < 0) return "fork failed";
  if (game == 0) {
    // The codes 97, 98 and 99 tell a failed redirection, exec and chdir apart; they come back to
    // the test as "[exit 98]" and the like. _exit keeps the forked copy from flushing the test's
    // buffers or running its exit handlers.
    if (chdir(dir.c_str()) != 0) _exit(99);
    unsetenv("KVX_PLATFORM");
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("KVX_NO_MESSAGEBOX", "1", 1);
    for (const auto& [name, value] : environment) {
      if (value.empty()) unsetenv(name.c_str());
      else setenv(name.c_str(), value.c_str(), 1);
    }
    FILE* out = std::freopen(log.c_str(), "w", stderr);
    if (!out || dup2(fileno(stderr), 1) < 0) _exit(97);
    execl(bin.c_str(), bin.c_str(), static_cast<char*>(nullptr));
    _exit(98);
  }
  int status = 0;
  bool ended = false;
  // Until the child has made the log, reading it gives an empty string and the wait goes on. An
  // empty `waitFor` is found at once.
  for (int i = 0; i < kWaitSteps && ReadFileContents(log).find(waitFor) == std::string::npos; ++i) {
    if (waitpid(game, &status, WNOHANG) == game) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(kWaitStep);
  }
  // A timeout comes here too, so a caller has to look for `waitFor` in the returned text itself. A
  // game that ended during the extra time is still uncollected, so its process number cannot have
  // been reused when kill runs.
  if (!ended) {
    std::this_thread::sleep_for(std::chrono::duration<double>(moreSeconds));
    if (beforeEnd) beforeEnd();
    kill(game, SIGTERM);
    waitpid(game, &status, 0);
  }
  std::string output = ReadFileContents(log);
  if (ended) output += "\n[the game ended by itself]";
  if (!WIFEXITED(status)) output += "\n[no normal exit]";
  else output += "\n[exit " + std::to_string(WEXITSTATUS(status)) + "]";
  return output;
}
