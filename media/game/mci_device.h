// The game's media control device (Windows MCI): a wrapper that can open a
// device by type, stop, close and ask it its status, and the disc device
// that also keeps the game disc's root. The game never opens it; on Linux
// every command goes to the platform's stand-in, which fails as for a
// device that is not open, so the sound shutdown finds it idle.
#pragma once

#include <cstdint>
#include <string>

constexpr uint32_t kMciOpen = 0x803;
constexpr uint32_t kMciClose = 0x804;
constexpr uint32_t kMciStop = 0x808;
constexpr uint32_t kMciInfo = 0x80A;
constexpr uint32_t kMciStatus = 0x814;
constexpr uint32_t kMciWait = 0x2;
constexpr uint32_t kMciOpenShareable = 0x100;
constexpr uint32_t kMciOpenType = 0x2000;
constexpr uint32_t kMciOpenTypeId = 0x1000;
constexpr uint32_t kMciStatusItem = 0x100;
constexpr uint32_t kMciStatusMode = 4;
constexpr uint32_t kMciStatusReady = 7;
constexpr uint32_t kMciModePlay = 526;
constexpr uint32_t kMciModePause = 529;

// Command records, as the commands take them.
struct MciGenericParams {
  uint32_t callback = 0;
};
struct MciOpenParams {
  uint32_t callback = 0;
  uint32_t deviceId = 0;
  const char* deviceType = nullptr;  // or the type id, for an open by id
  const char* elementName = nullptr;
  const char* alias = nullptr;
};
struct MciStatusParams {
  uint32_t callback = 0;
  uint32_t returnValue = 0;
  uint32_t item = 0;
  uint32_t track = 0;
};
struct MciInfoParams {
  uint32_t callback = 0;
  char* buffer = nullptr;
  uint32_t size = 0;
};

class MciDevice {
 public:
  virtual ~MciDevice() = default;
  uint32_t SendCommand(uint32_t message, uint32_t flags, void* params);
  virtual uint32_t OpenByName(const char* deviceType, int shareable);
  virtual uint32_t OpenByTypeId(uint32_t typeId, int shareable);
  virtual uint32_t Close();
  uint32_t Stop();
  // The record's return value; 0 when the command failed.
  virtual uint32_t GetStatus(uint32_t item);
  virtual uint32_t GetMode() { return GetStatus(kMciStatusMode); }
  uint32_t IsReady() { return GetStatus(kMciStatusReady); }
  virtual uint32_t GetInfo(uint32_t flags, char* buffer, uint32_t size);

  uint32_t deviceId = 0;
  uint32_t callbackWindow = 0;
  uint32_t lastError = 0;
  int reportFlag = 0;  // errors shown in a box when set
};

class DiscDevice : public MciDevice {
 public:
  // Empties the path, then stores FindMusicDrive's answer; 1.
  int StoreRoot();
  std::string path;
};

// The error's text (or "Unknown Error") in a box titled "MCI Error".
void ShowMciError(uint32_t code);
