#pragma once
// A piece of a route: a road, junction turn or city exit/entry of the "Navigation"
// template, with the city pairs whose route runs over it. The piece's Spline (on the same
// object) gives its length and the truck's progress along it.
//
//   {"type": "NavigationPath", "NavigateTo": [{"From": "Berlin", "To": ["Munich", "Milan"]}],
//    "IsArrowsStraight": true}
#include <string>
#include <vector>

#include "garage/Custom.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class NavigationPath : public platform::Component {
public:
    struct Navigate {
        Custom::Cities From = Custom::Cities::Berlin;
        std::vector<Custom::Cities> To;
        static void Fields(platform::FieldSet<Navigate>& f);
    };
    std::vector<Navigate> NavigateTo;
    // False when the piece is driven against its spline's direction.
    bool IsArrowsStraight = true;

    static void Fields(platform::FieldSet<NavigationPath>& f);

    // How many times the piece belongs to the route from `from` to `to` (the cities'
    // names): once for every matching destination of every matching entry.
    int TimesOnRoute(const std::string& from, const std::string& to) const;
};

} // namespace game
