// The loading screen. Its pictures and frames come with the front end; until
// then it keeps the progress value and whether it is open.
#include "frontend/loading_screen.h"

int LoadingProgress = 0;
bool LoadingScreenOpen = false;
void (*LoadingProgressObserver)(int) = nullptr;

void OpenLoadingScreen(int) {
  LoadingScreenOpen = true;
  LoadingProgress = 0;
}

void SetLoadingProgress(int value) {
  LoadingProgress = value;
  if (LoadingProgressObserver) LoadingProgressObserver(value);
}

void CloseLoadingScreen() { LoadingScreenOpen = false; }
