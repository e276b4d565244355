// The loading screen around start-up and level loads: a progress bar over
// a title picture that rises and brightens (start-up) or over four corner
// pictures with a television sound (level loads). The loading code draws its
// frames itself through SetLoadingProgress while no frame task runs.
#pragma once

#include <cstdint>

class MenuElement;
class MenuQuad;

class LoadingScreen {
 public:
  // corners != 0: the level-load look; 0: the start-up look with its title.
  explicit LoadingScreen(int corners);
  ~LoadingScreen();
  LoadingScreen(const LoadingScreen&) = delete;
  LoadingScreen& operator=(const LoadingScreen&) = delete;

  MenuElement* AddElement(const char* name, const char* fileName);
  // The element with exactly this name, or null.
  MenuElement* FindElement(const char* name) const;
  void Open(float duration);
  void Close(float duration);
  // Draws one frame with the bar at `percent`; 1 once the opening or
  // closing is over, else 0.
  int Frame(int percent);

  MenuElement* elements = nullptr;  // owned, newest first
  MenuQuad* titleQuad = nullptr;    // owned; null in the corner look
  float timeLeft = 0.0f;
  float duration = 0.0f;
  int32_t closing = 0;
  int presented = 0;  // frames drawn since the screen was opened

 private:
  // The fade of the bar and the black overlay, 0..255.
  int FadeAlpha() const;
  void DrawCorners(MenuQuad& quad);
  void DrawBar(int percent, int alpha);
};

// 1: the start-up look (title); 0: the level-load look (corners).
void OpenLoadingScreen(int title);
// Stores the progress (0..100) and draws loading-screen frames.
void SetLoadingProgress(int value);
// Runs the closing second of frames, writes "Loading screen: N frames
// presented, <title|corner> look, bar at P %" to the debug output and
// deletes the screen.
void CloseLoadingScreen();
// Draws frames until the screen's current opening or closing is over;
// nothing when no screen is open.
void RunLoadingScreenFrames();

// The open loading screen, null when none.
extern LoadingScreen* CurrentLoadingScreen;
extern int LoadingProgress;
// Called with every progress value set (tests follow the loads with it).
extern void (*LoadingProgressObserver)(int value);
