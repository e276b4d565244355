/*
 * Holds one cached list of attached input devices and the keyboard and mouse objects made from its
 * records. The list is fetched by DriverBegin, so DriverEnd must be called after it, and
 * ReleaseDirectInput unacquires both devices before dropping the list.
 */
#include "shell/input/input_devices.h"

#include "platform/platform.h"

namespace Zentrik {

std::vector<platform::InputDeviceInfo> DirectInputDeviceList;
CDirectInputDevice KeyboardDevice;
CDirectInputDevice MouseDevice;

namespace {
// Kept apart from the list being empty, so a host without devices is not asked again.
bool g_enumerated = false;
}

CDirectInput::Iterator CDirectInput::DriverBegin() {
  if (!g_enumerated) {
    g_enumerated = true;
    DirectInputDeviceList = platform::Get().input->Devices();
  }
  return DirectInputDeviceList.cbegin();
}

CDirectInput::Iterator CDirectInput::DriverEnd() { return DirectInputDeviceList.cend(); }

void CDirectInputDevice::Driver(const platform::InputDeviceInfo& instance) {
  Uninitialize();
  exists_ = true;
  kind_ = instance.kind;
}

void CDirectInputDevice::Uninitialize() {
  if (!exists_) return;
  auto* input = platform::Get().input;
  if (kind_ == platform::InputDeviceKind::Keyboard) input->UnacquireKeyboard();
  if (kind_ == platform::InputDeviceKind::Mouse) input->UnacquireMouse();
  exists_ = false;
}

void ReleaseDirectInput() {
  KeyboardDevice.Uninitialize();
  MouseDevice.Uninitialize();
  DirectInputDeviceList.clear();
  g_enumerated = false;
}

}  // namespace Zentrik
