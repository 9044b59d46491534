#pragma once
// Opening a page in the player's browser. The game asks `UrlOpener::Open(address)`; the
// program installs the system's opener (the desktop's, through SDL) at start-up. Headless
// runs, scripted runs and tests keep the recording one: it opens nothing and remembers
// what was asked, so a run never starts a browser.
//
// Only absolute https addresses are ever handed on (a host, no blanks or control
// characters, no user part): anything else is refused here, with one log line, whoever
// asks and whichever opener is installed.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands a checked address to the system; false when it could not.
    virtual bool OpenChecked(const std::string& address) = 0;

    // Checks the address and opens it. False when refused or not opened.
    static bool Open(std::string_view address);
    static bool IsSafeHttps(std::string_view address);

    static UrlOpener& Current();
    // Null puts the recording opener back.
    static void Set(std::unique_ptr<UrlOpener> opener);
    // What the recording opener was asked to open, oldest first (empty for a real one).
    static const std::vector<std::string>& Requests();
    static void ClearRequests();
};

} // namespace platform
