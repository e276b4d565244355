// The input script on SDL; see sdl_input_script.h.
#include "platform/sdl/sdl_input_script.h"

#include "platform/input_script.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_input.h"

#include <SDL.h>

#include <cstdio>
#include <deque>

namespace platform::sdl {
namespace {

struct ScriptPlayer {
  bool loaded = false;
  bool unplayedReported = false;
  Uint64 start = 0;
  std::deque<InputScriptEvent> events;
};

ScriptPlayer& Player() {
  static ScriptPlayer* player = new ScriptPlayer();
  return *player;
}

void Load(ScriptPlayer& p) {
  p.loaded = true;
  p.start = SDL_GetTicks64();
  const std::string text = EnvironmentInputScript("input script");
  if (text.empty()) return;
  std::vector<InputScriptEvent> events;
  std::string error;
  if (!ParseInputScript(text, &events, &error)) {
    std::fprintf(stderr, "input script: %s\n", error.c_str());
    return;
  }
  p.events.assign(events.begin(), events.end());
}

void Play(ScriptPlayer& p, const InputScriptEvent& e) {
  long code = 0;
  if (e.action == "key" || e.action == "keydown" || e.action == "keyup") {
    if (e.args.empty() || !ParseScriptNumber(e.args[0], code)) return;
    if (e.action != "keyup") PushDirectInputKey(static_cast<uint8_t>(code), true);
    if (e.action != "keydown") PushDirectInputKey(static_cast<uint8_t>(code), false);
  } else if (e.action == "close") {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  } else if (!p.unplayedReported) {
    p.unplayedReported = true;
    std::fprintf(stderr, "input script: '%s' entries are not played on the sdl backend\n", e.action.c_str());
  }
}

}  // namespace

void PlayDueScriptEvents() {
  ScriptPlayer& p = Player();
  if (!p.loaded) Load(p);
  const double seconds = static_cast<double>(SDL_GetTicks64() - p.start) / 1000.0;
  while (!p.events.empty()) {
    const InputScriptEvent& e = p.events.front();
    const bool due = e.byFrame ? PresentedFrames() >= e.frame : seconds >= e.time;
    if (!due) break;
    const InputScriptEvent copy = e;
    p.events.pop_front();
    Play(p, copy);
  }
}

}  // namespace platform::sdl
