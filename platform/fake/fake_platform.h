// The `fake` backend: deterministic and headless. Tests drive it through
// these controls; the game uses it when KVX_PLATFORM=fake.
#pragma once

#include "platform/display_discovery.h"
#include "platform/drive_table.h"
#include "platform/platform.h"
#include "platform/processor.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform::fake {

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  bool hasOwner = false;
};

// Installs the fake backend as the current one (idempotent) and returns it.
Backend& Use();
// Puts every control back to its start state (clock at 0, records empty).
void Reset();

// Clock. The fake clock advances by `autoStep` seconds at every read so
// that busy loops progress; tests usually set it to 0 and move time by hand.
void SetTime(double seconds);
void AdvanceTime(double seconds);
double Time();
void SetAutoStep(double seconds);

// Processor.
void SetHasCpuid(bool has);
void SetCpuidLeaf(uint32_t leaf, CpuidRegisters regs);
void SetSseFaults(bool faults);
void SetTimeStampPerSecond(double ticks);  // the fake TSC follows the fake clock

// Dialogs and debug output.
const std::vector<MessageBoxRecord>& MessageBoxes();
bool CursorShown();
const std::vector<std::string>& DebugWrites();

// Process.
void SetCommandLine(const std::string& line);
// Called by Process::Exit; must not return (throw or exit). Default: exit.
void SetExitHandler(std::function<void(int)> handler);

// Display discovery: by default one primary adapter "display" with the
// modes 640x480, 800x600 and 1024x768 at 16 and 32 bits.
void SetDisplayAdapters(std::vector<DisplayAdapter> adapters);
void SetDisplayModes(int adapter, std::vector<DisplayMode> modes);
void SetDesktopMode(int adapter, DisplayMode mode);

// The drive table (empty by default); see fake_sound.h for the sound.
void SetDrives(std::vector<DriveEntry> drives);

}  // namespace platform::fake
