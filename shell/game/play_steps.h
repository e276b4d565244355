// The simulation steps of an unpaused game frame, in their fixed order, and
// the two small steps the frame task owns.
#pragma once

// Runs the unpaused part of a frame; may hand over to the menus (Escape).
void RunPlaySteps();

// Carries out a pending inventory choice and steps the dropped-item display.
void GereInventorySelection();
void UseInventorySelection();
void StepDroppedItemDisplay();
// The hero's random remarks and the zone rule of zone "SD".
void MangeDummyStuffs();
