// The launcher program: from its command line to its exit code.
#pragma once

#include <string>

// The game directory named by the command line (all arguments joined by
// blanks; none = the current directory), made absolute.
std::string GameDirectoryFromArguments(int argc, const char* const* argv);
// Runs the launcher on that directory; returns the exit code (0 normally).
int RunLauncher(const std::string& gameDirectory);
