#include "platform/store/Store.h"

#include "platform/core/Log.h"
#include "platform/store/PlainStore.h"
#include "platform/store/ProtectedStore.h"
#include "Sqlite.h"

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace fs = std::filesystem;

namespace {

constexpr const char* Schema =
    // No declared type on plain.value, so SQLite keeps each value's own storage class
    // (INTEGER, REAL or TEXT) and that class is the value's type.
    "CREATE TABLE IF NOT EXISTS plain(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS protected(k BLOB PRIMARY KEY NOT NULL, v BLOB NOT NULL) WITHOUT ROWID;";

enum class OpenResult { Ok, Broken, Failed };

// Only these codes say that the file itself is not a sound database. Everything else
// (a full disk, a failing drive, permissions, a lock held elsewhere, no memory) is about
// the machine: waiting, freeing space or fixing permissions may help, and the file must
// not be moved away for it.
bool IsBrokenFile(int rc) {
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT: return true;
    default: return false;
    }
}

// What the player can do about a machine fault, for the message that stops the game.
std::string WhatToDo(int rc) {
    switch (rc) {
    case SQLITE_IOERR_SHMSIZE:
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_TRUNCATE:
    case SQLITE_IOERR_FSYNC: return "the disk may be full: free some space and start again";
    default: break;
    }
    switch (rc & 0xff) {
    case SQLITE_FULL: return "the disk may be full: free some space and start again";
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
        return "the folder or its files may not be read or written by this account: fix their permissions and "
               "start again";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL: return "another program is using it: close that program and start again";
    case SQLITE_NOMEM: return "the system is out of memory: close other programs and start again";
    default: return "the disk or its file system reported an error: check the disk and start again";
    }
}

// The message for a save that cannot be opened for a reason of the machine's.
std::string MachineFault(const std::string& what, const std::string& reason, const std::string& whatToDo) {
    return "saved games: " + what + ": " + reason + "; " + whatToDo +
           ". The saved game was left as it is and is used again once this is mended.";
}

// Runs a statement and gives the text of its first row's first column.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    sqlite::Statement statement(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        out = text ? text : "";
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The database is the player's own: readable and writable by their account only. SQLite
// gives its log files the database file's mode, so the file is made with 0600 before SQLite
// first opens it; files left more open by earlier versions are narrowed.
bool MakePrivate(const fs::path& database, std::string* why, int* error) {
    const int fd = ::open(database.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = errno;
        *why = std::strerror(*error);
        return false;
    }
    ::close(fd);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path file = database.string() + suffix;
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0777) != 0600 &&
            ::chmod(file.c_str(), 0600) != 0)
            Log::Warning("saved games: cannot make ", file.string(), " private to this account: ", std::strerror(errno));
    }
    return true;
}

OpenResult OpenDatabase(const std::string& path, bool inMemory, sqlite::Database& out, std::string* why,
                        int* code) {
    *code = SQLITE_OK;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    sqlite::Database db(raw);
    const auto failed = [&](int result) {
        *why = db ? sqlite::ErrorText(db.get()) : sqlite3_errstr(result);
        *code = db ? sqlite3_extended_errcode(db.get()) : result;
        if ((*code & 0xff) != (result & 0xff)) *code = result;
        return IsBrokenFile(result) ? OpenResult::Broken : OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return failed(rc);
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), 1000);
    if (!inMemory) {
        // The first statements are where a file that is not a database shows itself.
        std::string mode;
        if ((rc = QueryText(db.get(), "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return failed(rc);
        if (mode != "wal")
            Log::Warning("saved games: this file system does not allow write-ahead logging; using journal mode ",
                         mode);
        if ((rc = sqlite::Exec(db.get(), "PRAGMA synchronous=NORMAL", nullptr)) != SQLITE_OK) return failed(rc);
        std::string check;
        if ((rc = QueryText(db.get(), "PRAGMA integrity_check", check)) != SQLITE_OK) return failed(rc);
        if (check != "ok") {
            *why = "integrity check failed: " + check;
            return OpenResult::Broken;
        }
    }
    if ((rc = sqlite::Exec(db.get(), Schema, nullptr)) != SQLITE_OK) return failed(rc);
    out = std::move(db);
    return OpenResult::Ok;
}

std::string LocalTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Renames the database (with its log files) and/or the key file to one dated name, e.g.
// longhaul-aside-20240501-101500.db, and says where the first of them went.
bool MoveAside(const fs::path& directory, bool database, bool key, fs::path* movedTo, std::string* why) {
    const std::string stamp = "longhaul-aside-" + LocalTimeStamp();
    std::string base = stamp;
    for (int n = 2; Exists(directory / (base + ".db")) || Exists(directory / (base + ".key")); ++n)
        base = stamp + "-" + std::to_string(n);
    struct Move {
        std::string from;
        const char* suffix;
        bool wanted;
    };
    const std::string db = Store::DatabaseFileName;
    const Move moves[] = {{db, ".db", database},
                          {db + "-wal", ".db-wal", database},
                          {db + "-shm", ".db-shm", database},
                          {Store::KeyFileName, ".key", key}};
    movedTo->clear();
    for (const Move& m : moves) {
        const fs::path from = directory / m.from;
        if (!m.wanted || !Exists(from)) continue;
        const fs::path to = directory / (base + m.suffix);
        std::error_code ec;
        fs::rename(from, to, ec);
        if (ec) {
            *why = "cannot move " + from.string() + " aside: " + ec.message();
            return false;
        }
        if (movedTo->empty()) *movedTo = to;
    }
    return true;
}

bool OpenOrReplace(const fs::path& directory, sqlite::Database& db, std::string* why) {
    const fs::path path = directory / Store::DatabaseFileName;
    std::string reason;
    int code = SQLITE_OK;
    int error = 0;
    if (!MakePrivate(path, &reason, &error)) {
        *why = MachineFault("cannot open " + path.string(), reason,
                            WhatToDo(error == ENOSPC || error == EDQUOT ? SQLITE_FULL : SQLITE_CANTOPEN));
        return false;
    }
    switch (OpenDatabase(path.string(), false, db, &reason, &code)) {
    case OpenResult::Ok: return true;
    case OpenResult::Failed: *why = MachineFault("cannot open " + path.string(), reason, WhatToDo(code)); return false;
    case OpenResult::Broken: break;
    }
    fs::path aside;
    if (!MoveAside(directory, true, false, &aside, why)) {
        *why = "saved games: " + path.string() + " is unreadable (" + reason + ") and " + *why;
        return false;
    }
    Log::Error("saved games: ", path.string(), " is unreadable (", reason, "); kept it as ", aside.string(),
               " and started a fresh one");
    if (!MakePrivate(path, &reason, &error) || OpenDatabase(path.string(), false, db, &reason, &code) != OpenResult::Ok) {
        *why = "saved games: cannot create " + path.string() + ": " + reason;
        return false;
    }
    return true;
}

// Unreadable: the file is there but holds no key. MachineFault: it could not be read for a
// reason of the machine's (permissions, a failing drive), which says nothing about the key.
enum class KeyRead { Ok, Missing, Unreadable, MachineFault };

KeyRead ReadKey(const fs::path& path, ProtectedStore::Key& key, std::string* why, int* error) {
    *error = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        *why = std::strerror(*error);
        return *error == ENOENT ? KeyRead::Missing : KeyRead::MachineFault;
    }
    struct stat st {};
    KeyRead result = KeyRead::Unreadable;
    if (::fstat(fd, &st) != 0) {
        *error = errno;
        *why = std::strerror(*error);
        result = KeyRead::MachineFault;
    } else if (!S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(key.size())) {
        *why = "it does not hold a key";
    } else if (const ssize_t n = ::read(fd, key.data(), key.size()); n != static_cast<ssize_t>(key.size())) {
        *error = n < 0 ? errno : EIO;
        *why = n < 0 ? std::strerror(*error) : "it could not be read whole";
        result = KeyRead::MachineFault;
    } else {
        result = KeyRead::Ok;
    }
    ::close(fd);
    return result;
}

bool SyncDirectory(const fs::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Writes the key under a temporary name and renames it into place, flushed to disk
// before any value is sealed with it: a database whose key was lost is unreadable.
bool WriteKey(const fs::path& directory, const ProtectedStore::Key& key, std::string* why) {
    const fs::path path = directory / Store::KeyFileName;
    const fs::path temporary = directory / (std::string(Store::KeyFileName) + ".new");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *why = "saved games: cannot create the key file " + temporary.string() + ": " + std::strerror(errno);
        return false;
    }
    bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
              ::fsync(fd) == 0;
    const int error = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        *why = "saved games: cannot write the key file " + temporary.string() + ": " + std::strerror(error);
        return false;
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        *why = "saved games: cannot put the key file in place at " + path.string() + ": " + ec.message();
        return false;
    }
    SyncDirectory(directory);
    return true;
}

// An exclusive lock on a file beside the database, held while the stores are open. The
// caches assume they are the only writer, so a second copy of the game is refused.
int AcquireLock(const fs::path& directory, std::string* why) {
    const fs::path path = directory / Store::LockFileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        *why = "saved games: cannot create the lock file " + path.string() + ": " + std::strerror(errno);
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            char holder[32] = {};
            const ssize_t n = ::pread(fd, holder, sizeof holder - 1, 0);
            std::string pid = n > 0 ? std::string(holder, static_cast<std::size_t>(n)) : std::string();
            while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
            *why = "saved games: another copy of Longhaul" + (pid.empty() ? std::string() : " (process " + pid + ")") +
                   " is using " + directory.string() + "; close it and start again";
        } else {
            *why = "saved games: cannot lock " + path.string() + ": " + std::strerror(error);
        }
        ::close(fd);
        return -1;
    }
    // Who holds the lock, for the message the next copy prints.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // Only the message loses its process number.
    }
    return fd;
}

bool HasProtectedRows(sqlite3* db) {
    std::string any;
    return QueryText(db, "SELECT EXISTS(SELECT 1 FROM protected)", any) == SQLITE_OK && any == "1";
}

} // namespace

Store::Store() = default;

Store::~Store() {
    protected_.reset();
    plain_.reset();
    if (db_) sqlite3_close_v2(db_);
    if (lockFd_ >= 0) ::close(lockFd_);
}

std::unique_ptr<Store> Store::Open(const fs::path& directory, std::string* error) {
    const auto fail = [&](const std::string& message) -> std::unique_ptr<Store> {
        Log::Error(message);
        if (error) *error = message;
        return nullptr;
    };
    if (sodium_init() < 0) return fail("saved games: libsodium could not start");
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) return fail("saved games: cannot create the data directory " + directory.string() + ": " + ec.message());

    std::unique_ptr<Store> store(new Store());
    store->directory_ = directory;
    std::string why;
    store->lockFd_ = AcquireLock(directory, &why);
    if (store->lockFd_ < 0) return fail(why);

    sqlite::Database db;
    if (!OpenOrReplace(directory, db, &why)) return fail(why);

    ProtectedStore::Key key{};
    const fs::path keyPath = directory / KeyFileName;
    int keyError = 0;
    const KeyRead keyRead = ReadKey(keyPath, key, &why, &keyError);
    if (keyRead == KeyRead::MachineFault)
        return fail(MachineFault("cannot read the key file " + keyPath.string(), why,
                                 WhatToDo(keyError == EACCES || keyError == EPERM ? SQLITE_PERM : SQLITE_IOERR)));
    if (keyRead != KeyRead::Ok) {
        const bool unreadable = keyRead == KeyRead::Unreadable;
        const std::string reason = why;
        if (HasProtectedRows(db.get())) {
            // Without the key those rows can never be read again; keep them with the
            // database they belong to instead of mixing them with new values.
            db.reset();
            fs::path aside;
            if (!MoveAside(directory, true, unreadable, &aside, &why))
                return fail("saved games: the key file " + keyPath.string() + " is missing or unreadable and " + why);
            Log::Error("saved games: the key file ", keyPath.string(), " is ", unreadable ? "unreadable (" : "missing (",
                       reason, "), so the protected values cannot be read; kept the database as ", aside.string(),
                       " and started a fresh one");
            if (!OpenOrReplace(directory, db, &why)) return fail(why);
        } else if (unreadable) {
            fs::path aside;
            if (!MoveAside(directory, false, true, &aside, &why)) return fail("saved games: " + why);
            Log::Warning("saved games: the key file ", keyPath.string(), " was unreadable (", reason,
                         ") and nothing was stored under it; kept it as ", aside.string(), " and made a new one");
        }
        crypto_kdf_keygen(key.data());
        if (!WriteKey(directory, key, &why)) return fail(why);
    }

    store->db_ = db.release();
    store->plain_.reset(new PlainStore(store->db_));
    store->protected_.reset(new ProtectedStore(store->db_, key));
    sodium_memzero(key.data(), key.size());
    if (!store->plain_->Load(&why) || !store->protected_->Load(&why))
        return fail("saved games: cannot read " + (directory / DatabaseFileName).string() + ": " + why);
    if (store->protected_->keyMismatch())
        Log::Error("saved games: the key file ", keyPath.string(), " does not match this save: none of the ",
                   store->protected_->rowsAtOpen(), " protected values in ", (directory / DatabaseFileName).string(),
                   " (progress, money, the truck's place, the job, purchases) opens with it. They read as their "
                   "defaults now, and what this session sets is kept until it ends but never written over them. "
                   "Put back the key file this save was written with to have them again, or move ",
                   DatabaseFileName, " away to start afresh.");
    Log::Info("saved games: using ", (directory / DatabaseFileName).string());
    return store;
}

std::unique_ptr<Store> Store::OpenInMemory() {
    std::string why;
    sqlite::Database db;
    int code = SQLITE_OK;
    if (sodium_init() < 0 || OpenDatabase(":memory:", true, db, &why, &code) != OpenResult::Ok) {
        // Only an exhausted machine gets here; there is nothing sensible to fall back to.
        Log::Error("saved games: cannot create stores in memory: ", why);
        std::terminate();
    }
    std::unique_ptr<Store> store(new Store());
    ProtectedStore::Key key{};
    crypto_kdf_keygen(key.data());
    store->db_ = db.release();
    store->plain_.reset(new PlainStore(store->db_));
    store->protected_.reset(new ProtectedStore(store->db_, key));
    sodium_memzero(key.data(), key.size());
    if (!store->plain_->Load(&why) || !store->protected_->Load(&why)) {
        Log::Error("saved games: cannot create stores in memory: ", why);
        std::terminate();
    }
    return store;
}

namespace {
std::unique_ptr<Store>& Current() {
    static std::unique_ptr<Store> store;
    return store;
}
Store& OpenedOrInMemory() {
    if (!Current()) {
        Log::Warning("saved games: stores used before they were opened; values are kept in memory only");
        Current() = Store::OpenInMemory();
    }
    return *Current();
}
} // namespace

bool Stores::Open(const fs::path& directory, std::string* error) {
    // Close first: reopening the same directory must not trip over our own lock.
    Current().reset();
    Current() = Store::Open(directory, error);
    return Current() != nullptr;
}

void Stores::OpenInMemory() {
    Current().reset();
    Current() = Store::OpenInMemory();
}

void Stores::Close() { Current().reset(); }
bool Stores::IsOpen() { return Current() != nullptr; }
PlainStore& Stores::Plain() { return OpenedOrInMemory().Plain(); }
ProtectedStore& Stores::Protected() { return OpenedOrInMemory().Protected(); }

} // namespace platform
