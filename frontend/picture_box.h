// A small picture beside a menu caption that fades in and out with its
// panel.
#pragma once

class MenuElement;

class PictureBox {
 public:
  enum State { Opening = 0, Idle = 1, Closing = 2 };

  PictureBox();
  void SetPicture(MenuElement* element);
  void SetScale(float sx, float sy);
  // The picture ends at `right`.
  void SetPosition(float right, float yPosition);
  void Open(float d);
  void Close(float d);
  void Draw();

  MenuElement* picture = nullptr;  // not owned
  float x = 0.5f, y = 0.5f, animatedX = 0.5f;
  float scaleX = 0.8f, scaleY = 0.8f;
  float width = 0.04f, height = 0.053333f;
  float fade = 1.0f, intensity = 1.0f;
  float fadeRate = 0.0f, rateX = 0.0f, animationTimeLeft = 0.0f;
  int state = Idle;
};
