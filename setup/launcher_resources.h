// The launcher's resources by id: its bitmaps (decoded to 0x00RRGGBB
// pixels), its icon and its panel texts, all built into the program.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Resource ids.
constexpr int kIconResource = 128;
constexpr int kPanelTextResource = 150;

// Decodes bitmap `id`. False when the program has no such bitmap or its
// data is damaged.
bool DecodeLauncherBitmap(int id, int& width, int& height, std::vector<uint32_t>& pixels);

// The bytes of text resource `id`; empty when there is none.
std::string_view LauncherTextResource(int id);

// The icon as 0xAARRGGBB pixels (the key colour becomes transparent).
bool LauncherIconPixels(int& width, int& height, std::vector<uint32_t>& pixels);
