// The game flow: a new game, back to play after the menus, the level load
// behind the loading screen, and the frame task installed and stopped
// around menus and movies.
#pragma once

#include "characters/hero_control.h"

// Menu continuations.
void StartNewGame();
void ResumeGame();

void InstallGameFrameTask();
void StopGameFrameTask();
// Re-applies the configured gamma and, when it changed, the resolution.
void RestoreDisplaySettings();
void LoadLevel();
void SetupHeroForLevel();
void HeroSetup();
// Points the hero and controlled-character pointers at row 0 and the hero
// state.
void PointHeroAtRowZero();
void ResetPlayState();
void UpdateSoundListener();

// Whether a level was loaded since start-up.
bool GameInProgress();

// The level a new game starts at.
constexpr int kFirstLevel = 25;
