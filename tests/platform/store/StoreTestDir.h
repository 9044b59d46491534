/*
 * Ties a directory to an object's life: the constructor makes it or aborts, the destructor deletes
 * the tree, and copying is off so only one object owns it.
 */
#pragma once
// A fresh directory under /tmp for one test's saved games, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace platform::testing {

class StoreTestDir {
public:
    StoreTestDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "longhaul-store-XXXXXX").string();
        // mkdtemp replaces the X's in place, so path_ is set afterwards.
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~StoreTestDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    StoreTestDir(const StoreTestDir&) = delete;
    StoreTestDir& operator=(const StoreTestDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace platform::testing
