#pragma once
// Small helpers over the SQLite C API, shared by the store's own sources only.
// Nothing outside src/platform/store includes this header.
#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace platform::sqlite {

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The message of the last failed call on db, with SQLite's name for the code.
std::string ErrorText(sqlite3* db);

// Compiles sql; on failure returns null and describes why in *error.
Statement Prepare(sqlite3* db, std::string_view sql, std::string* error);

// Runs statements that return no rows we care about.
int Exec(sqlite3* db, const char* sql, std::string* error);

// Resets a statement when leaving a scope, so a failed step cannot leave it busy
// (a busy statement would hold the read snapshot open).
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    ~ResetOnExit() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* statement_;
};

} // namespace platform::sqlite
