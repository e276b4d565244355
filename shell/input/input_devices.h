// The DirectInput device list and the keyboard and mouse devices.
#pragma once

#include "platform/input.h"

#include <vector>

namespace Zentrik {

// The attached devices in enumeration order, filled on first use.
extern std::vector<platform::InputDeviceInfo> DirectInputDeviceList;

class CDirectInput {
 public:
  using Iterator = std::vector<platform::InputDeviceInfo>::const_iterator;
  // Enumerates the devices on the first call; the list's first position.
  static Iterator DriverBegin();
  static Iterator DriverEnd();
};

class CDirectInputDevice {
 public:
  // Creates the device for an instance record.
  void Driver(const platform::InputDeviceInfo& instance);
  // Unacquires and drops the device.
  void Uninitialize();
  bool exists() const { return exists_; }
  platform::InputDeviceKind kind() const { return kind_; }

 private:
  bool exists_ = false;
  platform::InputDeviceKind kind_ = platform::InputDeviceKind::Keyboard;
};

extern CDirectInputDevice KeyboardDevice;
extern CDirectInputDevice MouseDevice;

// Drops the device list and both devices (exit; tests).
void ReleaseDirectInput();

}  // namespace Zentrik
