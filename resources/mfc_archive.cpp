// Reader and writer of the MFC archive value layout; see mfc_archive.h.
#include "resources/mfc_archive.h"

#include "platform/text_encoding.h"

#include <bit>
#include <cstring>

namespace {

// Arrays whose contents end early keep zero elements for the missing part,
// as a truncated tail; a count that reaches this far past the end of the
// data is damage, not a tail, and is refused rather than allocated.
constexpr size_t kMaxArrayShortfall = size_t(1) << 20;

std::string ExceptionText(ArchiveException::Cause cause, const std::string& file,
                          const std::string& detail) {
  std::string text = cause == ArchiveException::kEndOfFile ? "Unexpected end of file " : "Damaged file ";
  text += file;
  if (!detail.empty()) text += " (" + detail + ")";
  return text;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// UTF-16LE code units to Windows-1252 ('?' for what it cannot hold,
// unpaired surrogates included).
std::string Utf16ToWindows1252(const uint8_t* p, size_t units) {
  std::string utf8;
  for (size_t i = 0; i < units; ++i) {
    char32_t u = char32_t(p[2 * i] | (p[2 * i + 1] << 8));
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
      char32_t v = char32_t(p[2 * i + 2] | (p[2 * i + 3] << 8));
      if (v >= 0xDC00 && v < 0xE000) {
        AppendUtf8(utf8, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        ++i;
        continue;
      }
    }
    if (u >= 0xD800 && u < 0xE000) u = '?';
    AppendUtf8(utf8, u);
  }
  return platform::Utf8ToWindows1252(utf8);
}

}  // namespace

ArchiveException::ArchiveException(Cause cause, const std::string& file, const std::string& detail)
    : std::runtime_error(ExceptionText(cause, file, detail)), cause_(cause), file_(file) {}

ArchiveReader::ArchiveReader(const uint8_t* data, size_t size, std::string fileName)
    : data_(data), size_(data ? size : 0), fileName_(std::move(fileName)) {}

void ArchiveReader::Fail(ArchiveException::Cause cause, const std::string& detail) const {
  throw ArchiveException(cause, fileName_, detail);
}

void ArchiveReader::Need(size_t bytes, const char* what) {
  if (bytes > Remaining()) {
    Fail(ArchiveException::kEndOfFile,
         std::string("reading ") + what + " at byte " + std::to_string(position_));
  }
}

uint8_t ArchiveReader::ReadByte() {
  Need(1, "a byte");
  return data_[position_++];
}

uint16_t ArchiveReader::ReadWord() {
  Need(2, "a word");
  uint16_t v = uint16_t(data_[position_] | (data_[position_ + 1] << 8));
  position_ += 2;
  return v;
}

uint32_t ArchiveReader::ReadDword() {
  Need(4, "a double word");
  const uint8_t* p = data_ + position_;
  position_ += 4;
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

int32_t ArchiveReader::ReadInt() { return int32_t(ReadDword()); }

float ArchiveReader::ReadFloat() { return std::bit_cast<float>(ReadDword()); }

uint32_t ArchiveReader::ReadCount() {
  uint16_t w = ReadWord();
  return w != 0xFFFF ? w : ReadDword();
}

uint32_t ArchiveReader::ReadStringLength(bool& wide) {
  wide = false;
  uint8_t b = ReadByte();
  if (b < 0xFF) return b;
  uint16_t w = ReadWord();
  if (w == 0xFFFE) {
    // The wide marker: one more prefix follows, counted in 16-bit characters.
    wide = true;
    b = ReadByte();
    if (b < 0xFF) return b;
    w = ReadWord();
  }
  return w != 0xFFFF ? w : ReadDword();
}

std::string ArchiveReader::ReadString() {
  bool wide = false;
  uint32_t length = ReadStringLength(wide);
  if (wide) {
    Need(size_t(length) * 2, "the characters of a string");
    std::string s = Utf16ToWindows1252(data_ + position_, length);
    position_ += size_t(length) * 2;
    return s;
  }
  Need(length, "the characters of a string");
  std::string s(reinterpret_cast<const char*>(data_ + position_), length);
  position_ += length;
  return s;
}

std::list<std::string> ArchiveReader::ReadStringList() {
  std::list<std::string> list;
  for (uint32_t n = ReadCount(); n > 0; --n) list.push_back(ReadString());
  return list;
}

std::vector<uint32_t> ArchiveReader::ReadWordArray() {
  uint32_t count = ReadCount();
  if (size_t(count) * 4 > Remaining() + kMaxArrayShortfall)
    Fail(ArchiveException::kBadFormat, "a word array of " + std::to_string(count) + " elements");
  std::vector<uint32_t> words(count, 0);
  size_t whole = std::min<size_t>(count, Remaining() / 4);
  for (size_t i = 0; i < whole; ++i) words[i] = ReadDword();
  if (whole < count) {
    // A last partial element takes the bytes that are there.
    uint8_t tail[4] = {};
    ReadAvailable(tail, 4);
    words[whole] = uint32_t(tail[0]) | (uint32_t(tail[1]) << 8) | (uint32_t(tail[2]) << 16);
  }
  return words;
}

std::vector<uint8_t> ArchiveReader::ReadByteArray() {
  uint32_t count = ReadCount();
  if (size_t(count) > Remaining() + kMaxArrayShortfall)
    Fail(ArchiveException::kBadFormat, "a byte array of " + std::to_string(count) + " elements");
  std::vector<uint8_t> bytes(count, 0);
  ReadAvailable(bytes.data(), count);
  return bytes;
}

void ArchiveReader::ReadBytes(uint8_t* out, size_t size, const char* what) {
  Need(size, what);
  if (size) std::memcpy(out, data_ + position_, size);
  position_ += size;
}

size_t ArchiveReader::ReadAvailable(uint8_t* out, size_t size) {
  size_t n = std::min(size, Remaining());
  if (n) std::memcpy(out, data_ + position_, n);
  position_ += n;
  return n;
}

void ArchiveWriter::WriteWord(uint16_t v) {
  bytes_.push_back(uint8_t(v));
  bytes_.push_back(uint8_t(v >> 8));
}

void ArchiveWriter::WriteDword(uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes_.push_back(uint8_t(v >> (8 * i)));
}

void ArchiveWriter::WriteFloat(float v) { WriteDword(std::bit_cast<uint32_t>(v)); }

void ArchiveWriter::WriteCount(uint32_t n) {
  if (n < 0xFFFF) {
    WriteWord(uint16_t(n));
  } else {
    WriteWord(0xFFFF);
    WriteDword(n);
  }
}

void ArchiveWriter::WriteLength(size_t length) {
  if (length < 0xFF) {
    WriteByte(uint8_t(length));
  } else if (length < 0xFFFE) {
    WriteByte(0xFF);
    WriteWord(uint16_t(length));
  } else {
    WriteByte(0xFF);
    WriteWord(0xFFFF);
    WriteDword(uint32_t(length));
  }
}

void ArchiveWriter::WriteString(std::string_view s) {
  WriteLength(s.size());
  WriteBytes(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

void ArchiveWriter::WriteWideString(std::u16string_view s) {
  WriteByte(0xFF);
  WriteWord(0xFFFE);
  WriteLength(s.size());
  for (char16_t c : s) WriteWord(uint16_t(c));
}

void ArchiveWriter::WriteStringList(const std::list<std::string>& list) {
  WriteCount(uint32_t(list.size()));
  for (const std::string& s : list) WriteString(s);
}

void ArchiveWriter::WriteWordArray(const std::vector<uint32_t>& words) {
  WriteCount(uint32_t(words.size()));
  for (uint32_t w : words) WriteDword(w);
}

void ArchiveWriter::WriteByteArray(const std::vector<uint8_t>& bytes) {
  WriteCount(uint32_t(bytes.size()));
  WriteBytes(bytes.data(), bytes.size());
}

void ArchiveWriter::PatchDword(size_t position, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes_[position + i] = uint8_t(v >> (8 * i));
}
