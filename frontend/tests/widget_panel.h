// The widget test panel: one of every menu widget on a menu panel (a check
// box, a slider, a value selector, a key box and a picture, under a title
// band, with the back button and the pointer), run by the menus' own input
// routine from what the platform's input devices report. The tests feed it
// the input script's entries frame by frame, on the fake backend and on the
// sdl one (where joystick entries drive a virtual controller), and check
// that keys, mouse and controller change the widgets the same way.
#pragma once

#include "frontend/check_box.h"
#include "frontend/menu_item.h"
#include "frontend/menu_panel.h"
#include "frontend/menu_pointer.h"
#include "frontend/menu_resources.h"
#include "frontend/menu_system.h"
#include "frontend/option_list.h"
#include "frontend/picture_box.h"
#include "frontend/slider.h"
#include "frontend/value_selector.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "shell/frame_state.h"
#include "shell/input/input_dispatch.h"
#include "shell/input/joystick.h"
#include "shell/key_tables.h"
#include "shell/screen_size.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace widgetpanel {

// DirectInput codes the panel is driven with.
inline constexpr int kEnterCode = 0x1C, kDownCode = 0xD0, kRightCode = 0xCD;
inline constexpr double kFrameTime = 1.0 / 30.0;
// Frames between two taps: more than the menus' 0.3 s repeat of the side
// keys, so that each tap acts once.
inline constexpr int kTapGap = 11;

// How the player drives the panel.
enum class Way { Keys, Mouse, Controller };
inline const char* WayName(Way w) { return w == Way::Keys ? "Keys" : w == Way::Mouse ? "Mouse" : "Controller"; }

// Script entries (without their time) by the frame they are due in.
class Plan {
 public:
  void At(int frame, const std::string& entry) { entries_[frame].push_back(entry); }
  // A press in `frame`, the release in the next one.
  void Tap(int frame, const std::string& down, const std::string& up) {
    At(frame, down);
    At(frame + 1, up);
  }
  // The entries of `frame` as a script due at once ("t=0 ..." lines).
  std::string ScriptOf(int frame) const {
    const auto it = entries_.find(frame);
    if (it == entries_.end()) return "";
    std::string s;
    for (const std::string& e : it->second) s += "t=0 " + e + "\n";
    return s;
  }
  int LastFrame() const { return entries_.empty() ? 0 : entries_.rbegin()->first; }

 private:
  std::map<int, std::vector<std::string>> entries_;
};

class WidgetPanel {
 public:
  // The shared pictures and fonts must be there (MenuPictures, MenuFonts).
  WidgetPanel() {
    list = std::make_unique<OptionList>("itemWidgetDetail", 3);
    for (const char* v : {"Low", "Medium", "High"}) list->AddValue(v);
    panel = std::make_unique<MenuPanel>("Widgets", false);
    // Items show in the reverse order of adding.
    pictureItem = panel->NewItem("Picture", ItemPicture);
    pictureItem->picture->SetPicture(FindMenuPicture("Mcase"));
    keyItem = panel->NewItem("Fire", ItemKeyBox);
    keyItem->SetKeyBinding(kBindKeyboard | 57);
    selectorItem = panel->NewItem("Detail", ItemSelector);
    selectorItem->selector->SetList(list.get());
    sliderItem = panel->NewItem("Volume", ItemSlider);
    sliderItem->slider->minimum = 0, sliderItem->slider->maximum = 1;
    checkItem = panel->NewItem("Sound", ItemCheckBox);
    panel->AddBackButton();
    panel->top = 0.3f;
    panel->Layout();
    pointer = std::make_unique<MenuPointer>();
    MenuPointerInstance = pointer.get();
    SetRootPanel(panel.get());
    sliderItem->slider->t = 0.5f;
    pointer->SetPosition(0.5f, 0.9f);
    ResetMenuInput();
  }
  ~WidgetPanel() {
    CurrentMenuPanel = RootMenuPanel = nullptr;
    MenuPointerInstance = nullptr;
  }
  WidgetPanel(const WidgetPanel&) = delete;
  WidgetPanel& operator=(const WidgetPanel&) = delete;

  // One menu frame: the window's messages (where the sdl backend plays its
  // script), the input dispatch, the menus' input routine, the drawing, and
  // the end of the frame that the flip marks.
  void Frame() {
    LapTime = kFrameTime;
    if (platform::Get().messages) platform::Get().messages->Pump();
    DXDispatch(nullptr);
    MenuInput();
    const auto draw = [this] {
      panel->Draw();
      pointer->Draw();
    };
    if (around)
      around(draw);
    else
      draw();
    EndInputFrame();
  }
  // Wraps the drawing of a frame (a scene on the real device); none on the
  // fake one.
  std::function<void(const std::function<void()>&)> around;

  // The screen pixel of a point in screen fractions, as the pointer maps it.
  static int PixelX(float x) { return int(float(ScreenWidth - 1) * x); }
  static int PixelY(float y) { return int(float(ScreenHeight - 1) * y); }

  // The plan that ticks the check box, moves the slider to 0.6 and the
  // selector to its next value, starting once the panel has opened. The
  // mouse starts where the constructor put it.
  Plan PlanFor(Way way) const {
    Plan p;
    int f = kOpenFrames;
    auto tap = [&](const std::string& down, const std::string& up) {
      p.Tap(f, down, up);
      f += kTapGap;
    };
    auto key = [&](int code) {
      tap("keydown " + std::to_string(code), "keyup " + std::to_string(code));
    };
    int mouseX = PixelX(0.5f), mouseY = PixelY(0.9f);
    // Moves the pointer to (x, y) in one step, then clicks there.
    auto click = [&](float x, float y, int button) {
      const int tx = PixelX(x), ty = PixelY(y);
      p.At(f, "mouse " + std::to_string(tx - mouseX) + " " + std::to_string(ty - mouseY));
      mouseX = tx, mouseY = ty;
      f += 2;
      const std::string b = "button " + std::to_string(button);
      tap(b + " down", b + " up");
    };
    const std::string axisDown = "joyaxis 0 " + std::to_string(kJoystickRange);
    const std::string axisRight = "joyaxis " + std::to_string(kJoystickRange) + " 0";
    switch (way) {
      case Way::Keys:
        key(kEnterCode);
        key(kDownCode);
        for (int i = 0; i < 5; ++i) key(kRightCode);
        key(kDownCode);
        key(kRightCode);
        break;
      case Way::Controller:
        tap("joybutton 0 down", "joybutton 0 up");
        tap(axisDown, "joyaxis 0 0");
        for (int i = 0; i < 5; ++i) tap(axisRight, "joyaxis 0 0");
        tap(axisDown, "joyaxis 0 0");
        tap(axisRight, "joyaxis 0 0");
        break;
      case Way::Mouse: {
        const CheckBox& box = *checkItem->checkBox;
        click(box.x, box.y, 0);
        const Slider& s = *sliderItem->slider;
        float w, h;
        s.GetSize(&w, &h);
        click(s.x - w / 2 + 0.6f * w, s.y, 0);
        float cx, cy;
        selectorItem->GetCentre(&cx, &cy);
        click(cx, cy, 1);  // the right button: the next value
        break;
      }
    }
    p.At(f + kTapGap, "mouse 0 0");  // a last quiet frame
    return p;
  }

  // Runs the plan, handing each frame's script to `load` before the frame.
  void Run(const Plan& plan, const std::function<void(const std::string&)>& load) {
    for (int frame = 0; frame <= plan.LastFrame(); ++frame) {
      const std::string script = plan.ScriptOf(frame);
      if (!script.empty()) load(script);
      Frame();
    }
  }

  // Frames the panel takes to open (0.6 s) and its widgets to settle.
  static constexpr int kOpenFrames = 30;

  std::unique_ptr<OptionList> list;
  std::unique_ptr<MenuPanel> panel;
  std::unique_ptr<MenuPointer> pointer;
  MenuItem* checkItem = nullptr;
  MenuItem* sliderItem = nullptr;
  MenuItem* selectorItem = nullptr;
  MenuItem* keyItem = nullptr;
  MenuItem* pictureItem = nullptr;
};

// The input devices of the game window, as the window makes them; the
// pointer kept on the screen.
inline void OpenInputDevices() {
  InitKeyTables();
  SelectKeyCodes(1);
  CreateKeyboardDevice(0);
  CreateMouseDevice(0x4);
  InitJoystick();
  BindDoNothingKeyHandlers();
  InputWindowReady = true;
  MouseClamp.left = 0, MouseClamp.top = 0;
  MouseClamp.right = int32_t(ScreenWidth) - 1, MouseClamp.bottom = int32_t(ScreenHeight) - 1;
}

}  // namespace widgetpanel
