/*
 * Runs the menu mode: globals hold the open page, panel, list and dialog, functions switch between
 * them, and the menu task draws them once per tick. Opening a panel clears the open list and
 * opening a list clears the panel, while a dialog lies over either and dims it. Leaving takes
 * time: LeaveMenus closes what is open and starts a countdown, and MenuFrame goes on drawing until
 * it runs out, then stops the task and calls the continuation or ends the program. Panels, dialogs
 * and option lists sit in linked chains, searched by name and freed by DestroyMenus.
 */
#include "frontend/menu_system.h"

#include "frontend/menu_dialog.h"
#include "frontend/menu_page.h"
#include "frontend/menu_panel.h"
#include "frontend/menu_pointer.h"
#include "frontend/menu_resources.h"
#include "frontend/menus.h"
#include "frontend/option_handlers.h"
#include "frontend/option_list.h"
#include "frontend/save_list.h"
#include "media/game/sound_manager.h"
#include "platform/device3d.h"
#include "render/material_states.h"
#include "render/render_services.h"
#include "render/mesh_renderer.h"
#include "render/vertex_batch.h"
#include "shell/clock.h"
#include "shell/debug_stream.h"
#include "shell/directx/d3d_viewport.h"
#include "shell/directx/directx_lists.h"
#include "shell/frame_state.h"
#include "shell/framework.h"
#include "shell/input/input_dispatch.h"
#include "shell/screen_size.h"
#include "view/projection/view_projection.h"
#include "view/screen_services.h"

#include <algorithm>

MenuPanel* MenuPanels = nullptr;
MenuDialog* MenuDialogs = nullptr;
OptionList* MenuOptionLists = nullptr;
MenuList* MenuLists = nullptr;
MenuPage* CurrentMenuPage = nullptr;
MenuPanel* RootMenuPanel = nullptr;
MenuPanel* CurrentMenuPanel = nullptr;
MenuList* CurrentMenuList = nullptr;
MenuDialog* CurrentMenuDialog = nullptr;
MenuPointer* MenuPointerInstance = nullptr;
int MenuLeaving = 0;
float MenuLeaveCountdown = 0.0f;
Task MenuTask;
MenuContinuation MenuContinuationFunction = nullptr;
int MenuFramesPresented = 0;

namespace {

constexpr float kLeaveTime = 1.0f;
// Caps the time step. After a stall of three seconds a frame still advances by 0.5, so the
// one-second leave countdown can't run out in a single frame.
constexpr double kMaxMenuLap = 0.5;
// The menus run at most a hundred frames a second.
constexpr double kMenuTaskPeriod = 0.01;

// The successor is read before the delete, because the node is gone afterwards. The head ends
// null, so a second call does nothing.
template <typename T>
void DeleteChain(T*& head) {
  while (head) {
    T* n = head->next;
    delete head;
    head = n;
  }
}

// Drops the pointers without freeing anything, so the chains have to be deleted first. The mouse
// pointer object and the continuation are left as they are.
void ClearMenuState() {
  MenuPanels = nullptr, MenuDialogs = nullptr, MenuOptionLists = nullptr, MenuLists = nullptr;
  CurrentMenuPage = nullptr, RootMenuPanel = nullptr, CurrentMenuPanel = nullptr;
  CurrentMenuList = nullptr, CurrentMenuDialog = nullptr;
  MenuLeaving = 0;
  MenuLeaveCountdown = 0.0f;
}

void PlaySelect() { GameSoundManager.PlaySound2D("menus/Select", 100, 1); }

bool DeviceReady() { return Zentrik::D3DDeviceObject && Zentrik::D3DViewportObject; }

}  // namespace

void SetMenuContinuation(MenuContinuation continuation) { MenuContinuationFunction = continuation; }

// Pushes at the head and hands the panel to the chain, which deletes it in DestroyMenus. Adding
// the head panel again would make it its own successor, and walks over the chain would not end.
void AddPanel(MenuPanel* panel) {
  panel->next = MenuPanels;
  MenuPanels = panel;
}

void AddDialog(MenuDialog* dialog) {
  dialog->next = MenuDialogs;
  MenuDialogs = dialog;
}

OptionList* CreateOptionList(const std::string& name, int capacity) {
  auto* list = new OptionList(name, capacity);
  list->next = MenuOptionLists;
  MenuOptionLists = list;
  return list;
}

OptionList* FindOptionList(const std::string& name) {
  for (OptionList* l = MenuOptionLists; l; l = l->next)
    if (l->name == name) return l;
  return nullptr;
}

MenuDialog* FindDialog(const std::string& name) {
  for (MenuDialog* d = MenuDialogs; d; d = d->next)
    if (d->name == name) return d;
  return nullptr;
}

MenuPanel* FindPanel(const std::string& name) {
  for (MenuPanel* p = MenuPanels; p; p = p->next)
    if (p->titleText == name) return p;
  return nullptr;
}

void BuildMenuResources() {
  LoadMenuFontsAndPictures();
  ClearMenuState();
  MenuClock.base = GameTimeNow();
  delete MenuPointerInstance;
  MenuPointerInstance = new MenuPointer;
}

// Can run before the first build: all the pointers are null then. The page is in no chain and
// needs its own delete, before ClearMenuState drops the pointer to it.
void DestroyMenus() {
  DeleteChain(MenuPanels);
  DeleteChain(MenuLists);
  DeleteChain(MenuOptionLists);
  DeleteChain(MenuDialogs);
  delete MenuPointerInstance;
  MenuPointerInstance = nullptr;
  delete CurrentMenuPage;
  FreeMenuResources();
  ClearMenuState();
  // The table points at items of the tree just deleted; the gamma handlers skip null entries.
  for (MenuItem*& s : GammaSliders) s = nullptr;
}

// Opens without the select sound, and null only clears the panel where OpenPanel would leave the
// menus.
void SetRootPanel(MenuPanel* panel) {
  RootMenuPanel = CurrentMenuPanel = panel;
  if (!panel) return;
  panel->Reset();
  panel->Open();
}

void OpenPanel(MenuPanel* panel) {
  CurrentMenuList = nullptr;
  if (!panel || MenuLeaving) {
    // A panel that closes while the menus leave hands over to nothing: the
    // leaving already runs and keeps its time, and a parent opened now (the
    // main panel behind the in-game one on Resume) would show its items in
    // the last moments before the game comes back.
    CurrentMenuPanel = nullptr;
    // The panel pointer is already null here, so LeaveMenus doesn't close the old panel again.
    if (!MenuLeaving) LeaveMenus();
    return;
  }
  CurrentMenuPanel = panel;
  PlaySelect();
  DebugStream << "Menus: panel \"" << panel->titleText << "\" opened\n";
  panel->Reset();
  panel->Open();
}

void OpenList(MenuList* list) {
  CurrentMenuPanel = nullptr;
  CurrentMenuList = list;
  if (!list) {
    LeaveMenus();
    SetMenuContinuation(nullptr);
    return;
  }
  PlaySelect();
  list->Open();
}

// The panel or list below stays current while the dialog is open, so the dialog's handlers can
// still act on it, and null brightens it again.
void OpenDialog(MenuDialog* dialog) {
  CurrentMenuDialog = dialog;
  if (dialog) {
    DebugStream << "Menus: dialog \"" << dialog->name << "\" opened\n";
    PlaySelect();
    dialog->Reset();
    dialog->Open();
    if (CurrentMenuPanel)
      CurrentMenuPanel->DimItems();
    else if (CurrentMenuList)
      CurrentMenuList->DimSlots();
  } else if (CurrentMenuPanel) {
    CurrentMenuPanel->BrightenItems();
  } else if (CurrentMenuList) {
    CurrentMenuList->BrightenSlots();
  }
}

void MovePointerTo(float x, float y) {
  if (MenuPointerInstance) MenuPointerInstance->SetPosition(x, y);
}

void EnterMenus() {
  BindDoNothingKeyHandlers();
  ResetMenuInput();
  MenuTask.tickCallback.Bind(&MenuFrame);
  MenuTask.period = kMenuTaskPeriod;
  MenuTask.Start();
  MenuFramesPresented = 0;
  GameSoundManager.PlaySound2D("menus/WaitADPCM", 100, 0);
  GameSoundManager.PlaySound2D("menus/MENU_EFF_DtoG_05", 100, 1);
  // Restarts the clock so that the time spent building the menus doesn't count in the first lap.
  MenuClock.base = GameTimeNow();
}

// Leaves the continuation alone. It is read only when the countdown ends, so callers may set it
// after this call.
void LeaveMenus() {
  GameSoundManager.StopSoundByName("menus/WaitADPCM");
  GameSoundManager.PlaySound2D("menus/MENU_EFF_DtoG_11", 100, 1);
  MenuLeaving = 1;
  LastKeyCode = 0;
  MenuLeaveCountdown = kLeaveTime;
  if (CurrentMenuPage) CurrentMenuPage->Close(kLeaveTime);
  if (CurrentMenuPanel)
    CurrentMenuPanel->Close();
  else if (CurrentMenuList)
    CurrentMenuList->Close(kLeaveTime);
  if (CurrentMenuDialog) CurrentMenuDialog->Close();
}

void MenuFrame(Task*) {
  const double now = GameTimeNow();
  LapTime = std::min(kMaxMenuLap, now - MenuClock.base);
  MenuClock.base = now;
  // Counts down in every frame, but the value matters only once MenuLeaving is set, and LeaveMenus
  // sets both.
  MenuLeaveCountdown -= float(LapTime);
  ClearScreen();
  if (!MenuLeaving) MenuInput();
  if (GameSoundManager.FadesRunning()) GameSoundManager.UpdateFades(float(LapTime));

  if (DeviceReady()) {
    platform::Device3D* device = Zentrik::D3DDeviceObject;
    GlobalMaterialStates.BeginFrame();
    device->BeginScene();
    GlobalVertexBatch.Reset();
    ResetRenderLists();
    ScreenRect screen;
    Zentrik::CDirect3DViewport::Viewport(*ScreenRectSet(&screen, 0, 0, static_cast<int32_t>(ScreenWidth) - 1,
                                                       static_cast<int32_t>(ScreenHeight) - 1));
  }
  // Drawn back to front: the page, then the panel or list, the dialog over it and the pointer on
  // top.
  if (CurrentMenuPage) CurrentMenuPage->Draw();
  if (CurrentMenuPanel)
    CurrentMenuPanel->Draw();
  else if (CurrentMenuList)
    CurrentMenuList->Draw();
  if (CurrentMenuDialog) CurrentMenuDialog->Draw();
  if (MenuPointerInstance) MenuPointerInstance->Draw();
  if (DeviceReady()) {
    // Collected polygons and batched vertices must go out before EndScene closes the scene.
    GlobalMeshRenderer.FlushDeferredPolygons();
    GlobalVertexBatch.Flush();
    Zentrik::D3DDeviceObject->EndScene();
  }
  FlipScreen();
  ++MenuFramesPresented;

  if (MenuLeaving && MenuLeaveCountdown <= 0.0f) {
    if (MenuContinuationFunction) {
      DebugStream << "Menus closed: " << MenuFramesPresented << " frames presented, the game goes on\n";
      // The task stops before the hand-over, so the menu frame no longer ticks once the game runs.
      MenuTask.Stop();
      MenuContinuationFunction(0);
    } else {
      DebugStream << "Menus closed: " << MenuFramesPresented << " frames presented, the program ends\n";
      FrameworkExit(0);
    }
  }
}
