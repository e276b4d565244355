/*
 * Runs shell commands for the tests in two ways: RunCommand blocks and collects the output, while
 * StartCommand, CommandRunning and FinishCommand pass a process id along so that a test can work
 * beside the command. The ended child stays uncollected until FinishCommand takes its exit code,
 * so a started command needs that call once.
 */
#include "tools/testing/run_command.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  int status = pclose(pipe);
  // A program the shell cannot find gives the shell's 127 here, not -1.
  result.exitCode = (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  return result;
}

pid_t StartCommand(const std::string& command) {
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid > 0) setpgid(pid, pid);  // also here, so that the group exists at once
  return pid;
}

bool CommandRunning(pid_t pid) {
  siginfo_t info{};
  // WNOWAIT leaves an ended child to be collected later; without it FinishCommand would find no
  // child and return -1.
  if (pid <= 0 || waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  // With WNOHANG the call also succeeds while the child runs, and si_pid is then 0.
  return info.si_pid == 0;
}

int FinishCommand(pid_t pid, int timeoutSeconds) {
  if (pid <= 0) return -1;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() > end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The negative number addresses the whole group made in StartCommand, so programs started by the
  // shell die with it.
  kill(-pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

CommandResult RunKvxdata(const std::string& arguments) {
  const char* tool = std::getenv("KVXDATA_BIN");
  return RunCommand(std::string(tool ? tool : "kvxdata") + " " + arguments + " 2>&1");
}

std::string ReadFileContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
