#pragma once
// The lobby's messages on the wire, and the checks every received one passes before it is
// used. A message is a 6-byte header (the bytes "LHLB", the format version, the kind) and a
// body of a fixed layout, little-endian; each kind has one exact size (a roster: one exact
// size for its number of players). Names are 32 bytes, zero-padded, UTF-8 without control
// characters. Anything else (short, long, unknown or unexpected kind, a value out of range)
// is refused with the reason, and the receiver drops it.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/lobby/Lobby.h"

namespace platform::lobbywire {

inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 6;
inline constexpr std::size_t kNameSize = 32;
inline constexpr int kMaxPlayers = 6;
// The largest message there is (a full roster); nothing longer is read.
inline constexpr std::size_t kMaxMessageSize = kHeaderSize + 12 + kMaxPlayers * (8 + kNameSize);

enum class Kind : std::uint8_t {
    Query = 1,  // broadcast by a player looking for a room
    Offer = 2,  // a host's answer: its room and where to reach it
    Hello = 3,  // a player asks a host to take it into the room
    Roster = 4, // the host tells everyone in the room who is there
    Full = 5,   // the host turns a player away: no room left
};

struct Query {
    std::int32_t variant = 0;
    std::uint64_t senderRoom = 0; // the asker's own room (0: none), so a host ignores itself
};
struct Offer {
    std::uint64_t roomId = 0;
    std::uint16_t port = 0;
    std::uint8_t players = 0;
    std::uint8_t capacity = 0;
    std::int32_t variant = 0;
};
struct Hello {
    std::uint64_t playerId = 0;
    std::int32_t variant = 0;
    std::string name;
};
struct Roster {
    std::uint64_t roomId = 0;
    std::uint8_t capacity = 0;
    bool connected = false;
    std::uint8_t percent = 0;
    std::vector<LobbyParticipant> participants;
};
struct Full {
    std::uint64_t roomId = 0;
};

using Message = std::variant<Query, Offer, Hello, Roster, Full>;

std::vector<std::uint8_t> Encode(const Message& m);

// The message, or nothing with `why` saying what was wrong; `accepted` lists the kinds the
// receiver expects (any other is refused too).
std::optional<Message> Decode(const std::uint8_t* data, std::size_t size, std::initializer_list<Kind> accepted,
                              std::string& why);

// A name as it travels: cut to fit (at a character boundary), control characters dropped.
std::string WireName(const std::string& name);

} // namespace platform::lobbywire
