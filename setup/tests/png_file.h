// Minimal PNG writing and reading for the screenshot tests (8-bit RGB,
// no interlace; reads back only what WritePng writes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// `pixels` are 0x00RRGGBB.
bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height);
bool ReadPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height);
