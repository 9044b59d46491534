/*
 * Turns the player's saved figures into leaderboard scores and achievement reports. ReportStanding
 * compares each row of a threshold table with the matching figure from Prefs and passes those
 * reached to Report, which skips the ones whose done flag is set. A second table holds the wording
 * shown to the player.
 */
#include "social/Achievements.h"

#include <string>

#include "platform/services/GameServices.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "state/Prefs.h"

namespace game::Achievements {

using platform::GameServices;
using platform::Stores;

// True means the report was sent, not that it was confirmed: until the provider answers, the flag
// still reads 0 and another call sends it again.
bool Report(std::string_view name, std::string_view doneFlag) {
    if (Stores::Plain().GetInt(doneFlag) != 0) return false;
    // The flag name is copied into a string because the answer may come after the caller's view
    // has gone.
    GameServices::Current().ReportProgress(name, 100.0, [flag = std::string(doneFlag)](bool success) {
        if (success) Stores::Plain().SetInt(flag, 1);
    });
    return true;
}

namespace {
struct Threshold {
    enum Figure { Jobs, Distance, Level, Earnings } figure;
    double atLeast;
    std::string_view name;
    std::string_view doneFlag;
};

// Rows are checked independently: at 20 jobs both the 1 and the 20 row hold, and the done flag
// keeps the first from going out again. Changing a flag's key makes it read 0, so that achievement
// would be reported once more.
constexpr Threshold kStanding[] = {
    {Threshold::Jobs, 1, "ontheroad", "ondsad3k3kk3xylcn"},
    {Threshold::Jobs, 20, "enthusiastic", "ask3xx45abdkl"},
    {Threshold::Jobs, 50, "workaholic", "asds323fftgyaner"},
    {Threshold::Distance, 1000, "newbiedriver", "r2rkzasd23kbardak"},
    {Threshold::Distance, 5000, "traveler2", "asd223l23llosmn2saetr"},
    {Threshold::Distance, 10000, "kingoftheroads", "asd23asmtnssmmskx34"},
    {Threshold::Level, 3, "beginner", "23mmasdm23bergksadse"},
    {Threshold::Level, 7, "trucker2", "eldifsadm3m4mdsfm"},
    {Threshold::Level, 12, "expert", "oyna52ma34bilader"},
    {Threshold::Earnings, 200000, "businessman", "isi423cnebak"},
    {Threshold::Earnings, 500000, "wealthy", "hadihadi233"},
};

double FigureOf(Threshold::Figure f) {
    switch (f) {
    case Threshold::Jobs: return Prefs::CompetedJobs();
    case Threshold::Distance: return Prefs::DistanceDriven();
    case Threshold::Level: return Prefs::Level();
    case Threshold::Earnings: return Prefs::MoneyEarnt();
    }
    // Reached only by a value outside the enum; 0 is below every threshold, so nothing is
    // reported.
    return 0;
}
// The names must match those reported, since the page asks for progress by them.
constexpr Award kCatalogue[] = {
    {"ontheroad", "On the Road", "Complete your first job"},
    {"enthusiastic", "Enthusiastic", "Complete 20 jobs"},
    {"workaholic", "Workaholic", "Complete 50 jobs"},
    {"newbiedriver", "Newbie Driver", "Drive 1,000 km"},
    {"traveler2", "Traveler", "Drive 5,000 km"},
    {"kingoftheroads", "King of the Roads", "Drive 10,000 km"},
    {"beginner", "Beginner", "Reach level 3"},
    {"trucker2", "Trucker", "Reach level 7"},
    {"expert", "Expert", "Reach level 12"},
    {"businessman", "Businessman", "Earn € 200,000"},
    {"wealthy", "Wealthy", "Earn € 500,000"},
    {"carelessdriver", "Careless Driver", "Have 10 accidents"},
    {"recklessdriver", "Reckless Driver", "Have 50 accidents"},
    {"clumsydriver", "Clumsy Driver", "Have 100 accidents"},
    {"truckstacker", "Truck Collector", "Own every truck"},
    {"trailerstacker", "Trailer Collector", "Own every trailer"},
};
} // namespace

std::span<const Award> Catalogue() { return kCatalogue; }

void ReportStanding() {
    GameServices& services = GameServices::Current();
    if (!services.IsSignedIn()) return;
    services.ReportScore(Prefs::CompetedJobs(), kCompletedJobsBoard, nullptr);
    services.ReportScore(static_cast<std::int64_t>(Prefs::DistanceDriven()), kDistanceBoard, nullptr);
    for (const Threshold& t : kStanding)
        if (FigureOf(t.figure) >= t.atLeast) Report(t.name, t.doneFlag);
}

} // namespace game::Achievements
