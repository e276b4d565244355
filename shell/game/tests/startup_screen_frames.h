// What KVX presents on the fake platform before a new game's first frame
// besides the logo movie's: the start-up's loading screen, the logo
// pictures, the main menu until "New game" is chosen and the menus have
// closed, and the level's loading screen. Input scripts count every
// presented frame, so the end-to-end runs place their frame numbers after
// all of this, and every run takes "New game" through the one script step
// here.
#pragma once

#include <cstdlib>
#include <string>

// The start-up's loading screen (133 frames) and the logo pictures (301),
// at the screens' 60 frames a second.
constexpr int kLogoScreenFrames = 434;
// The logo movie's pictures: a scripted run presents every frame the
// player shows (23 of the demo's 24), whatever the machine's pace.
constexpr int kLogoMovieFrames = 23;
// The main menu's first frame; its panel's items take 0.6 s (60 of the
// menus' frames) to open.
constexpr int kMenusFirstFrame = kLogoScreenFrames + kLogoMovieFrames;
// The frame at which Enter is pressed in the main menu, whose first item
// is "New game" (also in a run without the logo movie). Enter is held for
// a few menu frames.
constexpr int kNewGameKeyFrame = kLogoScreenFrames + 40;
constexpr int kNewGameKeyUpFrame = kNewGameKeyFrame + 3;
// Every frame presented before the new game's first frame: those up to the
// key, the menus' 101 frames until they have closed (one second at their
// 100 frames a second) and the level's loading screen (138).
constexpr int kStartupScreenFrames = kNewGameKeyFrame + 101 + 138;
// The scripted clock's time when the new game's level starts and its game
// time begins: those frames at their screens' pace.
constexpr double kStartupScreenSeconds = 10.84;

// The script step that takes "New game" in the main menu. Both backends
// play it alike: a scripted run keeps its time in presented frames.
inline std::string NewGameScriptStep() {
  return "frame=" + std::to_string(kNewGameKeyFrame) + " keydown 28; frame=" + std::to_string(kNewGameKeyUpFrame) +
         " keyup 28";
}

// `script` with every "frame=N" moved to frame N + kStartupScreenFrames and
// the step that takes "New game" added. `script` is either an input script
// or an environment for the shell ("NAME=value ..."), whose
// KVX_FAKE_SCRIPT='...' gets the step (or is added with only the step).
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
  out += script.substr(from);

  const std::string step = NewGameScriptStep();
  const bool environment = out.empty() || out.find("KVX_") != std::string::npos;
  if (!environment) return step + "; " + out;
  const std::string variable = "KVX_FAKE_SCRIPT='";
  const size_t at = out.find(variable);
  if (at == std::string::npos) return out + (out.empty() ? "" : " ") + variable + step + "'";
  return out.insert(at + variable.size(), step + "; ");
}

// The frames presented outside the game's frames: the sum of every
// "...: N frames presented" line of the logo movie, the logo screen, the
// loading screens and the menus in `output`.
inline int ScreenFramesPresented(const std::string& output) {
  int frames = 0;
  for (const std::string key : {"Zirk.qev ended: ", "Logo screen: ", "Loading screen: ", "Menus closed: "})
    for (size_t at = output.find(key); at != std::string::npos; at = output.find(key, at + key.size()))
      frames += std::atoi(output.c_str() + at + key.size());
  return frames;
}
