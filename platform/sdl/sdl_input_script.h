// The input script (platform/input_script.h) on the sdl backend, so that the
// real game runs headless under a script: due entries become events in
// SDL's queue. "t=" counts from the first pump, "frame=" the pictures put
// on the window. Keys and the close are played; mouse and joystick entries
// are not (SDL keeps their state apart from its queue) and are reported
// once on standard error.
#pragma once

namespace platform::sdl {

// Loads the environment's script on the first call, then queues every
// entry whose time or frame has come.
void PlayDueScriptEvents();

}  // namespace platform::sdl
