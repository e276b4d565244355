// The game's start-up and shutdown: the framework's main and exit callbacks.
#pragma once

class Framework;

void GameStartup(Framework* framework);
void GameShutdown(Framework* framework);
