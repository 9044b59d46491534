#pragma once
// The player's data folder as the system names it (~/.local/share/Longhaul/ on Linux).
#include <filesystem>

namespace platform {

// Empty (with a log line saying why) when the system names none.
std::filesystem::path DesktopDataDirectory();

} // namespace platform
