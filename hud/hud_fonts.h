// The HUD's bitmap fonts: glyphs cut out of one texture, listed in a GEN
// file of "DATAS/GENs/Interface/" (MAP, then LETTER_0, LETTER_1, ...), and
// the global list that holds them by name for the number elements.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Texture;
struct TexturedQuad;

struct HudFontLetter {
  float u = 0.0f, v = 0.0f;    // top-left corner, texture fractions
  float du = 1.0f, dv = 1.0f;  // size, texture fractions
  int32_t character = 32;      // only the low byte is compared
};

class HudFont {
 public:
  // Reads "DATAS/GENs/Interface/<genFile>"; a file that cannot be opened
  // gives a font without texture size and letters.
  HudFont(std::string name, const std::string& genFile);

  // Stores the texture name and takes its pixel size.
  void SetTexture(const std::string& fileName);
  void AddLetter(int character, int x, int y, int dx, int dy);
  // The last definition of the character, or null.
  const HudFontLetter* FindLetter(int character) const;
  // The font's texture from "Datas/menus/Interface/" of the "Menus" archive.
  Texture* GetTexture() const;
  // The glyph's size against the 800 x 600 reference; 0 (sizes 0) when the
  // font lacks the character.
  int GetLetterSize(int character, float* width, float* height) const;
  // Writes the glyph's corners into the first UV pair of the quad, and its
  // size; 0 (quad untouched, sizes 0) when the font lacks it.
  int SetLetterUV(int character, TexturedQuad& quad, float* width, float* height) const;

  int LetterCount() const { return int(letters_.size()); }

  std::string name;
  std::string textureFile;
  int32_t textureWidth = 0, textureHeight = 0;

 private:
  std::vector<HudFontLetter> letters_;  // oldest first; searched from the newest
};

class HudFontList {
 public:
  void Add(const std::string& name, const std::string& genFile);
  // The newest font of exactly that name, or null.
  HudFont* Find(const char* name) const;
  int count = 0;

 private:
  std::vector<std::unique_ptr<HudFont>> fonts_;  // oldest first
};

// Created by the game's managers.
extern HudFontList* HudFontListInstance;

// The one HUD font, "LifeNumber" from "LifeNumber.Gen" (game start-up).
void CreateLifeNumberFont();
