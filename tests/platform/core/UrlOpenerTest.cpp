// Only absolute https addresses with a plain host are handed to the system.
#include <gtest/gtest.h>

#include "platform/core/UrlOpener.h"

using namespace platform;

TEST(UrlOpener, OpensOnlyHttpsAddresses) {
    struct Case {
        const char* address;
        bool opened;
    } cases[] = {
        {"https://longhaul-game.example.com/store", true},
        {"https://example.com", true},
        {"https://example.com:8443/a?b=c#d", true},
        {"http://example.com/store", false},
        {"HTTPS://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@example.com/", false},
        {"https://exa mple.com/", false},
        {"https://example.com/\n", false},
        {"https://localhost/", false},
        {"https://example.com:port/", false},
        {"https://example.com\\@evil.com", false},
        {" https://example.com", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Requests pile up across calls, so each case starts from an empty list and expects one
        // entry or none.
        UrlOpener::ClearRequests();
        EXPECT_EQ(UrlOpener::Open(c.address), c.opened) << c.address;
        EXPECT_EQ(UrlOpener::Requests().size(), c.opened ? 1u : 0u) << c.address;
    }
    // Leaves no request behind for other tests.
    UrlOpener::ClearRequests();
}
