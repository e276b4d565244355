// The `level check` command of kvxdata (the `level` command itself is the
// game's, which adds `render`): argv[1] is "check", then GAMEDIR and N.
#pragma once

int LevelCheckCommand(int argc, char** argv);
