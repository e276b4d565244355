// Wall avoidance of the computer-controlled characters: the feelers of one
// character row turned into turns of that row.
#pragma once

// One frame of the feelers for the character in row `row`.
void SteerPersoFromWalls(int row);
