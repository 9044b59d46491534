#pragma once
// The saved games: one SQLite database in the player's data directory holding the plain
// and the protected store as two tables, the protected store's key in a file beside it
// (readable by the player's account only), and a lock file that keeps a second copy of
// the game off the same directory.
//
// The database runs in WAL mode with synchronous=NORMAL. Every set is its own committed
// transaction, and a commit has reached the operating system's write-ahead log before the
// set returns, so a value that was set survives the game being killed at any point after.
// What NORMAL gives up is the fsync per commit: after a power cut or an OS crash the last
// few sets may be missing (the database itself stays consistent). Settings and progress
// are set many times a minute from the main thread, so an fsync per set would stall
// frames on phone storage for a guarantee a game does not need.
//
// A file that is not a sound database (SQLite finds it corrupt or not a database, or it
// fails the integrity check) is renamed aside under a dated name and a fresh one is
// created. So is a database whose protected table has rows when the key file is missing
// or holds no key, since those rows could never be read again. Nothing is deleted.
//
// A fault of the machine (a full disk, an I/O error, permissions, a lock held by another
// program) says nothing about the save: Open then fails with a message that says what is
// wrong and what to do, and leaves every file as it was, so the next start opens the same
// save. The database and its log files are readable by the player's account only (0600).
//
// The game reaches the stores through Stores, the process-wide accessor below.
#include <filesystem>
#include <memory>
#include <string>

struct sqlite3;

namespace platform {

class PlainStore;
class ProtectedStore;

class Store {
public:
    static constexpr const char* DatabaseFileName = "longhaul.db";
    static constexpr const char* KeyFileName = "longhaul.key";
    static constexpr const char* LockFileName = "longhaul.lock";

    // Opens (creating if needed) the stores in directory. Returns null and a message fit
    // to show the player in *error when they cannot be opened, in particular when another
    // copy of the game holds the directory.
    [[nodiscard]] static std::unique_ptr<Store> Open(const std::filesystem::path& directory, std::string* error);
    // Stores that live in memory only, with a fresh key: nothing is kept after Close.
    static std::unique_ptr<Store> OpenInMemory();

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    PlainStore& Plain() { return *plain_; }
    ProtectedStore& Protected() { return *protected_; }
    // Empty for stores in memory.
    const std::filesystem::path& Directory() const { return directory_; }

private:
    Store();

    std::filesystem::path directory_;
    int lockFd_ = -1;
    sqlite3* db_ = nullptr;
    std::unique_ptr<PlainStore> plain_;
    std::unique_ptr<ProtectedStore> protected_;
};

// The stores the game uses. Open them once at start-up; Prefs and everything else reach
// them through Plain() and Protected(). Used before Open (a test or tool that did not
// open them), they fall back to stores in memory and say so in the log.
class Stores {
public:
    [[nodiscard]] static bool Open(const std::filesystem::path& directory, std::string* error = nullptr);
    static void OpenInMemory();
    static void Close();
    static bool IsOpen();
    static PlainStore& Plain();
    static ProtectedStore& Protected();
};

} // namespace platform
