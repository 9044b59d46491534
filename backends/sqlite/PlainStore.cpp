/*
 * Keeps typed settings in memory over the SQLite table plain. Load reads the table into cache_ and
 * prepares the upsert, so it must succeed before a value is set; the getters then answer from the
 * cache without touching the database. The setters go through Write, which runs the upsert and
 * updates the cache even when the database refuses the row. A value's type is its storage class on
 * disk and its variant alternative in memory, and reading it as another type yields the caller's
 * default.
 */
#include "platform/store/PlainStore.h"

#include "platform/core/Log.h"
#include "Sqlite.h"

#include <cmath>
#include <limits>

namespace platform {
namespace {

const char* TypeName(std::size_t variantIndex) {
    switch (variantIndex) {
    case 1: return "int";
    case 2: return "float";
    case 3: return "string";
    default: return "value of no known type";
    }
}

} // namespace

void PlainStore::StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

PlainStore::PlainStore(sqlite3* db) : db_(db) {}
PlainStore::~PlainStore() = default;

bool PlainStore::Load(std::string* error) {
    auto select = sqlite::Prepare(db_, "SELECT key, value FROM plain", error);
    if (!select) return false;
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
        if (!keyText) continue;
        std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 0)));
        Entry entry;
        switch (sqlite3_column_type(select.get(), 1)) {
        case SQLITE_INTEGER: {
            // Read at 64 bits so the range check sees the real number: sqlite3_column_int would
            // cut 3000000000 to a negative int.
            const sqlite3_int64 v = sqlite3_column_int64(select.get(), 1);
            // Only 32-bit ints are ever written; a wider number was put there by hand.
            if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
                entry.value = static_cast<std::int32_t>(v);
            break;
        }
        case SQLITE_FLOAT: {
            // Only floats are ever written; a number beyond a float's range was put there by
            // hand, and would not survive the conversion.
            const double v = sqlite3_column_double(select.get(), 1);
            if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max())
                entry.value = static_cast<float>(v);
            break;
        }
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
            entry.value = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 1)));
            break;
        }
        default: break;
        }
        // A row whose value was not usable is cached all the same, so HasKey still reports its
        // key.
        cache_.insert_or_assign(std::move(key), std::move(entry));
    }
    // Any code but a row ends the loop, so only SQLITE_DONE means the whole table was read.
    if (rc != SQLITE_DONE) {
        if (error) *error = sqlite::ErrorText(db_);
        return false;
    }
    upsert_.reset(sqlite::Prepare(db_,
                                  "INSERT INTO plain(key, value) VALUES(?1, ?2) "
                                  "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                  error)
                      .release());
    return upsert_ != nullptr;
}

// Returns a pointer into the cache, or null both for an absent key and for a value of another
// type. Nothing is converted: an int 5 read with GetFloat gives the default. The first mismatch is
// logged, and later ones stay silent until Write puts a fresh Entry in place.
template <typename T> const T* PlainStore::Find(std::string_view key, const char* typeName) const {
    const auto it = cache_.find(key);
    if (it == cache_.end()) return nullptr;
    if (const T* v = std::get_if<T>(&it->second.value)) return v;
    if (!it->second.reported) {
        it->second.reported = true;
        Log::Warning("plain store: \"", key, "\" holds a ", TypeName(it->second.value.index()), ", read as ", typeName,
                     "; using the default and leaving the stored value alone");
    }
    return nullptr;
}

int PlainStore::GetInt(std::string_view key, int defaultValue) const {
    const std::int32_t* v = Find<std::int32_t>(key, "int");
    return v ? *v : defaultValue;
}

float PlainStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* v = Find<float>(key, "float");
    return v ? *v : defaultValue;
}

std::string PlainStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* v = Find<std::string>(key, "string");
    return v ? *v : std::string(defaultValue);
}

bool PlainStore::HasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

bool PlainStore::SetInt(std::string_view key, int value) { return Write(key, static_cast<std::int32_t>(value)); }
bool PlainStore::SetFloat(std::string_view key, float value) { return Write(key, value); }
bool PlainStore::SetString(std::string_view key, std::string_view value) { return Write(key, std::string(value)); }

bool PlainStore::Write(std::string_view key, Value value) {
    sqlite3_stmt* s = upsert_.get();
    bool ok = false;
    {
        sqlite::ResetOnExit reset(s);
        // SQLITE_STATIC makes SQLite use these bytes without copying them, so the reset at the end
        // of this block has to come before value is moved into the cache below.
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const auto* i = std::get_if<std::int32_t>(&value)) sqlite3_bind_int(s, 2, *i);
        else if (const auto* f = std::get_if<float>(&value)) sqlite3_bind_double(s, 2, *f);
        else if (const auto* t = std::get_if<std::string>(&value))
            sqlite3_bind_text(s, 2, t->data(), static_cast<int>(t->size()), SQLITE_STATIC);
        ok = sqlite3_step(s) == SQLITE_DONE;
        if (!ok)
            Log::Error("plain store: could not save \"", key, "\": ", sqlite::ErrorText(db_),
                       "; the value is kept for this session only");
    }
    // The cache takes the value whether or not the step worked, so this session reads it back; the
    // result tells the caller whether it was stored.
    const auto it = cache_.find(key);
    if (it != cache_.end()) it->second = Entry{std::move(value)};
    else cache_.emplace(std::string(key), Entry{std::move(value)});
    return ok;
}

// A passive checkpoint copies what it can from the write-ahead log into the database file without
// waiting for readers or writers, so SQLITE_OK does not promise that the whole log was copied.
void PlainStore::Flush() {
    int logFrames = 0;
    int checkpointed = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &checkpointed);
    if (rc != SQLITE_OK) Log::Warning("plain store: flush did not complete: ", sqlite::ErrorText(db_));
}

} // namespace platform
