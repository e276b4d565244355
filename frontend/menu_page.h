// The animated background behind every menu: four picture quarters that
// fill the screen, twenty soft sprites drifting sideways and pulsing (each
// drawn in place and mirrored), and a black overlay that fades the page in
// when the menus open and out when they close.
#pragma once

#include "frontend/menu_quad.h"

#include <string>

class MenuPage {
 public:
  static constexpr int kSpriteCount = 20;
  static constexpr int kQuarterCount = 4;

  // Selects the "Menus" archive and builds the pictures and quads.
  MenuPage();
  ~MenuPage();
  MenuPage(const MenuPage&) = delete;
  MenuPage& operator=(const MenuPage&) = delete;

  void AddElement(const std::string& name, const std::string& file);
  // The first element with exactly this name, or null.
  MenuElement* FindElement(const std::string& name) const;
  void Open(float duration);
  void Close(float duration);
  void Draw();

  // Draws the black overlay at strength a (0..1) over the whole screen.
  static void DrawFadeOverlay(float a);

  MenuElement* elements = nullptr;
  MenuQuad* sprites[kSpriteCount] = {};
  MenuQuad* quarters[kQuarterCount] = {};  // bottom-left, bottom-right, top-left, top-right
  int closing = 0;
  float timeLeft = 0.0f, fadeLeft = 0.0f, fadeDuration = 0.0f, duration = 0.0f;

 private:
  void CreateQuarters();
  void CreateDriftSprites();
  void DrawDriftSprites();
  void DrawQuarters();
};

// Shared by all pages: every other sprite pass draws in place, the others
// mirrored about the screen's centre.
extern int MenuPageMirror;
