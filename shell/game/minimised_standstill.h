// The game stands still while its window is minimised. A minimised window
// shows nothing and, with the focus elsewhere, takes no input, so time that
// passed meanwhile would be play the player never saw: the frames run no
// step and draw nothing, the game clock is frozen and the sounds are paused
// until the window is restored.
#pragma once

// Called first in every game frame: true while the window is minimised
// (the frame then does nothing else). On the frame after the restore the
// clock goes on from where it stopped and the sounds play again.
bool GameStandsStillWhileMinimised();

// Forgets a stand-still without undoing it (tests).
void ResetMinimisedStandStill();
