// The lobby on the loopback network: players meet in one room, a full room takes no more,
// a leaving host is noticed, and whatever a stranger sends that is not a lobby message in
// its place is dropped with a log line while the room carries on.
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <chrono>
#include <functional>
#include <thread>

#include "enet/EnetLobby.h"
#include "platform/core/Log.h"
#include "platform/lobby/LobbyMessages.h"

using namespace platform;
namespace wire = platform::lobbywire;

namespace {
// Seconds on the steady clock, which never runs backwards, so a change of the system time can't
// cut a deadline short. Poll gets its time from here too, so deadlines and lobbies share one
// scale.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Keeps what the callbacks report, so that a test can check afterwards how often, in what order
// and for whom they came.
struct Recorder : LobbyListener {
    std::vector<float> progress;
    int connected = 0, left = 0;
    std::vector<std::string> came, went;
    void OnRoomSetupProgress(float p) override { progress.push_back(p); }
    void OnRoomConnected(bool) override { ++connected; }
    void OnLeftRoom() override { ++left; }
    void OnPeersConnected(const std::vector<LobbyParticipant>& p) override {
        for (auto& x : p) came.push_back(x.name);
    }
    void OnPeersDisconnected(const std::vector<LobbyParticipant>& p) override {
        for (auto& x : p) went.push_back(x.name);
    }
};

// A UDP port nobody uses now, so that tests running at once keep to their own rooms.
std::uint16_t FreePort() {
    ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ENetAddress a{};
    a.host = ENET_HOST_ANY;
    // The port in `a` is still 0, which asks the system to pick a free one; the next call reads
    // back which it was.
    enet_socket_bind(s, &a);
    enet_socket_get_address(s, &a);
    // The port is let go before its number is returned, because the caller either binds it itself
    // or needs it to stay unserved.
    enet_socket_destroy(s);
    return a.port;
}

// ENet takes the port in host byte order, so it goes in unconverted.
ENetAddress Loopback(std::uint16_t port) {
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = port;
    return a;
}

class LoopbackLobby : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each picks its own discovery port. ENet has to
    // be initialized before FreePort opens a socket. The times are fractions of a second, well
    // inside the 3 to 5 seconds the tests allow.
    void SetUp() override {
        ASSERT_EQ(enet_initialize(), 0);
        options.discoveryPort = FreePort();
        options.searchSeconds = 0.3;
        options.queryInterval = 0.05;
        options.joinSeconds = 0.5;
        options.retrySeconds = 0.6;
    }
    // Runs after the test body's locals are destroyed, so the lobbies are gone before ENet is shut
    // down.
    void TearDown() override { enet_deinitialize(); }

    // Every lobby gets the fixture's options and with them the same discovery port, which is how
    // the players of one test find each other.
    std::unique_ptr<Lobby> Player(const std::string& name) {
        std::string why;
        auto l = CreateEnetLobby(options, why);
        EXPECT_TRUE(l) << why;
        if (l) {
            EXPECT_TRUE(l->SignIn(name));
        }
        return l;
    }
    // Works the lobbies (and `also`) on the real clock until `done` holds or `seconds` pass.
    bool PollUntil(std::vector<Lobby*> lobbies, double seconds, const std::function<bool()>& done,
                   const std::function<void()>& also = nullptr) {
        const double end = Now() + seconds;
        while (Now() < end) {
            // Nothing else works the lobbies, so one left out of the list stands still for the
            // whole wait.
            for (Lobby* l : lobbies) l->Poll(Now());
            // Runs before `done` is asked, so whatever it receives counts in the same round.
            if (also) also();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // The flag alone is not enough: the room must also have left the Searching state.
    static bool Hosting(Lobby& l) { return l.Room().hosting && l.Room().state != LobbyRoom::State::Searching; }

    EnetLobbyOptions options;
};
} // namespace

TEST_F(LoopbackLobby, TwoPlayersMeetInOneRoomAndSeeItsHostGo) {
    auto alice = Player("alice"), bob = Player("bob");
    Recorder a, b;
    ASSERT_TRUE(alice->CreateQuickGame(1, 5, 0, &a));
    // Bob starts only once alice hosts. Otherwise either could become the host, and the order of
    // participants checked below would not be fixed.
    ASSERT_TRUE(PollUntil({alice.get()}, 3, [&] { return Hosting(*alice); }));
    EXPECT_EQ(alice->Room().state, LobbyRoom::State::Waiting);
    // The 5 asked for counts the other players, so with alice herself the room holds 6.
    EXPECT_EQ(alice->Room().capacity, 6);
    // The whole list is compared, so a value reported twice would fail too. One other player is
    // the least she asked for, so two are needed and alice alone makes 50 percent.
    EXPECT_EQ(a.progress, (std::vector<float>{20, 50})) << "looking, then a room of one of the two needed";

    ASSERT_TRUE(bob->CreateQuickGame(1, 5, 0, &b));
    ASSERT_TRUE(PollUntil({alice.get(), bob.get()}, 5, [&] { return a.connected && b.connected; }));
    EXPECT_EQ(alice->Room().roomId, bob->Room().roomId);
    EXPECT_FALSE(bob->Room().hosting);
    for (Lobby* l : {alice.get(), bob.get()}) {
        EXPECT_EQ(l->Room().state, LobbyRoom::State::Connected);
        EXPECT_EQ(l->Room().setupPercent, 100);
        // An ASSERT, because the lines after it index both entries.
        ASSERT_EQ(l->Room().participants.size(), 2u);
        EXPECT_EQ(l->Room().participants[0].name, "alice");
        EXPECT_EQ(l->Room().participants[1].name, "bob");
    }
    // Each player hears of the other and not of itself.
    EXPECT_EQ(a.came, std::vector<std::string>{"bob"});
    EXPECT_EQ(b.came, std::vector<std::string>{"alice"});
    EXPECT_EQ(b.progress.back(), 100);
    EXPECT_EQ(a.connected, 1);

    // Destroyed without LeaveRoom, so bob has to find out by himself. From here on only he may be
    // polled.
    alice.reset(); // the host quits
    ASSERT_TRUE(PollUntil({bob.get()}, 5, [&] { return b.left == 1; }));
    EXPECT_EQ(bob->Room().state, LobbyRoom::State::None);
}

TEST_F(LoopbackLobby, AFullRoomIsNotOfferedAndALeaverMakesSpace) {
    auto alice = Player("alice"), bob = Player("bob"), carol = Player("carol");
    Recorder a, b, c;
    ASSERT_TRUE(alice->CreateQuickGame(1, 1, 0, &a)); // a room of two
    ASSERT_TRUE(PollUntil({alice.get()}, 3, [&] { return Hosting(*alice); }));
    // Bob would accept five others, yet he joins a room of two: the host's capacity decides.
    ASSERT_TRUE(bob->CreateQuickGame(1, 5, 0, &b));
    ASSERT_TRUE(PollUntil({alice.get(), bob.get()}, 5, [&] { return b.connected == 1; }));

    ASSERT_TRUE(carol->CreateQuickGame(1, 5, 0, &c));
    // Alice and bob are still polled, so carol ends up hosting because the room is full and not
    // because nobody was there to answer.
    ASSERT_TRUE(PollUntil({alice.get(), bob.get(), carol.get()}, 3, [&] { return Hosting(*carol); }));
    EXPECT_NE(carol->Room().roomId, alice->Room().roomId) << "alice's room is full: carol hosts her own";

    bob->LeaveRoom();
    // Bob is not polled after leaving, so alice must learn of it without any further work on his
    // side.
    ASSERT_TRUE(PollUntil({alice.get()}, 3, [&] { return alice->Room().participants.size() == 1; }));
    EXPECT_EQ(a.went, std::vector<std::string>{"bob"});
    EXPECT_EQ(b.left, 0) << "no callback after leaving";
    // Alice and carol, each alone in a room, end up in one.
    ASSERT_TRUE(PollUntil({alice.get(), carol.get()}, 5, [&] {
        // Either of them may move to the other, since alice's room of two has a place free again;
        // so both sides are checked.
        return alice->Room().participants.size() == 2 && carol->Room().participants.size() == 2;
    }));
    EXPECT_EQ(alice->Room().roomId, carol->Room().roomId);
}

TEST_F(LoopbackLobby, WhatAStrangerSendsIsCheckedAndDroppedWithALogLine) {
    auto alice = Player("alice");
    Recorder a;
    ASSERT_TRUE(alice->CreateQuickGame(1, 5, 0, &a));
    ASSERT_TRUE(PollUntil({alice.get()}, 3, [&] { return Hosting(*alice); }));
    // Starts only now, so that the exact counts below take in nothing logged while alice was
    // setting up.
    LogCapture log;

    // Datagrams to the discovery port: only a query is answered.
    ENetSocket udp = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    // The receive below runs between polls on the same thread; if it blocked, alice could never
    // send the answer it waits for.
    enet_socket_set_option(udp, ENET_SOCKOPT_NONBLOCK, 1);
    const ENetAddress discovery = Loopback(options.discoveryPort);
    auto sendTo = [&](const std::vector<std::uint8_t>& bytes) {
        ENetBuffer buf{};
        buf.data = const_cast<std::uint8_t*>(bytes.data());
        buf.dataLength = bytes.size();
        enet_socket_send(udp, &discovery, &buf, 1);
    };
    // Too short, foreign, too long, and a well-formed message of a kind this port does not take:
    // four datagrams, one log line each.
    const std::vector<std::vector<std::uint8_t>> badDatagrams = {{'L', 'H', 'L'},
                                                                 std::vector<std::uint8_t>(20, 'x'),
                                                                 std::vector<std::uint8_t>(2000, 0),
                                                                 wire::Encode(wire::Offer{5, 4000, 1, 6, 0})};
    for (auto& d : badDatagrams) sendTo(d);
    // Sent last, so once its answer is in, the four bad ones ahead of it have been read and
    // logged.
    sendTo(wire::Encode(wire::Query{0, 0}));
    std::vector<std::uint8_t> in(1024);
    std::optional<wire::Offer> offer;
    ASSERT_TRUE(PollUntil(
        {alice.get()}, 3, [&] { return offer.has_value(); },
        [&] {
            ENetAddress from{};
            ENetBuffer buf{in.data(), in.size()};
            int n = enet_socket_receive(udp, &from, &buf, 1);
            std::string why;
            // Zero means nothing is waiting and a negative value is an error; only a positive
            // length may be cast to a size.
            if (n > 0)
                if (auto m = wire::Decode(in.data(), static_cast<std::size_t>(n), {wire::Kind::Offer}, why))
                    offer = std::get<wire::Offer>(*m);
        }));
    enet_socket_destroy(udp);
    EXPECT_EQ(offer->roomId, alice->Room().roomId);
    EXPECT_EQ(offer->players, 1);
    // The text stops at the colon because the sender's port is picked by the system and differs
    // from run to run.
    EXPECT_EQ(log.Count("lobby: dropped a message from 127.0.0.1:"), 4) << log.Text();
    EXPECT_TRUE(log.Contains("2000 bytes, more than any lobby message")) << log.Text();

    // An ENet connection to the room that sends what a guest must not.
    ENetHost* stranger = enet_host_create(nullptr, 2, 1, 0, 0);
    ASSERT_TRUE(stranger);
    ENetAddress room = Loopback(offer->port);
    // Connecting only starts here. The handshake needs both sides serviced, which the wait below
    // does by polling alice and running `service`.
    ENetPeer* peer = enet_host_connect(stranger, &room, 1, 0);
    ENetPeer* silent = enet_host_connect(stranger, &room, 1, 0);
    int connects = 0;
    auto service = [&] {
        ENetEvent e;
        // A timeout of 0 returns at once, so the loop empties the queue without holding up alice's
        // polling.
        while (enet_host_service(stranger, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) ++connects;
            // A received packet belongs to the receiver, who has to free it.
            if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
        }
    };
    ASSERT_TRUE(PollUntil(
        {alice.get()}, 3, [&] { return connects == 2; }, service));
    auto sendPacket = [&](const std::vector<std::uint8_t>& bytes) {
        // The packet takes a copy of the bytes, so a temporary may be passed. Reliable packets on
        // one channel arrive in the order sent, which the two hellos below depend on.
        enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    };
    std::vector<std::uint8_t> badName = wire::Encode(wire::Hello{9, 0, "eve"});
    // Spoiled after encoding, because names are cleaned on their way out. The tab replaces the
    // first letter of "eve".
    badName[wire::kHeaderSize + 12] = '\t';
    const std::vector<std::vector<std::uint8_t>> badPackets = {
        std::vector<std::uint8_t>(300, 0),
        wire::Encode(wire::Roster{alice->Room().roomId, 6, true, 100, {{9, "eve"}}}),
        badName,
        {'L'}};
    // Cleared so that the count of 4 covers these packets alone and not the datagrams before them.
    log.Clear();
    for (auto& p : badPackets) sendPacket(p);
    ASSERT_TRUE(PollUntil(
        {alice.get()}, 3, [&] { return log.Count("lobby: dropped a message") == 4; }, service))
        << log.Text();
    EXPECT_TRUE(log.Contains("300 bytes, more than any lobby message")) << log.Text();
    EXPECT_TRUE(log.Contains("roster message, not expected here")) << log.Text();
    EXPECT_TRUE(log.Contains("a hello with a malformed name")) << log.Text();
    // A connection is no participant until its hello is accepted, and four bad packets leave the
    // room as it was.
    EXPECT_EQ(alice->Room().participants.size(), 1u);
    EXPECT_EQ(alice->Room().state, LobbyRoom::State::Waiting);

    // Once it says hello properly it is a player; a second hello is dropped.
    sendPacket(wire::Encode(wire::Hello{9, 0, "eve"}));
    sendPacket(wire::Encode(wire::Hello{10, 0, "eve again"}));
    ASSERT_TRUE(PollUntil(
        {alice.get()}, 3, [&] { return a.connected == 1 && log.Contains("a second hello"); }, service));
    ASSERT_EQ(alice->Room().participants.size(), 2u);
    // The first name stands; the second hello did not rename the player.
    EXPECT_EQ(alice->Room().participants[1].name, "eve");
    // The connection that never said anything is let go.
    ASSERT_TRUE(PollUntil(
        {alice.get()}, 3, [&] { return log.Contains("never said hello; dropped"); }, service));
    // The silent connection never held a place, so dropping it leaves alice and eve.
    EXPECT_EQ(alice->Room().participants.size(), 2u);
    (void)silent;
    enet_host_destroy(stranger);
}

TEST_F(LoopbackLobby, ARoomThatDoesNotAnswerIsPassedOverForAWhileNotForGood) {
    // A host that offers a room on the discovery port but whose room port nobody serves.
    ENetSocket liar = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    enet_socket_set_option(liar, ENET_SOCKOPT_NONBLOCK, 1);
    // Has to come before the bind, where it decides whether the port can be shared with other
    // sockets.
    enet_socket_set_option(liar, ENET_SOCKOPT_REUSEADDR, 1);
    ENetAddress at = Loopback(options.discoveryPort);
    at.host = ENET_HOST_ANY;
    ASSERT_EQ(enet_socket_bind(liar, &at), 0);
    const std::uint16_t deadPort = FreePort();
    std::vector<std::uint8_t> in(1024);
    // Answers any datagram without decoding it, one a round, and keeps offering the dead room
    // through all three waits.
    auto answer = [&] {
        ENetAddress from{};
        ENetBuffer buf{in.data(), in.size()};
        if (enet_socket_receive(liar, &from, &buf, 1) <= 0) return;
        // Room 1: lower than any room carol hosts, so she would move into it.
        std::vector<std::uint8_t> offer = wire::Encode(wire::Offer{1, deadPort, 1, 6, 0});
        ENetBuffer out{offer.data(), offer.size()};
        enet_socket_send(liar, &from, &out, 1);
    };

    LogCapture log;
    auto carol = Player("carol");
    Recorder c;
    ASSERT_TRUE(carol->CreateQuickGame(1, 5, 0, &c));
    ASSERT_TRUE(PollUntil(
        {carol.get()}, 3, [&] { return log.Contains("did not answer in time"); }, answer));
    // The offers go on during this wait, so carol hosts although the room is still on offer.
    ASSERT_TRUE(PollUntil(
        {carol.get()}, 3, [&] { return Hosting(*carol); }, answer))
        << "the silent room is passed over: carol hosts";
    // The count includes the first timeout. The second needs the 0.6 seconds of retrySeconds and
    // another 0.5 of joinSeconds, about 1.1 in all, so 5 leave ample room.
    ASSERT_TRUE(PollUntil(
        {carol.get()}, 5, [&] { return log.Count("did not answer in time") == 2; }, answer))
        << "and tried again once its time is up" << log.Text();
    enet_socket_destroy(liar);
}
