// The menu's lobby corner: the status each step writes to the debug label, the waiting
// room's texts, and the room left with the scene.
#include <gtest/gtest.h>

#include "frontend/InitMultiplayer.h"
#include "frontend/WaitingRoom.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/services/GameServices.h"
#include "platform/ui/Text.h"

using namespace platform;
using game::InitMultiplayer;
using game::WaitingRoom;

namespace {
// Drives the menu's lobby component against a fake lobby that counts calls and keeps the last room
// request, so a step is judged both by the debug label and by what reached the lobby. The fixture
// installs the fake as the global lobby, builds a small UI tree and runs one frame before a test
// acts. Signing in comes before asking for a room, because the fake refuses a room until it has
// been given a name.
struct FakeLobby : Lobby {
    std::string signedInAs;
    int polls = 0, leaves = 0, games = 0;
    int minOpponents = -1, maxOpponents = -1, variant = -1;
    LobbyListener* listener = nullptr;
    LobbyRoom room;
    bool SignIn(const std::string& n) override {
        signedInAs = n;
        return true;
    }
    bool IsSignedIn() const override { return !signedInAs.empty(); }
    std::uint64_t LocalPlayerId() const override { return 1; }
    bool CreateQuickGame(int mn, int mx, int v, LobbyListener* l) override {
        // Counted and recorded before the sign-in check below, so a refused request leaves its
        // numbers here too.
        ++games;
        minOpponents = mn, maxOpponents = mx, variant = v, listener = l;
        return IsSignedIn();
    }
    void LeaveRoom() override { ++leaves; }
    const LobbyRoom& Room() const override { return room; }
    void Poll(double) override { ++polls; }
};

// Reports a signed-in player called "alice", the name the lobby must be given; scores and progress
// are dropped.
struct Player : GameServices {
    bool IsSignedIn() const override { return true; }
    std::string LocalUserName() const override { return "alice"; }
    void ReportScore(std::int64_t, std::string_view, Done) override {}
    void ReportProgress(std::string_view, double, Done) override {}
    double Progress(std::string_view) const override { return 0; }
    std::int64_t BestScore(std::string_view) const override { return 0; }
};

class LobbyCorner : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<FakeLobby>();
        // Taken before the move empties the owner. The fixture does not own the fake, so this
        // pointer must not be used once another lobby has been set.
        lobby = owned.get();
        Lobby::Set(std::move(owned));
        SceneObject* ui = SceneObject::Create("UI");
        debug = SceneObject::Create("debug", &ui->transform());
        debug->AddComponent<Text>();
        // Starts hidden, so a step has to show the label as well as write to it.
        debug->SetActive(false);
        room = SceneObject::Create("WaitingRoom", &ui->transform());
        auto* w = room->AddComponent<WaitingRoom>();
        // Ties each text field to a child of the matching name; Shown() later finds the texts by
        // those names.
        for (auto [field, name] :
             {std::pair{&w->participants, "Participants"}, {&w->progress, "Progress"}, {&w->status, "Status"}})
            *field = SceneObject::Create(name, &room->transform())->AddComponent<Text>();
        room->SetActive(false);
        owner = SceneObject::Create("Multiplayer", &ui->transform());
        mp = owner->AddComponent<InitMultiplayer>();
        mp->waitingRoom = room;
        rt.Frame(1.0 / 60);
    }
    // Both services are global, so they are cleared here or the next test would start with this
    // one's.
    void TearDown() override {
        Lobby::Set(nullptr);
        GameServices::Set(nullptr);
    }
    // An inactive label reads as "(hidden)", so old text on it can't pass for a new status.
    std::string Debug() const { return debug->activeSelf() ? debug->GetComponent<Text>()->text : "(hidden)"; }
    std::string Shown(const char* child) const {
        return room->transform().Find(child)->gameObject().GetComponent<Text>()->text;
    }

    Runtime rt;
    FakeLobby* lobby = nullptr;
    SceneObject *debug = nullptr, *room = nullptr, *owner = nullptr;
    InitMultiplayer* mp = nullptr;
};
} // namespace

TEST_F(LobbyCorner, SigningInNeedsAGameServicesPlayerAndALobby) {
    mp->Giris(); // nobody signed in to the game services
    EXPECT_EQ(Debug(), "(hidden)");
    EXPECT_EQ(lobby->signedInAs, "");

    GameServices::Set(std::make_unique<Player>());
    mp->Giris();
    EXPECT_EQ(Debug(), "girdi");
    EXPECT_EQ(lobby->signedInAs, "alice");

    Lobby::Set(nullptr); // no network: the null lobby
    // The label still shows "girdi" from the sign-in above; without hiding it, a failed one could
    // not be told from that.
    debug->SetActive(false);
    mp->Giris();
    EXPECT_EQ(Debug(), "(hidden)") << "a failed sign-in shows nothing";
}

TEST_F(LobbyCorner, EachStepWritesItsStatus) {
    GameServices::Set(std::make_unique<Player>());
    mp->Giris();
    mp->CreateRoom();
    EXPECT_EQ(Debug(), "oda oluştur");
    EXPECT_EQ(lobby->minOpponents, 1);
    EXPECT_EQ(lobby->maxOpponents, 5);
    EXPECT_EQ(lobby->variant, 0);
    ASSERT_EQ(lobby->listener, mp);

    // Whole numbers appear without decimals and a fraction is kept, so 33.5 gives "33.5". The
    // label has no percent sign, unlike the waiting room's "50%".
    struct Case {
        float percent;
        const char* shown;
    } cases[] = {{20, "20"}, {50, "50"}, {33.5f, "33.5"}, {100, "100"}};
    for (const auto& c : cases) {
        lobby->listener->OnRoomSetupProgress(c.percent);
        EXPECT_EQ(Debug(), c.shown);
    }
    lobby->listener->OnRoomConnected(false);
    EXPECT_EQ(Debug(), "connected") << "whatever the success flag";

    // Compared with a count taken here, since earlier frames may have polled the lobby as well.
    const int before = lobby->polls;
    rt.Frame(1.0 / 60);
    EXPECT_EQ(lobby->polls, before + 1) << "the lobby is worked every frame";
}

TEST_F(LobbyCorner, TheWaitingRoomShowsWhoIsThereAndTheRoomIsLeftWithTheScene) {
    lobby->room.state = LobbyRoom::State::Waiting;
    lobby->room.capacity = 6;
    lobby->room.setupPercent = 50;
    // Id 1 is the fake's LocalPlayerId(), hence "alice (you)"; one participant with a capacity of
    // 6 gives "(1/6)".
    lobby->room.participants = {{1, "alice"}};
    mp->ListRoom();
    EXPECT_EQ(Debug(), "listele");
    EXPECT_TRUE(room->activeSelf());
    EXPECT_EQ(Shown("Participants"), "alice (you)");
    EXPECT_EQ(Shown("Progress"), "50%");
    EXPECT_EQ(Shown("Status"), "Waiting for players (1/6)");

    lobby->room.state = LobbyRoom::State::Connected;
    lobby->room.setupPercent = 100;
    lobby->room.participants.push_back({2, "bob"});
    // ListRoom() is not called again: a frame alone must bring the changed room into the texts. Id
    // 2 is not the local player, so "bob" has no suffix.
    rt.Frame(1.0 / 60);
    EXPECT_EQ(Shown("Participants"), "alice (you)\nbob");
    EXPECT_EQ(Shown("Progress"), "100%");
    EXPECT_EQ(Shown("Status"), "Connected (2/6)");

    Destroy(owner);
    rt.Frame(1.0 / 60);
    EXPECT_EQ(lobby->leaves, 0) << "no room was asked for";
    // With a room asked for, leaving the scene leaves it.
    GameServices::Set(std::make_unique<Player>());
    // A new component, because the first went with its owner. It signs in first, as the fake would
    // otherwise refuse the room.
    auto* again = SceneObject::Create("Again")->AddComponent<InitMultiplayer>();
    again->Giris();
    again->CreateRoom();
    Destroy(&again->gameObject());
    rt.Frame(1.0 / 60);
    EXPECT_EQ(lobby->leaves, 1);
}
