/*
 * Fills the achievements page from the game services each time it is enabled. The first Refresh
 * clones one row per catalogue entry and names it after the award; every Refresh then finds the
 * rows by that name, writes their state and moves them into order. Pieces of the page are looked
 * up by path, and the helpers accept a null object, so a missing one is simply left unfilled.
 */
#include "social/AchievementsPage.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/services/GameServices.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "social/Achievements.h"
#include "state/TsTools.h"

using namespace platform;

namespace game {

namespace {
SceneObject* Under(SceneObject& o, std::string_view path) {
    Transform* t = o.transform().Find(std::string(path));
    return t ? &t->gameObject() : nullptr;
}

void SetText(SceneObject* o, const std::string& s) {
    if (Text* t = o ? o->GetComponent<Text>() : nullptr) t->text = s;
}

// Whole numbers with the device's grouping; a board with no score yet reads 0.
std::string Score(std::int64_t v) { return v == 0 ? "0" : TsTools::NumberStr(static_cast<float>(v)); }

void Show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian), without the C library's
// time zone machinery: the page says the same date on every device for the same unlock.
void CivilFromDays(std::int64_t z, int& y, unsigned& m, unsigned& d) {
    // Shifts the count to start at 1 March of year 0, so that a leap day ends its year. Day 0
    // gives z 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, which is 1 January 1970.
    z += 719468;
    // Division truncates towards zero, so a negative z is moved down first to get the era below.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the year that began the March before, hence the extra 1.
    y = static_cast<int>(yoe + era * 400) + (m <= 2);
}
} // namespace

void AchievementsPage::Fields(FieldSet<AchievementsPage>& f) { f.Method("Refresh", &AchievementsPage::Refresh); }

std::string AchievementsPage::DateText(std::int64_t secondsSince1970) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::int64_t days = secondsSince1970 / 86400;
    // Rounds down for times before 1970: -1 second divides to day 0 but belongs to day -1, 31 Dec
    // 1969.
    if (secondsSince1970 % 86400 < 0) --days;
    int y = 0;
    unsigned m = 1, d = 1;
    CivilFromDays(days, y, m, d);
    return std::to_string(d) + " " + kMonths[m - 1] + " " + std::to_string(y);
}

void AchievementsPage::OnEnable() { Refresh(); }

void AchievementsPage::BuildRows() {
    // Set before the lookups, so a page without the list or the sample row is not tried again.
    rowsBuilt_ = true;
    SceneObject* content = Under(gameObject(), "List/ScrollView/Viewport/Content");
    SceneObject* sample = Under(gameObject(), "List/Row");
    if (!content || !sample) return;
    int k = 0;
    for (const Achievements::Award& a : Achievements::Catalogue()) {
        SceneObject* row = Instantiate(*sample, &content->transform());
        row->SetName(std::string(a.name));
        row->SetActive(true);
        if (auto* rt = row->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0, -kRowHeight * k});
        SetText(Under(*row, "Title"), std::string(a.title));
        SetText(Under(*row, "Goal"), std::string(a.goal));
        ++k;
    }
    if (auto* rt = content->GetComponent<RectTransform>()) rt->SetSizeWithCurrentAnchors(false, kRowHeight * k + 10);
}

void AchievementsPage::Refresh() {
    if (!rowsBuilt_) BuildRows();
    const GameServices& services = GameServices::Current();
    const bool signedIn = services.IsSignedIn();
    Show(Under(gameObject(), "SignedOut"), !signedIn);
    SetText(Under(gameObject(), "Player"), signedIn ? services.LocalUserName() : std::string());
    SetText(Under(gameObject(), "Boards/Jobs/Score"),
            signedIn ? Score(services.BestScore(Achievements::kCompletedJobsBoard)) : "-");
    SetText(Under(gameObject(), "Boards/Distance/Score"),
            signedIn ? Score(services.BestScore(Achievements::kDistanceBoard)) + " km" : "-");

    SceneObject* content = Under(gameObject(), "List/ScrollView/Viewport/Content");
    // What the player has earned comes first, the latest at the top; the rest in the
    // catalogue's order.
    struct Listed {
        SceneObject* row;
        bool done;
        std::int64_t at;
    };
    std::vector<Listed> listed;
    int total = 0;
    for (const Achievements::Award& a : Achievements::Catalogue()) {
        ++total;
        const bool done = signedIn && services.Progress(a.name) >= 100;
        // The time can be empty for an earned award; its row then reads just "Unlocked" and sorts
        // as time 0.
        const auto at = done ? services.UnlockedAt(a.name) : std::nullopt;
        SceneObject* row = content ? Under(*content, a.name) : nullptr;
        // Entered even without a row, so that the count covers the whole catalogue.
        listed.push_back({row, done, at.value_or(0)});
        if (!row) continue;
        SetText(Under(*row, "Date"), !done ? "Locked" : at ? "Unlocked " + DateText(*at) : "Unlocked");
        Show(Under(*row, "Unlocked"), done);
        // Locked rows are dimmed.
        if (auto* g = row->GetComponent<Graphic>()) g->color.a = done ? 0.95f : 0.45f;
    }
    // Locked entries compare as equal, as do equal times, and the stable sort leaves those in
    // catalogue order. Times 50, none and 90 with one locked come out as 90, 50, none, locked.
    std::stable_sort(listed.begin(), listed.end(), [](const Listed& x, const Listed& y) {
        if (x.done != y.done) return x.done;
        return x.done && x.at > y.at;
    });
    int k = 0, unlocked = 0;
    for (const Listed& l : listed) {
        unlocked += l.done;
        if (auto* rt = l.row ? l.row->GetComponent<RectTransform>() : nullptr)
            rt->SetAnchoredPosition({0, -kRowHeight * k});
        // Advances past a missing row too, which leaves its place empty.
        ++k;
    }
    SetText(Under(gameObject(), "Count"), std::to_string(unlocked) + " / " + std::to_string(total) + " unlocked");
}

} // namespace game
