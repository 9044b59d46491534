/*
 * Tells how often a road piece lies on the route between two cities, by comparing names against
 * its listed pairs.
 */
#include "world/NavigationPath.h"

#include "platform/content/Fields.h"
#include "world/SetCity.h" // cities read by name or number

namespace game {

using namespace platform;

void NavigationPath::Navigate::Fields(FieldSet<Navigate>& f) { f("From", &Navigate::From)("To", &Navigate::To); }

void NavigationPath::Fields(FieldSet<NavigationPath>& f) {
    f("NavigateTo", &NavigationPath::NavigateTo)("IsArrowsStraight", &NavigationPath::IsArrowsStraight);
}

int NavigationPath::TimesOnRoute(const std::string& from, const std::string& to) const {
    int n = 0;
    for (const Navigate& nav : NavigateTo) {
        // Direction matters: a Berlin to Munich entry does not match Munich to Berlin.
        if (from != Custom::CityName(nav.From)) continue;
        for (Custom::Cities c : nav.To)
            if (to == Custom::CityName(c)) ++n;
    }
    return n;
}

} // namespace game
