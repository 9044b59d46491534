#pragma once
// The menu's multiplayer corner: sign in, find or host a quick game, show the waiting room.
// Each step writes a short status to the debug label ("UI/debug", through Custom::Debug):
// "girdi" once signed in, "oda oluştur" when a room is asked for, "listele" when the waiting
// room is shown, the room's set-up percentage as it comes, and "connected" once the room has
// its players. The operations are bound to buttons in the scene. No game data travels: what
// the other players send beyond the lobby's own messages, and their comings and goings, are
// not used here (the waiting room shows who is there).
//
//   {"type": "InitMultiplayer", "waitingRoom": "<object with a WaitingRoom, inactive>"}
#include <cstdint>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/lobby/Lobby.h"

namespace game {

// The lobby's settings: the UDP port rooms are looked for on, and the quick game asked for
// (2 to 6 players, the one variant there is).
inline constexpr std::uint16_t kLobbyPort = 47660;
inline constexpr int kQuickGameMinOpponents = 1;
inline constexpr int kQuickGameMaxOpponents = 5;
inline constexpr int kQuickGameVariant = 0;

class InitMultiplayer : public platform::Component, public platform::LobbyListener {
public:
    platform::Ref<platform::SceneObject> waitingRoom;

    static void Fields(platform::FieldSet<InitMultiplayer>& f);

    // Signs the player of the game-services client into the lobby; "girdi" on success, nothing
    // when nobody is signed in or the lobby cannot be used.
    void Giris();
    // Asks for a quick game with 1 to 5 automatically matched opponents; "oda oluştur".
    void CreateRoom();
    // Shows the waiting room; "listele".
    void ListRoom();

    // The lobby is worked once a frame, on the real clock.
    void Update() override;
    // Leaving the scene leaves the room.
    void OnDestroy() override;

    void OnRoomSetupProgress(float percent) override;
    void OnRoomConnected(bool success) override;

private:
    bool askedForRoom_ = false;
};

} // namespace game
