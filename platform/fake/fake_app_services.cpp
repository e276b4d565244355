// Fake application window and process launcher (see the header).
#include "platform/fake/fake_app_services.h"

namespace platform::fake {
namespace {

// The one state shared by the fake window, the fake launcher and the free functions through which
// tests set up and inspect them.
struct AppState {
  std::deque<AppWindowEvent> events;
  std::vector<uint32_t> lastFrame;
  int frames = 0;
  int drags = 0;
  std::string title;
  AppWindowPlacement placement;
  int desktopWidth = 1024, desktopHeight = 768;
  std::string openFailure;
  std::function<void()> eventHook;
  std::vector<LaunchRecord> launches;
  std::function<bool(const LaunchRecord&, std::string*)> launchHandler;
  int pollsUntilExit = 0;
  int exitCode = 0;
  int pollsLeft = -1;  // -1: nothing running
};

// Allocated once and never deleted, so it stays usable even while other static objects are being
// destroyed at exit.
AppState& A() {
  static AppState* s = new AppState();
  return *s;
}

class FakeAppWindow final : public AppWindow {
 public:
  bool Open(const std::string& title, int x, int y, int width, int height,
            const std::vector<uint8_t>& shape, std::string* error) override {
    // A configured failure returns before the title or placement changes, so the previous window's
    // values remain readable.
    if (!A().openFailure.empty()) {
      if (error) *error = A().openFailure;
      return false;
    }
    A().title = title;
    A().placement = {x, y, width, height, shape, true, false};
    return true;
  }
  // Clears only the open flag; size, shape and title can still be inspected after closing.
  void Close() override { A().placement.open = false; }
  bool IsOpen() const override { return A().placement.open; }
  bool IsShaped() const override { return A().placement.open && !A().placement.shape.empty(); }
  void SetIcon(const uint32_t*, int, int) override { A().placement.iconSet = true; }
  void Present(const uint32_t* pixels, int width, int height) override {
    // Copies width * height pixels, so the caller's buffer need not outlive the call. Only the
    // latest frame is kept, while the counter covers all since the last reset.
    A().lastFrame.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
    ++A().frames;
  }
  std::vector<uint32_t> ReadBack() override { return A().lastFrame; }
  bool WaitEvent(AppWindowEvent& event, int) override {
    // The hook runs before the queue is checked, so an event it queues can be returned by this
    // same call. The timeout is ignored: an empty queue returns false at once.
    if (A().eventHook) A().eventHook();
    if (A().events.empty()) return false;
    event = A().events.front();
    A().events.pop_front();
    return true;
  }
  void BeginDrag() override { ++A().drags; }
  void DesktopSize(int& width, int& height) override {
    width = A().desktopWidth;
    height = A().desktopHeight;
  }
};

class FakeProcessLauncher final : public ProcessLauncher {
 public:
  bool Start(const std::string& program, const std::string& directory, std::string* error) override {
    LaunchRecord r{program, directory};
    // Recorded before the handler decides, so refused launches show up in Launches() too. A
    // refusal leaves the countdown as it was.
    A().launches.push_back(r);
    if (A().launchHandler && !A().launchHandler(r, error)) return false;
    A().pollsLeft = A().pollsUntilExit;
    return true;
  }
  // Counts polls instead of time. With pollsUntilExit at 2, two calls return true, the third
  // returns false and delivers the exit code, and later calls return false without writing it.
  // With 0, the first poll already reports the exit.
  bool Running(int* exitCode) override {
    if (A().pollsLeft < 0) return false;
    if (A().pollsLeft > 0) {
      --A().pollsLeft;
      return true;
    }
    A().pollsLeft = -1;
    if (exitCode) *exitCode = A().exitCode;
    return false;
  }
};

}  // namespace

AppWindow& FakeAppWindowInstance() {
  static FakeAppWindow window;
  return window;
}

ProcessLauncher& FakeProcessLauncherInstance() {
  static FakeProcessLauncher launcher;
  return launcher;
}

// Assigns over the existing object, which also drops the hook and launch handler. References
// returned earlier by functions such as Launches() stay valid and show the reset contents.
void ResetAppServices() { A() = AppState(); }

void QueueAppWindowEvent(const AppWindowEvent& event) { A().events.push_back(event); }
size_t PendingAppWindowEvents() { return A().events.size(); }
const std::vector<uint32_t>& LastPresentedFrame() { return A().lastFrame; }
int PresentedFrameCount() { return A().frames; }
int AppWindowDragCount() { return A().drags; }
std::string AppWindowTitle() { return A().title; }
const AppWindowPlacement& AppWindowState() { return A().placement; }
void SetDesktopSize(int width, int height) {
  A().desktopWidth = width;
  A().desktopHeight = height;
}
void SetAppWindowOpenFailure(const std::string& reason) { A().openFailure = reason; }
void SetAppWindowEventHook(std::function<void()> hook) { A().eventHook = std::move(hook); }

const std::vector<LaunchRecord>& Launches() { return A().launches; }
void SetLaunchHandler(std::function<bool(const LaunchRecord&, std::string*)> handler) {
  A().launchHandler = std::move(handler);
}
// The poll count is copied when a launch starts, but the exit code is read when the run ends.
// Calling this during a run therefore changes its exit code, not its length.
void SetLaunchRunTime(int pollsUntilExit, int exitCode) {
  A().pollsUntilExit = pollsUntilExit;
  A().exitCode = exitCode;
}

}  // namespace platform::fake
