// The credits' roll: captions, name lines, pictures and gaps placed one
// under the other below the screen, moving straight up at one speed so that
// the last leaves the top edge as the roll's time runs out; then it starts
// again from below. Elements near the top and bottom edges are drawn
// smeared: several faint, widened copies side by side.
#pragma once

#include "frontend/menu_quad.h"
#include "frontend/menu_text.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Font;
}

class CreditElement {
 public:
  // The smear count at centre height y: 0 between 0.1 and 0.9, growing by
  // one every 1/200 of the screen towards either edge.
  static int SmearCount(float y);

  // Drawn only while part of it is on the screen.
  void Draw();

  float x = 0.5f, y = 0.5f;
  float velocityX = 0.0f, velocityY = 0.0f;  // per second
  float uLeft = 0, vTop = 0, uRight = 0, vBottom = 0;  // text elements
  float width = 0.0f, height = 0.0f;                  // screen fractions
  float scaleX = 1.0f, scaleY = 1.0f;
  std::unique_ptr<MenuText> text;  // a text element
  std::unique_ptr<MenuQuad> quad;  // what draws a text or picture element
};

class CreditRoll {
 public:
  static constexpr float kDefaultDuration = 10.0f;

  CreditRoll() = default;
  ~CreditRoll();
  CreditRoll(const CreditRoll&) = delete;
  CreditRoll& operator=(const CreditRoll&) = delete;

  // A picture for AddPicture, loaded from the current texture directory.
  MenuElement* LoadPicture(const std::string& name, const std::string& fileName);
  MenuElement* FindPicture(const std::string& name) const;

  // The elements, appended in order; each returns the new element.
  CreditElement* AddText(const std::string& text, platform::Font* font, int lineHeight);
  // A picture not loaded leaves a gap of no height.
  CreditElement* AddPicture(const std::string& name);
  CreditElement* AddGap(float height);

  // Places the elements below the screen and sets them moving.
  void Start();
  // Draws every element (unless `draw` is false: no device) and moves it
  // by the frame time (LapTime, not clamped); restarts once the roll's time
  // has run out.
  void Step(bool draw = true);

  std::vector<std::unique_ptr<CreditElement>> elements;
  float countdown = 0.0f;
  float duration = kDefaultDuration;
  MenuElement* pictures = nullptr;  // owned, newest first
};
