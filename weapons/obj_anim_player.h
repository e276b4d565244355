// The player of the level's animated objects: 24 frames per second for the
// objects whose zone is drawn this frame, the scripts' choice of animation
// and frame, and the scene object an animated object drives.
#pragma once

inline constexpr float kObjAnimFramesPerSecond = 24.0f;

// Starts animation `animation` (a position in the row's animation list) of
// the row from frame 0, looping when `loop` is not 0; the next step poses it.
void SetObjAnimation(int row, int animation, int loop);
// Puts the row on that frame (clamped to the animation) at once and keeps
// it there.
void SetObjAnimTime(int row, float frame);
// Per-frame step.
void GereAllObjAnims();
