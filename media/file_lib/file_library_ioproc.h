// Reading through the file library with the multimedia file functions: an
// I/O procedure for the four-character code "QPKF" (a name "x.QPKF+wav"
// opens "x.wav" through GlobalFileLibrary). The table of installed I/O
// procedures stands in for the system's; the sound library installs this
// one while it exists, and nothing in the game opens a file through it.
#pragma once

#include <cstdint>

constexpr uint32_t MakeFourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}
inline constexpr uint32_t kFileLibraryFourCC = MakeFourCC('Q', 'P', 'K', 'F');

// Messages (MMIOM_*) and the open failure (MMIOERR_CANNOTOPEN).
inline constexpr uint32_t MMIOM_READ = 0;
inline constexpr uint32_t MMIOM_WRITE = 1;
inline constexpr uint32_t MMIOM_SEEK = 2;
inline constexpr uint32_t MMIOM_OPEN = 3;
inline constexpr uint32_t MMIOM_CLOSE = 4;
inline constexpr intptr_t MMIOERR_CANNOTOPEN = 259;

// The part of MMIOINFO an I/O procedure keeps its state in.
struct MmioInfo {
  int32_t diskOffset = 0;
  intptr_t info[3] = {0, 0, 0};  // info[0]: the file library handle
};

using MmioIOProc = intptr_t (*)(MmioInfo* info, uint32_t message, intptr_t first, intptr_t second);

// MMIOM_OPEN: first = the file name; MMIOM_READ: first = buffer, second =
// count; MMIOM_SEEK: first = offset, second = origin (0, 1, 2).
intptr_t FileLibraryIOProc(MmioInfo* info, uint32_t message, intptr_t first, intptr_t second);

// The installed procedures: Install fails (null) when the code is taken by
// another procedure, Remove when none is installed.
MmioIOProc InstallMmioIOProc(uint32_t fourcc, MmioIOProc proc);
bool RemoveMmioIOProc(uint32_t fourcc);
MmioIOProc FindMmioIOProc(uint32_t fourcc);
