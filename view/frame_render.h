// The frame of the running game: RenderFrame (declared with the shell's view
// services) draws the scene passes, then monitor 0's view of the world
// through the scene drawing, then the texts and the HUD in a final scene of
// their own. The world is drawn in scenes the scene drawing opens and
// closes itself, so the final scene holds only the 2D layer.
#pragma once

// Renders monitor m through its camera: fitted to the monitor, its clip
// rectangle as the viewport, the target cleared (to the camera's fog
// colour when it has fog, else to opaque black), then the world drawn.
// Nothing for a monitor without a camera of the table.
void RenderMonitor(int monitor);
// Makes camera c the current camera and view and draws the world from it.
void DrawCameraView(int camera);
// 1: vertex-colour modulation on and every level light added to the draw
// lights (callers pair it with a switch-off); any other value: the draw
// lights emptied and the modulation off.
void UseSceneLights(int on);
