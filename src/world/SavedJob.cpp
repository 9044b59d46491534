/*
 * Decides whether the job kept in the preferences can be played. One function runs the checks in
 * turn and returns the first failure as text; the other two take an empty text to mean playable,
 * so the rule lives in one place. The preferences are read afresh on every call and never written.
 */
#include "world/SavedJob.h"

#include <cmath>
#include <sstream>

#include "garage/Custom.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "state/Prefs.h"

using namespace platform;

namespace game::SavedJob {

std::string Problem() {
    const std::string name = Prefs::Job::Name();
    if (!Resources::Exists("Trailer/" + name)) return "no trailer template \"Trailer/" + name + "\"";
    if (!Custom::CityFromName(Prefs::Job::From())) return "its start \"" + Prefs::Job::From() + "\" is not a city";
    if (!Custom::CityFromName(Prefs::Job::To())) return "its destination \"" + Prefs::Job::To() + "\" is not a city";
    const int km = Prefs::Job::Km();
    if (km <= 0) return "its distance " + std::to_string(km) + " km is not positive";
    const float reward = Prefs::Job::Reward();
    // NaN compares false with everything, so `reward <= 0` alone would let it pass; isfinite stops
    // it, and infinity too.
    if (!std::isfinite(reward) || reward <= 0) {
        std::ostringstream why;
        why << "its reward " << reward << " is not a positive number";
        return why.str();
    }
    return {};
}

bool InProgress() { return Prefs::Job::JobID() != 0 && Problem().empty(); }

bool InProgressReported() {
    if (Prefs::Job::JobID() == 0) return false;
    const std::string why = Problem();
    if (why.empty()) return true;
    // One line for each bad job, however often the pages ask.
    static std::string reported;
    // The reason is part of the key, so a job that starts failing for another cause is logged
    // again. Only the latest key is remembered.
    const std::string key = std::to_string(Prefs::Job::JobID()) + "|" + Prefs::Job::Name() + "|" + Prefs::Job::From() +
                            "|" + Prefs::Job::To() + "|" + why;
    if (key != reported) {
        reported = key;
        Log::Warning("jobs: the saved job cannot be played (", why, "); it is treated as no job and kept in the save");
    }
    return false;
}

} // namespace game::SavedJob
