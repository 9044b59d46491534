#pragma once
// A fresh folder for the files one test writes, removed with everything in it when the
// test is done (also when an assertion ends the test early). Each has its own name, so
// tests that CTest runs side by side, or runs from other checkouts, never share a path.
// It lives under the system's temporary folder ($TMPDIR, else /tmp).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace testsupport {

class TempFolder {
public:
    // `what` goes into the folder's name, to tell whose folder it is while it exists.
    explicit TempFolder(const std::string& what = "test") {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / ("longhaul-" + what + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string String() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace testsupport
