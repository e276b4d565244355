// Connects the renderer's scene passes to the scene drawing (a call up from
// the renderer, set by the game's hooks).
#pragma once

// Sets ScenePassScene to the views' enter, draw and leave steps.
void InstallScenePassDrawing();
