// Character draw styles: a character type's Drawing tag chooses how its
// characters are drawn. The styles themselves come with the character
// drawing; until then every tag gets the plain style, which draws the
// character's skin over its skeleton, while the choice of style by tag is
// already the game's. The styles' scene pass is not built yet.
#pragma once

#include <cstdint>
#include <string>

struct Perso;

enum class DrawStyleKind {
  kCorvan,            // the hero
  kBlur,              // after-image trail
  kHuman,             // base drawing; a dead body then stays 10 s
  kPredator,
  kInvisible,         // marks the character instead of drawing it
  kHBomb,             // human explosion
  kParticleDissolve,  // any other tag, empty included
};

// The style of an (upper-case) tag, compared exactly.
DrawStyleKind DrawStyleForTag(const std::string& tag);

// Set by the scene drawing while the camera being drawn has fog: the styles
// then fog the characters they draw.
extern int DrawStylesFogOn;

class RazoveDraw {
 public:
  explicit RazoveDraw(DrawStyleKind styleKind) : kind(styleKind) {}
  virtual ~RazoveDraw() = default;
  RazoveDraw(const RazoveDraw&) = delete;
  RazoveDraw& operator=(const RazoveDraw&) = delete;

  // The frame's drawing of the character, once per frame by the scene
  // drawing, in the current view (nothing without one): the skin mesh of
  // the second model over the skeleton of the model, lit by the draw lights.
  virtual void Draw(Perso* perso, float frameTime, uint32_t frameNumber);

  DrawStyleKind kind;
};
