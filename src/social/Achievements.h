#pragma once
// Achievements and leaderboards, reported through the game-services client.
//
// The rule for one achievement: when its condition holds and its done flag in the plain
// store reads 0 (absent counts as 0), report progress 100; when the provider confirms,
// write 1 to the flag. A report that fails changes nothing, so the next opportunity
// reports it again. Outside Android an achievement is reported by its name.
#include <span>
#include <string_view>

namespace game::Achievements {

// Applies the rule to one achievement whose condition holds. True when it was reported.
bool Report(std::string_view name, std::string_view doneFlag);

// After a delivery: the completed-jobs and distance scores, then the job, distance, level
// and earnings achievements whose thresholds the player's figures reach, in that order.
// Nothing when nobody is signed in.
void ReportStanding();

// One achievement as the player sees it: the name it is reported under, its title and
// what earns it.
struct Award {
    std::string_view name;
    std::string_view title;
    std::string_view goal;
};
// Every achievement the game reports (deliveries, accidents, purchases), in the order the
// achievements page lists them.
std::span<const Award> Catalogue();

// The leaderboards' identifiers (the game-services configuration).
inline constexpr std::string_view kCompletedJobsBoard = "completedjobs";
inline constexpr std::string_view kDistanceBoard = "distancedriven";

} // namespace game::Achievements
