// The lobby's messages: what goes out comes back the same, and what is malformed, of the
// wrong size or of a kind the receiver does not expect is refused with the reason.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/lobby/LobbyMessages.h"

using namespace platform;
using namespace platform::lobbywire;

namespace {
using Bytes = std::vector<std::uint8_t>;

std::optional<Message> Read(const Bytes& b, std::initializer_list<Kind> accepted, std::string& why) {
    return Decode(b.data(), b.size(), accepted, why);
}
constexpr std::initializer_list<Kind> kAny = {Kind::Query, Kind::Offer, Kind::Hello, Kind::Roster, Kind::Full};

// Every field is within its limits, with 100 the highest percentage allowed, so a case that
// changes one byte of it breaks one rule. The "ü" takes two bytes and tests names beyond ASCII.
Roster TwoPlayers() {
    Roster r;
    r.roomId = 77;
    r.capacity = 6;
    r.connected = true;
    r.percent = 100;
    r.participants = {{1, "alice"}, {2, "Müller"}};
    return r;
}
} // namespace

TEST(LobbyMessages, EveryKindComesBackAsItWasSent) {
    std::string why;
    // Each byte of the room id differs, so a swapped or lost byte would show, and the negative
    // variant shows that the sign survives.
    Offer o{0x0102030405060708ull, 40000, 2, 6, -3};
    auto m = Read(Encode(o), kAny, why);
    ASSERT_TRUE(m) << why;
    // std::get throws if the message holds another type, so this checks the kind as well.
    auto& o2 = std::get<Offer>(*m);
    EXPECT_EQ(o2.roomId, o.roomId);
    EXPECT_EQ(o2.port, 40000);
    EXPECT_EQ(o2.players, 2);
    EXPECT_EQ(o2.variant, -3);

    auto q = Read(Encode(Query{5, 9}), kAny, why);
    ASSERT_TRUE(q) << why;
    EXPECT_EQ(std::get<Query>(*q).senderRoom, 9u);

    auto h = Read(Encode(Hello{42, 0, "Ayşe"}), kAny, why);
    ASSERT_TRUE(h) << why;
    EXPECT_EQ(std::get<Hello>(*h).name, "Ayşe");

    Bytes roster = Encode(TwoPlayers());
    // Twelve fixed bytes, then 40 for each player: an 8-byte id and a 32-byte name. With the
    // 6-byte header, two players make 98.
    EXPECT_EQ(roster.size(), kHeaderSize + 12 + 2 * 40);
    auto r = Read(roster, kAny, why);
    ASSERT_TRUE(r) << why;
    auto& r2 = std::get<Roster>(*r);
    EXPECT_TRUE(r2.connected);
    ASSERT_EQ(r2.participants.size(), 2u);
    EXPECT_EQ(r2.participants[1].name, "Müller");
    EXPECT_EQ(r2.participants[1].id, 2u);

    auto f = Read(Encode(Full{8}), kAny, why);
    ASSERT_TRUE(f) << why;
    EXPECT_EQ(std::get<Full>(*f).roomId, 8u);
}

TEST(LobbyMessages, MalformedOversizedAndUnexpectedOnesAreRefused) {
    const Bytes hello = Encode(Hello{42, 0, "bob"});
    const Bytes roster = Encode(TwoPlayers());
    const Bytes offer = Encode(Offer{1, 40000, 1, 6, 0});
    // Takes the message by value, as do the two helpers below, so the good original stays whole
    // for the next case.
    auto with = [](Bytes b, std::size_t at, std::uint8_t v) {
        b[at] = v;
        return b;
    };
    auto cut = [](Bytes b, std::size_t n) {
        b.resize(n);
        return b;
    };
    auto grown = [](Bytes b, std::size_t n) {
        b.resize(b.size() + n, 0);
        return b;
    };
    // Offsets in the table count from the header's end, and both kinds begin with an 8-byte room
    // id. A roster then has capacity at 8, connected flag at 9, percentage at 10 and player count
    // at 11; an offer has its port at 8 and 9, players at 10 and capacity at 11.
    constexpr std::size_t H = kHeaderSize;
    const std::size_t name = H + 12; // a hello's name field
    // Each case damages a good message in one way or builds a bad one. The roster claiming 3
    // players, for example, would need 6 + 12 + 120 = 138 bytes but has 98.
    struct Case {
        const char* what;
        Bytes bytes;
        // The list does not own its elements; the array behind it lives as long as `cases` does.
        std::initializer_list<Kind> accepted;
        // Only a part of the expected text, but enough to fail a message that is refused for some
        // other reason.
        const char* reason;
    } cases[] = {
        {"empty", {}, kAny, "shorter than the header"},
        {"half a header", cut(hello, 3), kAny, "shorter than the header"},
        {"another program's datagram", Bytes(20, 'x'), kAny, "not a lobby message"},
        {"a later format", with(hello, 4, 2), kAny, "format version 2"},
        {"an unknown kind", with(hello, 5, 9), kAny, "unknown kind 9"},
        {"a kind of no use here", offer, {Kind::Query}, "offer message, not expected here"},
        {"a hello a byte short", cut(hello, hello.size() - 1), kAny, "hello message of 49 bytes, not 50"},
        {"a hello a byte long", grown(hello, 1), kAny, "hello message of 51 bytes, not 50"},
        {"oversized", Bytes(kMaxMessageSize + 1, 0), kAny, "more than any lobby message"},
        {"a roster claiming more players than it carries", with(roster, H + 11, 3), kAny, "not"},
        {"a roster of none", with(roster, H + 11, 0), kAny, "a roster of 0 players"},
        {"a roster of seven", with(roster, H + 11, 7), kAny, "a roster of 7 players"},
        {"a roster past 100 percent", with(roster, H + 10, 101), kAny, "101 percent"},
        {"a roster's connected flag neither 0 nor 1", with(roster, H + 9, 2), kAny, "connected flag is 2"},
        {"a roster bigger than its room", with(roster, H + 8, 1), kAny, "a roster of 2 of 1 players"},
        {"an offer of more players than room", with(offer, H + 10, 7), kAny, "an offer of 7 of 6 players"},
        {"an offer of a room of seven", with(offer, H + 11, 7), kAny, "an offer of 1 of 7 players"},
        {"an offer without a port", with(with(offer, H + 8, 0), H + 9, 0), kAny, "without a room or a port"},
        {"a name without its end",
         [&] {
             Bytes b = hello;
             // Fills all 32 bytes, leaving no zero to end the name.
             std::memset(b.data() + name, 'a', kNameSize);
             return b;
         }(),
         kAny, "malformed name"},
        {"an empty name", with(hello, name, 0), kAny, "malformed name"},
        {"a name with a line break", with(hello, name + 1, '\n'), kAny, "malformed name"},
        {"a name that is not UTF-8", with(hello, name + 1, 0xFF), kAny, "malformed name"},
        {"bytes after a name's end", with(hello, name + kNameSize - 1, 'z'), kAny, "malformed name"},
        {"a hello of nobody", Encode(Hello{0, 0, "x"}), kAny, "without a player"},
    };
    for (const auto& c : cases) {
        // New for each case, so a reason left from the one before can't satisfy the check.
        std::string why;
        EXPECT_FALSE(Read(c.bytes, c.accepted, why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

TEST(LobbyMessages, NamesAreCutAtACharacterAndCleanedBeforeTheyTravel) {
    EXPECT_EQ(WireName("bob\n\x01"), "bob");
    EXPECT_EQ(WireName("a\xFF\xC0\x80z"), "az") << "stray and overlong bytes go";
    std::string longName(30, 'a');
    // 29 letters and a two-byte "ğ" make 31 bytes, the most a 32-byte field holds beside its
    // closing zero.
    EXPECT_EQ(WireName(longName.substr(1) + "ğ"), longName.substr(1) + "ğ") << "31 bytes fit";
    // The 30 letters and one more "a" already fill 31 bytes, so the two-byte "ş" is dropped whole
    // and not split.
    EXPECT_EQ(WireName(longName + "aş"), longName + "a") << "a character that would not fit whole is left out";
    std::string why;
    // Encode cuts the name by itself: 40 letters go in and 31 come back, with no call to WireName
    // here.
    const Bytes b = Encode(Hello{1, 0, std::string(40, 'q')});
    auto h = Decode(b.data(), b.size(), kAny, why);
    ASSERT_TRUE(h) << why;
    EXPECT_EQ(std::get<Hello>(*h).name, std::string(31, 'q'));
}

TEST(LobbyMessages, AnyMessageThatPassesIsExactlyWhatItsContentEncodesTo) {
    // Damaged copies of good messages: a byte changed, cut short or grown. Whatever still
    // passes must read back as the very same bytes, so nothing is read that was not checked.
    const std::vector<Bytes> good = {Encode(Query{3, 4}), Encode(Offer{9, 4000, 2, 6, 0}), Encode(Hello{5, 0, "eve"}),
                                     Encode(TwoPlayers()), Encode(Full{2})};
    // A fixed seed gives the same damage on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    // Unsigned arithmetic wraps at 32 bits by definition. The low bits of such a generator repeat
    // quickly, so byte values are taken from higher up with a shift by 8.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int passed = 0;
    for (const Bytes& g : good) {
        for (int i = 0; i < 4000; ++i) {
            Bytes b = g;
            switch (next() % 3) {
            // The new value can equal the old one; the copy is then undamaged and rightly passes.
            case 0: b[next() % b.size()] = static_cast<std::uint8_t>(next() >> 8); break;
            // The remainder is below the size, so the copy always gets shorter, down to empty.
            case 1: b.resize(next() % b.size()); break;
            // Adds 1 to 60 bytes, all of one value.
            case 2: b.resize(b.size() + 1 + next() % 60, static_cast<std::uint8_t>(next() >> 8)); break;
            }
            std::string why;
            auto m = Decode(b.data(), b.size(), kAny, why);
            // Being refused is a fine outcome; only what is accepted has to prove itself.
            if (!m) continue;
            ++passed;
            // A byte that Decode accepted but ignored, such as one after a name's end, would be
            // missing from the new encoding and show up here.
            ASSERT_EQ(Encode(*m), b) << "accepted bytes that do not encode back";
        }
    }
    // Without this the test would also succeed if Decode refused everything and the comparison
    // never ran.
    EXPECT_GT(passed, 0) << "some changes (an id, a count within range) are still good messages";
}
