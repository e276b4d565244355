// Reading a data file whole: from the current archive when it holds the
// path, else from the disk through the path resolver.
#pragma once

#include "platform/input_file.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using DataFileHandle = platform::InputFile;

// The size of the file: the current archive's entry when its size is not 0,
// else the disk file's; 0 when absent on both sides.
uint32_t GetDataFileSize(std::string_view path);

// The whole file followed by one spare zero byte (so size() is the file's
// length + 1), or nullopt when absent or empty.
std::optional<std::vector<uint8_t>> ReadDataFile(std::string_view path);

// A disk data file opened read-only, or null (with the reason in `why`):
// a directory or special file there counts as absent.
DataFileHandle OpenDataFileRaw(std::string_view path, std::string* why = nullptr);

// Appends "." and `extension` when the path's file name has no extension.
void EnsureExtension(std::string& path, std::string_view extension);
// Replaces the path's extension ("DB" and ".DB" give the same result).
void ReplaceExtension(std::string& path, std::string_view extension);
