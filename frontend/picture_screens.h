// The picture screens: a full-screen picture of four 256 x 256 quarters
// shown for five seconds, still (the logo pictures after the publisher
// movie) or sliding in from the left (the closing picture at exit). The
// caller owns the frame loop and calls Step once a frame.
#pragma once

#include "frontend/menu_quad.h"

class PictureScreens {
 public:
  static constexpr int kPictureCount = 5;
  static constexpr int kQuarterCount = 4 * kPictureCount;
  static constexpr float kShowSeconds = 5.0f;

  // Loads the twenty quarters from the "Menus" archive.
  PictureScreens();
  ~PictureScreens();
  PictureScreens(const PictureScreens&) = delete;
  PictureScreens& operator=(const PictureScreens&) = delete;

  MenuElement* AddPicture(const char* name, const char* fileName);
  // The picture with exactly this name, or null.
  MenuElement* FindPicture(const char* name) const;
  void SetQuarterScale(float sx, float sy);
  // Variant 0: picture 1 still; 1: picture 2 sliding in.
  void Start(int variant);
  // 1 once the picture has been shown its five seconds; otherwise draws
  // one frame of the variant and returns 0.
  int Step(int variant);

  MenuElement* pictures = nullptr;  // owned, newest first
  MenuQuad quarters[kQuarterCount];
  int shown = 0;
  float timer = 0.0f;
};
