// A level's scripts from start to release: the level start that reads the
// lists and the .cfg and starts "Main", the scripted level change, the door
// sound table's release and the temporary-file names.
#pragma once

// The level loader's step: ResetTempFileTable, ScriptLevelNumber = level,
// StartLevelScripts.
void InitLevelScripts(int level);
// Every slot cleared, the level name and its temporary-file name set, the
// lists and the .cfg read, and the first script-list entry spelling "Main"
// in any case started (fatal when there is none).
void StartLevelScripts();
// No level change requested, the animation sounds at the characters, no
// temporary-file name.
void ResetTempFileTable();
// The level switch the frame task runs for a script's level-change
// request: the requested level replaces the current one behind the loading
// screen and its scripts start.
void ChangeLevel();
void FreeDoorSoundTable();
// Deletes from the disk each recorded temporary file that exists.
void DeleteTempFiles();
