// Two copies of the program on one machine find each other through the lobby and meet in
// one room, over the loopback network.
#include <gtest/gtest.h>

#include <enet/enet.h>
#include <sys/wait.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <string>

#include "TempFolder.h"

using testsupport::TempFolder;

namespace {
// A UDP port nobody uses now: the two copies look for rooms on it, and only they.
std::uint16_t FreePort() {
    enet_initialize();
    ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ENetAddress a{};
    a.host = ENET_HOST_ANY;
    enet_socket_bind(s, &a);
    enet_socket_get_address(s, &a);
    enet_socket_destroy(s);
    enet_deinitialize();
    return a.port;
}

struct Copy {
    FILE* pipe = nullptr;
    std::string output;
    int status = -1;
};

void Start(Copy& c, const TempFolder& tmp, const std::string& player, std::uint16_t port) {
    // The lobby names each copy by its player's stored name: the shared script, after that name.
    const std::filesystem::path script = tmp / (player + ".txt");
    {
        std::ifstream in(std::string(LONGHAUL_SOURCE_DIR) + "/tests/app/scripts/lobby_meet.txt");
        std::ofstream out(script);
        out << "set pref plain string rp1lsadl " << player << "\n" << in.rdbuf();
    }
    const std::string cmd = "LONGHAUL_LOBBY_PORT=" + std::to_string(port) + " " + LONGHAUL_BINARY +
                            " --headless --data-dir " + (tmp / player).string() + " --content " + LONGHAUL_SOURCE_DIR +
                            "/tests/content --run " + script.string() + " 2>&1";
    c.pipe = popen(cmd.c_str(), "r");
}

void Finish(Copy& c) {
    if (!c.pipe) return;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), c.pipe)) > 0) c.output.append(buf.data(), n);
    int st = pclose(c.pipe);
    c.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}
} // namespace

TEST(LobbyProgram, TwoCopiesOfTheGameMeetInOneRoom) {
    TempFolder tmp("lobby");
    const std::uint16_t port = FreePort();
    Copy alice, bob;
    Start(alice, tmp, "alice", port);
    Start(bob, tmp, "bob", port);
    Finish(alice);
    Finish(bob);
    ASSERT_EQ(alice.status, 0) << alice.output;
    ASSERT_EQ(bob.status, 0) << bob.output;
    // The host is listed first; each copy marks itself.
    const std::string aliceHosts = "UI/WaitingRoom/Participants: \"alice (you)\nbob\"";
    const std::string bobHosts = "UI/WaitingRoom/Participants: \"alice\nbob (you)\"";
    const bool aliceFirst = alice.output.find(aliceHosts) != std::string::npos;
    EXPECT_TRUE(aliceFirst ||
                alice.output.find("UI/WaitingRoom/Participants: \"bob\nalice (you)\"") != std::string::npos)
        << alice.output;
    EXPECT_NE(bob.output.find(aliceFirst ? bobHosts : "UI/WaitingRoom/Participants: \"bob (you)\nalice\""),
              std::string::npos)
        << bob.output;
    for (auto* c : {&alice, &bob}) EXPECT_NE(c->output.find("UI/WaitingRoom/Progress: \"100%\""), std::string::npos);
}

// The welcome menu's multiplayer panel, alone on its own port: it signs in, hosts a room and
// waits in it, and closing the panel leaves.
TEST(LobbyProgram, TheMenusMultiplayerPanelHostsARoomAlone) {
    TempFolder tmp("lobby");
    const std::string cmd = "LONGHAUL_LOBBY_PORT=" + std::to_string(FreePort()) + " " + LONGHAUL_BINARY +
                            " --headless --data-dir " + (tmp / "data").string() + " --content " + LONGHAUL_SOURCE_DIR +
                            "/content --run " + LONGHAUL_SOURCE_DIR + "/tests/app/scripts/welcome_lobby.txt 2>&1";
    Copy c;
    c.pipe = popen(cmd.c_str(), "r");
    Finish(c);
    EXPECT_EQ(c.status, 0) << c.output;
}
