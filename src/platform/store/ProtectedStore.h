#pragma once
// The protected store: progress, money, the truck's pose, the current job and purchases.
// Values cannot be read or edited in the database file: each is encrypted and
// authenticated under this installation's key, and key names are stored only as keyed
// hashes. The hash of the name is part of what is authenticated, so a value copied from
// one row to another does not read as the other key's value.
//
// A row that fails to authenticate, or that holds another type than the one asked for,
// reads as the caller's default and is logged once; it stays in the database.
// Every set is committed before it returns; every get is served from memory.
//
// When the table has rows and not one of them opens with the key, the key is not the one
// this save was written with (the key file was replaced). Then every value reads as its
// default and nothing is written to the table: sets are kept in memory for the session and
// return false, so the save stays whole for its own key. Store::Open says so once.
//
// Known limit: a value's row is bound to its key name but not to when it was written, so an
// older sealed value copied back into its own row (or an older copy of the whole database)
// reads as valid. See docs/design.md, "Stores".
#include "platform/store/TransparentHash.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class ProtectedStore {
public:
    static constexpr std::size_t KeySize = 32;
    using Key = std::array<unsigned char, KeySize>;

    ~ProtectedStore();
    ProtectedStore(const ProtectedStore&) = delete;
    ProtectedStore& operator=(const ProtectedStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool GetBool(std::string_view key, bool defaultValue = false) const;
    std::int64_t GetLong(std::string_view key, std::int64_t defaultValue = 0) const;
    glm::vec3 GetVector(std::string_view key, glm::vec3 defaultValue = glm::vec3(0.0f)) const;
    // Absent reads as the identity rotation.
    glm::quat GetQuaternion(std::string_view key, glm::quat defaultValue = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) const;

    // Each set is one committed transaction. On a database error the value is still
    // kept for this run, the error is logged and false is returned.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool SetBool(std::string_view key, bool value);
    bool SetLong(std::string_view key, std::int64_t value);
    bool SetVector(std::string_view key, glm::vec3 value);
    bool SetQuaternion(std::string_view key, glm::quat value);

    // True when the table has rows and none of them opens with this key.
    bool keyMismatch() const { return keyMismatch_; }
    // How many rows the table held when the stores were opened.
    std::size_t rowsAtOpen() const { return rowsAtOpen_; }

private:
    friend class Store;
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using NameHash = std::array<unsigned char, 32>;
    struct NameHashHash {
        std::size_t operator()(const NameHash& h) const noexcept;
    };
    // The variant's order is the type tag written inside the sealed value (index + 1).
    using Value = std::variant<std::int32_t, float, std::string, bool, std::int64_t, glm::vec3, glm::quat>;
    enum class State : unsigned char { Sealed, Open, Unreadable };
    struct Entry {
        State state = State::Sealed;
        std::vector<unsigned char> sealed; // as stored, until first read
        Value value;
        bool reported = false;
    };

    ProtectedStore(sqlite3* db, const Key& masterKey);
    bool Load(std::string* error);
    const NameHash& HashOf(std::string_view key) const;
    template <typename T> const T* Find(std::string_view key) const;
    // Opens a sealed entry; on failure the entry stays sealed and nothing is logged.
    bool TryUnseal(Entry& entry, const NameHash& hash) const;
    void Unseal(Entry& entry, const NameHash& hash, std::string_view key) const;
    bool Write(std::string_view key, Value value);

    sqlite3* db_;
    Key nameKey_{};  // keys the hashes of key names
    Key valueKey_{}; // encrypts and authenticates values
    std::unique_ptr<sqlite3_stmt, StatementDeleter> upsert_;
    bool keyMismatch_ = false;
    std::size_t rowsAtOpen_ = 0;
    // Rows are found by the hash of their name; the hash of each name is worked out once.
    mutable std::unordered_map<std::string, NameHash, TransparentStringHash, std::equal_to<>> names_;
    mutable std::unordered_map<NameHash, Entry, NameHashHash> rows_;
};

} // namespace platform
