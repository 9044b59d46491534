/*
 * Turns failed SQLite calls into a code or a null statement, with readable text in *error when the
 * caller passes one.
 */
#include "Sqlite.h"

namespace platform::sqlite {

std::string ErrorText(sqlite3* db) {
    const int code = sqlite3_extended_errcode(db);
    std::string text = sqlite3_errmsg(db);
    text += " (";
    text += sqlite3_errstr(code);
    text += ')';
    return text;
}

Statement Prepare(sqlite3* db, std::string_view sql, std::string* error) {
    sqlite3_stmt* raw = nullptr;
    // The persistent flag tells SQLite to expect a statement that is kept and reused.
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &raw, nullptr);
    if (rc != SQLITE_OK) {
        if (error) *error = ErrorText(db);
        sqlite3_finalize(raw);
        return nullptr;
    }
    return Statement(raw);
}

int Exec(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error) *error = message ? message : sqlite3_errstr(rc);
    // SQLite allocates message, so it is freed here, after its copy into *error; freeing null does
    // nothing.
    sqlite3_free(message);
    return rc;
}

} // namespace platform::sqlite
