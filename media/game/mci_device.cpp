// The media control device over the platform's stand-in.
#include "media/game/mci_device.h"

#include "media/game/music_drive.h"
#include "platform/dialogs.h"
#include "platform/mci_commands.h"
#include "platform/platform.h"
#include "platform/window.h"

// Sends open, close, stop, status and info commands through SendCommand, which addresses them to
// deviceId, keeps a failing code in lastError and shows it when reportFlag is set. A successful
// open stores the deviceId that later commands use, so it comes first. Success does not clear
// lastError. StoreRoot only fills path from FindMusicDrive.
uint32_t MciDevice::SendCommand(uint32_t message, uint32_t flags, void* params) {
  const uint32_t result = platform::SendMciCommand(deviceId, message, flags, params);
  if (result != 0) {
    lastError = result;
    if (reportFlag) ShowMciError(result);
  }
  return result;
}

uint32_t MciDevice::OpenByName(const char* deviceType, int shareable) {
  MciOpenParams p;
  p.callback = callbackWindow;
  p.deviceType = deviceType;
  const uint32_t result =
      SendCommand(kMciOpen, kMciOpenType | kMciWait | (shareable ? kMciOpenShareable : 0), &p);
  // A failed open leaves the previous deviceId in place.
  if (result == 0) deviceId = p.deviceId;
  return result;
}

uint32_t MciDevice::OpenByTypeId(uint32_t typeId, int shareable) {
  MciOpenParams p;
  p.callback = callbackWindow;
  // The number travels in the pointer field; kMciOpenTypeId marks it as an id, not a string to
  // read.
  p.deviceType = reinterpret_cast<const char*>(uintptr_t(typeId));
  const uint32_t result =
      SendCommand(kMciOpen, kMciOpenType | kMciOpenTypeId | kMciWait | (shareable ? kMciOpenShareable : 0), &p);
  if (result == 0) deviceId = p.deviceId;
  return result;
}

uint32_t MciDevice::Close() {
  MciGenericParams p{callbackWindow};
  return SendCommand(kMciClose, 0, &p);
}

uint32_t MciDevice::Stop() {
  MciGenericParams p{callbackWindow};
  return SendCommand(kMciStop, 0, &p);
}

uint32_t MciDevice::GetStatus(uint32_t item) {
  MciStatusParams p;
  p.callback = callbackWindow;
  p.item = item;
  // Failure also yields 0, so a caller that must tell it from a real 0 needs lastError.
  if (SendCommand(kMciStatus, kMciStatusItem, &p) != 0) return 0;
  return p.returnValue;
}

uint32_t MciDevice::GetInfo(uint32_t flags, char* buffer, uint32_t size) {
  MciInfoParams p{callbackWindow, buffer, size};
  return SendCommand(kMciInfo, flags, &p);
}

int DiscDevice::StoreRoot() {
  path.clear();
  path = FindMusicDrive();
  return 1;
}

void ShowMciError(uint32_t code) {
  std::string text;
  if (!platform::GetMciErrorText(code, &text)) text = "Unknown Error";
  platform::Backend& b = platform::Get();
  // The box gets an owner only while the window exists.
  const bool owner = b.window && b.window->Exists();
  if (b.dialogs) b.dialogs->ShowMessageBox(text, "MCI Error", owner);
}
