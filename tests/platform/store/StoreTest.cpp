/*
 * Checks the saved-game store through real files: values are set through Store, the store is
 * closed, and a later open or a direct SQLite connection shows what reached the disk. Several
 * tests damage or swap a file between two opens, then compare the values read, the log lines and
 * the files set aside. An open store holds its directory, so a test has to let go of one store
 * before it opens the next. RawDb works below the stores and sees the rows as they are kept. The
 * last test goes through the process-wide facade, which is opened and closed explicitly.
 */
#include "platform/store/Store.h"
#include "TempFolder.h"
#include "platform/core/Log.h"
#include "platform/store/PlainStore.h"
#include "platform/store/ProtectedStore.h"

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

using testsupport::TempFolder;
namespace fs = std::filesystem;

// A failed open is recorded with its message, but the null pointer still goes back to the caller:
// gtest's ASSERT macros need a function returning void. A test that wants to stop there checks the
// pointer again.
std::unique_ptr<Store> OpenOrFail(const fs::path& dir) {
    std::string error;
    auto store = Store::Open(dir, &error);
    EXPECT_NE(store, nullptr) << error;
    return store;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncation makes the new bytes the whole content, so writing 5 bytes over a longer key file
// leaves exactly 5.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The extension tells databases set aside from key files set aside. The order is whatever the
// directory gives, so callers rely on the count or on a single entry.
std::vector<fs::path> AsideFiles(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("longhaul-aside-") && e.path().extension() == extension)
            found.push_back(e.path());
    return found;
}

// Direct access to the database file, for looking at and damaging what the stores wrote.
class RawDb {
public:
    explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK); }
    // sqlite3_close refuses while a statement is unfinalized, so the methods that prepare one
    // finalize it before returning.
    ~RawDb() { sqlite3_close(db_); }
    using Blob = std::vector<unsigned char>;
    std::vector<std::pair<Blob, Blob>> ProtectedRows() {
        std::vector<std::pair<Blob, Blob>> rows;
        sqlite3_stmt* s = nullptr;
        // The fixed order lets two snapshots be compared with ==, whatever order the rows were
        // written in.
        sqlite3_prepare_v2(db_, "SELECT k, v FROM protected ORDER BY k", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) rows.emplace_back(Column(s, 0), Column(s, 1));
        sqlite3_finalize(s);
        return rows;
    }
    // An UPDATE that matches no row also ends in SQLITE_DONE, so the change count of 1 is what
    // proves that the row was there. SQLITE_STATIC makes SQLite use the caller's buffers directly;
    // they must stay alive until the statement is finalized.
    void SetProtectedValue(const Blob& k, const Blob& v) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, "UPDATE protected SET v = ?2 WHERE k = ?1", -1, &s, nullptr);
        sqlite3_bind_blob(s, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
        sqlite3_bind_blob(s, 2, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        EXPECT_EQ(sqlite3_changes(db_), 1);
        sqlite3_finalize(s);
    }
    void Exec(const char* sql) { EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    // Gives the first column of the first row as text. No row and a NULL both come back as an
    // empty string.
    std::string Text(const char* sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        std::string out;
        if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        return out;
    }

private:
    // Copies the bytes at once, because SQLite's pointer is good only until the next step or
    // finalize. For an empty blob the pointer is null and the length 0, which gives an empty
    // vector.
    static Blob Column(sqlite3_stmt* s, int i) {
        const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(s, i));
        return Blob(p, p + sqlite3_column_bytes(s, i));
    }
    sqlite3* db_ = nullptr;
};

// The constructor takes w first, so this is w = 1 with x, y and z zero.
const glm::quat Identity(1, 0, 0, 0);

TEST(Store, EveryTypeReadsItsDefaultWhenAbsentAndSurvivesReopening) {
    TempFolder dir{"store"};
    {
        // The inner scope destroys the store before the second open, so the values checked below
        // come from the files and not from this store's memory.
        auto store = OpenOrFail(dir.Path());
        PlainStore& plain = store->Plain();
        ProtectedStore& prot = store->Protected();
        EXPECT_FALSE(plain.HasKey("width"));
        EXPECT_EQ(plain.GetInt("width"), 0);
        EXPECT_EQ(plain.GetInt("width", 7), 7);
        EXPECT_EQ(plain.GetString("name", "Guest"), "Guest");
        EXPECT_EQ(prot.GetInt("level"), 0);
        EXPECT_EQ(prot.GetString("truck"), "");
        EXPECT_EQ(prot.GetLong("time"), 0);
        EXPECT_EQ(prot.GetVector("pos"), glm::vec3(0));
        EXPECT_EQ(prot.GetQuaternion("rot"), Identity);
        EXPECT_TRUE(prot.GetBool("first", true));

        EXPECT_TRUE(plain.SetInt("width", -1920));
        EXPECT_TRUE(plain.SetFloat("volume", 0.1f));
        EXPECT_TRUE(plain.SetString("name", "Refrigerated "));
        EXPECT_TRUE(plain.SetString("empty", ""));
        // The largest 32-bit int; the long below needs more than 32 bits, so cutting it to an int
        // would show.
        EXPECT_TRUE(prot.SetInt("level", 2147483647));
        EXPECT_TRUE(prot.SetFloat("money", -12.75f));
        EXPECT_TRUE(prot.SetString("truck", "Scania \xE2\x82\xAC\n"));
        EXPECT_TRUE(prot.SetBool("first", false));
        EXPECT_TRUE(prot.SetLong("time", 638000000000000000LL));
        EXPECT_TRUE(prot.SetVector("pos", glm::vec3(1.5f, -2, 1e6f)));
        glm::quat q;
        // Four different numbers expose swapped components. Their squares add up to 0.01 + 0.04 +
        // 0.09 + 0.81 = 0.95, so a store that normalised the quaternion would fail too.
        q.x = 0.1f, q.y = 0.2f, q.z = 0.3f, q.w = 0.9f;
        EXPECT_TRUE(prot.SetQuaternion("rot", q));
        // Reads after a set come from memory and agree with what comes back after reopening.
        EXPECT_EQ(plain.GetInt("width"), -1920);
        EXPECT_EQ(prot.GetQuaternion("rot"), q);
    }
    auto store = OpenOrFail(dir.Path());
    const PlainStore& plain = store->Plain();
    const ProtectedStore& prot = store->Protected();
    EXPECT_TRUE(plain.HasKey("width"));
    EXPECT_EQ(plain.GetInt("width"), -1920);
    // The comparison is exact, with no tolerance: a float must come back as the same float.
    EXPECT_EQ(plain.GetFloat("volume"), 0.1f);
    EXPECT_EQ(plain.GetString("name"), "Refrigerated ");
    // An empty string is a stored value, not an absent one, so the default "x" must not appear.
    EXPECT_TRUE(plain.HasKey("empty"));
    EXPECT_EQ(plain.GetString("empty", "x"), "");
    EXPECT_EQ(prot.GetInt("level"), 2147483647);
    EXPECT_EQ(prot.GetFloat("money"), -12.75f);
    EXPECT_EQ(prot.GetString("truck"), "Scania \xE2\x82\xAC\n");
    EXPECT_FALSE(prot.GetBool("first", true));
    EXPECT_EQ(prot.GetLong("time"), 638000000000000000LL);
    EXPECT_EQ(prot.GetVector("pos"), glm::vec3(1.5f, -2, 1e6f));
    const glm::quat r = prot.GetQuaternion("rot");
    EXPECT_EQ(r.x, 0.1f);
    EXPECT_EQ(r.y, 0.2f);
    EXPECT_EQ(r.z, 0.3f);
    EXPECT_EQ(r.w, 0.9f);

    // SQLite records WAL mode in the database file itself, which is why a separate connection can
    // see it.
    EXPECT_EQ(RawDb(dir / Store::DatabaseFileName).Text("PRAGMA journal_mode"), "wal");
    struct stat st {};
    ASSERT_EQ(::stat((dir / Store::KeyFileName).c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600);
}

TEST(Store, ValueSetJustBeforeTheProcessIsKilledIsThereOnTheNextStart) {
    TempFolder dir{"store"};
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // A gtest failure in the child would stay in the child's copy of the process, so it reports
    // through its exit code: 2 for a failed open, 3 if the kill did not end it. SIGKILL runs no
    // destructors, so a value held back until the store closes would be lost.
    if (child == 0) {
        std::string error;
        auto store = Store::Open(dir.Path(), &error);
        if (!store) ::_exit(2);
        store->Plain().SetInt("cargojobs", 41);
        store->Plain().SetInt("cargojobs", 42);
        store->Protected().SetFloat("money", 123.5f);
        ::kill(::getpid(), SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    auto store = OpenOrFail(dir.Path());
    // The later of the two sets wins: 42, not 41.
    EXPECT_EQ(store->Plain().GetInt("cargojobs"), 42);
    EXPECT_EQ(store->Protected().GetFloat("money"), 123.5f);
}

TEST(Store, ReadingAKeyAsAnotherTypeGivesTheDefaultOnceLoggedAndKeepsTheValue) {
    TempFolder dir{"store"};
    auto store = OpenOrFail(dir.Path());
    store->Plain().SetFloat("steerx", 0.5f);
    store->Protected().SetInt("level", 9);
    LogCapture log;
    // Each key is misread twice, "steerx" as an int and as a string, "level" as a float both
    // times, yet one log line per key is expected.
    EXPECT_EQ(store->Plain().GetInt("steerx", -1), -1);
    EXPECT_EQ(store->Plain().GetString("steerx", "d"), "d");
    EXPECT_EQ(store->Protected().GetFloat("level", 3.0f), 3.0f);
    EXPECT_EQ(store->Protected().GetFloat("level", 3.0f), 3.0f);
    EXPECT_EQ(log.Count("\"steerx\" holds a float"), 1) << log.Text();
    EXPECT_EQ(log.Count("\"level\" holds a int"), 1) << log.Text();
    EXPECT_TRUE(store->Plain().HasKey("steerx"));

    // The old store must go first. A plain assignment would run the second open while the first
    // store still held the directory, and that open would be refused.
    store.reset();
    store = OpenOrFail(dir.Path());
    EXPECT_EQ(store->Plain().GetFloat("steerx"), 0.5f);
    EXPECT_EQ(store->Protected().GetInt("level"), 9);
}

TEST(Store, PlainRowOfAForeignTypeReadsAsTheDefault) {
    TempFolder dir{"store"};
    // Opens and closes once so that the tables exist for the raw INSERT.
    OpenOrFail(dir.Path()).reset();
    {
        RawDb raw(dir / Store::DatabaseFileName);
        // A two-byte blob, an integer above the int limit of 2147483647, and a number far above a
        // float's limit of about 3.4e38.
        raw.Exec("INSERT INTO plain VALUES('blob', x'0102'), ('huge', 99999999999), ('vast', 1e300)");
    }
    auto store = OpenOrFail(dir.Path());
    LogCapture log;
    EXPECT_EQ(store->Plain().GetInt("blob", 5), 5);
    EXPECT_EQ(store->Plain().GetInt("huge", 6), 6);
    EXPECT_EQ(store->Plain().GetFloat("vast", 1.5f), 1.5f) << "beyond a float's range";
    EXPECT_TRUE(log.Contains("\"huge\" holds a value of no known type")) << log.Text();
}

TEST(Store, ProtectedFileHoldsNeitherKeyNamesNorValuesInClear) {
    TempFolder dir{"store"};
    // The temporary store is destroyed at the end of this statement, before the files are read.
    OpenOrFail(dir.Path())->Protected().SetString("csad2334lkkdnfnns2", "ScaniaTopSecret");
    std::string bytes;
    // Every file in the directory is searched, so a clear copy left in a log file would be found
    // as well.
    for (const auto& e : fs::directory_iterator(dir.Path())) bytes += ReadFile(e.path());
    EXPECT_EQ(bytes.find("csad2334lkkdnfnns2"), std::string::npos);
    EXPECT_EQ(bytes.find("ScaniaTopSecret"), std::string::npos);
}

// Writes one protected float and returns the name hash of its row.
RawDb::Blob WriteAndFindRow(const fs::path& dir, const std::string& key, float value) {
    // A row's key is not the readable name, so the new row is found by comparing with a snapshot
    // taken before the write.
    auto before = RawDb(dir / Store::DatabaseFileName).ProtectedRows();
    OpenOrFail(dir)->Protected().SetFloat(key, value);
    // The rows are copies in a vector, so they stay usable after the temporary RawDb has closed.
    for (const auto& row : RawDb(dir / Store::DatabaseFileName).ProtectedRows())
        if (std::find(before.begin(), before.end(), row) == before.end()) return row.first;
    ADD_FAILURE() << "no new row for " << key;
    return {};
}

TEST(Store, TamperedProtectedValueReadsAsTheDefaultAndIsLeftInPlace) {
    TempFolder dir{"store"};
    OpenOrFail(dir.Path()).reset();
    const auto money = WriteAndFindRow(dir.Path(), "s5sad342kksd", 5000.0f);
    const auto spent = WriteAndFindRow(dir.Path(), "srfask34k2x", 250.0f);

    RawDb::Blob tampered;
    {
        RawDb raw(dir / Store::DatabaseFileName);
        for (auto& [k, v] : raw.ProtectedRows())
            if (k == money) tampered = v;
        ASSERT_FALSE(tampered.empty());
        // Flips the lowest bit of the last byte, for example 0x40 to 0x41. One changed bit must be
        // enough for the value to be rejected.
        tampered.back() ^= 0x01;
        raw.SetProtectedValue(money, tampered);
    }
    {
        auto store = OpenOrFail(dir.Path());
        LogCapture log;
        EXPECT_EQ(store->Protected().GetFloat("s5sad342kksd", 10000.0f), 10000.0f);
        EXPECT_EQ(store->Protected().GetFloat("s5sad342kksd", 10000.0f), 10000.0f);
        // The damage stays with its own row: the neighbouring value still reads.
        EXPECT_EQ(store->Protected().GetFloat("srfask34k2x"), 250.0f);
        EXPECT_EQ(log.Count("\"s5sad342kksd\" does not authenticate"), 1) << log.Text();
    }
    // Looks at the rows once the store is closed: giving out the default must neither delete the
    // damaged row nor write over it.
    const auto rows = RawDb(dir / Store::DatabaseFileName).ProtectedRows();
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& [k, v] : rows) {
        if (k == money) {
            EXPECT_EQ(v, tampered);
        }
    }
}

TEST(Store, ProtectedValueCopiedToAnotherKeysRowDoesNotReadAsThatKeysValue) {
    TempFolder dir{"store"};
    OpenOrFail(dir.Path()).reset();
    const auto level = WriteAndFindRow(dir.Path(), "level", 99.0f);
    const auto money = WriteAndFindRow(dir.Path(), "money", 1.0f);
    {
        RawDb raw(dir / Store::DatabaseFileName);
        // The copied bytes are a valid value, only in the wrong row, so "money" can fall back to
        // its default only if a value is tied to its key.
        for (auto& [k, v] : raw.ProtectedRows())
            if (k == level) raw.SetProtectedValue(money, v);
    }
    auto store = OpenOrFail(dir.Path());
    EXPECT_EQ(store->Protected().GetFloat("money", -1.0f), -1.0f);
    EXPECT_EQ(store->Protected().GetFloat("level"), 99.0f);
}

TEST(Store, GarbageDatabaseIsMovedAsideAndAFreshOneStartsWithDefaults) {
    TempFolder dir{"store"};
    // Not empty on purpose: SQLite takes a zero-length file for a new database, while these bytes
    // lack the header a database starts with.
    const std::string garbage(5000, 'x');
    WriteFile(dir / Store::DatabaseFileName, garbage);
    LogCapture log;
    auto store = OpenOrFail(dir.Path());
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(log.Contains("is unreadable")) << log.Text();
    EXPECT_EQ(store->Plain().GetInt("cargojobs", 3), 3);
    EXPECT_TRUE(store->Plain().SetInt("cargojobs", 4));

    const auto aside = AsideFiles(dir.Path(), ".db");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), garbage);
    // The log has to name the new path, so that the old file can be found.
    EXPECT_TRUE(log.Contains(aside[0].string())) << log.Text();
}

TEST(Store, LostKeyFileMovesTheProtectedValuesAsideWithTheirDatabase) {
    struct Case {
        const char* name;
        bool removeKey; // else the key file is cut short
    };
    for (const Case c : {Case{"missing key", true}, Case{"truncated key", false}}) {
        SCOPED_TRACE(c.name);
        TempFolder dir{"store"};
        {
            auto store = OpenOrFail(dir.Path());
            store->Protected().SetInt("level", 30);
            store->Plain().SetString("rp1lsadl", "Ana");
        }
        const std::string oldKey = ReadFile(dir / Store::KeyFileName);
        // One case leaves no key file at all, the other a file of the wrong length, 5 bytes.
        if (c.removeKey) fs::remove(dir / Store::KeyFileName);
        else WriteFile(dir / Store::KeyFileName, oldKey.substr(0, 5));

        LogCapture log;
        auto store = OpenOrFail(dir.Path());
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(log.Contains("protected values cannot be read")) << log.Text();
        EXPECT_EQ(store->Protected().GetInt("level", 12), 12);
        EXPECT_TRUE(store->Protected().SetInt("level", 13));

        const auto aside = AsideFiles(dir.Path(), ".db");
        ASSERT_EQ(aside.size(), 1u);
        // Plain and protected values share one database file, so the plain name moves aside too
        // and can still be read there without the key.
        EXPECT_EQ(RawDb(aside[0]).Text("SELECT value FROM plain WHERE key = 'rp1lsadl'"), "Ana");
        // A missing key file leaves nothing to set aside; a truncated one is kept beside the old
        // database.
        EXPECT_EQ(AsideFiles(dir.Path(), ".key").size(), c.removeKey ? 0u : 1u);
        EXPECT_EQ(ReadFile(dir / Store::KeyFileName).size(), ProtectedStore::KeySize);
    }
}

TEST(Store, AKeyFileThatDoesNotMatchTheSaveIsReportedOnceAndItsRowsAreNeverOverwritten) {
    TempFolder dir{"store"};
    {
        auto store = OpenOrFail(dir.Path());
        store->Protected().SetInt("sdfk3456kdkf34", 30);
        store->Protected().SetFloat("s5sad342kksd", 5000.0f);
        store->Protected().SetBool("fsfsaiir32sxsdi", false);
    }
    const std::string ownKey = ReadFile(dir / Store::KeyFileName);
    std::string otherKey(ownKey.size(), '\0');
    // XOR with a nonzero number changes every byte, 0x00 to 0x5a for instance, while the length
    // stays right. The key can therefore be found wrong only by checking it against the save.
    for (std::size_t i = 0; i < otherKey.size(); ++i) otherKey[i] = static_cast<char>(ownKey[i] ^ 0x5a);
    WriteFile(dir / Store::KeyFileName, otherKey);
    // The state to compare with after the session under the wrong key.
    const auto rows = RawDb(dir / Store::DatabaseFileName).ProtectedRows();
    {
        LogCapture log;
        auto store = OpenOrFail(dir.Path());
        ProtectedStore& prot = store->Protected();
        // The game starts as a first run would, and writes what a first run writes.
        EXPECT_EQ(prot.GetInt("sdfk3456kdkf34", 12), 12);
        EXPECT_EQ(prot.GetFloat("s5sad342kksd", 10000.0f), 10000.0f);
        EXPECT_TRUE(prot.GetBool("fsfsaiir32sxsdi", true));
        EXPECT_FALSE(prot.SetBool("fsfsaiir32sxsdi", false)) << "not saved";
        EXPECT_FALSE(prot.SetFloat("s5sad342kksd", 9000.0f));
        EXPECT_FALSE(prot.SetInt("ooooocjonasd2", 1)) << "nor mixed in under the other key";
        // The refused set still counts in memory: 9000 is read back here, although the file keeps
        // the old row.
        EXPECT_EQ(prot.GetFloat("s5sad342kksd", 10000.0f), 9000.0f) << "kept for this session";
        EXPECT_EQ(log.Count("does not match"), 1) << log.Text();
        EXPECT_TRUE(log.Contains((dir / Store::KeyFileName).string())) << log.Text();
        EXPECT_FALSE(log.Contains("does not authenticate")) << "one line, not one per value:\n" << log.Text();
    }
    EXPECT_EQ(RawDb(dir / Store::DatabaseFileName).ProtectedRows(), rows);
    EXPECT_TRUE(AsideFiles(dir.Path(), ".db").empty());

    // With its own key back, the save gives 5000 and not the session's 9000, which shows that
    // nothing was lost or mixed in.
    WriteFile(dir / Store::KeyFileName, ownKey);
    auto store = OpenOrFail(dir.Path());
    EXPECT_EQ(store->Protected().GetInt("sdfk3456kdkf34", 12), 30);
    EXPECT_EQ(store->Protected().GetFloat("s5sad342kksd", 10000.0f), 5000.0f);
    EXPECT_FALSE(store->Protected().GetBool("fsfsaiir32sxsdi", true));
}

TEST(Store, LostKeyFileWithNothingProtectedKeepsThePlainValues) {
    TempFolder dir{"store"};
    OpenOrFail(dir.Path())->Plain().SetString("kl33440ddo", "Low");
    fs::remove(dir / Store::KeyFileName);
    // With no protected rows, a new key makes nothing unreadable, so the database stays in place.
    auto store = OpenOrFail(dir.Path());
    EXPECT_EQ(store->Plain().GetString("kl33440ddo"), "Low");
    EXPECT_TRUE(AsideFiles(dir.Path(), ".db").empty());
}

TEST(Store, SecondOpenOfTheSameDirectoryIsRefusedWithAClearMessage) {
    TempFolder dir{"store"};
    auto first = OpenOrFail(dir.Path());
    std::string error;
    {
        LogCapture quiet;
        EXPECT_EQ(Store::Open(dir.Path(), &error), nullptr);
    }
    // Both opens come from this process, so the holder named in the message is the test's own
    // process id.
    EXPECT_NE(error.find("another copy of Longhaul (process " + std::to_string(::getpid()) + ")"), std::string::npos)
        << error;
    // The refused open must not disturb the first store, which still writes; once it is gone, the
    // directory opens again.
    EXPECT_TRUE(first->Plain().SetInt("x", 1));
    first.reset();
    EXPECT_EQ(OpenOrFail(dir.Path())->Plain().GetInt("x"), 1);
}

TEST(Stores, FacadeServesTheOpenedStoresAndFallsBackToMemoryWhenNotOpened) {
    TempFolder dir{"store"};
    ASSERT_TRUE(Stores::Open(dir.Path()));
    Stores::Plain().SetInt("Vote", 2);
    Stores::Close();
    ASSERT_TRUE(Stores::Open(dir.Path()));
    EXPECT_EQ(Stores::Plain().GetInt("Vote"), 2);
    Stores::Close();

    // Nothing is open after the Close above, so this set has no directory to go to. A log line is
    // expected, and the value reads back within the session.
    LogCapture log;
    Stores::Protected().SetInt("level", 1);
    EXPECT_TRUE(log.Contains("used before they were opened")) << log.Text();
    EXPECT_EQ(Stores::Protected().GetInt("level"), 1);
    Stores::Close();
}

} // namespace
} // namespace platform
