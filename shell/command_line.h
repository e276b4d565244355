// Splitting the command line into arguments: blanks and tabs separate,
// double quotes group, a closing quote always ends the argument.
#pragma once

#include <string>
#include <vector>

constexpr int kMaxArguments = 256;

// Splits `line` in place into `copy` (which must hold strlen(line) + 1
// bytes) and stores up to kMaxArguments argument starts in `vector`.
// Arguments past the 256th are dropped. Returns the argument count.
int SplitCommandLine(const char* line, char* copy, char** vector);

// The same, returning owned strings (tools and tests).
std::vector<std::string> SplitCommandLine(const std::string& line);
