/*
 * Keeps the program's one current lobby and supplies a null lobby, which does nothing, whenever
 * none is set.
 */
#include "platform/lobby/Lobby.h"

namespace platform {

namespace {
// No network: nobody signs in, no room is ever made.
class NullLobby : public Lobby {
public:
    bool SignIn(const std::string&) override { return false; }
    bool IsSignedIn() const override { return false; }
    std::uint64_t LocalPlayerId() const override { return 0; }
    bool CreateQuickGame(int, int, int, LobbyListener*) override { return false; }
    void LeaveRoom() override {}
    const LobbyRoom& Room() const override { return room_; }
    void Poll(double) override {}

private:
    LobbyRoom room_;
};

std::unique_ptr<Lobby>& Slot() {
    static std::unique_ptr<Lobby> current;
    return current;
}
} // namespace

Lobby& Lobby::Current() {
    auto& s = Slot();
    if (!s) s = std::make_unique<NullLobby>();
    return *s;
}

// The previous lobby is destroyed here, so a reference obtained from Current must not be kept
// across a Set.
void Lobby::Set(std::unique_ptr<Lobby> lobby) { Slot() = std::move(lobby); }

} // namespace platform
