/*
 * Writes the state of the current lobby room into up to three text fields, skipping those left
 * unset. The room is read afresh on enabling and on every update, so no room events have to be
 * followed. The text builders work from their arguments alone.
 */
#include "frontend/WaitingRoom.h"

#include <cmath>

#include "platform/content/Fields.h"
#include "platform/lobby/Lobby.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace game {

void WaitingRoom::Fields(FieldSet<WaitingRoom>& f) {
    f("participants", &WaitingRoom::participants)("progress", &WaitingRoom::progress)("status", &WaitingRoom::status);
}

// Fills the texts at once, so old ones do not stay until the first update.
void WaitingRoom::OnEnable() { Show(); }
void WaitingRoom::Update() { Show(); }

void WaitingRoom::Show() {
    const Lobby& lobby = Lobby::Current();
    const LobbyRoom& room = lobby.Room();
    if (participants) participants->text = ParticipantsText(room, lobby.LocalPlayerId());
    if (progress) progress->text = ProgressText(room);
    if (status) status->text = StatusText(room);
}

std::string WaitingRoom::ParticipantsText(const LobbyRoom& room, std::uint64_t self) {
    std::string out;
    for (const auto& p : room.participants) {
        if (!out.empty()) out += "\n";
        out += p.name;
        // The player is recognized by id, so another with the same name is not marked.
        if (p.id == self) out += " (you)";
    }
    return out;
}

std::string WaitingRoom::ProgressText(const LobbyRoom& room) {
    if (room.state == LobbyRoom::State::None) return "";
    // Rounded to the nearest whole number: 49.6 shows as "50%".
    return std::to_string(static_cast<int>(std::lround(room.setupPercent))) + "%";
}

std::string WaitingRoom::StatusText(const LobbyRoom& room) {
    const std::string count = std::to_string(room.participants.size()) + "/" + std::to_string(room.capacity);
    switch (room.state) {
    case LobbyRoom::State::None: return "Not in a room";
    case LobbyRoom::State::Searching: return "Looking for players nearby...";
    case LobbyRoom::State::Joining: return "Joining a room...";
    case LobbyRoom::State::Waiting: return "Waiting for players (" + count + ")";
    case LobbyRoom::State::Connected: return "Connected (" + count + ")";
    }
    // Reached only by a value that is none of the listed states.
    return "";
}

} // namespace game
