#pragma once
// The lobby's waiting room: who is in the room (this player marked), how far its set-up has
// come, and what the lobby is doing. Shown by InitMultiplayer::ListRoom; it reads the room
// afresh every frame while it is shown.
//
//   {"type": "WaitingRoom", "participants": "<Text>", "progress": "<Text>", "status": "<Text>"}
// Texts it has not been given are skipped.
#include <cstdint>
#include <string>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Text;
struct LobbyRoom;
} // namespace platform

namespace game {

class WaitingRoom : public platform::Component {
public:
    platform::Ref<platform::Text> participants, progress, status;

    static void Fields(platform::FieldSet<WaitingRoom>& f);
    void OnEnable() override;
    void Update() override;

    // What each text shows for a room, seen by the player `self`.
    static std::string ParticipantsText(const platform::LobbyRoom& room, std::uint64_t self);
    static std::string ProgressText(const platform::LobbyRoom& room);
    static std::string StatusText(const platform::LobbyRoom& room);

private:
    void Show();
};

} // namespace game
