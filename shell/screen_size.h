// The size in pixels of the render target being drawn: the display mode's
// once the configured resolution is applied (start-up, level load); a scene
// pass puts its own size in while it draws. It lives in the shell so that
// the renderer, below the views, places its screen quads with it.
#pragma once

extern int ScreenWidth;
extern int ScreenHeight;
