/*
 * Passes the menu's multiplayer buttons on to the shared lobby and writes each step to the debug
 * label. Update polls the lobby every frame, and CreateRoom hands this object over as the listener
 * for the room's progress.
 */
#include "frontend/InitMultiplayer.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "garage/Custom.h"
#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/services/GameServices.h"

using namespace platform;

namespace game {

void InitMultiplayer::Fields(FieldSet<InitMultiplayer>& f) {
    f("waitingRoom", &InitMultiplayer::waitingRoom);
    f.Method("Giris", &InitMultiplayer::Giris);
    f.Method("CreateRoom", &InitMultiplayer::CreateRoom);
    f.Method("ListRoom", &InitMultiplayer::ListRoom);
}

void InitMultiplayer::Giris() {
    GameServices& services = GameServices::Current();
    if (!services.IsSignedIn()) return;
    if (Lobby::Current().SignIn(services.LocalUserName())) Custom::Debug("girdi");
}

void InitMultiplayer::CreateRoom() {
    // The request stands left of the || so that it is made even when a room was asked for before.
    // If a second one returns false, the flag stays set and OnDestroy still leaves the room.
    askedForRoom_ =
        Lobby::Current().CreateQuickGame(kQuickGameMinOpponents, kQuickGameMaxOpponents, kQuickGameVariant, this) ||
        askedForRoom_;
    Custom::Debug("oda oluştur");
}

void InitMultiplayer::ListRoom() {
    if (waitingRoom) waitingRoom->SetActive(true);
    Custom::Debug("listele");
}

void InitMultiplayer::Update() { Lobby::Current().Poll(Time::realtimeSinceStartup()); }

void InitMultiplayer::OnDestroy() {
    if (askedForRoom_) Lobby::Current().LeaveRoom();
}

void InitMultiplayer::OnRoomSetupProgress(float percent) {
    // Whole percentages read as "50", others with their fraction.
    char text[32];
    // 50 gives "50" and 12.5 gives "12.5"; NaN and infinity take the second branch.
    if (std::isfinite(percent) && percent == std::floor(percent)) std::snprintf(text, sizeof text, "%.0f", percent);
    else std::snprintf(text, sizeof text, "%g", percent);
    Custom::Debug(text);
}

void InitMultiplayer::OnRoomConnected(bool /*success*/) { Custom::Debug("connected"); }

} // namespace game
