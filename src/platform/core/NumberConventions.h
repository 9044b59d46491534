#pragma once
// How numbers are written for the player: the group separator ("1,234" or "1.234") and
// the decimal separator. The platform works them out from the system's locale at
// start-up; text formatting reads Current() and tests pass conventions directly.
#include <string>
#include <string_view>

namespace platform {

struct NumberConventions {
    std::string groupSeparator = ",";
    std::string decimalSeparator = ".";

    friend bool operator==(const NumberConventions&, const NumberConventions&) = default;

    // The conventions of the system's number locale (LC_ALL, LC_NUMERIC, LANG). Uses the
    // C library's locale data when that locale is installed and otherwise the language
    // and territory in the locale's name. The C and POSIX locales give "," and ".".
    static NumberConventions FromSystem();
    // From a locale name alone, e.g. "de_DE.UTF-8", "fr_CA", "pt-BR"; unknown names give
    // "," and ".".
    static NumberConventions FromLocaleName(std::string_view name);

    // What the game shows numbers with; "," and "." until SetCurrent is called.
    static const NumberConventions& Current();
    static void SetCurrent(NumberConventions conventions);
};

} // namespace platform
