// The menus' input routine and frame on the fake device: the repeat times
// of held inputs, Escape acting once per press and only on one level, the
// inputs a dialog keeps from the panel behind it, inputs held from before
// the menus opened, the longest frame step, the program's end after the
// menus left with no continuation, a page of key boxes that shows its key
// names each time it opens, and Resume leaving without the main panel.
#include "frontend/menu_dialog.h"
#include "frontend/menu_item.h"
#include "frontend/menu_panel.h"
#include "frontend/menu_system.h"
#include "frontend/menus.h"
#include "frontend/option_handlers.h"
#include "frontend/slider.h"
#include "frontend/text_field.h"
#include "frontend/tests/menu_widget_fixture.h"
#include "platform/fake/fake_platform.h"
#include "shell/input/input_dispatch.h"
#include "shell/key_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Key numbers.
constexpr int kEscapeKey = 1, kOpenBracketKey = 26, kEnterKey = 28, kLetterAKey = 30, kLetterZKey = 44,
              kRightKey = 112, kDownKey = 114, kInsertKey = 116;

int Moves = 0;
void CountMove(MenuItem*, double) { ++Moves; }
int Resumes = 0;
void CountResume() { ++Resumes; }

struct ProgramEnded {
  int code;
};

class MenuSystemTest : public MenuWidgetTest {
 protected:
  void SetUp() override {
    MenuWidgetTest::SetUp();
    InitKeyTables();
    SelectKeyCodes(1);
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    MouseButtonState = 0;
    for (const char* p : {"Mcase", "Mcroix", "fslide", "islide", "attislideD", "Mback", "Mback", "DialogF"})
      Shared(p, 64, 32);
    MenuReferenceTextWidth = 0.18f, MenuReferenceTextHeight = 0.04f;
    Moves = 0;
    ResetMenuInput();
  }
  void TearDown() override {
    CurrentMenuPanel = nullptr, CurrentMenuDialog = nullptr, CurrentMenuList = nullptr;
    MenuLeaving = 0;
    SetMenuContinuation(nullptr);
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    MenuWidgetTest::TearDown();
  }
  static void Hold(int key, bool down) { KeyStateTable[KeyCodeTable[key]] = down ? 1 : 0; }
  // The draws since draw number `from` with a corner at the top left of the
  // text of a widget centred at (cx, cy) with the size (w, h): the text
  // itself (its shadow lies a few pixels lower and to the right).
  static int DrawsWithCorner(size_t from, float cx, float cy, float w, float h) {
    const float sw = float(ScreenWidth - 1), sh = float(ScreenHeight - 1);
    const float left = sw * (cx - w / 2), top = sh * (cy - h / 2);
    int n = 0;
    for (size_t i = from; i < Draws().size(); ++i)
      for (const platform::TLVertex& v : Draws()[i].vertices)
        if (std::fabs(v.x - left) < 0.01f && std::fabs(v.y - top) < 0.01f) {
          ++n;
          break;
        }
    return n;
  }
  // `frames` input frames of `lap` seconds, each drawing the open panel
  // and dialog (their closing hands over as in the menu frame).
  static void Frames(int frames, double lap) {
    LapTime = lap;
    for (int i = 0; i < frames; ++i) {
      MenuInput();
      if (CurrentMenuPanel) CurrentMenuPanel->Draw();
      if (CurrentMenuDialog) CurrentMenuDialog->Draw();
    }
  }
};

// A panel of ten sliders that count each step they take.
struct SliderPanel {
  SliderPanel() {
    for (int i = 0; i < 10; ++i) {
      panel.NewItem("Volume", ItemSlider);
      panel.LinkCall(&CountMove);
    }
    panel.Layout();
  }
  int CurrentIndex() const {
    int n = 0;
    for (MenuItem* i = panel.items; i && i != panel.current; i = i->next) ++n;
    return n;
  }
  MenuPanel panel{"Panel", false};
};

TEST_F(MenuSystemTest, HeldInputsRepeatAtTheirOwnPace) {
  // 0.64 s in frames of 0.04 s: an input that repeats every r seconds acts
  // on the first frame and then every ceil(r / 0.04) frames.
  struct Case {
    const char* what;
    int key;
    int steps;  // selection moves (Down) or slider steps (Right)
  };
  const Case cases[] = {
      {"Down every 0.15 s", kDownKey, 4},
      {"Right every 0.3 s", kRightKey, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SliderPanel sliders;
    CurrentMenuPanel = &sliders.panel;
    ResetMenuInput();
    Moves = 0;
    Hold(c.key, true);
    Frames(16, 0.04);
    Hold(c.key, false);
    EXPECT_EQ(c.key == kDownKey ? sliders.CurrentIndex() : Moves, c.steps);
    CurrentMenuPanel = nullptr;
  }
}

TEST_F(MenuSystemTest, EscapeActsOncePerPressAndClosesOneLevel) {
  MenuPanel parent("Parent", false), child("Child", false);
  parent.NewItem("Item", ItemText);
  child.NewItem("Item", ItemText);
  parent.Layout(), child.Layout();
  child.parent = &parent;
  CurrentMenuPanel = &child;
  Hold(kEscapeKey, true);
  Frames(200, 0.01);  // 2 s held: the child closes, the parent opens and stays
  EXPECT_EQ(CurrentMenuPanel, &parent);
  EXPECT_EQ(parent.closing, 0);
  Hold(kEscapeKey, false);
  Frames(20, 0.01);
  Hold(kEscapeKey, true);
  Frames(1, 0.01);
  EXPECT_EQ(parent.closing, 1) << "pressed again, Escape acts again";
}

TEST_F(MenuSystemTest, ADialogKeepsInsertAndLettersFromThePanelBehind) {
  MenuPanel panel("Keys", false);
  MenuItem* box = panel.NewItem("Fire", ItemKeyBox);
  panel.Layout();
  box->Activate(&panel);  // waits for a key
  CurrentMenuPanel = &panel;
  MenuDialog dialog("plock", "Word?", true, false);
  dialog.Layout();
  OpenDialog(&dialog);
  Frames(60, 0.01);  // opened
  for (int key : {kInsertKey, kLetterAKey}) {
    Hold(key, true);
    Frames(1, 0.01);
    Hold(key, false);
    Frames(20, 0.01);
  }
  EXPECT_TRUE(box->Waiting()) << "neither key reached the key box behind the dialog";
  ASSERT_NE(dialog.field, nullptr);
  EXPECT_EQ(dialog.field->realText, "a");
  OpenDialog(nullptr);
}

// The Keys page opened from the controls page by Enter, left by Escape and
// opened again: every visit draws each key box's name once the page has
// opened, the second as the first.
TEST_F(MenuSystemTest, TheKeysPageDrawsItsKeyNamesOnEveryVisit) {
  MenuPanel controls("Controls", false), keys("Keys", false);
  std::vector<MenuItem*> boxes;
  for (int key : {kLetterAKey, kLetterZKey, kOpenBracketKey}) {
    boxes.push_back(keys.NewItem("Key", ItemKeyBox));
    boxes.back()->SetKeyBinding(kBindKeyboard | key);
  }
  keys.Layout();
  controls.NewItem("Keys", ItemText);
  controls.LinkPanel(&keys);
  controls.Layout();
  SetRootPanel(&controls);
  Frames(70, 0.01);
  const auto press = [](int key) {
    Hold(key, true);
    Frames(1, 0.01);
    Hold(key, false);
  };
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit));
    press(kEnterKey);
    Frames(70, 0.01);  // opened
    ASSERT_EQ(CurrentMenuPanel, &keys);
    const size_t before = Draws().size();
    Frames(1, 0.01);
    for (MenuItem* box : boxes) {
      const TextField& f = *box->keyBox;
      EXPECT_EQ(DrawsWithCorner(before, f.centreX, f.centreY, f.textWidth * f.scaleX, f.textHeight * f.scaleY), 1)
          << f.displayText;
    }
    press(kEscapeKey);
    Frames(100, 0.01);  // closed: the controls page is back
    ASSERT_EQ(CurrentMenuPanel, &controls);
  }
  SetRootPanel(nullptr);
}

// Resume on the in-game panel, whose parent is the main panel: the menus
// close over their second and hand the player back to the game, and no
// frame on the way opens the main panel or draws its items.
TEST_F(MenuSystemTest, ResumingNeverShowsTheMainPanelBehindTheInGameOne) {
  MenuPanel mainPanel("Main", true), inGame("In game", true);
  mainPanel.NewItem("New game", ItemText);
  mainPanel.Layout();
  inGame.NewItem("Resume", ItemText);
  inGame.LinkCall(&MenuResume);
  inGame.Layout();
  inGame.parent = &mainPanel;
  const MenuContinuations saved = GameFlowForMenus;
  GameFlowForMenus.resumeGame = &CountResume;
  Resumes = 0;
  double now = 0.0;
  platform::fake::SetTime(now);
  MenuClock.base = GameTimeNow();
  SetRootPanel(&inGame);
  int frames = 0, framesOnTheMainPanel = 0, drawsAfterTheInGamePanel = 0;
  for (; frames < 300 && Resumes == 0; ++frames) {
    Hold(kEnterKey, frames == 70);  // once the panel has opened
    now += 0.01;
    platform::fake::SetTime(now);
    const size_t before = Draws().size();
    MenuFrame(nullptr);
    if (CurrentMenuPanel == &mainPanel) ++framesOnTheMainPanel;
    if (CurrentMenuPanel != &inGame) drawsAfterTheInGamePanel += int(Draws().size() - before);
  }
  EXPECT_EQ(Resumes, 1);
  EXPECT_GE(frames, 70 + 100) << "not before the 1 s of closing";
  EXPECT_EQ(framesOnTheMainPanel, 0);
  EXPECT_EQ(drawsAfterTheInGamePanel, 0) << "something was drawn once the in-game panel had closed";
  GameFlowForMenus = saved;
  SetRootPanel(nullptr);
}

TEST_F(MenuSystemTest, InputsHeldWhenTheMenusOpenWaitForTheirRelease) {
  struct Case {
    const char* what;
    int key;
  };
  const Case cases[] = {{"Escape", kEscapeKey}, {"Enter", 28}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuPanel panel("Panel", false);
    panel.NewItem("Item", ItemText);
    panel.LinkCall(&CountMove);
    panel.Layout();
    CurrentMenuPanel = &panel;
    Moves = 0;
    Hold(c.key, true);
    ResetMenuInput();  // the menus open with the key down
    Frames(50, 0.01);
    EXPECT_EQ(panel.closing, 0);
    EXPECT_EQ(Moves, 0);
    Hold(c.key, false);
    Frames(20, 0.01);
    Hold(c.key, true);
    Frames(1, 0.01);
    Hold(c.key, false);
    EXPECT_EQ(panel.closing + Moves, 1) << "a new press acts";
    CurrentMenuPanel = nullptr;
  }
}

TEST_F(MenuSystemTest, AFrameOfTwoSecondsStepsTheMenusHalfASecond) {
  MenuPanel panel("Panel", false);
  panel.NewItem("Item", ItemText);
  panel.Layout();
  platform::fake::SetTime(10.0);
  MenuClock.base = GameTimeNow();
  SetRootPanel(&panel);  // opens over 0.6 s
  platform::fake::SetTime(12.0);
  MenuFrame(nullptr);
  EXPECT_DOUBLE_EQ(LapTime, 0.5);
  EXPECT_NEAR(panel.openTimeLeft, 0.1f, 1e-5f);
  SetRootPanel(nullptr);
}

TEST_F(MenuSystemTest, LeavingWithNoContinuationEndsTheProgramAfterOneSecond) {
  MenuPanel panel("Panel", false);
  panel.NewItem("Item", ItemText);
  panel.Layout();
  platform::fake::SetExitHandler([](int code) { throw ProgramEnded{code}; });
  platform::fake::SetTime(0.0);
  MenuClock.base = GameTimeNow();
  SetRootPanel(&panel);
  SetMenuContinuation(nullptr);
  LeaveMenus();
  double now = 0.0;
  int endedAt = -1;
  for (int frame = 1; frame <= 15 && endedAt < 0; ++frame) {
    now += 0.1;
    platform::fake::SetTime(now);
    try {
      MenuFrame(nullptr);
    } catch (const ProgramEnded& e) {
      EXPECT_EQ(e.code, 0);
      endedAt = frame;
    }
  }
  platform::fake::SetExitHandler(nullptr);
  EXPECT_GE(endedAt, 10) << "not before the 1 s of closing";
  EXPECT_LE(endedAt, 11);
  SetRootPanel(nullptr);
}

}  // namespace
