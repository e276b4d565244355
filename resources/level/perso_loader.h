// Loading a named character row from DATAS/GENs/<definition>.GEN: its
// model, mesh state, animation groups, attacks and torso node, and for the
// hero the group poses.
#pragma once

// Installed as the characters' definition loader at start-up.
void LoadPersoDefinition(int row);
