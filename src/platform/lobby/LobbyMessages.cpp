/*
 * Turns lobby messages into bytes for the network and back again, refusing whatever is malformed.
 * Encode writes a header of magic, version and kind, then the fields in a fixed order. Decode
 * checks the header, the kind and the exact size before it reads any field, then checks the
 * values; on refusal it returns nothing and puts the reason in why. Encode, Decode and BodySize
 * describe the same layout, so a field added to one must be added to all three.
 */
#include "platform/lobby/LobbyMessages.h"

#include <algorithm>
#include <cstring>

namespace platform::lobbywire {

namespace {
constexpr std::uint8_t kMagic[4] = {'L', 'H', 'L', 'B'};
constexpr std::size_t kEntrySize = 8 + kNameSize;

// Counts the bytes after the header. An offer has 8 for the room, 2 for the port, 1 each for
// players and capacity and 4 for the variant, 16 in all. For a roster this is only the fixed part.
std::size_t BodySize(Kind k) {
    switch (k) {
    case Kind::Query: return 4 + 8;
    case Kind::Offer: return 8 + 2 + 1 + 1 + 4;
    case Kind::Hello: return 8 + 4 + kNameSize;
    case Kind::Roster: return 8 + 1 + 1 + 1 + 1; // then the entries
    case Kind::Full: return 8;
    }
    return 0;
}

const char* KindName(Kind k) {
    switch (k) {
    case Kind::Query: return "query";
    case Kind::Offer: return "offer";
    case Kind::Hello: return "hello";
    case Kind::Roster: return "roster";
    case Kind::Full: return "full";
    }
    return "?";
}

class Writer {
public:
    explicit Writer(Kind k) {
        out.insert(out.end(), std::begin(kMagic), std::end(kMagic));
        out.push_back(kVersion);
        out.push_back(static_cast<std::uint8_t>(k));
    }
    template <typename T> void Int(T v) {
        // The lowest byte goes first whatever the machine's own order: a 16-bit 0x1234 is sent as
        // 34 12. The width comes from the argument's type, so changing a field's type changes the
        // format.
        auto u = static_cast<std::make_unsigned_t<T>>(v);
        for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    // The field has the same size for every name. WireName leaves room for at least one zero,
    // which Reader::Name needs to find the end.
    void Name(const std::string& s) {
        std::string w = WireName(s);
        out.insert(out.end(), w.begin(), w.end());
        out.insert(out.end(), kNameSize - w.size(), 0);
    }
    std::vector<std::uint8_t> out;
};

// Moves forward through the body without checking bounds. The exact size test in Decode, made
// before a Reader exists, keeps it inside the message.
class Reader {
public:
    explicit Reader(const std::uint8_t* p) : p_(p) {}
    template <typename T> T Int() {
        std::make_unsigned_t<T> u = 0;
        // Each byte is widened before the shift, because an int cannot be shifted by the 56 bits
        // the top byte of a 64-bit number needs.
        for (std::size_t i = 0; i < sizeof(T); ++i) u |= static_cast<std::make_unsigned_t<T>>(p_[i]) << (8 * i);
        p_ += sizeof(T);
        return static_cast<T>(u);
    }
    // A name field: text up to the first zero, zeros after it, at least one byte of text,
    // well-formed UTF-8 without control characters.
    bool Name(std::string& s) {
        const std::uint8_t* end = p_ + kNameSize;
        const std::uint8_t* zero = std::find(p_, end, 0);
        bool ok = zero != end && zero != p_ && std::all_of(zero, end, [](std::uint8_t b) { return b == 0; });
        if (ok) {
            s.assign(reinterpret_cast<const char*>(p_), static_cast<std::size_t>(zero - p_));
            // WireName returns well-formed text unchanged, so any difference means the field held
            // something it would have removed.
            ok = WireName(s) == s;
        }
        p_ = end;
        return ok;
    }

private:
    const std::uint8_t* p_;
};

// A room for fewer than two players makes no sense in a lobby message.
bool PlausibleCapacity(int c) { return c >= 2 && c <= kMaxPlayers; }
} // namespace

std::string WireName(const std::string& name) {
    // Walks the UTF-8 sequences, keeping whole well-formed characters that are not control
    // characters, as many as fit with the terminating zero.
    std::string out;
    const auto* s = reinterpret_cast<const unsigned char*>(name.data());
    std::size_t n = name.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        // The first byte gives the length: 0xE2 starts three bytes, while a continuation byte such
        // as 0x80 cannot start a character and gives 0.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len != 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) ok = (s[i + k] & 0xC0) == 0x80;
        if (ok && len == 2) ok = c >= 0xC2; // no overlong forms
        // After 0xE0 a second byte below 0xA0 is an overlong form; after 0xED one from 0xA0 up is
        // a UTF-16 surrogate, which is not a character.
        if (ok && len == 3) ok = !(c == 0xE0 && s[i + 1] < 0xA0) && !(c == 0xED && s[i + 1] >= 0xA0);
        // After 0xF0 a second byte below 0x90 is overlong, and anything past 0xF4 0x8F lies beyond
        // U+10FFFF.
        if (ok && len == 4) ok = !(c == 0xF0 && s[i + 1] < 0x90) && c <= 0xF4 && !(c == 0xF4 && s[i + 1] >= 0x90);
        // This also drops the zero byte, so a name can never end early inside its field.
        if (ok && len == 1) ok = c >= 0x20 && c != 0x7F;
        if (ok && len == 2) ok = !(c == 0xC2 && s[i + 1] < 0xA0); // C1 controls
        if (!ok) {
            // Skips a single byte, not the whole supposed sequence, so that good text after it
            // survives: 'A', 0xC3, 'B' becomes "AB".
            ++i;
            continue;
        }
        // Stops at the first character that does not fit, so the result is never cut in the middle
        // of one and never skips ahead to a shorter one.
        if (out.size() + len > kNameSize - 1) break;
        out.append(name, i, len);
        i += len;
    }
    return out;
}

std::vector<std::uint8_t> Encode(const Message& m) {
    return std::visit(
        [](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Query>) {
                Writer w(Kind::Query);
                w.Int(v.variant);
                w.Int(v.senderRoom);
                return w.out;
            } else if constexpr (std::is_same_v<T, Offer>) {
                Writer w(Kind::Offer);
                w.Int(v.roomId);
                w.Int(v.port);
                w.Int(v.players);
                w.Int(v.capacity);
                w.Int(v.variant);
                return w.out;
            } else if constexpr (std::is_same_v<T, Hello>) {
                Writer w(Kind::Hello);
                w.Int(v.playerId);
                w.Int(v.variant);
                w.Name(v.name);
                return w.out;
            } else if constexpr (std::is_same_v<T, Roster>) {
                Writer w(Kind::Roster);
                // Participants beyond kMaxPlayers are left out, since Decode refuses a larger
                // roster.
                std::size_t count = std::min<std::size_t>(v.participants.size(), kMaxPlayers);
                w.Int(v.roomId);
                w.Int(v.capacity);
                w.Int(static_cast<std::uint8_t>(v.connected ? 1 : 0));
                w.Int(v.percent);
                w.Int(static_cast<std::uint8_t>(count));
                for (std::size_t i = 0; i < count; ++i) {
                    w.Int(v.participants[i].id);
                    w.Name(v.participants[i].name);
                }
                return w.out;
            } else {
                Writer w(Kind::Full);
                w.Int(v.roomId);
                return w.out;
            }
        },
        m);
}

std::optional<Message> Decode(const std::uint8_t* data, std::size_t size, std::initializer_list<Kind> accepted,
                              std::string& why) {
    auto refuse = [&why](std::string reason) -> std::optional<Message> {
        why = std::move(reason);
        return std::nullopt;
    };
    if (size > kMaxMessageSize)
        return refuse(std::to_string(size) + " bytes, more than any lobby message (" + std::to_string(kMaxMessageSize) +
                      ")");
    if (size < kHeaderSize) return refuse(std::to_string(size) + " bytes, shorter than the header");
    // The size test above comes first, so that the header bytes compared and read from here on
    // exist.
    if (!data || std::memcmp(data, kMagic, sizeof kMagic) != 0) return refuse("not a lobby message");
    if (data[4] != kVersion)
        return refuse("format version " + std::to_string(data[4]) + ", not " + std::to_string(kVersion));
    const std::uint8_t rawKind = data[5];
    if (rawKind < 1 || rawKind > 5) return refuse("unknown kind " + std::to_string(rawKind));
    const Kind kind = static_cast<Kind>(rawKind);
    // The caller lists the kinds it can use at this point; a well-formed message of another kind
    // is refused too.
    if (std::find(accepted.begin(), accepted.end(), kind) == accepted.end())
        return refuse(std::string(KindName(kind)) + " message, not expected here");
    const std::size_t body = size - kHeaderSize;
    std::size_t expected = BodySize(kind);
    if (kind == Kind::Roster && body >= expected) {
        // The count is the last byte of the fixed part, after 8 bytes of room id and one each for
        // capacity, connected and percent, hence offset 11. The test on body makes sure it is
        // there. A roster of 3 must then have 12 + 3 * kEntrySize bytes.
        int count = data[kHeaderSize + 11];
        if (count < 1 || count > kMaxPlayers) return refuse("a roster of " + std::to_string(count) + " players");
        expected += static_cast<std::size_t>(count) * kEntrySize;
    }
    // Extra bytes at the end are refused just like missing ones.
    if (body != expected)
        return refuse(std::string(KindName(kind)) + " message of " + std::to_string(size) + " bytes, not " +
                      std::to_string(kHeaderSize + expected));

    Reader r(data + kHeaderSize);
    switch (kind) {
    case Kind::Query: {
        Query q;
        q.variant = r.Int<std::int32_t>();
        q.senderRoom = r.Int<std::uint64_t>();
        return q;
    }
    case Kind::Offer: {
        Offer o;
        o.roomId = r.Int<std::uint64_t>();
        o.port = r.Int<std::uint16_t>();
        o.players = r.Int<std::uint8_t>();
        o.capacity = r.Int<std::uint8_t>();
        o.variant = r.Int<std::int32_t>();
        if (o.roomId == 0 || o.port == 0) return refuse("an offer without a room or a port");
        // The host counts as a player, so there is at least one: 2 of 4 passes, 0 of 4 and 5 of 4
        // do not.
        if (!PlausibleCapacity(o.capacity) || o.players < 1 || o.players > o.capacity)
            return refuse("an offer of " + std::to_string(o.players) + " of " + std::to_string(o.capacity) +
                          " players");
        return o;
    }
    case Kind::Hello: {
        Hello h;
        h.playerId = r.Int<std::uint64_t>();
        h.variant = r.Int<std::int32_t>();
        if (!r.Name(h.name)) return refuse("a hello with a malformed name");
        if (h.playerId == 0) return refuse("a hello without a player");
        return h;
    }
    case Kind::Roster: {
        Roster ro;
        ro.roomId = r.Int<std::uint64_t>();
        ro.capacity = r.Int<std::uint8_t>();
        std::uint8_t connected = r.Int<std::uint8_t>();
        ro.percent = r.Int<std::uint8_t>();
        std::uint8_t count = r.Int<std::uint8_t>();
        if (ro.roomId == 0) return refuse("a roster without a room");
        if (connected > 1) return refuse("a roster whose connected flag is " + std::to_string(connected));
        ro.connected = connected == 1;
        if (ro.percent > 100) return refuse("a roster at " + std::to_string(ro.percent) + " percent");
        // The count was already held to 1..kMaxPlayers above; here it must also fit the room's own
        // capacity.
        if (!PlausibleCapacity(ro.capacity) || count > ro.capacity)
            return refuse("a roster of " + std::to_string(count) + " of " + std::to_string(ro.capacity) + " players");
        for (int i = 0; i < count; ++i) {
            LobbyParticipant p;
            p.id = r.Int<std::uint64_t>();
            // One bad entry refuses the whole roster, so the caller never gets a partial list.
            if (!r.Name(p.name)) return refuse("a roster with a malformed name");
            if (p.id == 0) return refuse("a roster with a player without an id");
            ro.participants.push_back(std::move(p));
        }
        return ro;
    }
    case Kind::Full: {
        Full f;
        f.roomId = r.Int<std::uint64_t>();
        return f;
    }
    }
    return refuse("unknown kind");
}

} // namespace platform::lobbywire
