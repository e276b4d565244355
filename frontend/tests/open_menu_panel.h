// Test support: which panel the built menus opened on, told apart by the
// dialog Escape opens on them, and whether the menus' task runs.
#pragma once

#include "frontend/menu_dialog.h"
#include "frontend/menu_panel.h"
#include "frontend/menu_system.h"

#include <string>

// "main", "in-game", or "" while no menus are built.
inline std::string OpenMenuPanel() {
  if (!RootMenuPanel) return "";
  const MenuDialog* leave = RootMenuPanel->escapeDialog;
  return leave && leave->name == "leaveIG" ? "in-game" : "main";
}

inline bool MenusRunning() { return MenuTask.active; }
