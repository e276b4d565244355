// The shared effect-file conventions; see effect_definition_file.h.
#include "fx/effect_definition_file.h"

#include "fx/gen_manager_list.h"
#include "platform/ascii.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "resources/gen_file.h"
#include "shell/debug_stream.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>

namespace {

// The float nearest 1/32767, as every draw multiplies by it.
constexpr float kRandScale = 1.0f / 32767.0f;
// Maps a colour component of 0..255 to 0..1.
constexpr float kColourScale = 1.0f / 255.0f;
constexpr const char* kDefaultName = "DEFAULT";

// A section without a "Name" is read into "DEFAULT". Names are put in upper case here and again
// when a reference is looked up, so the case used in the files does not matter.
void ReadSection(FXGenManager& manager, GenFile& file,
                 const std::function<void(FXGenerator&, GenFile&)>& readKeys) {
  std::string name = file.GetString("Name", kDefaultName);
  UpperCaseAscii(name);
  FXGenerator* generator = manager.GetOrCreate(name);
  if (readKeys) readKeys(*generator, file);
}

// Scanning stops at the first part that does not match, and the values after it keep what they
// held: "10_20" changes the first two only.
void ScanInts(const char* text, int (&values)[4]) { std::sscanf(text, "%d_%d_%d_%d", &values[0], &values[1], &values[2], &values[3]); }

// "<file>: <KEY> in <SECTION> is <value>, held to <bound>".
template <typename T>
void NoteHeldValue(const GenFile& file, const char* key, T value, T bound) {
  std::string name = key;
  UpperCaseAscii(name);
  DebugStream << (file.FileName().empty() ? std::string("GEN text") : file.FileName()) << ": " << name;
  if (!file.SectionName().empty()) DebugStream << " in " << file.SectionName();
  DebugStream << " is " << value << ", held to " << bound << '\n';
}

// Moves a value to the nearer bound and logs it; a value within lo..hi passes silently. Expects lo
// <= hi.
template <typename T>
T Held(const GenFile& file, const char* key, T value, T lo, T hi) {
  if (value < lo) {
    NoteHeldValue(file, key, value, lo);
    return lo;
  }
  if (value > hi) {
    NoteHeldValue(file, key, value, hi);
    return hi;
  }
  return value;
}

}  // namespace

bool ReadEffectDefinitions(FXGenManager& manager, const EffectFileLayout& layout, std::string* mapDir,
                           const std::function<void(FXGenerator&, GenFile&)>& readKeys) {
  // The directory is cleared and the default created before the file is opened, so both are done
  // even when the file is missing and the result is false.
  if (mapDir) mapDir->clear();
  if (layout.createDefault) manager.GetOrCreate(kDefaultName);
  GenFile file;
  std::string path = std::string(layout.folder) + layout.fileName;
  if (!file.Open(path)) return false;
  // Keys such as "MAPDIR" stand outside the numbered sections, so this selection must come before
  // they are read.
  file.SelectSection(nullptr, 0);
  if (mapDir) *mapDir = file.GetString("MAPDIR", "");
  // A consecutive walk ends at the first missing number, whereas a counted walk tries each number
  // from 0 to MAXFX inclusive and skips gaps. With sections 0, 1 and 3 and a MAXFX of 3, the first
  // reads two sections and the second reads three.
  if (layout.walk == SectionWalk::kConsecutive) {
    for (int n = 0; SelectConsecutiveSection(file, layout.sectionWord, n); ++n) ReadSection(manager, file, readKeys);
  } else {
    const int maxFx = ReadMaxFx(file, path);
    for (int n = 0; n <= maxFx; ++n)
      if (file.SelectSection(layout.sectionWord, n)) ReadSection(manager, file, readKeys);
  }
  file.Close();
  return true;
}

// Changes the file's selected section, so callers must select their own again afterwards. Only the
// upper end is limited; a negative MAXFX makes the counted walk read nothing.
int ReadMaxFx(GenFile& file, const std::string& path) {
  file.SelectSection(nullptr, 0);
  const int maxFx = file.GetInt("MAXFX", kDefaultMaxFx);
  if (maxFx <= kMaxFxLimit) return maxFx;
  DebugStream << path << ": MAXFX " << maxFx << " is over " << kMaxFxLimit << ", sections up to " << kMaxFxLimit
              << " read\n";
  return kMaxFxLimit;
}

bool SelectConsecutiveSection(GenFile& file, const char* word, int n) {
  if (n <= kMaxFxLimit) return file.SelectSection(word, n) != 0;
  // One number past the limit is probed just to log that sections are being left out. The result
  // is still false, which ends the walk.
  if (n == kMaxFxLimit + 1 && file.SelectSection(word, n))
    DebugStream << file.FileName() << ": " << word << "_" << n << " and the sections after it are past "
                << kMaxFxLimit << ", not read\n";
  return false;
}

void ShowRedundantNameWarning(const char* managerName, const std::string& generatorName) {
  const std::string text = std::string(managerName) + "::GetOrCreate(" + generatorName + " ) Warning Redundant Name !!!";
  // Without a dialog service the warning is dropped.
  if (platform::Dialogs* dialogs = platform::Get().dialogs) dialogs->ShowMessageBox(text, "Warning", false);
}

float EffectRandom() { return float(platform::Rand()) * kRandScale; }

// Computed wider than float and rounded to float at the end. A minimum of 10 with a range of 5 and
// a random value of 16384 gives about 12.5.
float EffectRange::DrawFor(int randValue) const {
  const long double r = static_cast<long double>(randValue) * static_cast<long double>(kRandScale);
  return static_cast<float>(static_cast<long double>(min) + static_cast<long double>(range) * r);
}

float EffectRange::Draw() const { return DrawFor(platform::Rand()); }

EffectRange MakeEffectRange(float lo, float hi) {
  // The difference is taken in double because two valid floats can lie further apart than a float
  // can hold: -3e38 to 3e38 spans 6e38, which is then held to FLT_MAX. A maximum below the minimum
  // gives a negative range, and draws then run downwards from `lo`.
  const double span = double(hi) - double(lo);
  return EffectRange{lo, float(std::clamp(span, -double(FLT_MAX), double(FLT_MAX)))};
}

// Each key falls back to its own default. If the defaults are 10 and 10 and the file gives only a
// minimum of 20, the draws run from 20 down to 10.
EffectRange ReadEffectRange(GenFile& file, const std::string& stem, float defaultMin, float defaultMax) {
  const float lo = file.GetFloat((stem + "Min").c_str(), defaultMin);
  const float hi = file.GetFloat((stem + "Max").c_str(), defaultMax);
  return MakeEffectRange(lo, hi);
}

int ReadBoundedInt(GenFile& file, const char* key, int defaultValue, int lo, int hi) {
  return Held(file, key, file.GetInt(key, defaultValue), lo, hi);
}

float ReadBoundedFloat(GenFile& file, const char* key, float defaultValue, float lo, float hi) {
  return Held(file, key, file.GetFloat(key, defaultValue), lo, hi);
}

// The two ends are held to the bounds separately and are not put in order, so the range may still
// be negative.
EffectRange ReadBoundedRange(GenFile& file, const std::string& stem, float defaultMin, float defaultMax, float lo,
                             float hi) {
  const std::string minKey = stem + "Min", maxKey = stem + "Max";
  return MakeEffectRange(ReadBoundedFloat(file, minKey.c_str(), defaultMin, lo, hi),
                         ReadBoundedFloat(file, maxKey.c_str(), defaultMax, lo, hi));
}

int TakeWholeCount(float& owed, int limit) {
  if (!(owed >= 1.0f)) {
    if (!(owed > 0.0f)) owed = 0.0f;
    return 0;
  }
  // At or above the limit the whole backlog is dropped: 37.5 with a limit of 10 returns 10 and
  // leaves 0. Testing this before the cast also keeps huge values out of the int conversion.
  if (owed >= float(limit)) {
    owed = 0.0f;
    return limit;
  }
  const int n = int(owed);
  owed -= float(n);
  return n;
}

// The default text is scanned first, so parts missing from the file's text keep their defaults,
// and parts missing from both stay 255. Values are not limited: 510 gives 2.0.
Vec4 ReadEffectColour(GenFile& file, const char* key, const char* defaultText) {
  int values[4] = {255, 255, 255, 255};
  ScanInts(defaultText, values);
  ScanInts(file.GetString(key, defaultText), values);
  return Vec4{float(values[0]) * kColourScale, float(values[1]) * kColourScale, float(values[2]) * kColourScale,
              float(values[3]) * kColourScale};
}

// Expects text such as "X_:1_Y_:0_Z_:2.5". A text that breaks off early keeps the default's
// remaining components.
Vec3 ReadEffectVector(GenFile& file, const char* key, const char* defaultText) {
  Vec3 v{0.0f, 0.0f, 0.0f};
  std::sscanf(defaultText, "X_:%f_Y_:%f_Z_:%f", &v.x, &v.y, &v.z);
  std::sscanf(file.GetString(key, defaultText), "X_:%f_Y_:%f_Z_:%f", &v.x, &v.y, &v.z);
  return v;
}

// The match is exact, including case. Null and words not listed fall back to additive blending.
uint32_t BlendWordFromText(const char* text) {
  if (!text) return kBlendAdd;
  if (std::strcmp(text, "ALPHA") == 0) return kBlendAlpha;
  if (std::strcmp(text, "MUL") == 0) return kBlendMultiply;
  return kBlendAdd;
}

uint32_t ReadBlendWord(GenFile& file) { return BlendWordFromText(file.GetString("Transp", "ADD")); }

int ReadGenereDir(GenFile& file) {
  const char* text = file.GetString("GenereDir", "REBOND");
  if (std::strcmp(text, "SHOOT") == 0) return kGenereShoot;
  if (std::strcmp(text, "NORMALE") == 0) return kGenereNormal;
  return kGenereBounce;
}

// Draws a random number on each call, even at a probability of 1, so a call always moves the
// shared random sequence on.
bool EffectReference::Plays() const { return EffectRandom() <= probability; }

std::string BadReferenceText(const std::string& owner, const char* kindWord, const std::string& name) {
  return owner + "<>::Bad " + (kindWord ? kindWord : "") + " reference : " + name;
}

// Reads the keys word0 to word(count - 1); empty slots are skipped, so gaps are allowed, and the
// output keeps slot order. The probability of "Etinc0" would be read from "Etinc0p". Entries are
// appended, which lets a caller gather several kinds in one vector.
void ReadEffectReferences(GenFile& file, const char* word, int count, bool withProbability,
                          const char* referencedManager, const char* kindWord, const std::string& diagnosticOwner,
                          std::vector<EffectReference>* out) {
  FXGenManager* manager = GenManagerList ? GenManagerList->FindManager(referencedManager) : nullptr;
  for (int n = 0; n < count; ++n) {
    const std::string key = std::string(word) + std::to_string(n);
    std::string name = file.GetString(key.c_str(), "");
    if (name.empty()) continue;
    UpperCaseAscii(name);
    const float p = withProbability ? file.GetFloat((key + "p").c_str(), 1.0f) : 1.0f;
    // A missing manager is treated like an unknown name: each reference given is logged as bad and
    // the reading goes on.
    FXGenerator* target = manager ? manager->FindGenerator(name) : nullptr;
    if (!target) {
      DebugStream << BadReferenceText(diagnosticOwner, kindWord, name) << '\n';
      continue;
    }
    if (out) out->push_back(EffectReference{target, p});
  }
}
