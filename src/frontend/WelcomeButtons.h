#pragma once
// One of the welcome menu's buttons; `Button` names what it does:
//
//   "Play"       the loading screen, then the world scene "Main"
//   "Play2"      the loading screen, then the scene "busing" (a message and no load while
//                the build has no such scene)
//   "Youtube"    the video channel; "Facebook" the store page (the social page on Android)
//   "Vote"       stops the rating prompt for good and opens the store's rating page
//   "NeverVote"  stops the rating prompt for good
//   anything else, "Achievements" too: nothing
//
//   {"type": "WelcomeButtons", "Button": "Play"}, with the button's onClick calling OnClick
//
// While a scene loads, "UI/LoadScreen/Panel/Slider" shows the progress + 0.15 and its
// "Fill Area/Fill/Text" "% " and the percentage + 11, never above 99.
#include <string>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace game {

class WelcomeButtons : public platform::Component {
public:
    std::string Button;

    static void Fields(platform::FieldSet<WelcomeButtons>& f);
    void OnClick();
    platform::Routine loadAsync(std::string levelName);
    // Only on Android is the list of installed apps known; false elsewhere.
    bool checkPackageAppIsPresent(const std::string& package);

    // What the bar and the text show at a load progress p (0..1).
    static float BarValue(float p) { return p + 0.15f; }
    static std::string PercentText(float p);
};

} // namespace game
