// The camera shake of hits and recoil. The shaking of the main camera comes
// with the camera effects; until then a request is only kept, so the game
// can be seen asking for it.
#pragma once

struct ScreenShakeRequest {
  float attack = 0.0f;  // seconds to full amplitude
  float hold = 0.0f;    // seconds at full amplitude
  float decay = 0.0f;   // seconds back to rest
  float amplitude = 0.0f;
  int count = 0;        // requests since start-up
};
extern ScreenShakeRequest LastScreenShake;

void StartScreenShake(float attack, float hold, float decay, float amplitude);
