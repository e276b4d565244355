// A panel's title: a text (or the title picture) over a dark band that
// runs across the whole screen at the title's height and scrolls slowly.
#pragma once

#include "frontend/menu_text.h"

#include <string>

class TitleLabel {
 public:
  enum State { Opening = 0, Idle = 1, Closing = 2 };

  TitleLabel(const std::string& text, bool pictureTitle);
  void Reset();
  void GetSize(float* w, float* h) const;
  void SetPosition(float px, float py);
  void Open(float d);
  // Ignored while closing.
  void Close(float d);
  void Draw();

  MenuText text;  // no box for a picture title
  bool pictureTitle = false;
  float x = 0.5f, y = 0.5f, homeX = 0.5f, homeY = 0.5f;
  float scaleX = 1.0f, scaleY = 1.0f, startScaleX = 1.0f, startScaleY = 1.0f;
  float width = 0.0f, height = 0.0f;
  float rateX = 0.0f, rateY = 0.0f, rateScaleX = 0.0f, rateScaleY = 0.0f;
  float animationTimeLeft = 0.0f;
  float fade = 1.0f, fadeRate = 0.0f;
  int state = Idle;
};

// The band texture's offset, shared by every title; it moves by 0.1 per
// second and wraps at 1000.
extern float TitleBandScroll;
