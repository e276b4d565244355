// The player's way into a new game for the runs of the real game driven by
// an input script: Enter on the main menu's first item once the logo movie
// and pictures are over, then the menus' leaving animation. The rest of a
// run's script is written in frames and seconds of play as the game had
// them before the menus; it is moved behind the menus.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// Presented frames and fake-clock seconds that the menus add before play.
inline constexpr int kNewGameFrames = 126;
inline constexpr double kNewGameSeconds = 2.1;

// Enter held over frames 220 to 223, then `rest` with every "frame=N" and
// "t=S" moved behind the menus.
inline std::string NewGameScript(const std::string& rest) {
  std::string out = "frame=220 keydown 0x1C; frame=223 keyup 0x1C; ";
  size_t at = 0;
  while (at < rest.size()) {
    const size_t frame = rest.find("frame=", at), time = rest.find("t=", at);
    const size_t p = std::min(frame, time);
    if (p == std::string::npos) break;
    const bool byFrame = p == frame;
    const size_t value = p + (byFrame ? 6 : 2);
    out += rest.substr(at, value - at);
    char* end = nullptr;
    if (byFrame) {
      out += std::to_string(std::strtol(rest.c_str() + value, &end, 10) + kNewGameFrames);
    } else {
      char shifted[32];
      std::snprintf(shifted, sizeof shifted, "%.3f", std::strtod(rest.c_str() + value, &end) + kNewGameSeconds);
      out += shifted;
    }
    at = size_t(end - rest.c_str());
  }
  return out + rest.substr(at);
}
