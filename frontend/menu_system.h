// The frame of the game's menus: the registries of panels, dialogs, option
// lists and save lists, which page, panel, list and dialog are open,
// entering and leaving the menu mode, the input routing and the menu frame
// that the menus' own task ticks. When the menus have left, the
// continuation the tree chose (a new game, back to the game, or none, which
// ends the program) takes over.
#pragma once

#include "frontend/menus.h"
#include "shell/scheduler.h"

#include <string>

class MenuDialog;
class MenuList;
class MenuPage;
class MenuPanel;
class MenuPointer;
class OptionList;

// The registries, newest first.
extern MenuPanel* MenuPanels;
extern MenuDialog* MenuDialogs;
extern OptionList* MenuOptionLists;
extern MenuList* MenuLists;

extern MenuPage* CurrentMenuPage;
extern MenuPanel* RootMenuPanel;
extern MenuPanel* CurrentMenuPanel;
extern MenuList* CurrentMenuList;
extern MenuDialog* CurrentMenuDialog;
extern MenuPointer* MenuPointerInstance;
extern int MenuLeaving;
extern float MenuLeaveCountdown;
// Runs MenuFrame while the menus are shown.
extern Task MenuTask;
// The frames the menus presented since they were entered.
extern int MenuFramesPresented;

// What runs after the menus have left (called with 0); none ends the program.
using MenuContinuation = void (*)(int);
extern MenuContinuation MenuContinuationFunction;
void SetMenuContinuation(MenuContinuation continuation);

// The fonts, the reference text size and the shared pictures; the menu
// state cleared, the menu clock noted, the pointer created.
void BuildMenuResources();

void AddPanel(MenuPanel* panel);
void AddDialog(MenuDialog* dialog);
OptionList* CreateOptionList(const std::string& name, int capacity);
OptionList* FindOptionList(const std::string& name);
MenuDialog* FindDialog(const std::string& name);
// The first panel whose title text equals the name.
MenuPanel* FindPanel(const std::string& name);

void SetRootPanel(MenuPanel* panel);
// Null leaves the menus.
void OpenPanel(MenuPanel* panel);
// Null leaves the menus with no continuation.
void OpenList(MenuList* list);
// Null ends the open dialog.
void OpenDialog(MenuDialog* dialog);
void MovePointerTo(float x, float y);
void LeaveMenus();

// One menu frame: time, input, animations, drawing, and the hand-over once
// the menus have left.
void MenuFrame(Task* task);
// Turns the keyboard, mouse and joystick state into widget events.
void MenuInput();
// Clears the repeat timers (a new menu session); the once-per-press inputs
// still held then wait for their release.
void ResetMenuInput();
// Whether the key with this key number is held (the key-state table read
// through the key-number table).
bool MenuKeyHeld(int key);
