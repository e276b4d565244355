/*
 * Turns the sections of an opened GEN file into a list of lines, and that list into elements of a
 * roll. The reading step only collects values; the appending step chooses fonts, loads pictures
 * and adds elements, keeping the file's order as the order on screen.
 */
#include "frontend/credits_content.h"

#include "frontend/credit_roll.h"
#include "resources/gen_file.h"

#include <cstring>

namespace {

constexpr int kCaptionLineHeight = 24;
constexpr int kNameLineHeight = 34;

struct KindName {
  const char* name;
  CreditLineKind kind;
};
constexpr KindName kKinds[] = {{"CAPTION", CreditLineKind::Caption},
                               {"NAME", CreditLineKind::Name},
                               {"PICTURE", CreditLineKind::Picture},
                               {"GAP", CreditLineKind::Gap}};

}  // namespace

std::vector<CreditLine> ReadCreditLines(GenFile& file) {
  std::vector<CreditLine> lines;
  // The first missing number ends the reading: after LINE_1 and LINE_2, a LINE_4 is not reached. A
  // section of unknown kind does not end it.
  for (int n = 1; file.SelectSection("LINE", n); ++n) {
    const char* kindName = file.GetString("KIND", "");
    const KindName* kind = nullptr;
    for (const KindName& k : kKinds)
      if (std::strcmp(k.name, kindName) == 0) kind = &k;
    if (!kind) continue;
    CreditLine line;
    line.kind = kind->kind;
    line.text = file.GetString("TEXT", "");
    line.picture = file.GetString("NAME", "");
    line.file = file.GetString("FILE", "");
    line.gap = file.GetFloat("GAP", 0.0f);
    lines.push_back(std::move(line));
  }
  return lines;
}

void AppendCreditLines(CreditRoll& roll, const std::vector<CreditLine>& lines, platform::Font* captionFont,
                       platform::Font* nameFont) {
  for (const CreditLine& line : lines) {
    switch (line.kind) {
      case CreditLineKind::Caption:
        roll.AddText(line.text, captionFont, kCaptionLineHeight);
        break;
      case CreditLineKind::Name:
        roll.AddText(line.text, nameFont, kNameLineHeight);
        break;
      case CreditLineKind::Picture:
        // A line without a file relies on an earlier line having loaded a picture of that name.
        if (!line.file.empty()) roll.LoadPicture(line.picture, line.file);
        roll.AddPicture(line.picture);
        break;
      case CreditLineKind::Gap:
        roll.AddGap(line.gap);
        // Skips the trailing gap below, which would count the same height twice: 0.1 would become
        // 0.2.
        continue;
    }
    if (line.gap > 0.0f) roll.AddGap(line.gap);
  }
}
