// Least form of the camera shake; see screen_shake.h.
#include "view/screen_shake.h"

ScreenShakeRequest LastScreenShake;

void StartScreenShake(float attack, float hold, float decay, float amplitude) {
  const int count = LastScreenShake.count + 1;
  LastScreenShake = ScreenShakeRequest{attack, hold, decay, amplitude, count};
}
