/*
 * Creates and destroys the host window and turns platform events into window messages. Open
 * installs an event handler and starts the window task; the handler translates each event and
 * passes it through Dispatch to the stored window procedure. Close removes the handler and
 * destroys the window, after which Open can create it anew.
 */
#include "shell/directx/ms_window.h"

#include "platform/display_discovery.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "shell/directx/directx_errors.h"
#include "shell/fatal_error.h"
#include "shell/framework.h"

namespace Zentrik {

Task WindowTask;

void PumpWindowMessages(Task*) {
  platform::Backend& b = platform::Get();
  if (b.messages && b.messages->Pump()) FrameworkExit(0);
}

namespace {

// Window events arrive as the messages the window procedure knows.
void TranslateEvent(CMSWindowBase* window, const platform::WindowEvent& e) {
  using platform::WindowEvent;
  // The last parameter is 0 throughout, so a message carries no size or position and its receiver
  // must ask the window. Restoring and resizing look the same to it.
  switch (e.kind) {
    case WindowEvent::kActivated: window->Dispatch(WM_ACTIVATEAPP, 1, 0); break;
    case WindowEvent::kDeactivated: window->Dispatch(WM_ACTIVATEAPP, 0, 0); break;
    case WindowEvent::kMinimized: window->Dispatch(WM_SIZE, SIZE_MINIMIZED, 0); break;
    case WindowEvent::kRestored: window->Dispatch(WM_SIZE, SIZE_RESTORED, 0); break;
    case WindowEvent::kResized: window->Dispatch(WM_SIZE, SIZE_RESTORED, 0); break;
    case WindowEvent::kMoved: window->Dispatch(WM_MOVE, 0, 0); break;
    case WindowEvent::kExposed: window->Dispatch(WM_PAINT, 0, 0); break;
    default: break;
  }
}

}  // namespace

CMSWindowBase::~CMSWindowBase() = default;

// While the window is open, a further call ignores procedure and tick. Only the pointer to the
// name is kept, so the caller's string must stay alive as long as the name is used.
void CMSWindowBase::Open(int width, int height, const PixelFormat& format, uint32_t options,
                         WindowProcedure procedure, void (*tick)(Task*), const char* windowName) {
  (void)format;
  if (opened) {
    name = windowName;
    modeFlags = options;
  } else {
    name = windowName;
    modeFlags = options;
    procedure_ = procedure;
    platform::Backend& b = platform::Get();
    handle = b.window;
    if (!handle) throw CException("CMSWindowBase::Open, window class registration impossible");
    // Creation uses the desktop size when it is known, and SetMode applies the requested size
    // afterwards. A 640 x 480 request on a 1920 x 1080 desktop is created at 1920 x 1080 first.
    platform::DisplayMode screen = b.displays ? b.displays->DesktopMode(0) : platform::DisplayMode{};
    int sw = screen.width > 0 ? screen.width : width;
    int sh = screen.height > 0 ? screen.height : height;
    if (!handle->Create(windowName ? windowName : "", sw, sh))
      throw CException("CMSWindowBase::Open, cannot create window");
    GameWindowExists = true;
    // Captures this, so the object must outlive the handler; Close takes it off.
    handle->SetEventHandler([this](const platform::WindowEvent& e) { TranslateEvent(this, e); });
    WindowTask.tickCallback.Bind(tick ? tick : &PumpWindowMessages);
    WindowTask.Start();
  }
  // The handler is already installed, so a message arriving during SetTitle or SetMode finds both
  // pointers null. Only extraBase is set again here.
  extraBase = nullptr;
  extraDirectDraw = nullptr;
  handle->SetTitle(name ? name : "");
  handle->SetMode((options & kWindowFullScreen) != 0, width, height);
  extraBase = this;
  if (!opened) handle->Show();
  opened = 1;
  UpdateClientRect();
}

int CMSWindowBase::Close() {
  extraBase = nullptr;
  if (!handle || !handle->Exists()) return 0;
  // Detached before Destroy, so events raised by the destruction do not reach the window
  // procedure.
  handle->SetEventHandler(nullptr);
  handle->Destroy();
  GameWindowExists = false;
  opened = 0;
  return 1;
}

intptr_t CMSWindowBase::Dispatch(uint32_t message, uintptr_t first, intptr_t second) {
  return procedure_ ? procedure_(this, message, first, second) : 0;
}

void CMSWindowBase::UpdateClientRect() {
  if (handle) clientRect = handle->ClientRect();
}

}  // namespace Zentrik
