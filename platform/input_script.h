// Scripted input for headless runs: timed key, mouse and joystick events and
// the window's close, read from KVX_FAKE_SCRIPT (or the file named by
// KVX_FAKE_SCRIPT_FILE). Both backends play the same script: the fake feeds
// its devices, the sdl backend queues keys and the close in SDL's queue, adds
// mouse entries to its mouse read and drives a virtual controller.
//
// Entries are separated by ';' or new lines, each
//   <when> <event> [arguments]
// with <when> "t=SECONDS" (the backend's clock) or "frame=N" (presented
// frames), and <event> one of: keydown CODE | keyup CODE | key CODE (down,
// then up) | mouse DX DY [WHEEL] | button N down|up | joyaxis X Y |
// joybutton N down|up | close. CODE is a DirectInput key code, decimal or
// 0x-hex.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct InputScriptEvent {
  bool byFrame = false;
  double time = 0.0;
  int frame = 0;
  std::string action;
  std::vector<std::string> args;
};

// Appends the entries of `text` to `events`; false with the reason in
// `error` on a malformed script (nothing appended then).
bool ParseInputScript(const std::string& text, std::vector<InputScriptEvent>* events, std::string* error);
// The environment's script text (variable and file); a file that cannot be
// read is reported on standard error with `who` and left out.
std::string EnvironmentInputScript(const char* who);
// A script argument as a number (decimal or 0x-hex); false when it is not one.
bool ParseScriptNumber(const std::string& text, long& out);

}  // namespace platform
