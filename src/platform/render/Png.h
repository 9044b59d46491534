#pragma once
// PNG files for screenshots and for tests that look at them. Pixels are RGBA8 with the
// bottom row first, as GPUs read them back; the files are written top row first.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);
bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error);

} // namespace platform
