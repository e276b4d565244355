// The credits, which the end of the game shows before the main menu: a roll
// of captions, names and pictures rising over a moving tunnel, faded in from
// black; Escape (after the first two seconds) fades to black and opens the
// main menu. They run on a task of their own while the game's frame task is
// stopped.
#pragma once

#include "shell/scheduler.h"

#include <memory>

class CreditRoll;
class ScreenGridEffect;
namespace platform {
class Font;
}

// The credits' state, made by BuildCredits and freed by DestroyCredits.
struct CreditsState {
  static constexpr float kFadeSeconds = 2.0f;
  static constexpr float kRollSeconds = 190.0f;
  CreditsState();
  ~CreditsState();

  int resetFlag = 0;  // the level state is reset when they end
  std::unique_ptr<platform::Font> nameFont, captionFont;
  float fadeInTimer = kFadeSeconds, fadeOutTimer = kFadeSeconds;
  int leaving = 0;
  std::unique_ptr<ScreenGridEffect> background;
  std::unique_ptr<CreditRoll> roll;
  double clock = 0.0;
};
// Null while no credits are built.
extern CreditsState* Credits;
extern Task CreditsTask;

// Destroys the menus and shows the credits; when they end the main menu
// opens, after the level state is reset when the argument is 1.
void StartCredits(int argument);
void BuildCredits(int resetFlag);
void EnterCredits();
// One frame of the credits (CreditsTask's tick).
void CreditsFrame(Task* task);
// Escape held once the fade-in is over starts the leaving.
void CheckCreditsEscape();
void LeaveCredits();
void DestroyCredits();
