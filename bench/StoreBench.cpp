// What one saved value costs: a committed set on each store against a bare SQLite upsert
// in the same journal and sync mode (WAL, synchronous=NORMAL) in the same directory, and
// a read from the stores' caches.
//
//   longhaul_bench --benchmark_filter=Store --benchmark_repetitions=10
//                  --benchmark_report_aggregates_only=true
//
// The files go to a fresh directory under $LONGHAUL_BENCH_DIR (default: the system's
// temporary directory); point it at the file system you care about.
#include "platform/store/PlainStore.h"
#include "platform/store/ProtectedStore.h"
#include "platform/store/Store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {
namespace fs = std::filesystem;

class BenchDir {
public:
    BenchDir() {
        const char* base = std::getenv("LONGHAUL_BENCH_DIR");
        std::string pattern = ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "longhaul-bench-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

BenchDir& Dir() {
    static BenchDir dir;
    return dir;
}

platform::Store& TheStore() {
    static std::unique_ptr<platform::Store> store = [] {
        std::string error;
        auto s = platform::Store::Open(Dir().path / "stores", &error);
        if (!s) std::abort();
        return s;
    }();
    return *store;
}

// The same table shape and statement the plain store uses, with nothing around it.
void BM_StoreBareSqliteUpsert(benchmark::State& state) {
    fs::create_directories(Dir().path / "bare");
    sqlite3* db = nullptr;
    if (sqlite3_open((Dir().path / "bare" / "bare.db").c_str(), &db) != SQLITE_OK) std::abort();
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE IF NOT EXISTS plain(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v3(db, "INSERT INTO plain(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    int i = 0;
    for (auto _ : state) {
        sqlite3_bind_text(upsert, 1, "cargojobs", -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, ++i);
        if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("upsert failed");
        sqlite3_reset(upsert);
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_StoreBareSqliteUpsert);

void BM_StorePlainSetInt(benchmark::State& state) {
    platform::PlainStore& plain = TheStore().Plain();
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(plain.SetInt("cargojobs", ++i));
}
BENCHMARK(BM_StorePlainSetInt);

void BM_StoreProtectedSetFloat(benchmark::State& state) {
    platform::ProtectedStore& prot = TheStore().Protected();
    float money = 10000.0f;
    for (auto _ : state) benchmark::DoNotOptimize(prot.SetFloat("s5sad342kksd", money += 1.0f));
}
BENCHMARK(BM_StoreProtectedSetFloat);

void BM_StorePlainGetInt(benchmark::State& state) {
    platform::PlainStore& plain = TheStore().Plain();
    plain.SetInt("cargojobs", 7);
    for (auto _ : state) benchmark::DoNotOptimize(plain.GetInt("cargojobs"));
}
BENCHMARK(BM_StorePlainGetInt);

void BM_StoreProtectedGetFloat(benchmark::State& state) {
    platform::ProtectedStore& prot = TheStore().Protected();
    prot.SetFloat("s5sad342kksd", 10000.0f);
    for (auto _ : state) benchmark::DoNotOptimize(prot.GetFloat("s5sad342kksd", 10000.0f));
}
BENCHMARK(BM_StoreProtectedGetFloat);

} // namespace
