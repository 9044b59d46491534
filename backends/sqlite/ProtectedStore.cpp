/*
 * Keeps typed values in the SQLite table protected, each row named by a keyed hash and its value
 * encrypted and authenticated with libsodium. Load copies the rows in sealed form, opens them one
 * by one until one succeeds to test the key, and prepares the upsert, so it must succeed before a
 * value is set. Find unseals a row when it is first asked for and keeps the result in its entry,
 * which goes from Sealed to Open or Unreadable. Write encodes, seals and stores a value, then
 * caches it in the clear. When no row opens, keyMismatch_ keeps writes in memory only.
 */
#include "platform/store/ProtectedStore.h"

#include "platform/core/Log.h"
#include "Sqlite.h"

#include <sodium.h>

#include <bit>
#include <cstring>

namespace platform {
namespace {

// First byte of every sealed value, also bound into what is authenticated, so a later
// change of layout can tell old rows from new ones.
constexpr unsigned char SealFormat = 1;
// A sealed value is the format byte, the 24-byte nonce, the ciphertext and the 16-byte tag. An int
// has 5 bytes of plain text, so it takes 1 + 24 + 5 + 16 = 46 bytes.
constexpr std::size_t NonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t TagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::size_t HashSize = 32;
// Both derived keys depend on this text: with another one, existing rows would be neither found by
// name nor opened.
constexpr char KdfContext[crypto_kdf_CONTEXTBYTES + 1] = "lhstore1";

// One Key type serves as the master key and as the sealing key, so its size must suit both
// libsodium calls.
static_assert(crypto_kdf_KEYBYTES == ProtectedStore::KeySize);
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == ProtectedStore::KeySize);

// The order must follow the variant's alternatives, which are the tags in Decode less one: bool
// has tag 4 and index 3.
const char* TypeName(std::size_t variantIndex) {
    static const char* const names[] = {"int", "float", "string", "bool", "long", "vector", "quaternion"};
    return variantIndex < std::size(names) ? names[variantIndex] : "?";
}

// Shifting, rather than copying memory, gives the same stored order on every machine: 0x01020304
// becomes 04 03 02 01.
void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutU64(std::vector<unsigned char>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutFloat(std::vector<unsigned char>& out, float f) { PutU32(out, std::bit_cast<std::uint32_t>(f)); }

// The caller must have checked that four bytes are there; p needs no alignment. Each byte is made
// unsigned and 32 bits wide before the shift, so a high top byte cannot run into a sign bit.
std::uint32_t U32At(const unsigned char* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{p[i]} << (8 * i);
    return v;
}
// Each byte is widened to 64 bits first, because a shift by 32 or more is undefined on a 32-bit
// type.
std::uint64_t U64At(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t{p[i]} << (8 * i);
    return v;
}
float FloatAt(const unsigned char* p) { return std::bit_cast<float>(U32At(p)); }

// Plain text of a sealed value: a type tag (variant index + 1), then the value in
// little-endian order; quaternions as x, y, z, w.
template <typename Variant> std::vector<unsigned char> Encode(const Variant& value) {
    std::vector<unsigned char> out;
    // The tag is part of the stored format, so reordering the variant's alternatives would make
    // existing rows decode as other types. The int 300 is written as 01 2C 01 00 00. A string
    // carries no length, as it runs to the end of the plain text; an empty one is the tag alone.
    out.push_back(static_cast<unsigned char>(value.index() + 1));
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>) PutU32(out, static_cast<std::uint32_t>(v));
            else if constexpr (std::is_same_v<T, float>) PutFloat(out, v);
            else if constexpr (std::is_same_v<T, std::string>) out.insert(out.end(), v.begin(), v.end());
            else if constexpr (std::is_same_v<T, bool>) out.push_back(v ? 1 : 0);
            else if constexpr (std::is_same_v<T, std::int64_t>) PutU64(out, static_cast<std::uint64_t>(v));
            else if constexpr (std::is_same_v<T, glm::vec3>) {
                PutFloat(out, v.x);
                PutFloat(out, v.y);
                PutFloat(out, v.z);
            } else if constexpr (std::is_same_v<T, glm::quat>) {
                PutFloat(out, v.x);
                PutFloat(out, v.y);
                PutFloat(out, v.z);
                PutFloat(out, v.w);
            }
        },
        value);
    return out;
}

// Undoes Encode, with the tags as literals that must stay in step with the variant's order. An
// unknown tag or a length that does not fit its type gives false and leaves out unchanged.
template <typename Variant> bool Decode(const unsigned char* p, std::size_t size, Variant& out) {
    if (size < 1) return false;
    const unsigned char tag = p[0];
    ++p;
    --size;
    switch (tag) {
    case 1:
        if (size != 4) return false;
        out = static_cast<std::int32_t>(U32At(p));
        return true;
    case 2:
        if (size != 4) return false;
        out = FloatAt(p);
        return true;
    case 3: out = std::string(reinterpret_cast<const char*>(p), size); return true;
    case 4:
        if (size != 1 || p[0] > 1) return false;
        out = p[0] == 1;
        return true;
    case 5:
        if (size != 8) return false;
        out = static_cast<std::int64_t>(U64At(p));
        return true;
    case 6:
        if (size != 12) return false;
        out = glm::vec3(FloatAt(p), FloatAt(p + 4), FloatAt(p + 8));
        return true;
    case 7: {
        if (size != 16) return false;
        // The members are set by name, so the stored order does not depend on the argument order
        // of glm's constructor.
        glm::quat q;
        q.x = FloatAt(p);
        q.y = FloatAt(p + 4);
        q.z = FloatAt(p + 8);
        q.w = FloatAt(p + 12);
        out = q;
        return true;
    }
    default: return false;
    }
}

template <typename T, typename Variant, std::size_t I = 0> constexpr std::size_t IndexOf() {
    if constexpr (std::is_same_v<std::variant_alternative_t<I, Variant>, T>) return I;
    else return IndexOf<T, Variant, I + 1>();
}

// What is authenticated besides the value: the format and the row's name hash.
std::array<unsigned char, 1 + HashSize> AssociatedData(const std::array<unsigned char, HashSize>& hash) {
    // Including the hash ties a sealed value to its row: the same bytes copied under another name
    // do not authenticate.
    std::array<unsigned char, 1 + HashSize> ad{};
    ad[0] = SealFormat;
    std::memcpy(ad.data() + 1, hash.data(), HashSize);
    return ad;
}

} // namespace

void ProtectedStore::StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

std::size_t ProtectedStore::NameHashHash::operator()(const NameHash& h) const noexcept {
    // The bytes are a keyed hash already, so any eight of them spread well.
    std::size_t v;
    std::memcpy(&v, h.data(), sizeof v);
    return v;
}

ProtectedStore::ProtectedStore(sqlite3* db, const Key& masterKey) : db_(db) {
    // Separate keys for naming and for sealing, so neither use can help attack the other.
    crypto_kdf_derive_from_key(nameKey_.data(), nameKey_.size(), 1, KdfContext, masterKey.data());
    // The ids 1 and 2 are what make the two keys differ, so they must stay as they are for
    // existing rows to open. masterKey itself is not kept, and the caller may wipe it once the
    // constructor returns.
    crypto_kdf_derive_from_key(valueKey_.data(), valueKey_.size(), 2, KdfContext, masterKey.data());
}

ProtectedStore::~ProtectedStore() {
    // sodium_memzero is not optimized away, as a memset on memory about to be released could be.
    sodium_memzero(nameKey_.data(), nameKey_.size());
    sodium_memzero(valueKey_.data(), valueKey_.size());
}

bool ProtectedStore::Load(std::string* error) {
    auto select = sqlite::Prepare(db_, "SELECT k, v FROM protected", error);
    if (!select) return false;
    int rc;
    int malformed = 0;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        const void* k = sqlite3_column_blob(select.get(), 0);
        if (!k || sqlite3_column_bytes(select.get(), 0) != static_cast<int>(HashSize)) {
            ++malformed;
            continue;
        }
        NameHash hash;
        std::memcpy(hash.data(), k, HashSize);
        Entry entry;
        const auto* v = static_cast<const unsigned char*>(sqlite3_column_blob(select.get(), 1));
        // SQLite gives a null pointer for an empty blob. Such a row is kept with no sealed bytes,
        // which TryUnseal refuses for its length, so it still counts as a row that does not open.
        if (v) entry.sealed.assign(v, v + sqlite3_column_bytes(select.get(), 1));
        rows_.insert_or_assign(hash, std::move(entry));
    }
    if (rc != SQLITE_DONE) {
        if (error) *error = sqlite::ErrorText(db_);
        return false;
    }
    if (malformed > 0)
        Log::Warning("protected store: ignoring ", malformed,
                     " row(s) whose name is not one this game writes; they are left in the database");
    // One row that opens shows the key is this save's; a tampered row here or there does
    // not make the others unreadable.
    rowsAtOpen_ = rows_.size();
    // An empty table is no mismatch; any other is taken for one until a row opens. With ten rows
    // of which the first is damaged and the second opens, the flag is cleared and eight rows are
    // left for Find to unseal. Rows that fail here are not marked, so Find tries them again and
    // can report them by name.
    keyMismatch_ = !rows_.empty();
    for (auto& [hash, entry] : rows_)
        if (TryUnseal(entry, hash)) {
            keyMismatch_ = false;
            break;
        }
    upsert_.reset(sqlite::Prepare(db_,
                                  "INSERT INTO protected(k, v) VALUES(?1, ?2) "
                                  "ON CONFLICT(k) DO UPDATE SET v = excluded.v",
                                  error)
                      .release());
    return upsert_ != nullptr;
}

// The same name and key give the same hash, which is how a row is found although the table holds
// no readable name. Hashes are remembered in names_, so each name is hashed once.
const ProtectedStore::NameHash& ProtectedStore::HashOf(std::string_view key) const {
    if (const auto it = names_.find(key); it != names_.end()) return it->second;
    NameHash hash;
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                       nameKey_.data(), nameKey_.size());
    return names_.emplace(std::string(key), hash).first->second;
}

// Opens an entry in place. On failure its state and sealed bytes are left alone, so that Load can
// pass on to the next row and Unseal can decide how to mark it.
bool ProtectedStore::TryUnseal(Entry& entry, const NameHash& hash) const {
    const std::vector<unsigned char>& s = entry.sealed;
    bool opened = false;
    // The smallest sealed value is an empty string, whose plain text is only the type tag: 1 + 24
    // + 16 + 1 = 42 bytes. This check also keeps the size subtractions below from wrapping round.
    if (s.size() >= 1 + NonceSize + TagSize + 1 && s[0] == SealFormat) {
        const unsigned char* nonce = s.data() + 1;
        const unsigned char* cipher = nonce + NonceSize;
        const std::size_t cipherSize = s.size() - 1 - NonceSize;
        // For the 46 bytes of a sealed int, cipherSize is 21 and the plain text 5 bytes.
        std::vector<unsigned char> plain(cipherSize - TagSize);
        unsigned long long plainSize = 0;
        const auto ad = AssociatedData(hash);
        // The order of the two conditions matters: Decode sees only bytes that have passed
        // authentication.
        if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &plainSize, nullptr, cipher, cipherSize,
                                                       ad.data(), ad.size(), nonce, valueKey_.data()) == 0 &&
            Decode(plain.data(), static_cast<std::size_t>(plainSize), entry.value))
            opened = true;
        sodium_memzero(plain.data(), plain.size());
    }
    if (opened) {
        entry.state = State::Open;
        entry.sealed.clear();
        entry.sealed.shrink_to_fit();
    }
    return opened;
}

// Marking the entry Unreadable keeps Find from decrypting it again at each read. The row stays as
// it is on disk until a Write to the same key replaces it.
void ProtectedStore::Unseal(Entry& entry, const NameHash& hash, std::string_view key) const {
    if (TryUnseal(entry, hash)) return;
    entry.state = State::Unreadable;
    entry.reported = true;
    // With a key that opens none of the rows, Store::Open has said so once for all of them.
    if (!keyMismatch_)
        Log::Warning("protected store: the stored value of \"", key,
                     "\" does not authenticate (altered, or not written by this installation); "
                     "using the default and leaving the row alone");
}

// Null sends the caller to its default: for an absent key, a row that does not open, or a value of
// another type. The match is exact, so a value stored with SetInt is not found by GetLong.
// Although const, this fills names_ and unseals entries in place, so reads from several threads
// need a lock just as writes do.
template <typename T> const T* ProtectedStore::Find(std::string_view key) const {
    const NameHash& hash = HashOf(key);
    const auto it = rows_.find(hash);
    if (it == rows_.end()) return nullptr;
    Entry& entry = it->second;
    if (entry.state == State::Sealed) Unseal(entry, hash, key);
    if (entry.state != State::Open) return nullptr;
    if (const T* v = std::get_if<T>(&entry.value)) return v;
    if (!entry.reported) {
        entry.reported = true;
        Log::Warning("protected store: \"", key, "\" holds a ", TypeName(entry.value.index()), ", read as ",
                     TypeName(IndexOf<T, Value>()), "; using the default and leaving the stored value alone");
    }
    return nullptr;
}

int ProtectedStore::GetInt(std::string_view key, int defaultValue) const {
    const auto* v = Find<std::int32_t>(key);
    return v ? *v : defaultValue;
}
float ProtectedStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto* v = Find<float>(key);
    return v ? *v : defaultValue;
}
std::string ProtectedStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto* v = Find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}
bool ProtectedStore::GetBool(std::string_view key, bool defaultValue) const {
    const auto* v = Find<bool>(key);
    return v ? *v : defaultValue;
}
std::int64_t ProtectedStore::GetLong(std::string_view key, std::int64_t defaultValue) const {
    const auto* v = Find<std::int64_t>(key);
    return v ? *v : defaultValue;
}
glm::vec3 ProtectedStore::GetVector(std::string_view key, glm::vec3 defaultValue) const {
    const auto* v = Find<glm::vec3>(key);
    return v ? *v : defaultValue;
}
glm::quat ProtectedStore::GetQuaternion(std::string_view key, glm::quat defaultValue) const {
    const auto* v = Find<glm::quat>(key);
    return v ? *v : defaultValue;
}

bool ProtectedStore::SetInt(std::string_view key, int value) { return Write(key, static_cast<std::int32_t>(value)); }
bool ProtectedStore::SetFloat(std::string_view key, float value) { return Write(key, value); }
bool ProtectedStore::SetString(std::string_view key, std::string_view value) { return Write(key, std::string(value)); }
bool ProtectedStore::SetBool(std::string_view key, bool value) { return Write(key, value); }
bool ProtectedStore::SetLong(std::string_view key, std::int64_t value) { return Write(key, value); }
bool ProtectedStore::SetVector(std::string_view key, glm::vec3 value) { return Write(key, value); }
bool ProtectedStore::SetQuaternion(std::string_view key, glm::quat value) { return Write(key, value); }

bool ProtectedStore::Write(std::string_view key, Value value) {
    const NameHash& hash = HashOf(key);
    // Returning before the upsert leaves the rows on disk unchanged, so the key file they were
    // sealed with can still open them later. The false result tells the caller that nothing was
    // stored.
    if (keyMismatch_) {
        // The table belongs to another key; the value lives for this session only.
        Entry& entry = rows_[hash];
        entry.state = State::Open;
        entry.sealed.clear();
        entry.value = std::move(value);
        entry.reported = false;
        return false;
    }
    std::vector<unsigned char> plain = Encode(value);
    // Sized in full beforehand, because the encryption writes the ciphertext and its tag straight
    // in behind the nonce.
    std::vector<unsigned char> sealed(1 + NonceSize + plain.size() + TagSize);
    sealed[0] = SealFormat;
    unsigned char* nonce = sealed.data() + 1;
    // Random 192-bit nonces never repeat in practice, so no counter has to be kept.
    randombytes_buf(nonce, NonceSize);
    unsigned long long cipherSize = 0;
    const auto ad = AssociatedData(hash);
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + NonceSize, &cipherSize, plain.data(), plain.size(), ad.data(),
                                               ad.size(), nullptr, nonce, valueKey_.data());
    sodium_memzero(plain.data(), plain.size());

    sqlite3_stmt* s = upsert_.get();
    bool ok = false;
    {
        sqlite::ResetOnExit reset(s);
        // SQLite reads hash and sealed where they lie, without a copy; both live past the reset
        // that ends this block.
        sqlite3_bind_blob(s, 1, hash.data(), static_cast<int>(hash.size()), SQLITE_STATIC);
        sqlite3_bind_blob(s, 2, sealed.data(), static_cast<int>(sealed.size()), SQLITE_STATIC);
        ok = sqlite3_step(s) == SQLITE_DONE;
        if (!ok)
            Log::Error("protected store: could not save \"", key, "\": ", sqlite::ErrorText(db_),
                       "; the value is kept for this session only");
    }
    // This replaces whatever state the entry had, Unreadable included, and does so even when the
    // step failed. In that case the table keeps its former row, if it had one, and the next Load
    // reads that.
    Entry& entry = rows_[hash];
    entry.state = State::Open;
    entry.sealed.clear();
    entry.value = std::move(value);
    entry.reported = false;
    return ok;
}

} // namespace platform
