// The text system: the texts of the current language by id (the .dit text
// database), their 99 colours, the HUD fonts, and the 15 on-screen text
// slots (a scrolling ticker and centred subtitle boxes), each drawn by a
// TextBox over the finished 3D picture.
#pragma once

#include "hud/text_box.h"
#include "hud/text_database.h"
#include "platform/fonts.h"
#include "render/material.h"
#include "shell/clock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TextRecord {
  uint32_t id = 0;
  std::string text;
  std::string voice;
};

// Slot states.
enum : uint8_t {
  kSlotFree = 0,
  kSlotAppearing = 1,
  kSlotAppearingPlain = 2,
  kSlotHeld = 3,
  kSlotTicker = 4,
  kSlotTickerLeaving = 5,
  kSlotLeaving = 6,
};

struct TextSlot {
  TextBox box;
  uint32_t id = 0;
  float speed = 0.0f, baseSpeed = 0.0f;
  uint32_t appearMask = 0, leaveMask = 0;
  float elapsed = 0.0f, duration = 0.0f;
  uint8_t state = kSlotFree;
  // 1 once the debug line saying where the box's rows are drawn was written
  // (a subtitle box's first frame).
  uint8_t placementNoted = 0;
};

class TextManager {
 public:
  static constexpr int kSlotCount = 15;
  static constexpr int kFontCount = 10;
  static constexpr int kColourCount = 99;
  static constexpr uint32_t kPauseText = 1700001;
  static constexpr uint32_t kAlwaysShownText = 1700002;
  static constexpr uint32_t kDefaultAppearEffect = 0x1100010;
  static constexpr uint32_t kUseDefaultAppear = 0xFFFF;
  static constexpr uint32_t kBoxLeaveEffect = 0x11;

  // The text of an id in the current language. Before the texts are loaded,
  // the likeliest start-up errors still read in plain words (built-in
  // texts); an id the texts lack reads "Missing text".
  static std::string GetTextString(int id);
  // The text of the first record of this id; empty when there is none.
  const std::string& GetText(uint32_t id);

  // Start-up (after the language archives; `restoring` after a device
  // change stops after the fonts), colours, exit.
  void Init(int restoring = 0);
  void LoadColors();
  // Reads the text database; a missing or damaged file is a fatal error
  // naming it, and no text of it is kept.
  void LoadTexts(const std::string& path);
  void SerializeTexts(const uint8_t* data, size_t size, const std::string& fileName);
  void Shutdown();
  // Gives up and re-creates the device objects around a display change.
  void Release();
  void Restore();

  int ShowText(int id);
  int ShowTextAt(int id, uint32_t appearMask, uint32_t spare);
  // A character's speech: the text as a subtitle box and its voice line at
  // the character, whose speech time becomes the voice's length + 1 s. 1
  // when the text has a voice line.
  int ShowSpeech(int id, uint32_t appearMask, uint32_t spare, int row, int voiceArgument);
  void HideAll();
  // Draws and animates the on-screen texts, once per rendered frame.
  void DrawAll();
  int IsShown(uint32_t id) const;
  // The colour of a text id (index id / 100000, white past the table) in
  // GDI order 0x00BBGGRR.
  uint32_t GdiColour(uint32_t id) const;

  // Read by the game flow and the tests.
  int SlotText(int slot) const { return int(slots_[slot].id); }
  const TextSlot& slot(int i) const { return slots_[i]; }
  TextSlot& slot(int i) { return slots_[i]; }
  uint32_t colour(int index) const { return colours_[index]; }
  int recordCount() const { return int(records_.size()); }
  platform::Font* font(int i) const { return fonts_[i].get(); }
  bool initialised() const { return initialised_; }
  int bandState = 0;
  float bandLevel = 0.0f, bandSpeed = 7.0f;
  int pausedLatch = 0;
  int lastSlowMotionLevel = 0;

 private:
  const TextRecord* Find(uint32_t id) const;
  int Show(int id, int kind, uint32_t appearMask, int row, int voiceArgument);
  double Now() const;
  void FreeSlot(TextSlot& s);

  std::unique_ptr<platform::Font> fonts_[kFontCount];
  uint16_t version_ = 0;
  uint32_t count_ = 0;
  std::vector<TextRecord> records_;
  TextSlot slots_[kSlotCount];
  uint32_t colours_[kColourCount];
  Material gradientMaterial_;
  Texture* gradient_ = nullptr;
  std::vector<std::string> registeredFonts_;
  double timeBase_ = 0.0;
  double previousTime_ = 0.0, frameTime_ = 0.0;
  bool initialised_ = false;
};

// The one text system, built before main.
extern TextManager TextManagerInstance;
// The texts' clock record.
extern ClockRecord TextClock;

// The built-in text of an id, or null.
const char* BuiltInErrorText(int id);
