// The media control stand-in: every command fails, as for a device that
// was never opened.
#include "platform/mci_commands.h"

namespace platform {
namespace {
constexpr uint32_t kMciOpen = 0x803;
}

uint32_t SendMciCommand(uint32_t, uint32_t message, uint32_t, void*) {
  return message == kMciOpen ? kMciErrorInvalidDeviceName : kMciErrorInvalidDeviceId;
}

bool GetMciErrorText(uint32_t code, std::string* text) {
  if (code == kMciErrorInvalidDeviceId) {
    *text = "The media device is not open.";
    return true;
  }
  if (code == kMciErrorInvalidDeviceName) {
    *text = "There is no media device of that name on this system.";
    return true;
  }
  return false;
}

}  // namespace platform
