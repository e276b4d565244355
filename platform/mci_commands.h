// Media control commands (the Windows MCI) for the game's CD audio device.
// Linux has no such service and the game never opens the device, so this
// stand-in answers every command as for a device that is not open; the
// game's wrapper around it behaves as it does on a machine whose device is
// idle.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Results of the stand-in (the values of the Windows MCI errors).
constexpr uint32_t kMciErrorInvalidDeviceId = 257;
constexpr uint32_t kMciErrorInvalidDeviceName = 263;

// An open command (MCI_OPEN) fails with kMciErrorInvalidDeviceName, every
// other with kMciErrorInvalidDeviceId. `params` is left untouched.
uint32_t SendMciCommand(uint32_t deviceId, uint32_t message, uint32_t flags, void* params);

// The text of a stand-in error; false for any other code.
bool GetMciErrorText(uint32_t code, std::string* text);

}  // namespace platform
