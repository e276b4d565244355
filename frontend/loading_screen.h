// The loading screen around start-up and level loads, with its progress bar.
#pragma once

// Variant 0: corner pictures; 1: title picture.
void OpenLoadingScreen(int variant);
// Stores the progress (0..100) and draws loading-screen frames.
void SetLoadingProgress(int value);
void CloseLoadingScreen();

extern int LoadingProgress;
extern bool LoadingScreenOpen;
// Called with every progress value set (tests follow the loads with it).
extern void (*LoadingProgressObserver)(int value);
