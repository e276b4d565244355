// What the credits' roll shows, read from the credits GEN file: numbered
// sections "LINE_1 :", "LINE_2 :" ... in roll order, each one element with
// an optional gap after it:
//   KIND : CAPTION | NAME | PICTURE | GAP
//   TEXT : the caption or name line            (CAPTION, NAME)
//   NAME : the picture's name, FILE : its file (PICTURE)
//   GAP : a height in screen fractions         (after the element; the
//                                               height itself for KIND GAP)
// The reader upper-cases the file, so the roll's texts are capitals.
#pragma once

#include <string>
#include <vector>

class GenFile;
class CreditRoll;
namespace platform {
class Font;
}

inline constexpr const char* kCreditsFile = "DATAS/GENs/Credits.GEN";

enum class CreditLineKind { Caption, Name, Picture, Gap };

struct CreditLine {
  CreditLineKind kind = CreditLineKind::Gap;
  std::string text;     // caption or name line
  std::string picture;  // picture name
  std::string file;     // picture file
  float gap = 0.0f;     // after the element (the gap's own height)
};

// The lines of an opened file in order; sections of an unknown kind are
// skipped.
std::vector<CreditLine> ReadCreditLines(GenFile& file);

// Captions in the caption font with line height 24, name lines in the name
// font with line height 34, pictures loaded into the roll's list and shown
// by name, each followed by its gap.
void AppendCreditLines(CreditRoll& roll, const std::vector<CreditLine>& lines, platform::Font* captionFont,
                       platform::Font* nameFont);
