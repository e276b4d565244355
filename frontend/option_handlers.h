// The option handlers of the menu tree: each turns a menu item's new value
// into a change of the game settings, applied at once where the game can
// (gamma, volumes, sound output, lighting, slow motion, mouse, key
// bindings) and written to Config.ini at exit. Several are also applied at
// start-up from the stored settings (with no item).
#pragma once

#include "frontend/menu_item.h"

#include <string>

// Start-up and menus.
void SetLightingOption(MenuItem* item, double index);
void SetSlowMotionOption(MenuItem* item, double flag);
void SetMouseInvert(MenuItem* item, double flag);
void SetParentalLevel(MenuItem* item, double index);
void SetLaserDrawing(MenuItem* item, double index);
void SetPointerDrawing(MenuItem* item, double index);

// Game flow.
void SetDifficultyAndStart(int difficulty);
void MenuNewGame();
void MenuResume(MenuItem* item, double);
void MenuQuit(MenuItem* item, double);
void MenuQuitInGame(MenuItem* item, double);
// The continuation back to the game.
void ContinueWithResume(int);

// Sound.
void SetGeneralVolume(MenuItem* item, double value);
void SetSfxVolume(MenuItem* item, double value);
void SetVoiceVolume(MenuItem* item, double value);
void SetCdVolume(MenuItem* item, double value);
void SfxSliderFocus(MenuItem* item, double selected);
void VoiceSliderFocus(MenuItem* item, double selected);
void SetSoundOutput(MenuItem* item, double index);
void RestartSoundSession();
void SetSoundQuality(MenuItem* item, double index);
void SetSpeakerPlacement(MenuItem* item, double index);
void SetSpeakerFlip(MenuItem* item, double flag);
void SetEaxOption(MenuItem* item, double flag);

// Video and display. The gamma sliders: first, second, third value.
extern MenuItem* GammaSliders[3];
extern int GammaLinked;
void SetGammaChannel(int channel, double value);
void SetGammaLinked(MenuItem* item, double flag);
void ResetGamma(MenuItem* item, double);
void SelectResolution(MenuItem* item, double index);
void SetGameTextes(MenuItem* item, double flag);

// Mouse.
void SetMouseLeftAction(MenuItem* item, double index);
void SetMouseCenterAction(MenuItem* item, double index);
void SetMouseRightAction(MenuItem* item, double index);
void SetMouseSensibility(MenuItem* item, double value);

// Keys: the setting named by the item's caption takes the code; other key
// boxes of the current panel with the same code are cleared.
void BindKeyFromMenu(MenuItem* item, double code);
// The setting a key box's caption names, or null.
int32_t* KeySettingForCaption(const std::string& caption);

// Parental lock.
void CheckLockWord(const std::string& word, int);
void EnterNewLockWord(const std::string& word, int);
void ConfirmLockWord(const std::string& word, int);

// The save list's confirmations (on the open list, if any).
void SaveSlotConfirmed(MenuItem* item, double);
void DeleteSlotConfirmed(MenuItem* item, double);
