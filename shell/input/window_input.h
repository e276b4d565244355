// Connects the input layer to the game window: the window task's tick is the
// input dispatch, and the window creates, acquires and releases the devices.
#pragma once

// Binds the window's input hooks; call before the game window opens.
void BindWindowInput();
