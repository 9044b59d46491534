#pragma once
// The career's achievements page: the player's standing on the two leaderboards and every
// achievement with the date it was unlocked, as the game-services client holds them. It is
// the template "UI/Achievements" (the pause panel's navigation page places it, and any
// other menu can), filled each time it is shown.
//
// Paths below its own object: "Player" (the signed-in name), "SignedOut" (shown when nobody
// is), "Boards/Jobs/Score" and "Boards/Distance/Score", "Count" ("5 / 16 unlocked") and
// "List/ScrollView/Viewport/Content", which holds one copy of the row template "List/Row"
// per achievement, named after it, with "Title", "Goal", "Date" and the badge "Unlocked".
//
//   {"type": "AchievementsPage"}
#include <cstdint>
#include <string>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class AchievementsPage : public platform::Component {
public:
    static constexpr float kRowHeight = 84;

    static void Fields(platform::FieldSet<AchievementsPage>& f);
    void OnEnable() override;
    // Reads the client again and fills the page.
    void Refresh();

    // "25 Dec 2026" for a time in seconds since 1970 (UTC).
    static std::string DateText(std::int64_t secondsSince1970);

private:
    void BuildRows();
    bool rowsBuilt_ = false;
};

} // namespace game
