// What the cameras read of the characters: a present character by row and
// the world places of its frames. The camera modes follow the frame that
// places and turns the character's model (its root frame).
#pragma once

#include "characters/perso.h"
#include "math/frame.h"

// The character of that row while it is present (a dead body counts), else
// null; rows outside the table give null too.
Perso* CameraCharacter(int row);

inline Frame* CharacterRootFrame(Perso& p) { return &p.model.frame; }

inline Vec3 WorldPositionOf(Frame* frame) {
  Vec3 p;
  GetWorldPosition(&p, frame);
  return p;
}

inline Quaternion WorldOrientationOf(Frame* frame) {
  Quaternion q;
  FrameGetOrientation(&q, frame, WorldFrame());
  return q;
}

// The world point of `local`, given in frame's space.
inline Vec3 PointInFrame(Frame* frame, const Vec3& local) {
  Vec3 p;
  TransformPointBetweenFrames(&p, WorldFrame(), frame, local);
  return p;
}
