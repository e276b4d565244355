// The key handlers of play: bound when the frame task is installed,
// silenced while a movie or the menus take the keys.
#pragma once

// Binds GameKeyDownHandler into KeyDownHandler.
void BindGameKeyDownHandler();
// The key-down handler of play: a focused HUD interface or the sniper scope
// gets the key first, then GameKeyDown.
void GameKeyDownHandler(int);
// The game's key actions for the key of LastKeyCode.
void GameKeyDown();
// The F1 camera toggle between the following camera (0) and camera 1.
void ApplyCameraMode();
