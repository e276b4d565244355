// `kvxdata qev create`: a movie from a JSON description of its pictures
// (TGA files), its sound (a WAV file) and its settings.
#pragma once

#include <string>

// Returns the process exit code; reasons go to standard error.
int QevCreateFromDescription(const std::string& descriptionPath, const std::string& outputPath);
