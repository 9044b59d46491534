#pragma once
// The plain store: settings, per-truck condition and appearance and other values the
// player may see. Values are typed (int, float, string); every set is committed to the
// database before it returns, every get is served from memory.
//
// A key holds one type. Reading it as another type gives the caller's default and logs
// the mismatch once; the stored row is left alone.
#include "platform/store/TransparentHash.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class PlainStore {
public:
    ~PlainStore();
    PlainStore(const PlainStore&) = delete;
    PlainStore& operator=(const PlainStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // True when the key has a row, whatever its type.
    bool HasKey(std::string_view key) const;

    // Each set is one committed transaction. On a database error the value is still
    // kept for this run (so the game stays consistent), the error is logged and false
    // is returned.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    // Sets are durable already; this folds the write-ahead log into the database file.
    void Flush();

private:
    friend class Store;
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    // monostate: a row whose stored value is none of our types (edited by hand, say).
    using Value = std::variant<std::monostate, std::int32_t, float, std::string>;
    struct Entry {
        Value value;
        mutable bool reported = false;
    };

    explicit PlainStore(sqlite3* db);
    bool Load(std::string* error);
    template <typename T> const T* Find(std::string_view key, const char* typeName) const;
    bool Write(std::string_view key, Value value);

    sqlite3* db_;
    std::unique_ptr<sqlite3_stmt, StatementDeleter> upsert_;
    std::unordered_map<std::string, Entry, TransparentStringHash, std::equal_to<>> cache_;
};

} // namespace platform
