// The key-down handler's shared state; see key_dispatch_state.h.
#include "shell/key_dispatch_state.h"

int CurrentKeyNumber = 0;
int ItemGrantFlag = 0;
