// The virtual desktop of the window tests: Xvfb, openbox and the X
// utilities run as child processes; see virtual_desktop.h.
#include "tools/testing/virtual_desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long the server and the window manager get to start.
constexpr int kStartSeconds = 30;

// Makes `text` one shell word. Nothing is special inside single quotes but the quote itself, which
// is written by closing, escaping and reopening: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Sixteen random bytes as 32 hex digits, the form xauth takes a key in; `digits` holds two of them
// and the terminating zero.
std::string NewCookie() {
  std::random_device random;
  std::string hex;
  char digits[3];
  for (int i = 0; i < 16; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(random() & 0xFF));
    hex += digits;
  }
  return hex;
}

// Starts `argv` with this process's environment plus `overrides` (NAME=value),
// its output going to `logPath`, keeping `keepFd` open. The child is killed
// when this process dies, so no server outlives a crashed test.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& overrides,
            const std::string& logPath, int keepFd = -1) {
  // The argument and environment arrays are built before the fork, because the child of a process
  // with several threads must not allocate: another thread may have held the allocator's lock. The
  // pointers stay valid as the string vectors are not changed after they are taken.
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    // The "=" is part of the comparison so that a name matches as a whole: the override
    // "DISPLAY=:5" replaces DISPLAY but leaves a variable called DISP alone.
    for (const std::string& o : overrides) replaced |= o.compare(0, name.size() + 1, name + "=") == 0;
    if (!replaced) environment.push_back(entry);
  }
  environment.insert(environment.end(), overrides.begin(), overrides.end());
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  // Appending lets the server and the window manager share one log without overwriting each other.
  // The close-on-exec flag does not pass to the dup2 copies, so the child keeps its output and
  // loses only this extra descriptor.
  int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before prctl took effect, and then no signal would come; a changed
    // parent id shows that.
    if (getppid() != parent) _exit(127);
    if (log >= 0) {
      dup2(log, STDOUT_FILENO);
      dup2(log, STDERR_FILENO);
    }
    int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) dup2(devNull, STDIN_FILENO);
    // Clears close-on-exec, so the descriptor stays open in the started program under the same
    // number, which its arguments may name.
    if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  if (log >= 0) close(log);
  return pid;
}

// Ends a child: politely first, then for sure.
void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  auto end = Clock::now() + std::chrono::seconds(5);
  int status = 0;
  // Zero means still running. An ended child, or an error such as no such child, leaves the loop
  // at once.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A second Stop then does nothing, and a number the system has given to another process is not
  // signalled.
  pid = -1;
}

// Collects the child when it has ended, so after a true result the number must not be waited for
// or signalled again.
bool Exited(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

// `found` is cleared on a missing label but not set on success, so a caller sets it to true once
// and checks it after several calls.
int NumberAfter(const std::string& text, const std::string& label, bool* found) {
  size_t at = text.find(label);
  if (at == std::string::npos) {
    *found = false;
    return 0;
  }
  return std::atoi(text.c_str() + at + label.size());
}

// Skips blanks and comments of a PPM header, then reads a number.
bool PpmNumber(const std::string& data, size_t& at, int& value) {
  // Repeats because a comment may be followed by more blanks or another comment.
  for (;;) {
    while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at]))) ++at;
    if (at < data.size() && data[at] == '#') {
      while (at < data.size() && data[at] != '\n') ++at;
      continue;
    }
    break;
  }
  size_t start = at;
  value = 0;
  // Nine digits at most keep the value within an int; a longer number is cut there and its
  // remaining digits are left at `at`.
  while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at])) && at - start < 9)
    value = value * 10 + (data[at++] - '0');
  return at > start;
}

}  // namespace

VirtualDesktop::VirtualDesktop(const DesktopOptions& options) : options_(options) {
  char pattern[] = "/tmp/kvx-desktop-XXXXXX";
  if (!mkdtemp(pattern)) {
    Fail("cannot make a folder for the desktop");
    return;
  }
  directory_ = pattern;
  authority_ = directory_ + "/Xauthority";
  // The window manager is a client and needs display_ and the cookie that StartServer sets up, so
  // it starts second and only if the server runs.
  ok_ = StartServer() && (!options_.windowManager || StartWindowManager());
}

VirtualDesktop::~VirtualDesktop() {
  // The client goes before the server it is connected to, and both before the folder that holds
  // their log and cookie file.
  Stop(windowManager_);
  Stop(server_);
  if (!directory_.empty()) {
    std::error_code ec;
    fs::remove_all(directory_, ec);
  }
}

bool VirtualDesktop::Fail(std::string why) {
  error_ = std::move(why);
  // The child processes' own messages are usually the real reason, so they are added to the error.
  std::string log = ReadFileContents(directory_ + "/desktop.log");
  if (!log.empty()) error_ += "\n" + log;
  return false;
}

bool VirtualDesktop::StartServer() {
  // The server reads every cookie of its file whatever display it is filed
  // under; the clients look theirs up by display number, added once known.
  std::string cookie = NewCookie();
  if (RunCommand("xauth -q -f " + Quote(authority_) + " add :0 . " + cookie + " 2>&1").exitCode != 0)
    return Fail("xauth cannot write " + authority_ + " (is xauth installed?)");
  int ready[2];
  if (pipe(ready) != 0) return Fail("no pipe");
  // With -displayfd the server picks a free display by itself, so desktops of tests running side
  // by side do not collide.
  std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                                   std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x24",
                                   "-nolisten", "tcp", "-noreset", "-wr", "-auth", authority_};
  server_ = Spawn(argv, {}, directory_ + "/desktop.log", ready[1]);
  // With this copy open, the pipe would not report its end when the server dies, and the loop
  // below would wait out its full time.
  close(ready[1]);
  // The server writes its display number to the pipe once it takes clients.
  std::string number;
  auto end = Clock::now() + std::chrono::seconds(kStartSeconds);
  pollfd p{ready[0], POLLIN, 0};
  // The number may come in pieces, "1" and then "2\n" for display 12, so only the newline shows
  // that it is whole.
  while (number.find('\n') == std::string::npos && Clock::now() < end) {
    // Waiting in slices of 100 ms lets the loop check its deadline; an interrupted poll is simply
    // tried again.
    if (poll(&p, 1, 100) <= 0) continue;
    char c[16];
    ssize_t n = read(ready[0], c, sizeof c);
    if (n <= 0) break;
    number.append(c, static_cast<size_t>(n));
  }
  close(ready[0]);
  if (server_ <= 0 || number.empty() || !std::isdigit(static_cast<unsigned char>(number[0])))
    return Fail("Xvfb did not start (is it installed?)");
  display_ = ":" + std::to_string(std::atoi(number.c_str()));
  if (RunCommand("xauth -q -f " + Quote(authority_) + " add " + display_ + " . " + cookie + " 2>&1").exitCode != 0)
    return Fail("xauth cannot add the cookie for " + display_);
  return true;
}

bool VirtualDesktop::StartWindowManager() {
  // The XDG folders point into the temporary one, so the settings of the user who runs the tests
  // do not change how windows behave.
  windowManager_ = Spawn({"openbox", "--sm-disable"},
                         {"DISPLAY=" + display_, "XAUTHORITY=" + authority_, "XDG_CONFIG_HOME=" + directory_,
                          "XDG_CACHE_HOME=" + directory_, "XDG_DATA_HOME=" + directory_},
                         directory_ + "/desktop.log");
  // A window manager that runs announces itself on the root window.
  auto end = Clock::now() + std::chrono::seconds(kStartSeconds);
  while (Clock::now() < end) {
    if (windowManager_ <= 0 || Exited(windowManager_)) {
      // Exited has already collected the process, so the destructor's Stop must find no number
      // here.
      windowManager_ = -1;
      return Fail("openbox did not start (is it installed?)");
    }
    if (Run("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").output.find("window id #") != std::string::npos)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return Fail("openbox did not take the desktop in time");
}

std::string VirtualDesktop::Environment() const {
  return "DISPLAY=" + display_ + " XAUTHORITY=" + Quote(authority_);
}

void VirtualDesktop::UseInThisProcess() const {
  // These settings last for the rest of the process and pass to the children it starts later; the
  // destructor does not take them back.
  setenv("DISPLAY", display_.c_str(), 1);
  setenv("XAUTHORITY", authority_.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
}

CommandResult VirtualDesktop::Run(const std::string& command) const {
  // The settings stand before the command as shell assignments, so in a pipeline or list they
  // reach only its first program.
  return RunCommand(Environment() + " " + command);
}

DesktopWindow VirtualDesktop::Query(const std::string& name) const {
  DesktopWindow w;
  std::string out = Run("xwininfo -name " + Quote(name) + " 2>/dev/null").output;
  size_t id = out.find("Window id: ");
  if (id == std::string::npos) return w;
  // The 11 skips "Window id: " itself, and the extraction stops at the next blank, leaving just
  // the id.
  std::istringstream(out.substr(id + 11)) >> w.id;
  bool found = true;
  w.x = NumberAfter(out, "Absolute upper-left X:", &found);
  w.y = NumberAfter(out, "Absolute upper-left Y:", &found);
  w.width = NumberAfter(out, "Width:", &found);
  w.height = NumberAfter(out, "Height:", &found);
  // A window that went away during the query may leave an incomplete answer; it counts as viewable
  // only when all four numbers were found.
  w.viewable = found && out.find("Map State: IsViewable") != std::string::npos;
  return w;
}

DesktopWindow VirtualDesktop::WaitForWindow(const std::string& name, int timeoutMs, bool* found,
                                            pid_t program) const {
  auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  DesktopWindow w;
  for (;;) {
    w = Query(name);
    // The query comes before the checks, so a timeout of 0 still looks once. A `program` that has
    // ended cuts the wait short; it must be a child not yet collected, as CommandRunning takes any
    // other for ended.
    if (w.viewable || Clock::now() > end || (program > 0 && !CommandRunning(program))) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (found) *found = w.viewable;
  return w;
}

bool VirtualDesktop::Capture(ScreenImage& image, std::string* error) const {
  // ImageMagick's import reads the root window's pixels as the server holds
  // them. (xwd composes windows that have colour maps of their own from
  // their rectangles and so shows no shapes.)
  CommandResult r = Run("import -window root -depth 8 ppm:- 2>/dev/null");
  const std::string& data = r.output;
  // Starts after "P6"; the numbers then follow in the order width, height, highest value, each
  // call moving `at` on. A highest value of 255 means one byte per channel.
  size_t at = 2;
  int width = 0, height = 0, maxValue = 0;
  bool header = r.exitCode == 0 && data.compare(0, 2, "P6") == 0 && PpmNumber(data, at, width) &&
                PpmNumber(data, at, height) && PpmNumber(data, at, maxValue) && maxValue == 255;
  ++at;  // the one blank before the pixels
  // The cast comes first so that the product is computed in size_t: 1280 x 1024 needs 3932160
  // bytes. `image` is untouched until this check has passed.
  if (!header || data.size() < at + static_cast<size_t>(width) * height * 3) {
    if (error) *error = "no capture of the screen from import (is imagemagick installed?)";
    return false;
  }
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * height);
  const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
  for (uint32_t& pixel : image.pixels) {
    // Red comes first in the data, so the bytes 10 20 30 become 0x102030.
    pixel = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    p += 3;
  }
  return true;
}

bool VirtualDesktop::RequestClose(const DesktopWindow& window) const {
  const char* tool = std::getenv("KVX_X_WINDOW_CLOSE");
  // Without the helper program or a found window there is nothing to ask, and the caller gets
  // false as for a failed request.
  if (!tool || window.id.empty()) return false;
  return Run(Quote(tool) + " " + window.id + " 2>&1").exitCode == 0;
}
