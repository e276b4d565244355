// The frames KVX presents on the fake platform before a new game's first
// frame besides the logo movie's: the start-up's loading screen, the logo
// pictures and the level's loading screen. Input scripts count every
// presented frame, so the end-to-end runs place their frame numbers after
// these screens.
#pragma once

#include <cstdlib>
#include <string>

// The start-up's loading screen (133), the logo pictures (301) and the
// level's loading screen (138) at the screens' 60 frames a second.
constexpr int kStartupScreenFrames = 572;
// The fake clock's time when the new game's level starts and its game time
// begins: those frames at 60 a second and the start-up's own clock reads.
constexpr double kStartupScreenSeconds = 9.55;

// `script` with every "frame=N" moved to frame N + kStartupScreenFrames.
inline std::string AfterStartupScreens(const std::string& script) {
  const std::string key = "frame=";
  std::string out;
  size_t from = 0;
  for (size_t at = script.find(key); at != std::string::npos; at = script.find(key, from)) {
    char* end = nullptr;
    const long frame = std::strtol(script.c_str() + at + key.size(), &end, 10);
    out += script.substr(from, at - from) + key + std::to_string(frame + kStartupScreenFrames);
    from = static_cast<size_t>(end - script.c_str());
  }
  return out + script.substr(from);
}

// The frames presented outside the game's frames: the sum of every
// "...: N frames presented" line of the logo movie, the logo screen and the
// loading screens in `output`.
inline int ScreenFramesPresented(const std::string& output) {
  int frames = 0;
  for (const std::string key : {"Zirk.qev ended: ", "Logo screen: ", "Loading screen: "})
    for (size_t at = output.find(key); at != std::string::npos; at = output.find(key, at + key.size()))
      frames += std::atoi(output.c_str() + at + key.size());
  return frames;
}
