// The load/save screen of the menus: a column of save slots (a thumbnail
// behind a small screen window, three text lines and an editable name)
// that scrolls the current slot onto a fixed line, a scroll bar with
// arrows, and the action, delete and back icons. Requests to load, save or
// delete go to the slot's callback; the list reads and writes no files.
#pragma once

#include "frontend/menu_quad.h"

#include <memory>
#include <string>

class MenuDialog;
class MenuElement;
class MenuItem;
class MenuPanel;
class PictureBox;
class TextField;
class TitleLabel;
class SaveSlot;

// Request codes of a slot.
enum SaveSlotRequest : int { kSlotLoad = 1, kSlotSave = 2, kSlotDelete = 3 };
// (user value, slot, user value, code, 0).
using SaveSlotCallback = void (*)(void* user, SaveSlot* slot, void* sameUser, int code, int reserved);

class SaveSlot {
 public:
  // A null picture makes an empty slot (a noise frame, " ------ ", "0:0").
  SaveSlot(MenuElement* picture, const std::string& first, const std::string& second, const std::string& third,
           const std::string& name);
  ~SaveSlot();
  SaveSlot(const SaveSlot&) = delete;
  SaveSlot& operator=(const SaveSlot&) = delete;

  void GetSize(float* w, float* h) const;
  void SetPosition(float px, float py);
  void SetPicture(MenuElement* element);
  void SetIntensity(float v);
  void SetEditing(int v);
  void SetName(const std::string& text);
  void TypeChar(char c);
  void Backspace();
  int Contains(float px, float py) const;
  void ScrollBy(float dy, float d);
  void Open(float d);
  void Close(float d);
  void Dim(float d);
  void Brighten(float d);
  int IsUsed() const;
  void Clear();
  void RequestSave();
  void RequestLoad();
  void DrawPicture();
  void Draw();
  void Reset();

  std::unique_ptr<PictureBox> picture;
  std::unique_ptr<MenuItem> lines[3];  // first, second, third
  std::unique_ptr<TextField> name;
  float intensity = 1.0f;
  float x = 0.0f, y = 0.0f, targetY = 0.0f, slideRate = 0.0f, slideTimeLeft = 0.0f;
  int sliding = 0;
  SaveSlotCallback callback = nullptr;
  void* user = nullptr;
  SaveSlot* next = nullptr;
  SaveSlot* previous = nullptr;

 private:
  void SetLine(int i, const std::string& text);
  void Request(int code);
  void Layout() { SetPosition(x, y); }
};

class MenuList {
 public:
  MenuList(const std::string& name, const std::string& saveTitle, const std::string& loadTitle);
  ~MenuList();
  MenuList(const MenuList&) = delete;
  MenuList& operator=(const MenuList&) = delete;

  // Appends a slot (the list owns it).
  void AddSlot(SaveSlot* slot);
  void Reset();
  void Layout();
  void UpdateSelection();
  void ScrollTo(int index, bool immediate);
  void Up(bool restOnly);
  void Down(bool restOnly);
  void FocusNext();
  void FocusPrevious();
  void SelectBack();
  void SetEditing(int v);
  void ToggleEditing();
  void Backspace();
  void TypeKey(int key);
  void Enter();
  void Escape();
  void KeyPress(int key);
  int Hover(float px, float py);
  void LeftPress(float px, float py);
  void RightPress(float px, float py);
  void JoystickUp() { Up(true); }
  void JoystickDown() { Down(true); }
  void JoystickLeft() { FocusNext(); }
  void JoystickRight() { FocusPrevious(); }
  void JoystickButton(int n);
  void DeleteCurrent();
  void SaveCurrent();
  void DimSlots();
  void BrightenSlots();
  void Open();
  void Close(float d);
  void Draw();

  std::string name;
  int saving = 0;
  int slotCount = 0;
  int currentIndex = 0;
  int arrowHover = 0;  // 0 none, 1 up, 2 down
  int focus = 0;       // 0 action icon, 1 delete icon, 2 back icon
  MenuPanel* parent = nullptr;
  std::unique_ptr<TitleLabel> saveTitle, loadTitle;
  SaveSlot* slots = nullptr;
  SaveSlot* current = nullptr;
  MenuQuad frame, frame2, track, thumb, upArrow, downArrow, upArrowLit, downArrowLit, deleteIcon, saveIcon, loadIcon,
      backIcon, selection;
  int editing = 0;
  int closing = 0;
  float closeTimeLeft = 0.0f;
  MenuDialog* deleteDialog = nullptr;
  MenuDialog* saveDialog = nullptr;
  MenuList* next = nullptr;

 private:
  TitleLabel& Title() const { return saving ? *saveTitle : *loadTitle; }
  MenuQuad& ActionIcon() { return saving ? saveIcon : loadIcon; }
  void ActOnAction();
  void ActOnDelete();
  int TrackIndex(float py) const;
  void PointAt(MenuQuad& icon);
};

// The index of the last current slot, kept between openings.
extern int SavedListIndex;
