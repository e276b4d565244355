// Reading and writing the text of Config.ini.
#include "shell/config/config_settings.h"

#include "platform/ascii.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum class Key {
  SpeakerFlip, SpeakerPlacement, SoundQuality, GeneralVolume, SFXVolume, CDVolume, VoiceVolume,
  Resolution, Device, SoundOutput, Gamma, Language, EAX, SlowMotion, Lighting, LaserDrawing,
  PointerDrawing, ParentalLock, GameTextes, MouseLeft, MouseRight, MouseCenter, MouseSensibility,
  MouseInv, ForwardMove, BackwardMove, LeftTurn, RightTurn, LeftStarfe, RightStarfe, Action,
  HeadUp, HeadDown, Fire, Reload
};

// No name in kKeys begins with another one, so the order has no effect at present. A new key such
// as FireRate would have to stand before Fire, or Fire would take its lines.
struct KeyName {
  const char* name;
  Key key;
};

// Matched as case-blind prefixes, in this order; the first match wins.
constexpr KeyName kKeys[] = {
    {"SpeakerFlip", Key::SpeakerFlip}, {"SpeakerPlacement", Key::SpeakerPlacement},
    {"SoundQuality", Key::SoundQuality}, {"GeneralVolume", Key::GeneralVolume},
    {"SFXVolume", Key::SFXVolume}, {"CDVolume", Key::CDVolume},
    {"VoiceVolume", Key::VoiceVolume}, {"Resolution", Key::Resolution},
    {"Device", Key::Device}, {"SoundOutput", Key::SoundOutput}, {"Gamma", Key::Gamma},
    {"Language", Key::Language}, {"EAX", Key::EAX}, {"SlowMotion", Key::SlowMotion},
    {"Lighting", Key::Lighting}, {"LaserDrawing", Key::LaserDrawing},
    {"PointerDrawing", Key::PointerDrawing}, {"ParentalLock", Key::ParentalLock},
    {"GameTextes", Key::GameTextes}, {"MouseLeft", Key::MouseLeft},
    {"MouseRight", Key::MouseRight}, {"MouseCenter", Key::MouseCenter},
    {"MouseSensibility", Key::MouseSensibility}, {"MouseInv", Key::MouseInv},
    {"ForwardMove", Key::ForwardMove}, {"BackwardMove", Key::BackwardMove},
    {"LeftTurn", Key::LeftTurn}, {"RightTurn", Key::RightTurn},
    {"LeftStarfe", Key::LeftStarfe}, {"RightStarfe", Key::RightStarfe},
    {"Action", Key::Action}, {"HeadUp", Key::HeadUp}, {"HeadDown", Key::HeadDown},
    {"Fire", Key::Fire}, {"Reload", Key::Reload},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// A small scanner over one line's value (no line feed inside).
struct Scanner {
  // A view into the caller's text, which must outlive the scanner. A failed read leaves the output
  // alone, but p may already have moved past leading space.
  std::string_view s;
  size_t p = 0;

  void SkipSpace() {
    while (p < s.size() && IsSpace(s[p])) ++p;
  }
  // "%d": optional blanks, optional sign, digits; wraps like a 32-bit int.
  bool Int(int32_t& out) {
    SkipSpace();
    size_t q = p;
    bool negative = false;
    // The sign is consumed through q only, so a lone "-" fails with p still in front of it.
    if (q < s.size() && (s[q] == '+' || s[q] == '-')) negative = s[q++] == '-';
    if (q >= s.size() || !std::isdigit(static_cast<unsigned char>(s[q]))) return false;
    // Unsigned arithmetic makes the wrap well defined: 4294967297 becomes 1, and for "-5" the
    // value 0u - 5 converts to -5.
    uint32_t v = 0;
    while (q < s.size() && std::isdigit(static_cast<unsigned char>(s[q])))
      v = v * 10u + static_cast<uint32_t>(s[q++] - '0');
    out = static_cast<int32_t>(negative ? 0u - v : v);
    p = q;
    return true;
  }
  // "%f" for decimal numbers: sign, digits, fraction, exponent. A number
  // beyond the float range is not taken: it would be written back as
  // "inf", which no reader takes, and the setting would change on its own.
  bool Float(float& out) {
    SkipSpace();
    size_t q = p;
    if (q < s.size() && (s[q] == '+' || s[q] == '-')) ++q;
    size_t digits = 0;
    while (q < s.size() && std::isdigit(static_cast<unsigned char>(s[q]))) ++q, ++digits;
    if (q < s.size() && s[q] == '.') {
      ++q;
      while (q < s.size() && std::isdigit(static_cast<unsigned char>(s[q]))) ++q, ++digits;
    }
    // Digits on either side of the point are enough, so ".5" and "5." are numbers while "." is
    // not.
    if (digits == 0) return false;
    // The exponent is taken only when a digit follows it; in "2ex" the number is 2 and p stops at
    // the e.
    if (q < s.size() && (s[q] == 'e' || s[q] == 'E')) {
      size_t e = q + 1;
      if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
      if (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) {
        while (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) ++e;
        q = e;
      }
    }
    // strtof needs a terminated string, which a view is not. Passing just the scanned span also
    // keeps a gamma of "0x1.00x1.00" from being read as a hexadecimal number: only "0" is
    // converted here.
    const float value = std::strtof(std::string(s.substr(p, q - p)).c_str(), nullptr);
    if (!std::isfinite(value)) return false;
    out = value;
    p = q;
    return true;
  }
  // A literal character of a scanf format; a blank in the format skips space.
  bool Literal(char c) {
    // No space is skipped here; a caller that allows blanks around the character calls SkipSpace
    // itself.
    if (p < s.size() && s[p] == c) {
      ++p;
      return true;
    }
    return false;
  }
  // "%s": one word.
  std::string Word() {
    // At the end of the value the word comes back empty, which IsPlainName refuses.
    SkipSpace();
    size_t q = p;
    while (q < s.size() && !IsSpace(s[q])) ++q;
    std::string w(s.substr(p, q - p));
    p = q;
    return w;
  }
};

// Dots and slashes are refused along with everything else outside the set, so a Language value
// cannot name another directory when it is put into a path.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > kMaxLanguageNameLength) return false;
  for (char c : name) {
    bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Maps a key to its integer field, so that ReadValue can store plain numbers and TRUE/FALSE
// settings without a case for each one.
int32_t& IntField(ConfigSettingsRecord& c, Key k) {
  switch (k) {
    case Key::GeneralVolume: return c.generalVolume;
    case Key::SFXVolume: return c.sfxVolume;
    case Key::CDVolume: return c.cdVolume;
    case Key::VoiceVolume: return c.voiceVolume;
    case Key::LaserDrawing: return c.laserDrawing;
    case Key::PointerDrawing: return c.pointerDrawing;
    case Key::MouseLeft: return c.mouseLeft;
    case Key::MouseRight: return c.mouseRight;
    case Key::MouseCenter: return c.mouseCenter;
    case Key::MouseSensibility: return c.mouseSensibility;
    case Key::ForwardMove: return c.forwardMove;
    case Key::BackwardMove: return c.backwardMove;
    case Key::LeftTurn: return c.leftTurn;
    case Key::RightTurn: return c.rightTurn;
    case Key::LeftStarfe: return c.leftStarfe;
    case Key::RightStarfe: return c.rightStarfe;
    case Key::Action: return c.action;
    case Key::HeadUp: return c.headUp;
    case Key::HeadDown: return c.headDown;
    case Key::Fire: return c.fire;
    case Key::Reload: return c.reload;
    case Key::SpeakerFlip: return c.speakerFlip;
    case Key::EAX: return c.eax;
    case Key::SlowMotion: return c.slowMotion;
    case Key::GameTextes: return c.gameTextes;
    case Key::MouseInv: return c.mouseInv;
    case Key::Lighting: return c.lighting;
    default: break;
  }
  // Keys without a case above have their own case in ReadValue and do not come here. A new key
  // missing from both switches would have its value stored in this dummy and lost without a
  // message.
  static int32_t dummy;
  return dummy;
}

struct Choice {
  const char* text;
  int32_t value;
};

// Compares by prefix, so "Highest" counts as "High". With no match the field keeps its earlier
// value. Ignoring case matters here: the file is written with "2Speakers" while the table holds
// "2speakers".
void ReadChoice(std::string_view value, int32_t& field, const Choice* choices, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (StartsWithNoCaseAscii(value, choices[i].text)) {
      field = choices[i].value;
      return;
    }
  }
}

// Converts one value and stores it in the record. Numbers go through the scanner, which skips
// leading space itself; the word comparisons and Device use `word`, which has its leading blanks
// removed.
void ReadValue(Key key, std::string_view value, ConfigSettingsRecord& c,
               const std::string& defaultLanguage) {
  Scanner sc{value};
  // Value words are read after the blanks that follow the '='.
  size_t start = 0;
  while (start < value.size() && IsBlank(value[start])) ++start;
  std::string_view word = value.substr(start);
  switch (key) {
    case Key::SpeakerFlip:
    case Key::EAX:
    case Key::SlowMotion:
    case Key::GameTextes:
    case Key::MouseInv:
      // Unlike the choice lists, a value other than TRUE is not ignored: "1", "yes" or an empty
      // value all store 0.
      IntField(c, key) = StartsWithNoCaseAscii(word, "TRUE") ? 1 : 0;
      break;
    case Key::Lighting:
      c.lighting = StartsWithNoCaseAscii(word, "HIGH") ? 1 : 0;
      break;
    case Key::SpeakerPlacement: {
      static const Choice kChoices[] = {
          {"HeadPhones", 1}, {"2speakers", 0}, {"4speakers", 3}, {"5speakers", 4}};
      ReadChoice(word, c.speakerPlacement, kChoices, 4);
      break;
    }
    case Key::SoundQuality: {
      static const Choice kChoices[] = {{"Low", 1}, {"Medium", 2}, {"High", 3}};
      ReadChoice(word, c.soundQuality, kChoices, 3);
      break;
    }
    case Key::SoundOutput: {
      static const Choice kChoices[] = {{"Autodetect", 0}, {"DirectSound", 1}, {"WaveOut", 2}};
      ReadChoice(word, c.soundOutput, kChoices, 3);
      break;
    }
    case Key::Resolution: {
      int32_t w;
      // Width and height are stored separately. "800x600" sets both, but "800 x600" sets only the
      // width, because Literal does not skip the blank before the x.
      if (sc.Int(w)) {
        c.resolutionWidth = w;
        int32_t h;
        if (sc.Literal('x') && sc.Int(h)) c.resolutionHeight = h;
      }
      break;
    }
    case Key::Gamma: {
      float f;
      // Each part is stored as soon as it is read, so "1.5x2" sets red and green and leaves blue
      // as it was.
      if (sc.Float(f)) {
        c.gammaRed = f;
        if (sc.Literal('x') && sc.Float(f)) {
          c.gammaGreen = f;
          if (sc.Literal('x') && sc.Float(f)) c.gammaBlue = f;
        }
      }
      break;
    }
    case Key::Device: {
      // Blanks inside the name are kept, as device names may contain them; only a carriage return
      // ends it early. Without one, end is npos and substr takes the whole value.
      size_t end = word.find_first_of("\r\n");
      std::string_view d = word.substr(0, end);
      c.device.assign(d.substr(0, kMaxConfigTextLength));
      break;
    }
    case Key::Language: {
      std::string w = sc.Word();
      c.language = IsPlainName(w) ? w : defaultLanguage;
      break;
    }
    case Key::ParentalLock: {
      int32_t first, level, second;
      // Consumes one separator with the space around it. The sign of the next number is left for
      // Int, so "12 - -7 - 5" reads as 12, -7 and 5. The packed level needs this, since its
      // inverted top byte makes it negative.
      auto dash = [&sc] {
        sc.SkipSpace();
        bool ok = sc.Literal('-');
        sc.SkipSpace();
        return ok;
      };
      // All three numbers must be present before anything is stored, so a damaged line leaves the
      // old hash and level together. The level stands in the middle of the line but is the last
      // argument of the decoder.
      if (sc.Int(first) && dash() && sc.Int(level) && dash() && sc.Int(second)) {
        // Replaces level with its unpacked byte, hence the store after the call. A level of 3 is
        // packed as 0xA5FC3C5A; inverted that is 0x5A03C3A5, whose bits 16 to 23 give 3 again.
        DecodeParentalLock(c.lockHash, first, second, level);
        c.lockLevel = level;
      }
      break;
    }
    default: {
      int32_t v;
      // Int must succeed before the field is touched, so a value that is not a number keeps the
      // default.
      if (sc.Int(v)) IntField(c, key) = v;
      break;
    }
  }
}

}  // namespace

// Works line by line and ignores which section a key stands in. When a key is repeated, the last
// line with a usable value wins. The flag is only ever set here, so a caller who wants it cleared
// must do so first.
void ParseConfigText(std::string_view text, ConfigSettingsRecord& settings, bool& videosHeader,
                     const std::string& defaultLanguage) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t lineEnd = text.find('\n', pos);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    std::string_view line = text.substr(pos, lineEnd - pos);
    // For a last line without a line feed this lands past the end and stops the loop.
    pos = lineEnd + 1;

    size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    line = line.substr(i);
    // One slash is enough for a comment; this also skips the banner lines, which start with two.
    if (!line.empty() && line[0] == '/') continue;

    const KeyName* match = nullptr;
    for (const KeyName& k : kKeys) {
      if (StartsWithNoCaseAscii(line, k.name)) {
        match = &k;
        break;
      }
    }
    if (!match) {
      // The second comparison makes the match exact, so "[videos]" does not set the flag. Other
      // section headers match no key and are skipped as well.
      if (StartsWithNoCaseAscii(line, "[VIDEOS]") && line.substr(0, 8) == "[VIDEOS]") videosHeader = true;
      continue;
    }
    // The value starts after the first '=' after the key, on this line only.
    size_t eq = line.find('=', std::strlen(match->name));
    // Text between the key and the '=' is ignored because keys match as prefixes. Only the first
    // '=' counts, so "Device = a=b" keeps "a=b".
    if (eq == std::string_view::npos) continue;
    std::string_view value = line.substr(eq + 1);
    // Lines are split at the line feed, so a CRLF file leaves its carriage return here.
    if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
    ReadValue(match->key, value, settings, defaultLanguage);
  }
}

// boxWidth counts the dashes between the two plus signs, so 36 gives a border 38 characters wide.
// The title is neither padded nor cut; the caller supplies its side bars.
std::string ConfigBanner(std::string_view title, size_t boxWidth) {
  std::string box = "//\t\t\t+" + std::string(boxWidth, '-') + "+\r\n";
  std::string out = box;
  out += "//\t\t\t";
  out += title;
  out += "\r\n";
  out += box;
  return out;
}

// Produces text that ParseConfigText reads back, so a key, a choice word or the order of numbers
// in a line must be changed in both.
std::string FormatConfigText(const ConfigSettingsRecord& c, bool videosHeader,
                             std::string_view banner) {
  std::string out(banner);
  // Holds the formatted lines only, and the longest is Gamma: three values near the float limit
  // take about 43 characters each, well within 512. Device and Language are appended to the output
  // directly.
  char line[512];
  auto add = [&out](const char* s) {
    out += s;
    out += "\r\n";
  };
  auto addf = [&](const char* format, auto... args) {
    std::snprintf(line, sizeof line, format, args...);
    add(line);
  };
  // Any non-zero value is written as TRUE, so a 2 comes back as 1 after the next read.
  auto boolText = [](int32_t v) { return v ? "TRUE" : "FALSE"; };

  add("");
  add("[SOUND]");
  addf("SpeakerFlip = %s", boolText(c.speakerFlip));
  // A value outside the list, such as 2, writes no line at all, and the next read then keeps the
  // caller's default.
  switch (c.speakerPlacement) {
    case 0: add("SpeakerPlacement = 2Speakers"); break;
    case 1: add("SpeakerPlacement = HeadPhones"); break;
    case 3: add("SpeakerPlacement = 4Speakers"); break;
    case 4: add("SpeakerPlacement = 5Speakers"); break;
    default: break;
  }
  switch (c.soundQuality) {
    case 1: add("SoundQuality = LOW"); break;
    case 2: add("SoundQuality = MEDIUM"); break;
    case 3: add("SoundQuality = HIGH"); break;
    default: break;
  }
  addf("GeneralVolume = %d", c.generalVolume);
  addf("SFXVolume = %d", c.sfxVolume);
  addf("CDVolume = %d", c.cdVolume);
  addf("VoiceVolume = %d", c.voiceVolume);
  switch (c.soundOutput) {
    case 0: add("SoundOutput = Autodetect"); break;
    case 1: add("SoundOutput = DirectSound"); break;
    case 2: add("SoundOutput = WaveOut"); break;
    default: break;
  }
  addf("EAX = %s", boolText(c.eax));
  add("");
  // Repeats the spelling found when the file was read, so rewriting the file does not change its
  // header.
  add(videosHeader ? "[VIDEOS]" : "[VIDEO]");
  addf("Resolution = %dx%d", c.resolutionWidth, c.resolutionHeight);
  out += "Device = ";
  out += c.device.substr(0, kMaxConfigTextLength);
  out += "\r\n";
  // Two decimals are kept, so 1.0 is written as 1.00 and a gamma of 1.234 comes back as 1.23.
  addf("Gamma = %3.2fx%3.2fx%3.2f", double(c.gammaRed), double(c.gammaGreen), double(c.gammaBlue));
  add("");
  add("[LANGUAGE]");
  out += "Language = ";
  out += c.language.substr(0, kMaxConfigTextLength);
  out += "\r\n";
  add("");
  add("[GAME]");
  addf("SlowMotion = %s", boolText(c.slowMotion));
  addf("GameTextes = %s", boolText(c.gameTextes));
  // A copy, because EncodeParentalLock overwrites the level with its packed form and the record
  // must keep the plain one.
  int32_t first, second, level = c.lockLevel;
  EncodeParentalLock(c.lockHash, first, second, level);
  addf("ParentalLock = %d - %d - %d", first, level, second);
  add("");
  add("[DETAILS]");
  add(c.lighting ? "Lighting = HIGH" : "Lighting = LOW");
  addf("LaserDrawing = %d", c.laserDrawing);
  addf("PointerDrawing = %d", c.pointerDrawing);
  add("");
  add("[CONTROLS]");
  addf("MouseLeft = %d", c.mouseLeft);
  addf("MouseRight = %d", c.mouseRight);
  addf("MouseCenter = %d", c.mouseCenter);
  addf("MouseSensibility = %d", c.mouseSensibility);
  addf("MouseInv = %s", boolText(c.mouseInv));
  addf("ForwardMove = %d", c.forwardMove);
  addf("BackwardMove = %d", c.backwardMove);
  addf("LeftTurn = %d", c.leftTurn);
  addf("RightTurn = %d", c.rightTurn);
  addf("LeftStarfe = %d", c.leftStarfe);
  addf("RightStarfe = %d", c.rightStarfe);
  addf("Action = %d", c.action);
  addf("HeadUp = %d", c.headUp);
  addf("HeadDown = %d", c.headDown);
  addf("Fire = %d", c.fire);
  addf("Reload = %d", c.reload);
  add("");
  return out;
}
