// The launcher's event loop: window events to the handlers and a paced
// 10 ms animation tick, also while the game runs.
#pragma once

namespace platform {
class ProcessLauncher;
}

// Runs the window until the dialog ends.
void RunDialogLoop();
// One turn of that loop: waits at most until the next tick for one window
// event, handles it, then runs the tick when it is due.
void PumpDialogOnce();
// Waits until the started game ends. Mouse input is ignored meanwhile, but
// the window keeps being animated and painted, and a close request is kept
// for after the game.
void WaitForGame(platform::ProcessLauncher& launcher);
