// The conventions every effect definition file shares (the files under
// "DATAS/GENs/SFX/"): the walk over a kind's numbered sections, value
// ranges drawn with the effect randomness, colours, vectors, blend words,
// the GenereDir choice, and references to generators of other kinds with
// their play probabilities. Each kind reads its own keys with these.
#pragma once

#include "fx/fx_framework.h"
#include "math/vec.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GenFile;

inline constexpr const char* kEffectFileFolder = "DATAS/GENs/SFX/";
inline constexpr int kDefaultMaxFx = 10;
// The highest "MAXFX" a counted walk follows: a larger one (bad data) would
// make the reader try numbers for ages.
inline constexpr int kMaxFxLimit = 1000;

// How a kind visits its sections "<WORD>_<n>": consecutive numbers from 0
// until the first missing one, or every number from 0 to "MAXFX"
// (default 10) inclusive, missing ones skipped.
enum class SectionWalk { kConsecutive, kCounted };

struct EffectFileLayout {
  const char* fileName;     // e.g. "Flash.GEN"
  const char* sectionWord;  // e.g. "FLASH"
  SectionWalk walk;
  bool createDefault;  // "DEFAULT" is made before reading, file or not
  const char* folder = kEffectFileFolder;  // where the file lies
};

// Reads a kind's definitions into its manager: "DEFAULT" first where the
// kind has it; the file opened (a missing one leaves only that); "MAPDIR"
// into *mapDir when given; every visited section's "Name" (default
// "DEFAULT", upper case) through GetOrCreate, then `readKeys` on that
// generator with the section selected. False when the file is missing.
bool ReadEffectDefinitions(FXGenManager& manager, const EffectFileLayout& layout, std::string* mapDir,
                           const std::function<void(FXGenerator&, GenFile&)>& readKeys);

// "MAXFX" of the whole file (default 10), held to kMaxFxLimit with a debug
// line naming the file. Selects the whole file.
int ReadMaxFx(GenFile& file, const std::string& path);
// One step of a consecutive walk: selects "<word>_<n>" for n up to
// kMaxFxLimit; a section beyond that is not read (a debug line names the
// file and the section).
bool SelectConsecutiveSection(GenFile& file, const char* word, int n);

// The "Warning" box of a kind that warns about a second definition of a
// name: "<manager>::GetOrCreate(<name> ) Warning Redundant Name !!!",
// through the platform's dialogs.
void ShowRedundantNameWarning(const char* managerName, const std::string& generatorName);

// One random draw r = rand() x (the float nearest 1/32767), 0 .. 1 - 2^-30.
float EffectRandom();

// A value range of the "...Min"/"...Max" keys, kept as the minimum and the
// span (max - min).
struct EffectRange {
  float min = 0.0f;
  float range = 0.0f;
  // min + range x r for one new r, the product formed in long double.
  float Draw() const;
  // The same for a given r draw (Rand()'s value).
  float DrawFor(int randValue) const;
};
// The range from `lo` to `hi`; a span beyond float range (ends of opposite
// signs near the largest float) is held to the largest float, so that a
// draw stays between the ends.
EffectRange MakeEffectRange(float lo, float hi);
// The pair <stem>Min, <stem>Max of the selected section.
EffectRange ReadEffectRange(GenFile& file, const std::string& stem, float defaultMin, float defaultMax);

// Counts, rates and sizes a definition feeds into a loop or an allocation
// are held to what the effects can run: a value outside [lo, hi] is taken
// at the nearer bound, with a debug line naming the file, the section and
// the key.
int ReadBoundedInt(GenFile& file, const char* key, int defaultValue, int lo, int hi);
float ReadBoundedFloat(GenFile& file, const char* key, float defaultValue, float lo, float hi);
// ReadEffectRange with both ends held so.
EffectRange ReadBoundedRange(GenFile& file, const std::string& stem, float defaultMin, float defaultMax, float lo,
                             float hi);

// The highest rate of the continuous emitters, in particles per second, and
// in effect starts per second (surface effects, thrown meshes, action
// points).
inline constexpr float kMaxParticlesPerSecond = 10000.0f;
inline constexpr float kMaxEffectStartsPerSecond = 1000.0f;
// The starts a continuous emitter owes this step: the whole part of
// `owed`, at most `limit`; `owed` keeps the fraction carried to the next
// step (an excess over the limit is dropped). NaN or nothing owed gives 0
// and carries nothing.
int TakeWholeCount(float& owed, int limit);

// "%d_%d_%d_%d" (red, green, blue, alpha 0..255) scaled by 1/255; missing
// numbers keep the default's.
Vec4 ReadEffectColour(GenFile& file, const char* key, const char* defaultText = "255_255_255_255");
// "X_:%f_Y_:%f_Z_:%f"; missing numbers keep the default's.
Vec3 ReadEffectVector(GenFile& file, const char* key, const char* defaultText);

// Material blend flags: "ALPHA" 0x8000, "MUL" 4, anything else 2 (additive).
inline constexpr uint32_t kBlendAlpha = 0x8000;
inline constexpr uint32_t kBlendMultiply = 0x4;
inline constexpr uint32_t kBlendAdd = 0x2;
uint32_t BlendWordFromText(const char* text);
// "Transp" (default "ADD").
uint32_t ReadBlendWord(GenFile& file);
// "GenereDir": "SHOOT" 0, "NORMALE" 1, anything else ("REBOND") 2.
int ReadGenereDir(GenFile& file);

// A resolved reference to a generator of another kind.
struct EffectReference {
  FXGenerator* generator = nullptr;
  float probability = 1.0f;
  // One draw: r <= probability (so 0 still plays when r is 0).
  bool Plays() const;
};
// Reads the keys <word>0 .. <word><count - 1> (with "<key>p", the
// probability, when `withProbability`) of the selected section into `out`.
// Empty values are skipped; a name the manager `referencedManager` does not
// hold, or a manager not created yet, is skipped too and its diagnostic
// (BadReferenceText) written to the debug stream.
void ReadEffectReferences(GenFile& file, const char* word, int count, bool withProbability,
                          const char* referencedManager, const char* kindWord, const std::string& diagnosticOwner,
                          std::vector<EffectReference>* out);
// "<owner><>::Bad <kind> reference : <name>".
std::string BadReferenceText(const std::string& owner, const char* kindWord, const std::string& name);
