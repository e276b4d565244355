// Fuzzes the MFC archive value reader: the first byte picks a sequence of
// value kinds, the rest is the data.
#include "resources/mfc_archive.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t plan = data[0];
  ArchiveReader r(data + 1, size - 1, "fuzz.bin");
  try {
    for (int step = 0; step < 64 && r.Remaining() > 0; ++step) {
      switch ((plan + step) % 8) {
        case 0: r.ReadString(); break;
        case 1: r.ReadStringList(); break;
        case 2: r.ReadWordArray(); break;
        case 3: r.ReadByteArray(); break;
        case 4: r.ReadCount(); break;
        case 5: r.ReadFloat(); break;
        case 6: r.ReadWord(); break;
        default: r.ReadByte(); break;
      }
    }
  } catch (const ArchiveException&) {
  }
  return 0;
}
