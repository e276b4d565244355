// Parser of the panel text resource. Lines are headers ("[LAUNCH]" ...,
// exact case), "nbligne N" and "start N" (any case), or text; lines that
// start with a space or a carriage return, and empty ones, are skipped.
#include "setup/launcher_texts.h"

#include "setup/launcher_resources.h"
#include "setup/launcher_text_lines.h"

#include <cctype>

// Parses the panel text resource into one block per id and puts blocks on the text panel. A header
// line selects the block that the following lines belong to. Within a block, \"nbligne\" has to
// come before the text, because it creates the slots that the text lines fill. ShowTextBlock shows
// what the last parse stored, so the texts must be loaded before it is called.
TextBlock LauncherTextBlocks[static_cast<int>(LauncherTextBlockId::Count)];

namespace {

// The position in this list is the block's index, so the order must follow LauncherTextBlockId.
// The assertion below compares only the number of entries.
constexpr const char* kHeaders[] = {"[LAUNCH]", "[KIT]",  "[RESOLU]",   "[ADAPTA]", "[VVOIX]",    "[VSFX]",
                                    "[VCD]",    "[VGENERAL]", "[SPEAKER]", "[SSHIGH]", "[SSMEDIUM]", "[SSLOW]"};
static_assert(std::size(kHeaders) == static_cast<size_t>(LauncherTextBlockId::Count));

// The most slots a block may ask for; more could never be shown anyway.
constexpr int kMaxBlockLines = 64;
// The rest of a longer line is dropped, not carried over, since reading goes on after the newline.
constexpr size_t kMaxLineLength = 255;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// The decimal number after optional blanks; 0 when there is none.
int NumberAfter(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  // Reading stops once the value reaches 1000000, so it never exceeds 9999999 and fits an int.
  long v = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && v < 1000000) v = v * 10 + (s[i++] - '0');
  return static_cast<int>(negative ? -v : v);
}

}  // namespace

// Returns true when the line read is the last one. A zero byte ends the whole resource, not just
// the line. For \"ab\\ncd\" the first call gives \"ab\", next 3 and false, the second \"cd\", next
// 5 and true. The position must not lie beyond the end of the resource.
bool ReadResourceLine(std::string_view resource, size_t position, std::string& destination, size_t& next) {
  size_t end = position;
  while (end < resource.size() && resource[end] != '\n' && resource[end] != '\0') ++end;
  destination.assign(resource.substr(position, std::min(end - position, kMaxLineLength)));
  if (end >= resource.size() || resource[end] == '\0') {
    next = resource.size();
    return true;
  }
  next = end + 1;
  return next >= resource.size();
}

void ParseLauncherTexts(std::string_view resource) {
  FreeLauncherTexts();
  TextBlock* current = nullptr;
  size_t position = 0;
  std::string line;
  bool last = resource.empty();
  while (!last) {
    size_t next = 0;
    last = ReadResourceLine(resource, position, line, next);
    position = next;
    bool header = false;
    for (size_t i = 0; i < std::size(kHeaders); ++i) {
      // Only the start of the line is compared, so a carriage return after the header does no
      // harm.
      if (std::string_view(line).substr(0, std::string_view(kHeaders[i]).size()) == kHeaders[i]) {
        current = &LauncherTextBlocks[i];
        header = true;
        break;
      }
    }
    // Lines before the first header belong to no block and are ignored.
    if (header || !current) continue;
    if (StartsWithNoCase(line, "nbligne")) {
      int n = NumberAfter(std::string_view(line).substr(7));
      n = n < 0 ? 0 : (n > kMaxBlockLines ? kMaxBlockLines : n);
      current->lineCount = n;
      // A repeated \"nbligne\" empties the block and starts filling it again from the first slot.
      current->lines.assign(static_cast<size_t>(n), std::string());
      current->filled = 0;
    } else if (StartsWithNoCase(line, "start")) {
      current->start = NumberAfter(std::string_view(line).substr(5));
    } else if (!line.empty() && line[0] != ' ' && line[0] != '\r') {
      // Text lines beyond the announced number are dropped.
      if (current->filled < current->lineCount) current->lines[static_cast<size_t>(current->filled++)] = line;
    }
  }
}

void LoadLauncherTexts() { ParseLauncherTexts(LauncherTextResource(kPanelTextResource)); }

int ShowTextBlock(LauncherTextBlockId block, float intensity) {
  const TextBlock& b = LauncherTextBlocks[static_cast<int>(block)];
  int line = b.start;
  for (int i = 0; i < b.filled; ++i) line = ShowTextLine(b.lines[static_cast<size_t>(i)], line, intensity);
  return line;
}

void FreeTextBlock(TextBlock& block) { block = TextBlock{}; }

void FreeLauncherTexts() {
  for (TextBlock& b : LauncherTextBlocks) FreeTextBlock(b);
}
