// Script commands on characters that the action code also uses.
#pragma once

// Nothing while the character is down (AI mode 19) or in a leg impact
// (actions 27 to 30); otherwise the posture group becomes `posture`, the
// upper-body action is cleared and A_STAT starts without a blend.
void SetPersoPosture(int row, int posture);
