// The text system's start-up, texts, colours and the showing of texts in
// the slots; the per-frame step is in text_manager_frame.cpp.
#include "hud/text_manager.h"

#include "characters/perso.h"
#include "hud/text_library.h"
#include "image/texture/texture_manager.h"
#include "media/game/sound_manager.h"
#include "platform/path_resolver.h"
#include "platform/platform.h"
#include "resources/archive_manager.h"
#include "resources/data_file.h"
#include "resources/gen_file.h"
#include "resources/mfc_archive.h"
#include "shell/config_file.h"
#include "shell/debug_stream.h"
#include "shell/fatal_error.h"
#include "shell/screen_size.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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

constexpr const char* kFontFiles[] = {"datas/fonts/Corb____.ttf", "datas/fonts/Times.ttf", "datas/fonts/Impact.ttf"};
constexpr const char* kTextsPath = "datas/textes/%s.dit";
constexpr const char* kColoursPath = "DATAS/GENs/TXTcolors.GEN";
constexpr uint32_t kGradientFlags = 0x2000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kHudFontSlot = 0, kTimesFontSlot = 4;
constexpr int kFwThin = 100, kHudFontWeight = 200;
constexpr int kAnsiCharSet = 0, kAntialiased = 4, kVariablePitch = 2;
// For texts without a voice line: 50 characters last 10 seconds.
constexpr double kSecondsPerCharacter = 0.2;

enum ShowKind { kShowTicker, kShowBox, kShowSpeech };

}  // namespace

const char* BuiltInErrorText(int id) {
  for (const BuiltInText& t : kBuiltInTexts)
    if (t.id == id) return t.text;
  return nullptr;
}

// Before texts are loaded only the built-in errors are known. Afterwards the loaded record comes
// first, so a language file can translate a start-up error, and the built-in text fills in where
// it has none.
std::string TextManager::GetTextString(int id) {
  TextManager& m = TextManagerInstance;
  if (m.records_.empty()) {
    if (const char* text = BuiltInErrorText(id)) return text;
    return "Missing text";
  }
  if (const TextRecord* r = m.Find(uint32_t(id))) return r->text;
  const char* builtIn = BuiltInErrorText(id);  // a start-up error the texts lack
  return builtIn ? builtIn : "Missing text";
}

const std::string& TextManager::GetText(uint32_t id) {
  static const std::string kEmpty;
  const TextRecord* r = Find(id);
  return r ? r->text : kEmpty;
}

const TextRecord* TextManager::Find(uint32_t id) const {
  // The first record of an id wins.
  for (const TextRecord& r : records_)
    if (r.id == id) return &r;
  return nullptr;
}

double TextManager::Now() const { return ClockNow() - timeBase_; }

// Every 100000 ids share a colour: id 1234567 takes entry 12. The table holds 0xRRGGBB and GDI
// wants the reverse, so 0x112233 comes out as 0x332211.
uint32_t TextManager::GdiColour(uint32_t id) const {
  const uint32_t index = id / 100000;
  const uint32_t c = index < uint32_t(kColourCount) ? colours_[index] : kWhite;  // past the table: white
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// With 0 this is a full start; Restore passes 1. The first part rebuilds what Release dropped, the
// gradient, font files and fonts; the rest sets the clock base, texts, slots and colours, which a
// restore must leave alone.
void TextManager::Init(int restoring) {
  for (auto& f : fonts_) f.reset();
  TheArchiveManager().SelectArchive("Texts");
  gradientMaterial_.Init();
  gradientMaterial_.name = "gradiant";
  gradientMaterial_.diffuse = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
  gradientMaterial_.flags = kGradientFlags;
  if (GlobalTextureManager) {
    TextureManager& tm = *GlobalTextureManager;
    if (tm.CurrentPath() != "datas/textes/res/") {
      tm.SetDirectory("datas/textes/res/");
      tm.UseCurrentArchive();
    }
    gradient_ = tm.GetTexture("degrade.tga");
    tm.UseCurrentArchive();
  }
  gradientMaterial_.texture = gradient_;
  if (platform::Fonts* fonts = platform::Get().fonts) {
    for (const char* file : kFontFiles) {
      // Only files that were really added are remembered, so Release and Shutdown remove exactly
      // those.
      if (std::optional<std::string> path = platform::ResolveGamePath(file); path && fonts->AddFontFile(*path))
        registeredFonts_.push_back(*path);
    }
  }
  TextLibrary::CheckVersion(TextLibrary::kVersion);
  TextObject& t = GlobalTextObject;
  t.left = 0, t.top = 0, t.right = 255, t.bottom = 255;
  t.marginLeft = t.marginRight = t.marginTop = t.marginBottom = 0;
  t.lineSpacing = 100;
  t.horizontalAlign = TextObject::kAlignCentre;
  t.verticalAlign = TextObject::kAlignMiddle;
  auto makeFont = [](int weight, const char* face) {
    TextFontDesc d;
    // A screen 1024 wide gives a height of 25. The faces are asked for by name, which is why the
    // font files are added first.
    d.height = ScreenWidth / 40, d.width = 0, d.weight = weight;
    d.charSet = kAnsiCharSet, d.quality = kAntialiased, d.pitchAndFamily = kVariablePitch;
    d.face = face;
    return TextLibrary::CreateFont(d);
  };
  fonts_[kHudFontSlot] = makeFont(kHudFontWeight, "Impact");
  fonts_[kTimesFontSlot] = makeFont(kFwThin, "Times New Roman");
  initialised_ = true;
  // Going on would free the slots that Restore is about to lay out.
  if (restoring) return;

  timeBase_ = ClockNow();
  TextClock.base = timeBase_;
  TextLibrary::CheckVersion(TextLibrary::kVersion);
  char path[256];
  std::snprintf(path, sizeof path, kTextsPath, ConfigSettings.language.c_str());
  LoadTexts(path);
  for (TextSlot& s : slots_) FreeSlot(s);
  std::fill(std::begin(colours_), std::end(colours_), kWhite);
}

void TextManager::LoadTexts(const std::string& path) {
  TheArchiveManager().SelectArchive("Texts");
  std::optional<std::vector<uint8_t>> bytes = ReadDataFile(path);
  if (!bytes) RaiseGameError(0, path + ": the language's texts are missing");
  // The reader checks counts and lengths against the size, so it must be the file's own. pop_back
  // relies on ReadDataFile having added the byte, even for an empty file.
  bytes->pop_back();  // the spare zero byte
  SerializeTexts(bytes->data(), bytes->size(), path);
}

void TextManager::SerializeTexts(const uint8_t* data, size_t size, const std::string& fileName) {
  // The whole file is read before anything replaces the texts: a damaged
  // file raises ArchiveException (a fatal error naming it) and keeps none.
  TextDatabaseFile file = ReadTextDatabase(data, size, fileName);
  // Pointers from Find and references from GetText into the old records end here.
  records_.clear();
  records_.reserve(file.records.size());
  for (TextDatabaseRecord& r : file.records) records_.push_back({r.id, std::move(r.text), std::move(r.voice)});
  version_ = file.version;
  count_ = uint32_t(records_.size());
}

void TextManager::LoadColors() {
  // Reset first, so a missing file or key leaves white instead of an older colour.
  std::fill(std::begin(colours_), std::end(colours_), kWhite);
  GenFile gen;
  if (!gen.Open(kColoursPath)) return;
  for (int i = 0; i < kColourCount; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Color_%d", i);
    const char* value = gen.GetStringOrNull(key);
    if (!value) continue;
    const std::string v = value;
    // "255 128 0" splits at 3 and 7 and gives 0xFF8000. Missing parts are empty and read as 0, so
    // "255" alone is pure red.
    const size_t s1 = v.find(' ');
    const size_t s2 = s1 == std::string::npos ? std::string::npos : v.find(' ', s1 + 1);
    const std::string red = v.substr(0, s1);
    const std::string green = s1 == std::string::npos ? "" : v.substr(s1 + 1, s2 == std::string::npos ? std::string::npos : s2 - s1 - 1);
    const std::string blue = s2 == std::string::npos ? "" : v.substr(s2 + 1);
    auto channel = [](const std::string& text) {
      const uint32_t c = uint32_t(std::atoi(text.c_str()));  // negative numbers are huge unsigned ones
      return c > 255 ? 255u : c;
    };
    colours_[i] = (channel(red) << 16) | (channel(green) << 8) | channel(blue);
  }
}

// The piece count has to be cleared along with the state, because Show takes a slot only when both
// say it is empty.
void TextManager::FreeSlot(TextSlot& s) {
  s.state = kSlotFree;
  s.placementNoted = 0;
  s.appearMask = s.leaveMask = 0;
  s.id = 0;
  s.elapsed = s.duration = 0.0f;
  s.box.ClearLines();
  s.box.pieceCount = 0;
}

void TextManager::HideAll() {
  for (TextSlot& s : slots_)
    if (s.box.pieceCount > 0 || s.id != 0) FreeSlot(s);
}

// The font objects go before their files are removed. The loaded texts and colours stay in memory.
void TextManager::Shutdown() {
  HideAll();
  gradient_ = nullptr;
  gradientMaterial_.texture = nullptr;
  for (auto& f : fonts_) f.reset();
  for (TextSlot& s : slots_) s.box.ClearLines();
  if (platform::Fonts* fonts = platform::Get().fonts)
    for (const std::string& path : registeredFonts_) fonts->RemoveFontFile(path);
  registeredFonts_.clear();
  initialised_ = false;
}

// Drops what depends on the device and leaves the records, slot timing and clock, so Restore can
// lay the same texts out again.
void TextManager::Release() {
  // The slots keep their ids and states; their pieces go with the device.
  for (TextSlot& s : slots_) {
    s.box.ClearLines();
    s.box.pieceCount = 0;
  }
  gradient_ = nullptr;
  gradientMaterial_.texture = nullptr;
  for (auto& f : fonts_) f.reset();
  if (platform::Fonts* fonts = platform::Get().fonts)
    for (const std::string& path : registeredFonts_) fonts->RemoveFontFile(path);
  registeredFonts_.clear();
}

void TextManager::Restore() {
  // Fonts must exist before the layouts below use them, and Init with 1 leaves the slot ids alone.
  Init(1);
  for (TextSlot& s : slots_) {
    if (s.id == 0) continue;
    const TextRecord* r = Find(s.id);
    if (r) s.box.Layout(r->text, fonts_[kHudFontSlot].get(), GdiColour(s.id), false);
  }
}

// A slot that is still leaving counts as shown, so Show cannot start its text again until the slot
// is freed.
int TextManager::IsShown(uint32_t id) const {
  for (const TextSlot& s : slots_)
    if (s.id == id && s.state != kSlotFree) return 1;
  return 0;
}

int TextManager::ShowText(int id) { return Show(id, kShowTicker, 0, -1, 0); }

int TextManager::ShowTextAt(int id, uint32_t appearMask, uint32_t) { return Show(id, kShowBox, appearMask, -1, 0); }

int TextManager::ShowSpeech(int id, uint32_t appearMask, uint32_t, int row, int voiceArgument) {
  return Show(id, kShowSpeech, appearMask, row, voiceArgument);
}

// Finds a free slot, lays the text out, starts the voice and derives the timing from its length.
// Returns 0 when the id is already shown or unknown, no texts are loaded or no slot is free, and
// also when a ticker's or box's voice gives a negative length or a speech has no voice line.
int TextManager::Show(int id, int kind, uint32_t appearMask, int row, int voiceArgument) {
  const uint32_t uid = uint32_t(id);
  if (IsShown(uid) || records_.empty()) return 0;
  const TextRecord* record = Find(uid);
  if (!record) return 0;
  // The current ticker is told to leave before the new one takes a slot; it still holds its own
  // slot then.
  if (kind == kShowTicker)
    for (TextSlot& s : slots_)
      if (s.state == kSlotTicker) s.state = kSlotTickerLeaving;
  TextSlot* slot = nullptr;
  int index = 0;
  for (; index < kSlotCount; ++index)
    if (slots_[index].state == kSlotFree && slots_[index].box.pieceCount == 0) {
      slot = &slots_[index];
      break;
    }
  if (!slot) return 0;

  platform::Font* hud = fonts_[kHudFontSlot].get();
  // With texts switched off the slot stays free and keeps no id, but its index still goes to the
  // sound manager and the voice is played.
  const bool shown = ConfigSettings.gameTextes != 0 || uid == kPauseText || uid == kAlwaysShownText;
  int boxHeight = 0;
  if (shown) {
    boxHeight = slot->box.Layout(record->text, hud, GdiColour(uid), true);
    slot->id = uid;
    slot->placementNoted = 0;
    if (kind == kShowTicker) {
      slot->appearMask = slot->leaveMask = 0;
      slot->state = kSlotTicker;
      previousTime_ = Now();
    } else {
      slot->appearMask = appearMask == kUseDefaultAppear ? kDefaultAppearEffect : appearMask;
      slot->leaveMask = kBoxLeaveEffect;
      slot->state = slot->appearMask ? kSlotAppearing : kSlotAppearingPlain;
    }
  }

  // Timing from the voice line, played whether or not the text shows.
  const int characters = std::max<int>(1, int(record->text.size()));  // no division by 0
  const bool voiced = !record->voice.empty();
  float length = 0.0f;
  if (voiced) {
    if (kind == kShowSpeech) {
      length = GameSoundManager.PlayPersoVoice(record->voice.c_str(), index, row, voiceArgument);
    } else {
      length = GameSoundManager.PlayVoice(record->voice.c_str(), index);
    }
  }
  int result = 1;
  if (kind == kShowTicker) {
    const int width = hud ? platform::MeasureText(*hud, record->text).cx : 0;
    const float seconds = voiced ? length + 1.0f : float(characters * kSecondsPerCharacter);
    if (voiced && length < 0.0f) result = 0;
    // The text crosses the screen and its own width: 360 pixels wide on a 640 screen with a 9
    // second voice gives 1000 / 10 = 100 pixels a second. The floor of 0.001 matters when a length
    // of -1 makes the time 0.
    if (shown) slot->speed = slot->baseSpeed = float(width + ScreenWidth) / std::max(seconds, 0.001f);
  } else {
    const float duration = voiced ? length + 1.0f : float(characters * kSecondsPerCharacter);
    if (shown) slot->duration = duration;
    // A box whose voice gives a negative length is sent away at once; a speech in the same case
    // stays and still returns 1.
    if (kind == kShowBox && voiced && length < 0.0f) {
      if (shown) {
        slot->state = kSlotLeaving;
        slot->leaveMask = kEffectLeave;
      }
      result = 0;
    }
    if (kind == kShowSpeech) {
      // The row is checked because it indexes the table. Without a voice line the length is 0 and
      // the speech time 1 second.
      if (ValidPersoRow(row)) PersoTable[row].speechTime = length + 1.0f;
      result = voiced ? 1 : 0;
    }
    // Boxes already up make room for the new one by its height plus one font height, 16 pixels on
    // a 640 screen. Tickers stay where they are, and the pause text moves nothing.
    if (shown && uid != kPauseText) {
      for (TextSlot& other : slots_) {
        if (&other == slot) continue;
        if (other.state == kSlotAppearing || other.state == kSlotAppearingPlain || other.state == kSlotHeld ||
            other.state == kSlotLeaving)
          other.box.PushUp(boxHeight + ScreenWidth / 40);
      }
    }
  }
  if (shown) {
    DebugStream << "Text " << uid << " shown in slot " << index;
    if (kind == kShowTicker) {
      DebugStream << " as the ticker\n";
    } else {
      char held[32];
      std::snprintf(held, sizeof held, "%.2f", slot->duration);
      DebugStream << ", held " << held << " s\n";
    }
  }
  return result;
}
