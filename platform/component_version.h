// The version resource of a system component, as the media libraries read
// it to check that DirectDraw and DirectSound are recent enough. This
// system has no such files: the platform stands in for DirectX 7's (the
// layer the game was made for), "4.07.00.0700".
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The FileVersion text of `file` ("ddraw.dll", "dsound.dll"); empty when
// the component has no version resource.
std::string ComponentFileVersion(const std::string& file);

// Splits a version text at '.' into up to four numbers; returns how many
// numbers it held (a part that is not a number ends the count).
int SplitVersionText(const std::string& text, int32_t numbers[4]);

}  // namespace platform
