#pragma once
// The lobby on the local network, over ENet. A player looking for a game broadcasts a query
// on the discovery port (to the network and to the loopback address, so that two copies of
// the game on one machine without a network meet too); hosts of rooms of the same variant
// with space answer with an offer, and the player joins the fullest, or the oldest-looking
// one of those, over an ENet connection. When nobody answers within the search window the
// player hosts a room and answers the queries of others. A host still alone keeps asking,
// and moves into a room it hears of that has more players, or as many and a lower id:
// two players who start at the same time end up in one room.
//
// Every datagram and packet received is checked (platform/lobby/LobbyMessages.h) before it
// is used; what fails is dropped with a log line.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/lobby/Lobby.h"

namespace platform {

struct EnetLobbyOptions {
    // The UDP port hosts listen on for queries (a setting of the game).
    std::uint16_t discoveryPort = 0;
    // How long a player looks for rooms before it hosts one, and how often it asks.
    double searchSeconds = 1.0;
    double queryInterval = 0.25;
    // How long a join or a newcomer's hello may take.
    double joinSeconds = 3.0;
    // How long a room that turned this player away (full, or not answering) is passed over.
    double retrySeconds = 5.0;
};

// The lobby, or null when this machine's network cannot be used (`why` says why).
std::unique_ptr<Lobby> CreateEnetLobby(const EnetLobbyOptions& options, std::string& why);

} // namespace platform
