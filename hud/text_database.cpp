/*
 * Turns the bytes of a text database into a TextDatabaseFile and back. Reading runs one
 * ArchiveReader forward through version, count and records, while the marker check looks at the
 * same bytes directly at the reader's position, so both must cover one buffer. Each record keeps
 * its narrow strings, plus the UTF-16 units where the file had them, and writing picks one form
 * for the whole record.
 */
#include "hud/text_database.h"

#include "platform/text_encoding.h"
#include "resources/mfc_archive.h"

namespace {

// Bytes FF FE FF open a UTF-16 string.
bool WideMarkerAt(const uint8_t* data, size_t size, size_t position) {
  return size - position >= 3 && data[position] == 0xFF && data[position + 1] == 0xFE && data[position + 2] == 0xFF;
}

std::string Utf16ToUtf8(const std::u16string& units) {
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    // D83D DE00 is a pair: 0x10000 + (0x3D << 10) + 0x200 gives 0x1F600. The bounds test comes
    // before the look at the next unit.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    platform::AppendUtf8(out, cp);
  }
  return out;
}

// 300 is stored as the byte FF and then the word 300; 70000 as FF, the word FFFF and a double
// word.
uint32_t ReadLength(ArchiveReader& in) {
  const uint8_t b = in.ReadByte();
  if (b < 0xFF) return b;
  const uint16_t w = in.ReadWord();
  return w != 0xFFFF ? w : in.ReadDword();
}

// One string: the narrow bytes, or the wide units and their narrow form.
void ReadText(ArchiveReader& in, const uint8_t* data, size_t size, std::string& text, std::u16string& units,
              bool& wide) {
  wide = WideMarkerAt(data, size, in.Position());
  if (!wide) {
    text = in.ReadString();
    return;
  }
  in.ReadByte();
  in.ReadWord();
  const uint32_t length = ReadLength(in);
  // Checked before the resize, so a damaged length cannot claim memory the file has no characters
  // for.
  if (size_t(length) * 2 > in.Remaining()) in.Fail(ArchiveException::kEndOfFile, "the characters of a UTF-16 string");
  units.resize(length);
  for (uint32_t i = 0; i < length; ++i) units[i] = char16_t(in.ReadWord());
  text = WideToWindows1252(units);
}

}  // namespace

std::string WideToWindows1252(const std::u16string& units) {
  return platform::Utf8ToWindows1252(Utf16ToUtf8(units));
}

TextDatabaseFile ReadTextDatabase(const uint8_t* data, size_t size, const std::string& fileName) {
  ArchiveReader in(data, size, fileName);
  TextDatabaseFile file;
  file.version = in.ReadWord();
  const uint32_t count = in.ReadDword();
  // Dividing keeps the test free of overflow: 60 bytes left allow at most 10 records.
  if (size_t(count) > in.Remaining() / kTextRecordMinimumBytes)
    in.Fail(ArchiveException::kBadFormat, "a count of " + std::to_string(count) + " texts in " +
                                              std::to_string(in.Remaining()) + " bytes");
  // The list grows as records are read: a count the bytes could hold says
  // nothing of the records themselves, and a damaged file ends in the
  // named error before the claim costs any memory.
  for (uint32_t i = 0; i < count; ++i) {
    TextDatabaseRecord r;
    r.id = in.ReadDword();
    bool textWide = false, voiceWide = false;
    ReadText(in, data, size, r.text, r.wideText, textWide);
    ReadText(in, data, size, r.voice, r.wideVoice, voiceWide);
    // A mixed record counts as narrow, so writing it stores both strings as Windows-1252.
    r.wide = textWide && voiceWide;
    if (textWide != voiceWide) file.mixedForms = true;
    file.records.push_back(std::move(r));
  }
  file.recordsEnd = in.Position();
  return file;
}

std::vector<uint8_t> WriteTextDatabase(const TextDatabaseFile& file) {
  ArchiveWriter out;
  out.WriteWord(file.version);
  out.WriteDword(uint32_t(file.records.size()));
  for (const TextDatabaseRecord& r : file.records) {
    out.WriteDword(r.id);
    if (r.wide) {
      out.WriteWideString(r.wideText);
      out.WriteWideString(r.wideVoice);
    } else {
      out.WriteString(r.text);
      out.WriteString(r.voice);
    }
  }
  return out.Bytes();
}
