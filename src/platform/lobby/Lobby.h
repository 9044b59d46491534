#pragma once
// The multiplayer lobby the game talks to: sign in, find or host a quick game with other
// players and wait in its room. Only the lobby's own messages travel; no game data is
// exchanged. Which service answers is chosen at start-up (the program sets the local
// network's lobby when the network can be used); until then, or without a network, the null
// lobby signs nobody in and every call does nothing.
//
// Everything happens on the main thread: Poll works the network without blocking and calls
// the room listener from inside Poll, never from anywhere else.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct LobbyParticipant {
    std::uint64_t id = 0;
    std::string name;
};

// The room as this player sees it.
struct LobbyRoom {
    enum class State {
        None,      // in no room
        Searching, // looking for a room on the network
        Joining,   // a room was found; asking its host to take us in
        Waiting,   // in a room, fewer players than the game needs
        Connected, // in a room with enough players
    };
    State state = State::None;
    std::uint64_t roomId = 0;
    bool hosting = false;
    int capacity = 0;
    // 0..100: how far the room's set-up has come (connected at 100).
    float setupPercent = 0;
    std::vector<LobbyParticipant> participants;
};

// What the lobby tells the room's owner. Peer changes are announced too; the game may ignore them.
class LobbyListener {
public:
    virtual ~LobbyListener() = default;
    virtual void OnRoomSetupProgress(float percent) = 0;
    virtual void OnRoomConnected(bool success) = 0;
    virtual void OnLeftRoom() {}
    virtual void OnPeersConnected(const std::vector<LobbyParticipant>&) {}
    virtual void OnPeersDisconnected(const std::vector<LobbyParticipant>&) {}
};

class Lobby {
public:
    virtual ~Lobby() = default;

    // Signs the local player in under this name. False when the service cannot be used.
    virtual bool SignIn(const std::string& playerName) = 0;
    virtual bool IsSignedIn() const = 0;
    virtual std::uint64_t LocalPlayerId() const = 0;

    // Finds a room of the same variant with space (at least minOpponents and at most
    // maxOpponents other players) and joins it, or hosts one that others find. Leaves the
    // room this player is in first. False when nobody is signed in. The listener must stay
    // alive until LeaveRoom or another CreateQuickGame.
    virtual bool CreateQuickGame(int minOpponents, int maxOpponents, int variant, LobbyListener* listener) = 0;
    // Leaves the room (telling the others) and forgets the listener; no callback follows.
    virtual void LeaveRoom() = 0;
    virtual const LobbyRoom& Room() const = 0;

    // Works the network: `now` is the real time in seconds (search windows and time-outs
    // are measured in it). Never blocks.
    virtual void Poll(double now) = 0;

    // The lobby in use.
    static Lobby& Current();
    // Replaces the lobby (the program sets the network's; tests put their own); null puts
    // the null lobby back.
    static void Set(std::unique_ptr<Lobby> lobby);
};

} // namespace platform
