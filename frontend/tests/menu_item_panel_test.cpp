// Menu items, panels, dialogs and the save list on the fake device: key
// box bindings and their display, check box values, navigation with
// wrap-around, the column layout, right clicks, password entry, and the
// save list's scrolling and requests.
#include "frontend/check_box.h"
#include "frontend/menu_dialog.h"
#include "frontend/menu_item.h"
#include "frontend/menu_panel.h"
#include "frontend/menu_system.h"
#include "frontend/menus.h"
#include "frontend/option_handlers.h"
#include "frontend/save_list.h"
#include "frontend/slider.h"
#include "frontend/text_field.h"
#include "frontend/tests/menu_widget_fixture.h"
#include "hud/tests/text_fixture.h"
#include "shell/config_file.h"
#include "shell/input/input_dispatch.h"
#include "shell/key_tables.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The callbacks handed to items, dialogs and slots are plain functions with no place for a test's
// own state, so they append to these file-wide vectors. SetUp empties them, which lets a test
// compare a whole vector with the calls it expects.
std::vector<double> Reported;
void Record(MenuItem*, double v) { Reported.push_back(v); }
std::vector<std::string> Typed;
void RecordText(const std::string& t, int) { Typed.push_back(t); }
std::vector<int> Requests;
void RecordRequest(void*, SaveSlot*, void*, int code, int) { Requests.push_back(code); }

class MenuItemPanelTest : public MenuWidgetTest {
 protected:
  // The key tables are filled before any test calls Hold, which looks its key up in KeyCodeTable.
  // Clearing the key states and the mouse button keeps a Shift or a press left by one test out of
  // the next.
  void SetUp() override {
    MenuWidgetTest::SetUp();
    InitKeyTables();
    SelectKeyCodes(1);
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    MouseButtonState = 0;
    for (const char* p : {"Mcase", "Mcroix", "fslide", "islide", "attislideD", "Mback", "Mback", "DialogF", "Bruit",
                          "Bruit1", "Btele", "MAscenseur", "FascIndic", "FascUp", "FascDown", "Loadi", "Savei",
                          "Deletei", "LoadiSelect", "SaveiSelect", "DeleteiSelect", "Vtele"})
      Shared(p, 64, 32);
    MenuReferenceTextWidth = 0.18f, MenuReferenceTextHeight = 0.04f;
    Reported.clear(), Typed.clear(), Requests.clear();
  }
  // Panels and dialogs are locals of the test bodies and are already destroyed here, so the
  // globals that may still point at them are nulled before the base teardown runs.
  void TearDown() override {
    CurrentMenuPanel = nullptr, CurrentMenuDialog = nullptr, CurrentMenuList = nullptr;
    MenuWidgetTest::TearDown();
  }
  // Takes a key number, the same numbering CaptureKey and TypeKey use, and goes through
  // KeyCodeTable to find the entry of KeyStateTable to set.
  static void Hold(int key, bool down) { KeyStateTable[KeyCodeTable[key]] = down ? 1 : 0; }
};

TEST_F(MenuItemPanelTest, KeyBoxesBindCapturedKeysAndShowThem) {
  MenuItem item("Fire", ItemKeyBox, false);
  item.action = ActionCall, item.callback = &Record;
  struct Case {
    const char* what;
    int key;          // 0: Enter through Activate; < 0: joystick button -key
    int heldModifier; // key number held, 0 none
    int32_t binding;
    bool noName;
  };
  // A binding has its source in the top byte, 1 for the keyboard and 2 for the joystick, and the
  // key or button number in the low byte. Key 30 is 0x1E, and Shift adds 0x10000, giving
  // 0x101001E. Key 2 has no name here, so its number is dropped and 0x1000000, the code for no
  // key, remains.
  const Case cases[] = {
      {"a letter with Shift held", 30, 54, 0x101001E, false},
      {"a key without a name", 2, 0, 0x1000000, true},
      {"Enter", 0, 0, 0x100001C, false},
      {"joystick button 3", -3, 0, 0x2000003, false},
  };
  // One item serves all the cases, so each case must end with the box no longer waiting, or the
  // next Activate would bind Enter instead of starting a new wait.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    item.Activate(nullptr);  // starts waiting
    ASSERT_TRUE(item.Waiting());
    // The modifier has to be down before the key is captured, since it becomes part of the
    // binding, and is let go afterwards so that the next case starts without it.
    if (c.heldModifier) Hold(c.heldModifier, true);
    if (c.key > 0)
      EXPECT_EQ(item.CaptureKey(c.key), 1);
    else if (c.key == 0)
      item.Activate(nullptr);
    else
      EXPECT_EQ(item.JoystickButton(-c.key), 1);
    if (c.heldModifier) Hold(c.heldModifier, false);
    EXPECT_EQ(item.binding, c.binding);
    EXPECT_FALSE(item.Waiting());
    // The callback receives the binding as a double, which holds any 32-bit integer exactly, so
    // comparing for equality is sound.
    EXPECT_EQ(Reported.back(), double(c.binding));
    if (c.noName) {
      EXPECT_EQ(item.keyBox->displayText, std::string(5, '\xA4'));
    }
  }
  EXPECT_EQ(item.CaptureKey(30), 0) << "no key box waits";
}

// A key bound on the keys page leaves every other box of the page that
// held it, and their settings, without a key.
TEST_F(MenuItemPanelTest, BindingAKeyClearsTheOtherBoxesThatHeldIt) {
  LoadTestTexts(TextManagerInstance, {{1813013, "Fire", ""}, {1813014, "Reload", ""}, {1813009, "Action", ""}});
  // BindKeyFromMenu writes to the global settings, so the whole record is copied here and put back
  // at the end for the tests that follow.
  const ConfigSettingsRecord saved = ConfigSettings;
  MenuPanel panel("Keys", false);
  MenuItem* action = panel.NewItem("Action", ItemKeyBox);
  MenuItem* reload = panel.NewItem("Reload", ItemKeyBox);
  MenuItem* fire = panel.NewItem("Fire", ItemKeyBox);
  panel.Layout();
  CurrentMenuPanel = &panel;
  // Keys whose names need no text: the letters a, q, z, f and "[".
  constexpr int32_t kNoKey = 0x1000000, kA = 0x100001E, kQ = 0x1000010, kF = 0x1000021;
  constexpr int32_t kBracket = 0x100001A, kButton3 = 0x2000003;
  struct Case {
    const char* what;
    int32_t fire, reload, action;  // before
    int32_t bound;                 // Fire's new code
    int32_t reloadAfter, actionAfter;
  };
  // In the first case Fire holds a and Reload holds q. Binding q to Fire turns Reload into kNoKey,
  // while Action keeps its bracket. The third case rebinds Fire's own key, which must not clear
  // Fire itself, and the last shows that the search goes on after the first match.
  const Case cases[] = {
      {"Reload's key", kA, kQ, kBracket, kQ, kNoKey, kBracket},
      {"a key no other box holds", kA, kQ, kBracket, kF, kQ, kBracket},
      {"the key Fire holds already", kA, kQ, kBracket, kA, kQ, kBracket},
      {"a button two boxes hold", kA, kButton3, kButton3, kButton3, kNoKey, kNoKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Settings and boxes are separate copies of the same binding, so both are set to the starting
    // state and both are checked after the call.
    ConfigSettings.fire = c.fire, ConfigSettings.reload = c.reload, ConfigSettings.action = c.action;
    fire->SetKeyBinding(c.fire), reload->SetKeyBinding(c.reload), action->SetKeyBinding(c.action);
    BindKeyFromMenu(fire, c.bound);
    EXPECT_EQ(ConfigSettings.fire, c.bound);
    EXPECT_EQ(ConfigSettings.reload, c.reloadAfter);
    EXPECT_EQ(ConfigSettings.action, c.actionAfter);
    EXPECT_EQ(reload->binding, c.reloadAfter);
    EXPECT_EQ(action->binding, c.actionAfter);
    if (c.reloadAfter == kNoKey) {
      EXPECT_EQ(reload->keyBox->displayText, std::string(5, '\xA4')) << "the box shows no key";
    }
  }
  // The panel dies with this test body, so the global lets go of it first.
  CurrentMenuPanel = nullptr;
  TextManagerInstance.Shutdown();
  ConfigSettings = saved;
}

TEST_F(MenuItemPanelTest, CheckBoxItemsReportTheirNewState) {
  MenuItem item("Slow motion", ItemCheckBox, false);
  item.action = ActionCall, item.callback = &Record;
  item.Activate(nullptr);
  // Ends the box's animation by hand, so the second activation meets a box at rest, as a later
  // click would.
  item.checkBox->animationTimeLeft = 0;
  item.Activate(nullptr);
  EXPECT_EQ(Reported, (std::vector<double>{1, 0}));
}

// The item added last is shown at the top and is the current one after Layout. From C, Up
// therefore wraps to A at the bottom, and Down from A wraps back to C.
TEST_F(MenuItemPanelTest, PanelsWrapShowItemsInReverseAndTreatARightClickAsEscape) {
  MenuPanel panel("Title", false);
  MenuItem* a = panel.NewItem("A", ItemText);
  MenuItem* b = panel.NewItem("B", ItemText);
  MenuItem* c = panel.NewItem("C", ItemText);
  panel.Layout();
  EXPECT_LT(c->centreY, b->centreY);
  EXPECT_LT(b->centreY, a->centreY);
  EXPECT_EQ(panel.current, c);
  panel.Up();
  EXPECT_EQ(panel.current, a) << "Up on the first selects the last";
  panel.Down();
  EXPECT_EQ(panel.current, c) << "Down on the last selects the first";
  EXPECT_FALSE(b->selected);
  panel.RightPress(0.01f, 0.01f);
  EXPECT_EQ(panel.closing, 1);
}

// Fire is added last and so is current. With only two items, an Up treated as navigation would
// select Back, so an unchanged current item shows that the waiting box took the key.
TEST_F(MenuItemPanelTest, AWaitingKeyBoxTakesUpAsItsKey) {
  MenuPanel panel("Keys", false);
  MenuItem* other = panel.NewItem("Back", ItemKeyBox);
  MenuItem* box = panel.NewItem("Fire", ItemKeyBox);
  panel.Layout();
  box->Activate(&panel);
  panel.Up();
  EXPECT_EQ(panel.current, box);
  EXPECT_FALSE(box->Waiting()) << "the up-arrow key was bound";
  EXPECT_FALSE(other->selected);
}

TEST_F(MenuItemPanelTest, ALongPanelUsesAtMostThreeColumnsEndingBeforeNineTenths) {
  MenuPanel panel("Long", false);
  std::vector<MenuItem*> items;
  for (int i = 0; i < 60; ++i) items.push_back(panel.NewItem("Item", ItemText));
  panel.Layout();
  float w, h;
  // All the items have the same text and kind, so the first one's width serves for the right-edge
  // check of each.
  items[0]->GetSize(&w, &h);
  std::vector<float> columns;
  for (MenuItem* i : items) {
    bool known = false;
    // Columns are counted by collecting distinct centre positions. The tolerance keeps rounding
    // differences within a column from counting as a new one.
    for (float x : columns) known |= std::abs(x - i->centreX) < 1e-4f;
    if (!known) columns.push_back(i->centreX);
    EXPECT_LE(i->centreX + w / 2, 0.9f - 0.0125f + 1e-4f);
  }
  EXPECT_EQ(columns.size(), 3u);
}

// The field displays a star for each character while the callback gets the real text. Keys 30, 48
// with Shift, and 2 give "aB " with a trailing blank, shown as three stars.
TEST_F(MenuItemPanelTest, PasswordDialogsPassTheTypedLettersAndDigitsTypeBlanks) {
  MenuDialog dialog("plock", "Word?", true, false);
  dialog.textCallback = &RecordText;
  dialog.Layout();
  dialog.Reset();
  dialog.TypeKey(30);  // a
  Hold(54, true);
  dialog.TypeKey(48);  // B with Shift
  Hold(54, false);
  dialog.TypeKey(2);   // the digit 1: a blank
  EXPECT_EQ(dialog.field->displayText, "***");
  dialog.Confirm();
  EXPECT_EQ(Typed, (std::vector<std::string>{"aB "}));
  EXPECT_EQ(dialog.closing, 1);
}

TEST_F(MenuItemPanelTest, DialogButtonsWrapAndARightClickClosesWithoutAction) {
  MenuDialog dialog("leave", "Leave?", false, false);
  dialog.NewButton("No");
  dialog.NewButton("Yes");
  dialog.SetButtonCall(&Record);
  dialog.Layout();
  // The button list starts with the one added last, so its head is Yes and the next is No. Yes is
  // also current after Layout, which is why a single Left wraps round to No.
  MenuItem* yes = dialog.buttons;
  MenuItem* no = yes->next;
  EXPECT_LT(yes->centreX, no->centreX) << "buttons show in the reverse order of adding";
  dialog.Left();
  EXPECT_EQ(dialog.current, no) << "Left on the first selects the last";
  dialog.RightPress(0.5f, 0.5f);
  EXPECT_EQ(dialog.closing, 1);
  EXPECT_TRUE(Reported.empty());
}

// The input 0.299 is 29.9 percent, which tells the two conversions apart: rounding gives 30 and
// cutting gives 29.
TEST_F(MenuItemPanelTest, VolumesRoundTheGeneralOneUpAndCutTheOthers) {
  SetGeneralVolume(nullptr, 0.299f);
  SetSfxVolume(nullptr, 0.299f);
  EXPECT_EQ(ConfigSettings.generalVolume, 30);
  EXPECT_EQ(ConfigSettings.sfxVolume, 29);
}

TEST_F(MenuItemPanelTest, LinkedGammaSlidersMoveTogether) {
  MenuItem first("R", ItemSlider, false), second("G", ItemSlider, false), third("B", ItemSlider, false);
  // With a range of 0.1 to 4.0, the value 2.05 lies at (2.05 - 0.1) / 3.9 = 0.5, the slider
  // position expected below.
  for (MenuItem* i : {&first, &second, &third}) i->slider->minimum = 0.1f, i->slider->maximum = 4.0f;
  GammaSliders[0] = &first, GammaSliders[1] = &second, GammaSliders[2] = &third;
  GammaLinked = 1;
  SetGammaChannel(1, 2.05);
  EXPECT_FLOAT_EQ(ConfigSettings.gammaRed, 2.05f);
  EXPECT_FLOAT_EQ(third.slider->t, 0.5f);
  // Once unlinked, moving red to 0.1 must leave green's setting and slider where the linked move
  // put them.
  SetGammaLinked(nullptr, 0);
  SetGammaChannel(0, 0.1);
  EXPECT_FLOAT_EQ(ConfigSettings.gammaRed, 0.1f);
  EXPECT_FLOAT_EQ(ConfigSettings.gammaGreen, 2.05f);
  EXPECT_FLOAT_EQ(second.slider->t, 0.5f);
  // The global slider table points at this test's locals, so it is emptied before they go, and the
  // link is switched back on for later tests.
  for (MenuItem*& s : GammaSliders) s = nullptr;
  GammaLinked = 1;
}

class SaveListTest : public MenuItemPanelTest {
 protected:
  // Builds a list in which the first two slots have a picture and count as used, while the rest
  // are empty. It replaces list_, so a pointer from an earlier call dangles after the next one.
  // The list is laid out before ScrollTo brings slot 0 into place.
  MenuList* MakeList(int slots, bool saving) {
    list_ = std::make_unique<MenuList>("saves", "Save", "Load");
    for (int i = 0; i < slots; ++i) {
      auto* s = new SaveSlot(i < 2 ? pictures[0].get() : nullptr, "Level", "12%", "1:02", "Slot");
      s->callback = &RecordRequest;
      list_->AddSlot(s);
    }
    list_->saving = saving;
    list_->Layout();
    SavedListIndex = 0;
    list_->ScrollTo(0, true);
    return list_.get();
  }
  std::unique_ptr<MenuList> list_;
};

TEST_F(SaveListTest, EnterOnTheActionIconLoadsOrOpensTheSaveDialog) {
  MenuList* list = MakeList(10, false);
  list->Enter();
  EXPECT_EQ(Requests, (std::vector<int>{kSlotLoad}));
  MenuDialog dialog("saveSV", "Overwrite?", false, false);
  dialog.NewButton("Yes");
  dialog.Layout();
  // The same icon now saves. With a dialog attached, Enter only opens it, so the request count
  // stays at the one load.
  list->saving = 1;
  list->saveDialog = &dialog;
  list->Enter();
  EXPECT_EQ(CurrentMenuDialog, &dialog);
  EXPECT_EQ(Requests.size(), 1u);
  OpenDialog(nullptr);
}

TEST_F(SaveListTest, UpWhileSlidingWaitsAndTheTrackEndSelectsTheLastSlot) {
  MenuList* list = MakeList(10, false);
  list->Down(true);
  EXPECT_EQ(list->currentIndex, 1);
  EXPECT_TRUE(list->current->y > 0.331667f);  // still sliding in
  // The slot's y is still above its resting value, so this Up is ignored and the index stays at 1.
  list->Up(true);
  EXPECT_EQ(list->currentIndex, 1);
  float tw, th;
  list->track.GetDrawSize(&tw, &th);
  MouseButtonState = 1;
  // The track's y is its centre, so half the height less a hair lands just inside the bottom end.
  // With the button held, that is a drag to the last of ten slots, index 9.
  list->Hover(list->track.x, list->track.y + th / 2 - 1e-4f);
  MouseButtonState = 0;
  EXPECT_EQ(list->currentIndex, 9);
}

// Focus has three stops: 0 the action icon, 1 delete and 2 back. Next goes from 0 to 1, then two
// Previous steps go to 0 and wrap to 2.
TEST_F(SaveListTest, FocusCyclesAndDeleteOnlyClearsUsedSlots) {
  MenuList* list = MakeList(3, true);
  list->FocusNext();
  EXPECT_EQ(list->focus, 1);
  list->FocusPrevious();
  list->FocusPrevious();
  EXPECT_EQ(list->focus, 2);
  list->focus = 1;
  // No delete dialog is attached here, so Enter clears the slot at once instead of asking.
  list->Enter();  // slot 0 is used: cleared
  EXPECT_EQ(Requests, (std::vector<int>{kSlotDelete}));
  EXPECT_FALSE(list->current->IsUsed());
  list->Enter();  // now empty: nothing
  EXPECT_EQ(Requests.size(), 1u);
  // The confirmation handlers find their list through this global, which is why they can be called
  // with a null item.
  CurrentMenuList = list;
  SaveSlotConfirmed(nullptr, 0);
  EXPECT_EQ(Requests.back(), kSlotSave);
  EXPECT_EQ(list->focus, 2) << "after saving the back icon is focused";
  CurrentMenuList = nullptr;
  DeleteSlotConfirmed(nullptr, 0);  // no open list: nothing
  EXPECT_EQ(Requests.size(), 2u);
}

TEST_F(SaveListTest, OneSlotPutsTheThumbAtTheTopAndNoSlotsDoNothing) {
  MenuList* list = MakeList(1, false);
  float tw, th;
  list->track.GetDrawSize(&tw, &th);
  // Measured from the track's centre, the thumb's highest position is 0.45 of the height up, a
  // twentieth of the height short of the top edge.
  EXPECT_FLOAT_EQ(list->thumb.y, list->track.y - 0.45f * th);
  // Making this list destroys the one above, so list must not be used from here on. With no slots
  // current is null, and each call below has to cope with that, even a scroll to index 3.
  MenuList* empty = MakeList(0, true);
  empty->Enter();
  empty->Up(false);
  empty->Down(false);
  empty->DeleteCurrent();
  empty->SaveCurrent();
  empty->ScrollTo(3, true);
  EXPECT_TRUE(Requests.empty());
  EXPECT_EQ(empty->current, nullptr);
}

// The rest of the save list's cases on the test's list: the delete icon
// asks its dialog on a used slot only; the confirmations act on an open
// list and do nothing without one; DestroyMenus deletes a current list.
TEST_F(SaveListTest, TheDeleteDialogAndTheConfirmationsWithAndWithoutAnOpenList) {
  MenuList* list = MakeList(3, true);
  MenuDialog dialog("deleteSV", "Delete?", false, false);
  dialog.NewButton("Yes");
  dialog.Layout();
  list->deleteDialog = &dialog;
  list->focus = 1;
  list->Enter();  // slot 0 is used: the dialog asks first
  EXPECT_EQ(CurrentMenuDialog, &dialog);
  EXPECT_TRUE(Requests.empty());
  OpenDialog(nullptr);

  struct Case {
    bool open;
    void (*confirm)(MenuItem*, double);
    std::vector<int> requests;
  };
  // The order matters. The two cases without an open list leave slot 1 used, so the delete that
  // follows has something to clear. The save then sends its request for the emptied slot, which
  // stays empty because RecordRequest only logs the code.
  for (const Case& c : {Case{false, &DeleteSlotConfirmed, {}}, Case{false, &SaveSlotConfirmed, {}},
                        Case{true, &DeleteSlotConfirmed, {kSlotDelete}}, Case{true, &SaveSlotConfirmed, {kSlotSave}}}) {
    Requests.clear();
    if (c.open)
      OpenList(list);
    else
      CurrentMenuList = nullptr;
    list->ScrollTo(1, true);  // slot 1: used
    c.confirm(nullptr, 0);
    EXPECT_EQ(Requests, c.requests) << c.open;
  }
  EXPECT_FALSE(list->current->IsUsed()) << "cleared by the confirmed delete";
  // The dialog is a local of this test, so the list drops it before the menus take the list over.
  list->deleteDialog = nullptr;

  // A list the menus hold and show is deleted with them.
  MenuLists = list_.release();
  OpenList(MenuLists);
  // DestroyMenus frees the pictures in MenuPictures. The fixture gives up its ownership of just
  // those, or they would be deleted twice, and it keeps the others to free itself.
  for (auto& p : pictures)  // the shared pictures go with the menus
    if (std::find(MenuPictures.begin(), MenuPictures.end(), p.get()) != MenuPictures.end()) (void)p.release();
  DestroyMenus();
  EXPECT_EQ(CurrentMenuList, nullptr);
  EXPECT_EQ(MenuLists, nullptr);
}

}  // namespace
