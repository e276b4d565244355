// The file library's archive format: reader, writer and listing.
#include "media/file_lib/pack_archive.h"

#include "media/lzss/lzss_stream.h"
#include "platform/ascii.h"
#include "platform/input_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace {

// Builds an archive in memory from a list of files, and reads an archive's directory back as a
// tree. An archive is a 20-byte header, the directory records and the file data; record offsets
// count from the start of the directory, file offsets from the data base. ReadPackArchive loads
// header and directory, ParsePackArchive checks the header, and DirectoryReader checks and reads
// the records recursively. BuildPackArchive gathers the paths in a tree of BuildNodes, which
// WriteRecord turns into records and data.
constexpr char kMagic[4] = {'Q', 'P', 'K', 'F'};
// Divides the bytes left to bound an entry count. A file entry is longer, so the bound is generous
// but never refuses a valid record.
constexpr size_t kMinEntrySize = 1 + 1 + 1 + 4;  // flags, length, one name byte, a directory offset

// Put together byte by byte, so it depends on neither the host's byte order nor the alignment of
// p. Put32 and Set32 are the reverse: 0x12345678 is written as 78 56 34 12.
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}
// Overwrites four bytes that are already there; WriteRecord uses it to fill in offsets it couldn't
// know earlier.
void Set32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + size_t(i)] = uint8_t(x >> (8 * i));
}

// Used for reading and for building. Lookups split names at both separators, so an entry whose
// name held one could never be found.
bool ValidName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

// Reads records out of a byte range it doesn't own, which must outlive it. One reader serves the
// whole tree, so that visited_ sees all its records.
class DirectoryReader {
 public:
  DirectoryReader(const uint8_t* dir, uint32_t size, uint64_t dataBase, uint64_t fileSize)
      : dir_(dir), size_(size), base_(dataBase), fileSize_(fileSize) {}

  bool Read(uint32_t at, int depth, PackDirectory& out, std::string& error) {
    char text[200];
    // The root is at depth 0. The limit bounds the recursion, and so the stack, whatever the
    // directory says.
    if (depth > kPackMaxDepth) {
      std::snprintf(text, sizeof text, "directories nested deeper than %d", kPackMaxDepth);
      error = text;
      return false;
    }
    // A record may be reached once. This stops a child that points back to a parent, and also two
    // parents sharing a child, which could multiply the work.
    if (!visited_.insert(at).second) {
      std::snprintf(text, sizeof text, "directory record at %u is used twice", at);
      error = text;
      return false;
    }
    // Testing at > size_ first keeps the subtraction from wrapping. From here on p never passes
    // size_, which the later "size_ - p" checks depend on.
    if (at > size_ || size_ - at < 4) {
      std::snprintf(text, sizeof text, "directory record at %u lies outside the %u-byte directory", at, size_);
      error = text;
      return false;
    }
    const uint32_t count = Le32(dir_ + at);
    uint32_t p = at + 4;
    // With 20 bytes left after the count, 20 / 7 allows at most 2 entries.
    if (count > (size_ - p) / kMinEntrySize) {
      std::snprintf(text, sizeof text, "directory record at %u claims %u entries, more than its bytes hold", at, count);
      error = text;
      return false;
    }
    // The entries grow as they are read: the count alone reserves nothing.
    for (uint32_t i = 0; i < count; ++i) {
      if (size_ - p < 2) return Short(at, error);
      const uint8_t flags = dir_[p];
      const uint8_t length = dir_[p + 1];
      p += 2;
      // An empty name is reported as a cut record, before ValidName sees it.
      if (length == 0 || size_ - p < length) return Short(at, error);
      PackDirEntry e;
      e.name.assign(reinterpret_cast<const char*>(dir_ + p), length);
      p += length;
      if (!ValidName(e.name)) {
        error = "entry name \"" + e.name + "\" is not a file name";
        return false;
      }
      e.flags = flags;
      if (flags == kPackEntryDirectory) {
        if (size_ - p < 4) return Short(at, error);
        const uint32_t child = Le32(dir_ + p);
        p += 4;
        e.directory = std::make_unique<PackDirectory>();
        // The child is filled in before the entry joins the list; an error further down ends the
        // whole read.
        if (!Read(child, depth + 1, *e.directory, error)) return false;
      } else if (flags == kPackEntryFile) {
        if (size_ - p < 12) return Short(at, error);
        e.file.size = Le32(dir_ + p);
        e.file.compressed = Le32(dir_ + p + 4);
        e.file.offset = Le32(dir_ + p + 8);
        p += 12;
        // A compressed size of 0 means the bytes are stored as they are, so the unpacked size is
        // also their length in the archive.
        const uint64_t stored = e.file.compressed ? e.file.compressed : e.file.size;
        // Three values below 2^32 are added in 64 bits, so the sum can't wrap and slip under the
        // file size.
        if (base_ + e.file.offset + stored > fileSize_) {
          std::snprintf(text, sizeof text, "file \"%s\": %llu bytes at %llu run past the end of the %llu-byte archive",
                        e.name.c_str(), (unsigned long long)stored, (unsigned long long)(base_ + e.file.offset),
                        (unsigned long long)fileSize_);
          error = text;
          return false;
        }
        if (e.file.compressed && e.file.compressed < 8) {
          error = "file \"" + e.name + "\": a compressed stream shorter than its 8-byte start";
          return false;
        }
      } else {
        std::snprintf(text, sizeof text, "entry \"%s\" has flags %u (neither a directory nor a file)", e.name.c_str(),
                      flags);
        error = text;
        return false;
      }
      out.entries.push_back(std::move(e));
    }
    // The binary searches in FileLibrary need this order, and a record may have another: the
    // writer puts directories before files and sorts by exact bytes, so "B" comes before "a"
    // there. Equal names keep their order in the record.
    std::stable_sort(out.entries.begin(), out.entries.end(), [](const PackDirEntry& a, const PackDirEntry& b) {
      return ComparePackNames(a.name, b.name) < 0;
    });
    return true;
  }

 private:
  // Always returns false, so a caller can set the message and fail in one statement.
  bool Short(uint32_t at, std::string& error) {
    char text[120];
    std::snprintf(text, sizeof text, "directory record at %u is cut short", at);
    error = text;
    return false;
  }

  const uint8_t* dir_;
  uint32_t size_;
  uint64_t base_;
  uint64_t fileSize_;
  std::set<uint32_t> visited_;
};

}  // namespace

// Compares bytes after UpperAscii, as unsigned values so that those above 127 sort last. A name
// that begins another comes first: "ab" against "ABC" gives -1. Sorting and lookup must both use
// it, or the searches would miss entries.
int ComparePackNames(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = static_cast<unsigned char>(UpperAscii(a[i]));
    const unsigned char y = static_cast<unsigned char>(UpperAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// head needs to hold the header and the directory, not the data; fileSize is the size of the whole
// archive. On failure the archive may be partly filled, so use it only when this returns true.
bool ParsePackArchive(const std::vector<uint8_t>& head, uint64_t fileSize, PackArchive& archive, std::string& error) {
  archive = PackArchive{};
  char text[200];
  if (head.size() < kPackArchiveHeaderSize || fileSize < kPackArchiveHeaderSize) {
    error = "shorter than the 20-byte archive header";
    return false;
  }
  if (std::memcmp(head.data(), kMagic, 4) != 0) {
    error = "not a file library archive (no \"QPKF\" at the start)";
    return false;
  }
  const uint32_t version = Le32(head.data() + 4);
  if (version != kPackArchiveVersion) {
    std::snprintf(text, sizeof text, "archive version %u (only %u is known)", version, kPackArchiveVersion);
    error = text;
    return false;
  }
  const uint32_t dirOffset = Le32(head.data() + 8);
  const uint32_t dirSize = Le32(head.data() + 12);
  const uint32_t base = Le32(head.data() + 16);
  // Checked against both sizes, because head may be shorter than the file. A directory can't begin
  // inside the header.
  if (dirOffset < kPackArchiveHeaderSize || uint64_t(dirOffset) + dirSize > fileSize ||
      uint64_t(dirOffset) + dirSize > head.size()) {
    std::snprintf(text, sizeof text, "directory of %u bytes at %u lies outside the %llu-byte archive", dirSize,
                  dirOffset, (unsigned long long)fileSize);
    error = text;
    return false;
  }
  // A base equal to the file size is allowed: that is where it lies when the archive has no file
  // bytes.
  if (base > fileSize) {
    std::snprintf(text, sizeof text, "data base %u lies past the end of the archive", base);
    error = text;
    return false;
  }
  DirectoryReader reader(head.data() + dirOffset, dirSize, base, fileSize);
  if (!reader.Read(0, 0, archive.root, error)) return false;
  archive.base = base;
  return true;
}

bool ReadPackArchive(const std::string& path, PackArchive& archive, std::string& error) {
  std::string reason;
  platform::InputFile f = platform::OpenInputFile(path, &reason);
  if (!f) {
    error = path + ": " + reason;
    return false;
  }
  uint8_t header[kPackArchiveHeaderSize];
  // The end position gives the size that the directory and the file entries are checked against.
  std::fseek(f.get(), 0, SEEK_END);
  const long size = std::ftell(f.get());
  std::fseek(f.get(), 0, SEEK_SET);
  if (size < 0 || std::fread(header, 1, sizeof header, f.get()) != sizeof header) {
    error = path + ": shorter than the 20-byte archive header";
    return false;
  }
  // Only the header and the directory are read; the data stays on disk.
  const uint64_t dirEnd = uint64_t(Le32(header + 8)) + Le32(header + 12);
  std::vector<uint8_t> head(header, header + sizeof header);
  // When the directory's end is out of range, head keeps just the header and ParsePackArchive
  // gives the reason. Otherwise the read goes on from byte 20, where the header read stopped, so
  // offsets in head match those in the file.
  if (dirEnd > sizeof header && dirEnd <= uint64_t(size)) {
    head.resize(size_t(dirEnd));
    if (std::fread(head.data() + sizeof header, 1, head.size() - sizeof header, f.get()) !=
        head.size() - sizeof header) {
      error = path + ": cannot be read";
      return false;
    }
  }
  if (!ParsePackArchive(head, uint64_t(size), archive, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

namespace {

// One directory while building. Maps keep names sorted, so the same files give the same archive
// whatever order they came in. The sources are borrowed from the caller's list.
struct BuildNode {
  std::map<std::string, BuildNode> directories;
  std::map<std::string, const PackSource*> files;
};

void SplitPath(const std::string& path, std::vector<std::string>& parts) {
  parts.clear();
  size_t at = 0;
  // "<=" gives a trailing separator an empty last part: "a/" becomes "a" and "", and an empty path
  // becomes one empty part. BuildPackArchive refuses these through ValidName.
  while (at <= path.size()) {
    size_t end = path.find_first_of("/\\", at);
    if (end == std::string::npos) end = path.size();
    parts.push_back(path.substr(at, end - at));
    at = end + 1;
  }
}

// Writes `node`'s record at the end of `dir` and its children after it.
// An empty file is always stored: a compressed stream has at least 8 bytes.
bool Packed(const PackSource& f) { return f.compress && !f.bytes.empty(); }

void WriteRecord(const BuildNode& node, std::vector<uint8_t>& dir, std::vector<uint8_t>& data,
                 const std::map<const PackSource*, std::vector<uint8_t>>& stored) {
  Put32(dir, uint32_t(node.directories.size() + node.files.size()));
  std::vector<std::pair<size_t, const BuildNode*>> children;
  for (const auto& [name, child] : node.directories) {
    dir.push_back(uint8_t(kPackEntryDirectory));
    dir.push_back(uint8_t(name.size()));
    dir.insert(dir.end(), name.begin(), name.end());
    // A child's offset isn't known until its record is written, so its place is remembered and
    // holds 0 for now.
    children.push_back({dir.size(), &child});
    Put32(dir, 0);
  }
  for (const auto& [name, source] : node.files) {
    const std::vector<uint8_t>& bytes = stored.at(source);
    dir.push_back(uint8_t(kPackEntryFile));
    dir.push_back(uint8_t(name.size()));
    dir.insert(dir.end(), name.begin(), name.end());
    Put32(dir, uint32_t(source->bytes.size()));
    Put32(dir, Packed(*source) ? uint32_t(bytes.size()) : 0u);
    // Taken before the bytes are appended, so it is where this file begins in the data.
    Put32(dir, uint32_t(data.size()));
    data.insert(data.end(), bytes.begin(), bytes.end());
  }
  for (auto [at, child] : children) {
    // For a root with directory "d" and file "f", the count takes 4 bytes, "d" 7 and "f" 15. The
    // child's record then starts at 26, and that number goes into the place kept at 7.
    Set32(dir, at, uint32_t(dir.size()));
    WriteRecord(*child, dir, data, stored);
  }
}

}  // namespace

bool BuildPackArchive(const std::vector<PackSource>& files, std::vector<uint8_t>& out, std::string& error) {
  BuildNode root;
  std::vector<std::string> parts;
  std::map<const PackSource*, std::vector<uint8_t>> stored;
  uint64_t total = 0;
  for (const PackSource& f : files) {
    SplitPath(f.path, parts);
    BuildNode* node = &root;
    for (size_t i = 0; i < parts.size(); ++i) {
      const std::string& part = parts[i];
      // The record keeps a name's length in one byte, hence the limit of 255.
      if (!ValidName(part) || part.size() > 255) {
        error = "\"" + f.path + "\" is not a path of names of 1 to 255 characters";
        return false;
      }
      if (i + 1 < parts.size()) {
        // A name can't be both file and directory. This catches a file that came first; the check
        // at the last part catches a directory that did.
        if (node->files.count(part)) {
          error = "\"" + f.path + "\": \"" + part + "\" is a file";
          return false;
        }
        node = &node->directories[part];
      } else {
        if (node->files.count(part) || node->directories.count(part)) {
          error = "\"" + f.path + "\" is there twice";
          return false;
        }
        node->files[part] = &f;
      }
    }
    // Keyed by the source's address, so the list must not change until WriteRecord has looked the
    // bytes up.
    stored[&f] = Packed(f) ? LzssEncodeBuffer(f.bytes.data(), f.bytes.size()) : f.bytes;
    total += stored[&f].size() + f.bytes.size();
  }
  // Keeps the sizes and data offsets within the 32-bit fields they are written to.
  if (total > 0x7FFFFFFFull) {
    error = "the files hold more than 2 GiB";
    return false;
  }
  std::vector<uint8_t> dir, data;
  // The directory is built before the header, which needs its size: with 30 bytes of records the
  // data base is 20 + 30 = 50.
  WriteRecord(root, dir, data, stored);
  out.clear();
  for (char c : kMagic) out.push_back(uint8_t(c));
  Put32(out, kPackArchiveVersion);
  Put32(out, uint32_t(kPackArchiveHeaderSize));
  Put32(out, uint32_t(dir.size()));
  Put32(out, uint32_t(kPackArchiveHeaderSize + dir.size()));
  out.insert(out.end(), dir.begin(), dir.end());
  out.insert(out.end(), data.begin(), data.end());
  return true;
}

// Goes depth first in the order of the entries and adds to out without clearing it. The prefix
// grows with each level, so file "x" in directory "d" is listed as "d/x"; empty directories leave
// no trace.
void ListPackFiles(const PackDirectory& directory, std::vector<std::pair<std::string, PackFileEntry>>& out,
                   const std::string& prefix) {
  for (const PackDirEntry& e : directory.entries) {
    if (e.flags == kPackEntryDirectory) ListPackFiles(*e.directory, out, prefix + e.name + "/");
    else out.push_back({prefix + e.name, e.file});
  }
}
