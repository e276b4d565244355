// Several data files in one fuzz input, for the targets whose files name
// each other (a definition file and the models it names, a level and its
// trajectories): each file is a line "==> PATH" followed by its bytes and
// one line feed. Mutations then change the files' contents and names
// rather than a container's counts and offsets. fuzz/make_seed_corpora.sh
// writes the seed bundles from files the data tool made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct BundleFile {
  std::string path;  // as written: '\' or '/' between its parts
  std::string_view bytes;
};

// The files of a bundle in their order. Bytes before the first "==> " line
// belong to no file.
inline std::vector<BundleFile> SplitFileBundle(const uint8_t* data, size_t size) {
  constexpr std::string_view kMark = "==> ";
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  std::vector<BundleFile> files;
  size_t at = 0;
  if (all.substr(0, kMark.size()) != kMark) {
    at = all.find("\n==> ");
    if (at != std::string_view::npos) ++at;
  }
  while (at != std::string_view::npos) {
    const size_t nameStart = at + kMark.size();
    const size_t nameEnd = all.find('\n', nameStart);
    if (nameEnd == std::string_view::npos) break;
    size_t next = all.find("\n==> ", nameEnd);
    // The line feed that ends a file's bytes is the bundle's, not the file's.
    const size_t end = next == std::string_view::npos ? (all.back() == '\n' ? all.size() - 1 : all.size()) : next;
    BundleFile f;
    f.path = std::string(all.substr(nameStart, nameEnd - nameStart));
    f.bytes = nameEnd + 1 <= end ? all.substr(nameEnd + 1, end - nameEnd - 1) : std::string_view();
    files.push_back(std::move(f));
    at = next == std::string_view::npos ? next : next + 1;
  }
  return files;
}

// The path with '/' between its parts, or empty when it would leave the
// directory the files are written to (absolute, "..", empty or "." parts,
// a NUL) or is longer than a data path can be.
inline std::string BundleFileHostPath(std::string_view path) {
  constexpr size_t kLongest = 200;
  if (path.empty() || path.size() > kLongest) return {};
  std::string out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string_view::npos) return {};
    if (!out.empty()) out += '/';
    out += part;
    start = end + 1;
  }
  return out;
}
