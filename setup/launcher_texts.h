// The help texts of the launcher's panel: one text resource of twelve
// blocks, one per kind of element, parsed at start-up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class LauncherTextBlockId {
  Launch, Kit, Resolu, Adapta, VVoix, VSfx, VCd, VGeneral, Speaker, SsHigh, SsMedium, SsLow, Count
};

struct TextBlock {
  int lineCount = 0;
  int start = 0;
  std::vector<std::string> lines;  // lineCount slots
  int filled = 0;                  // slots filled so far
};

extern TextBlock LauncherTextBlocks[static_cast<int>(LauncherTextBlockId::Count)];

// Parses the panel text resource.
void LoadLauncherTexts();
// Parses resource text (the same format) into the blocks.
void ParseLauncherTexts(std::string_view resource);
// Copies the line that starts at `position` (without its line feed) into
// `destination`, cut to 255 characters. Returns true when the resource ends
// with this line; `next` gets the position after its line feed.
bool ReadResourceLine(std::string_view resource, size_t position, std::string& destination, size_t& next);
// Shows the block from its start line; returns the first line after it.
int ShowTextBlock(LauncherTextBlockId block, float intensity);
void FreeTextBlock(TextBlock& block);
void FreeLauncherTexts();
