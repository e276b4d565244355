// The picture screens: the logo pictures after the publisher movie and the
// closing pictures at exit.
#pragma once

class PictureScreens {
 public:
  PictureScreens() = default;
  void Start(int variant);
  // One frame; true when the pictures are done.
  bool Step(int flag);
};
