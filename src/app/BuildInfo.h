#pragma once
// What the build knows about itself, written into a generated source at every build
// (packaging/BuildInfo.cmake): the version, the git revision, and where the install
// layout puts the data folders relative to the program.
#include <string>

namespace app {

extern const char* const kVersion;  // "0.1"
extern const char* const kRevision; // "6709282" ("6709282-dirty" with local changes; "unknown" outside git)
// From the program's folder to the prefix's share/longhaul and share (install layout).
extern const char* const kDataFromProgram;
extern const char* const kDataRootFromProgram;

// "longhaul 0.1 (git 6709282)"
std::string VersionLine();

} // namespace app
