// The text system as start-up and the game flow use it. The .dit text
// databases, fonts and text textures come with the HUD subsystem; until then
// no text is loaded or drawn, and the slots only remember what is shown.
#include "hud/text_manager.h"

TextManager TextManagerInstance;
ClockRecord TextClock;

namespace {
struct BuiltInText {
  int id;
  const char* text;
};
// The errors start-up can raise before any text is loaded.
constexpr BuiltInText kBuiltInTexts[] = {
    {1700003, "The sound library is too old for this game."},
    {1700004, "The sound system could not be started."},
    {1700008, "No 3D display device was found for the configured adapter. Please launch setup again."},
    {1700009, "A data archive of the game could not be opened. Please reinstall the game."},
    {1700010, "The display system is too old for this game."},
};
}  // namespace

const char* BuiltInErrorText(int id) {
  for (const BuiltInText& t : kBuiltInTexts)
    if (t.id == id) return t.text;
  return nullptr;
}

std::string TextManager::GetTextString(int id) {
  if (const char* text = BuiltInErrorText(id)) return text;
  return "Missing text";
}

void TextManager::Init() { initialised_ = true; }
void TextManager::LoadColors() {}

void TextManager::Shutdown() {
  HideAll();
  initialised_ = false;
}

void TextManager::Release() {}
void TextManager::Restore() {}

bool TextManager::ShowText(int id) { return ShowTextAt(id, 0, 0); }

bool TextManager::ShowTextAt(int id, int, int) {
  for (int& s : slots_) {
    if (s == 0) {
      s = id;
      return true;
    }
  }
  return false;
}

int TextManager::ShowSpeech(int id, int placementX, int placementY, int, int) {
  ShowTextAt(id, placementX, placementY);
  return 0;
}

void TextManager::HideAll() {
  for (int& s : slots_) s = 0;
}
