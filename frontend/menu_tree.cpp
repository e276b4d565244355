// The menu tree: the background page, the option lists, the dialogs, the
// panels with their items and the handler each item calls.
#include "frontend/menu_tree.h"


#include "frontend/check_box.h"
#include "frontend/menu_dialog.h"
#include "frontend/menu_page.h"
#include "frontend/menu_panel.h"
#include "frontend/menu_resolutions.h"
#include "frontend/menu_system.h"
#include "frontend/option_handlers.h"
#include "frontend/option_list.h"
#include "frontend/slider.h"
#include "frontend/value_selector.h"
#include "hud/text_manager.h"
#include "shell/config_file.h"
#include "shell/debug_stream.h"
#include "shell/screen_size.h"

#include <cstdio>
#include <vector>

// Stays 1 through the whole first BuildMenuTree, which reads it for the continuation and for the
// panel to open, and is cleared at its end.
int FirstMenuBuild = 1;

namespace {

constexpr float kPageOpenTime = 2.0f;
constexpr float kGammaMin = 0.1f, kGammaMax = 4.0f;

std::string Text(uint32_t id) { return TextManagerInstance.GetText(id); }

// The position of a text in the list is the index its selector works with, so reordering the ids
// changes which setting a choice stands for.
OptionList* MakeList(const char* name, std::initializer_list<uint32_t> values) {
  OptionList* l = CreateOptionList(name, int(values.size()));
  for (uint32_t v : values) l->AddValue(Text(v));
  return l;
}

// The resolutions: one value per size the selector offers, exactly as many
// as the list holds; the current index is the screen's size.
OptionList* MakeResolutionList(int* current) {
  // SelectResolution asks MenuResolutions again and uses the selector's index on the result, so
  // the values must be added in exactly this order.
  const std::vector<MenuResolution> sizes = MenuResolutions();
  OptionList* l = CreateOptionList("itemReso", int(sizes.size()));
  *current = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    char size[32];
    std::snprintf(size, sizeof size, "%dx%d", sizes[i].width, sizes[i].height);
    l->AddValue(size);
    // If no offered size equals the screen's, the index stays 0 and the selector shows the first
    // size.
    if (sizes[i].width == ScreenWidth && sizes[i].height == ScreenHeight) *current = int(i);
  }
  return l;
}

// The caller adds the buttons or the text callback and then calls Layout. The dialog belongs to
// the chain from here on.
MenuDialog* MakeDialog(const char* name, uint32_t message, bool password, bool vertical) {
  auto* d = new MenuDialog(name, Text(message), password, vertical);
  AddDialog(d);
  return d;
}

// The back button goes in before the other items, which puts it at the bottom, as panels show
// their items in reverse.
MenuPanel* MakePanel(uint32_t title, bool large, bool back) {
  auto* p = new MenuPanel(Text(title), large);
  AddPanel(p);
  if (back) p->AddBackButton();
  return p;
}

// LinkCall names no item: it belongs to the one NewItem just made, so the two must stay together
// with no other item in between. The same holds in the helpers below.
void Selector(MenuPanel* p, uint32_t caption, OptionList* list, int index, MenuCallback call) {
  MenuItem* item = p->NewItem(Text(caption), ItemSelector);
  item->selector->SetList(list);
  item->selector->SetIndex(index);
  p->LinkCall(call);
}

void Check(MenuPanel* p, uint32_t caption, int checked, MenuCallback call) {
  MenuItem* item = p->NewItem(Text(caption), ItemCheckBox);
  item->checkBox->checked = checked ? 1 : 0;
  p->LinkCall(call);
}

// The limits are set before the value, so that SetValue works with this slider's range.
MenuItem* SliderItem(MenuPanel* p, uint32_t caption, float minimum, float maximum, float value, MenuCallback call) {
  MenuItem* item = p->NewItem(Text(caption), ItemSlider);
  item->slider->minimum = minimum, item->slider->maximum = maximum;
  item->slider->SetValue(value);
  p->LinkCall(call);
  return item;
}

// BindKeyFromMenu finds the setting through the caption's text, so each caption used here must
// also stand in the key table of the option handlers.
void KeyBox(MenuPanel* p, uint32_t caption, int32_t code) {
  MenuItem* item = p->NewItem(Text(caption), ItemKeyBox);
  item->SetKeyBinding(code);
  p->LinkCall(&BindKeyFromMenu);
}

// The callback type carries only the item and a value, so each level has a function of its own
// that holds the number.
void Difficulty0(MenuItem*, double) { SetDifficultyAndStart(0); }
void Difficulty1(MenuItem*, double) { SetDifficultyAndStart(1); }
void Difficulty2(MenuItem*, double) { SetDifficultyAndStart(2); }
void Difficulty3(MenuItem*, double) { SetDifficultyAndStart(3); }

void ButtonDialog(const char* name, uint32_t message, MenuCallback yes, bool withNo) {
  MenuDialog* d = MakeDialog(name, message, false, false);
  // Buttons show in the reverse order of adding.
  if (withNo) d->NewButton(Text(1880014));
  d->NewButton(Text(1880013));
  // Goes to the button added last, the one with text 1880013. The other button, if there is one,
  // gets no call, and a null call leaves this one without a handler too.
  if (yes) d->SetButtonCall(yes);
  d->Layout();
}

void PasswordDialog(const char* name, uint32_t message, DialogTextCallback call) {
  MenuDialog* d = MakeDialog(name, message, true, false);
  d->textCallback = call;
  d->Layout();
}

// The handlers and panels look these dialogs up by name. A name changed only here makes FindDialog
// return null, and OpenDialog then closes the open dialog where it should have opened one.
void BuildDialogs() {
  ButtonDialog("leave", 1815001, &MenuQuit, true);
  ButtonDialog("leaveIG", 1815007, &MenuQuitInGame, true);
  PasswordDialog("plock", 1815002, &CheckLockWord);
  ButtonDialog("errorPL", 1815003, nullptr, false);
  PasswordDialog("Newpass", 1815004, &EnterNewLockWord);
  PasswordDialog("Confirmpass", 1815005, &ConfirmLockWord);
  ButtonDialog("Warningpass", 1815006, nullptr, false);
  ButtonDialog("deleteSV", 1815009, &DeleteSlotConfirmed, true);
  ButtonDialog("saveSV", 1815008, &SaveSlotConfirmed, true);
  MenuDialog* d = MakeDialog("difficult", 1815010, false, true);
  // Listed from the highest level down because buttons show in reverse: Difficulty0 is added last
  // and shows first.
  const std::pair<uint32_t, MenuCallback> levels[] = {
      {1815014, &Difficulty3}, {1815013, &Difficulty2}, {1815012, &Difficulty1}, {1815011, &Difficulty0}};
  for (const auto& [text, call] : levels) {
    d->NewButton(Text(text));
    d->SetButtonCall(call);
  }
  d->Layout();
}

void StartWithDifficultyZero(MenuItem*, double) { SetDifficultyAndStart(0); }
void GammaFirst(MenuItem*, double v) { SetGammaChannel(0, v); }
void GammaSecond(MenuItem*, double v) { SetGammaChannel(1, v); }
void GammaThird(MenuItem*, double v) { SetGammaChannel(2, v); }

// The inverse of kSpeakerPlacements in the option handlers: placement 3 shows as index 2, and
// choosing index 2 stores 3 again. A placement outside the table shows as index 0.
int SpeakerIndex(int placement) {
  switch (placement) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 2;
    case 4: return 3;
    default: return 0;
  }
}

// Items are added bottom first: a panel shows them in the reverse order.
MenuPanel* BuildPanels(int resolutionIndex, MenuPanel** inGamePanel) {
  const ConfigSettingsRecord& s = ConfigSettings;
  MenuPanel* main = MakePanel(1800014, true, false);
  MenuPanel* inGame = MakePanel(1800014, true, false);
  *inGamePanel = inGame;
  // All the panels are made before any items, because the links below need their targets to exist.
  MenuPanel* options = MakePanel(1810001, false, true);
  MenuPanel* video = MakePanel(1820001, false, true);
  MenuPanel* display = MakePanel(1830001, false, true);
  MenuPanel* gameplay = MakePanel(1870001, false, true);
  MenuPanel* sound = MakePanel(1840001, false, true);
  MenuPanel* volumes = MakePanel(1850001, false, true);
  MenuPanel* output = MakePanel(1860001, false, true);
  MenuPanel* controls = MakePanel(1890001, false, true);
  MenuPanel* mouse = MakePanel(1812001, false, true);
  MenuPanel* keys = MakePanel(1813001, false, true);

  main->escapeDialog = FindDialog("leave");
  main->NewItem(Text(1800008), ItemText);
  main->LinkDialog(FindDialog("leave"));
  main->NewItem(Text(1800004), ItemText);
  main->LinkPanel(options);
  main->NewItem(Text(1800001), ItemText);
  main->LinkCall(&StartWithDifficultyZero);

  inGame->escapeDialog = FindDialog("leaveIG");
  inGame->NewItem(Text(1814006), ItemText);
  inGame->LinkDialog(FindDialog("leaveIG"));
  inGame->NewItem(Text(1814005), ItemText);
  inGame->LinkPanel(options);
  inGame->NewItem(Text(1814002), ItemText);
  inGame->LinkCall(&MenuResume);
  // Closing the in-game panel leads back to the main panel, which MenuQuitInGame relies on.
  inGame->parent = main;

  // Bottom first again: the video entry comes last and shows at the top.
  const std::pair<uint32_t, MenuPanel*> optionItems[] = {
      {1810006, controls}, {1810005, sound}, {1810004, gameplay}, {1810003, display}, {1810002, video}};
  for (const auto& [text, target] : optionItems) {
    options->NewItem(Text(text), ItemText);
    options->LinkPanel(target);
  }

  video->NewItem(Text(1820007), ItemText);
  video->LinkCall(&ResetGamma);
  Check(video, 1820006, 1, &SetGammaLinked);
  // Set together with the ticked box above, so that the box and the behaviour agree after a
  // rebuild, whatever was chosen before.
  GammaLinked = 1;
  // The table index is the channel: 0 red, 1 green, 2 blue. SetGammaChannel uses it to move the
  // other sliders when the channels are linked.
  GammaSliders[2] = SliderItem(video, 1820004, kGammaMin, kGammaMax, s.gammaBlue, &GammaThird);
  GammaSliders[1] = SliderItem(video, 1820005, kGammaMin, kGammaMax, s.gammaGreen, &GammaSecond);
  GammaSliders[0] = SliderItem(video, 1820003, kGammaMin, kGammaMax, s.gammaRed, &GammaFirst);
  Selector(video, 1820002, FindOptionList("itemReso"), resolutionIndex, &SelectResolution);

  Selector(display, 1830002, FindOptionList("itemL"), s.lighting, &SetLightingOption);
  // The setting counts from 1 and the list from 0: a stored 3 selects index 2, and SetLaserDrawing
  // adds the 1 back.
  Selector(display, 1830003, FindOptionList("itemPosP"), s.laserDrawing - 1, &SetLaserDrawing);
  Selector(display, 1830004, FindOptionList("itemPosP"), s.pointerDrawing - 1, &SetPointerDrawing);

  Check(gameplay, 1870003, s.gameTextes, &SetGameTextes);
  Check(gameplay, 1870002, s.slowMotion, &SetSlowMotionOption);

  sound->NewItem(Text(1840003), ItemText);
  sound->LinkPanel(output);
  sound->NewItem(Text(1840002), ItemText);
  sound->LinkPanel(volumes);

  // Volumes are stored in percent and the slider runs from 0 to 1, so a stored 80 shows as 0.8.
  SliderItem(volumes, 1850005, 0.0f, 1.0f, float(s.cdVolume) / 100.0f, &SetCdVolume);
  SliderItem(volumes, 1850004, 0.0f, 1.0f, float(s.voiceVolume) / 100.0f, &SetVoiceVolume);
  // Belongs to the voice slider added just before; the next one belongs to the effects slider.
  volumes->SetFocusCallback(&VoiceSliderFocus, 2);
  SliderItem(volumes, 1850003, 0.0f, 1.0f, float(s.sfxVolume) / 100.0f, &SetSfxVolume);
  volumes->SetFocusCallback(&SfxSliderFocus, 2);
  SliderItem(volumes, 1850002, 0.0f, 1.0f, float(s.generalVolume) / 100.0f, &SetGeneralVolume);

  Selector(output, 1860006, FindOptionList("itemSOUT"), s.soundOutput, &SetSoundOutput);
  Check(output, 1860005, s.eax, &SetEaxOption);
  Selector(output, 1860004, FindOptionList("itemQ1"), s.soundQuality - 1, &SetSoundQuality);
  Check(output, 1860003, s.speakerFlip, &SetSpeakerFlip);
  Selector(output, 1860002, FindOptionList("itemSP"), SpeakerIndex(s.speakerPlacement), &SetSpeakerPlacement);

  controls->NewItem(Text(1890003), ItemText);
  controls->LinkPanel(mouse);
  controls->NewItem(Text(1890002), ItemText);
  controls->LinkPanel(keys);

  Selector(mouse, 1812006, FindOptionList("itemMB"), s.mouseRight, &SetMouseRightAction);
  Selector(mouse, 1812005, FindOptionList("itemMB"), s.mouseCenter, &SetMouseCenterAction);
  Selector(mouse, 1812004, FindOptionList("itemMB"), s.mouseLeft, &SetMouseLeftAction);
  Check(mouse, 1812002, s.mouseInv, &SetMouseInvert);
  SliderItem(mouse, 1812003, 0.0f, 1.0f, float(s.mouseSensibility) * 0.01f, &SetMouseSensibility);

  // The captions must pair with the same fields as in kKeySettings, or a new key would be stored
  // in another setting than the one shown.
  const std::pair<uint32_t, int32_t> keyItems[] = {
      {1813009, s.action},      {1813013, s.fire},        {1813014, s.reload},  {1813008, s.rightStarfe},
      {1813007, s.leftStarfe},  {1813010, s.headUp},      {1813011, s.headDown}, {1813005, s.rightTurn},
      {1813004, s.leftTurn},    {1813003, s.backwardMove}, {1813002, s.forwardMove}};
  for (const auto& [text, code] : keyItems) KeyBox(keys, text, code);

  // Runs last, when each panel has all its items.
  for (MenuPanel* p = MenuPanels; p; p = p->next) p->Layout();
  return main;
}

}  // namespace

// Frees the old tree first, then builds in the order of need: fonts and cleared state, option
// lists, dialogs, and last the panels, which look the lists and dialogs up by name. The text
// manager must be ready, since the captions are fetched here. The menu task isn't started;
// EnterMenus does that.
void BuildMenuTree(int start) {
  DestroyMenus();
  BuildMenuResources();
  auto* page = new MenuPage;
  page->Open(kPageOpenTime);

  MakeList("itemQ1", {1880003, 1880002, 1880001});
  MakeList("itemL", {1880005, 1880004});
  MakeList("itemSOUT", {1880010, 1880011, 1880012});
  MakeList("itemSP", {1880007, 1880006, 1880008, 1880009});
  MakeList("itemMB", {1880016, 1880017, 1880015});
  MakeList("itemPosP", {1880019, 1880020, 1880021});
  int resolutionIndex = 0;
  MakeResolutionList(&resolutionIndex);

  BuildDialogs();
  // On the first build there is no game to go back to, so leaving ends the program unless a
  // handler picks another continuation. Later builds resume the game by default.
  SetMenuContinuation(FirstMenuBuild ? nullptr : &ContinueWithResume);
  MenuPanel* inGame = nullptr;
  MenuPanel* main = BuildPanels(resolutionIndex, &inGame);

  CurrentMenuPage = page;
  // With request 0 the first build still opens the main panel, and the next build with 0 opens the
  // in-game one.
  const bool onMain = start == 1 || FirstMenuBuild;
  SetRootPanel(onMain ? main : inGame);
  FirstMenuBuild = 0;
  DebugStream << "Menus built on the " << (onMain ? "main" : "in-game") << " panel (request " << start << ")\n";
}
