// The saved games against the machine they live on: a full disk, a failing drive, files
// the player's account may not touch, a lock held elsewhere. None of these says anything
// about the save itself, so the save must be left exactly where it is for the next start.
#include "platform/core/Log.h"
#include "platform/store/FaultyVfs.h"
#include "platform/store/PlainStore.h"
#include "platform/store/ProtectedStore.h"
#include "platform/store/Store.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

using testing::FaultyVfs;
using testsupport::TempFolder;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in the directory but the lock file, which every open rewrites, and SQLite's
// own log files, which it may leave empty after a failed open.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name != Store::LockFileName && !name.ends_with("-wal") && !name.ends_with("-shm")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A save with a plain and a protected value, closed, folded into the database file.
void MakeSave(const fs::path& dir) {
    std::string error;
    auto store = Store::Open(dir, &error);
    ASSERT_NE(store, nullptr) << error;
    store->Plain().SetString("rp1lsadl", "Ana");
    store->Protected().SetFloat("s5sad342kksd", 4321.5f);
}

void ExpectSaveIsThere(const fs::path& dir) {
    std::string error;
    auto store = Store::Open(dir, &error);
    ASSERT_NE(store, nullptr) << error;
    EXPECT_EQ(store->Plain().GetString("rp1lsadl"), "Ana");
    EXPECT_EQ(store->Protected().GetFloat("s5sad342kksd", 10000.0f), 4321.5f);
}

TEST(StoreMachine, AFaultOfTheMachineAtOpenSaysWhatIsWrongAndLeavesTheSaveForTheNextStart) {
    const struct Case {
        const char* name;
        FaultyVfs::Op op;
        int code;
        const char* says; // what the message tells the player
    } cases[] = {
        // A full disk: the shared-memory file beside the database cannot grow.
        {"full disk", FaultyVfs::Op::ShmMap, SQLITE_IOERR_SHMSIZE, "the disk may be full"},
        {"failing drive", FaultyVfs::Op::Read, SQLITE_IOERR_READ, "the disk or its file system reported an error"},
        {"may not be opened", FaultyVfs::Op::OpenDatabase, SQLITE_CANTOPEN, "may not be read or written"},
        {"no permission", FaultyVfs::Op::OpenDatabase, SQLITE_PERM, "may not be read or written"},
        {"held elsewhere", FaultyVfs::Op::Lock, SQLITE_BUSY, "another program is using it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir{"store"};
        MakeSave(dir.Path());
        const auto before = Names(dir.Path());
        const std::string bytes = ReadFile(dir / Store::DatabaseFileName);
        {
            FaultyVfs fault(c.op, c.code);
            std::string error;
            LogCapture log;
            EXPECT_EQ(Store::Open(dir.Path(), &error), nullptr);
            EXPECT_GT(fault.hits(), 0);
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
            EXPECT_NE(error.find((dir / Store::DatabaseFileName).string()), std::string::npos) << error;
        }
        EXPECT_EQ(Names(dir.Path()), before) << "nothing was moved aside or added";
        EXPECT_TRUE(ReadFile(dir / Store::DatabaseFileName) == bytes) << "the database file is untouched";
        ExpectSaveIsThere(dir.Path());
    }
}

// Runs `body` in a child process under an account that is not root, since root may read
// and write whatever the permission bits say. Returns the child's exit status.
template <typename Body> int AsOrdinaryUser(const fs::path& dir, Body body) {
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0)
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (::chown(e.path().c_str(), kNobody, kNobody) != 0) return 90;
    if (::geteuid() == 0 && ::chown(dir.c_str(), kNobody, kNobody) != 0) return 91;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(92);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST(StoreMachine, FilesThePlayersAccountMayNotReadAreNotTakenForABrokenSave) {
    const struct Case {
        const char* name;
        const char* file;
        mode_t mode;
    } cases[] = {
        {"key file", Store::KeyFileName, 0000},
        {"database", Store::DatabaseFileName, 0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir{"store"};
        MakeSave(dir.Path());
        const auto before = Names(dir.Path());
        const std::string key = ReadFile(dir / Store::KeyFileName);
        ASSERT_EQ(::chmod((dir / c.file).c_str(), c.mode), 0);
        const int status = AsOrdinaryUser(dir.Path(), [&] {
            std::string error;
            LogCapture quiet;
            if (Store::Open(dir.Path(), &error)) return 1;
            if (error.find("may not be read or written") == std::string::npos) return 2;
            if (error.find("left as it is") == std::string::npos) return 3;
            return 0;
        });
        EXPECT_EQ(status, 0) << "1: opened anyway, 2 or 3: the message does not say what is wrong";
        EXPECT_EQ(Names(dir.Path()), before) << "nothing was moved aside or added";
        EXPECT_TRUE(ReadFile(dir / Store::KeyFileName) == key) << "the key file is untouched";
        ASSERT_EQ(::chmod((dir / c.file).c_str(), 0600), 0);
        ExpectSaveIsThere(dir.Path());
    }
}

TEST(StoreMachine, TheDatabaseAndItsLogFilesAreForThePlayersAccountOnly) {
    struct Case {
        const char* name;
        bool olderSave; // files left readable by everyone by an earlier version
    };
    for (const Case c : {Case{"new save", false}, Case{"older save", true}}) {
        SCOPED_TRACE(c.name);
        TempFolder dir{"store"};
        if (c.olderSave) {
            // Killed while running, so the log files are left beside the database.
            const pid_t child = ::fork();
            if (child == 0) {
                std::string error;
                auto store = Store::Open(dir.Path(), &error);
                if (store) store->Plain().SetString("rp1lsadl", "Ana");
                ::kill(::getpid(), SIGKILL);
                ::_exit(3);
            }
            ::waitpid(child, nullptr, 0);
            ASSERT_TRUE(fs::exists(dir / "longhaul.db-wal"));
            for (const char* f : {"longhaul.db", "longhaul.db-wal", "longhaul.db-shm"})
                ASSERT_EQ(::chmod((dir / f).c_str(), 0644), 0) << f;
        }
        std::string error;
        auto store = Store::Open(dir.Path(), &error);
        ASSERT_NE(store, nullptr) << error;
        store->Plain().SetInt("cargojobs", 3); // the log files exist once something was written
        for (const char* f : {"longhaul.db", "longhaul.db-wal", "longhaul.db-shm", "longhaul.key", "longhaul.lock"}) {
            struct stat st {};
            ASSERT_EQ(::stat((dir / f).c_str(), &st), 0) << f;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
        }
    }
}

} // namespace
} // namespace platform
