// The fake game window: what it was asked to do is recorded; tests send it
// window events.
#include "platform/fake/fake_display_state.h"

namespace platform::fake {
namespace {

// The object holds no data of its own: everything goes into the shared record behind D(), which
// WindowState() hands to the tests.
class FakeWindowImpl final : public Window {
 public:
  bool Create(const std::string& title, int width, int height) override {
    // The branch is entered only on a nonzero result, so with DD_OK being zero it returns false,
    // before anything is recorded.
    if (Result r = Failure("CreateWindow")) return r == DD_OK;
    WindowRecord& w = D().window;
    // Creating a window that exists succeeds but keeps the old title and size and leaves
    // createCount alone.
    if (w.exists) return true;
    ++w.createCount;
    w.exists = true;
    w.title = title;
    w.width = width;
    w.height = height;
    return true;
  }
  bool Exists() override { return D().window.exists; }
  void SetTitle(const std::string& title) override { D().window.title = title; }
  void SetMode(bool fullScreen, int width, int height) override {
    D().window.fullScreen = fullScreen;
    D().window.width = width;
    D().window.height = height;
  }
  void Show() override { D().window.shown = true; }
  // Title, size and createCount survive, so tests can still read them, and a later Create counts
  // as a new one.
  void Destroy() override {
    D().window.exists = false;
    D().window.shown = false;
  }
  WindowRect ClientRect() override {
    const WindowRecord& w = D().window;
    return w.exists ? WindowRect{0, 0, w.width, w.height} : WindowRect{};
  }
  void SetEventHandler(EventHandler handler) override { D().handler = std::move(handler); }
  bool IsActive() override { return true; }
};

}  // namespace

const WindowRecord& WindowState() { return D().window; }

void SendWindowEvent(WindowEvent event) {
  // Without a handler the event is dropped; otherwise the handler has run by the time this
  // returns.
  if (D().handler) D().handler(event);
}

Window& FakeWindow() {
  static FakeWindowImpl window;
  return window;
}

}  // namespace platform::fake
