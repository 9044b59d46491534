/*
 * Lets the autopilot drive the game until a given number of deliveries is done, then checks the
 * saved career against the payouts seen on the way. A callback adds up money, experience and
 * levels at each delivery, while the frame loop watches for a stuck or ended run and, some game
 * time after a delivery, compares object count and memory with the first one. Failures are printed
 * and counted, and any of them makes the result 1. The log sink and the callback refer to local
 * variables of RunSoak, so both are replaced before it returns.
 */
#include "app/Soak.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "jobs/JobFunctions.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "state/Prefs.h"
#include "state/TsTools.h"

namespace app {

namespace {
using game::Prefs;

// The second number in statm is the resident size in pages: 51200 pages of 4096 bytes are 200 MiB.
// If it cannot be read the result is 0, and a baseline of 0 switches the memory check off.
double ResidentMiB() {
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(f >> pages >> resident)) return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// "1,250 XP" -> 1250 (the digits, whatever the grouping mark).
int DigitsOf(const std::string& s) {
    // Stays 0 when the text has no digits.
    int v = 0;
    for (char c : s)
        if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
    return v;
}

// A snapshot of the saved career. RunSoak takes one before the first frame and one after the last,
// and works with the differences.
struct Career {
    double money = 0, earnt = 0, spent = 0;
    int level = 0, xp = 0, jobs = 0;
    static Career Now() {
        // Filled by position, so the order must follow the field declarations above: money, earnt,
        // spent, level, xp, jobs.
        return {Prefs::Money(), Prefs::MoneyEarnt(), Prefs::MoneySpent(), Prefs::Level(), Prefs::Xp(), Prefs::CompetedJobs()};
    }
};

bool Finite(const platform::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

int RunSoak(platform::Runtime& runtime, const SoakOptions& o) {
    using Clock = std::chrono::steady_clock;
    int failures = 0;
    // Only prints and counts. Where a failure should also end the run, the loop breaks by itself.
    auto fail = [&](const std::string& what) {
        std::printf("soak: FAILED: %s\n", what.c_str());
        std::fflush(stdout);
        ++failures;
    };
    // A store that cannot write says so in the log; the soak counts those lines.
    int storeErrors = 0;
    // Setting an empty sink first is how the current one is obtained; the new sink needs it to
    // pass lines on, and it is put back at the end.
    auto previous = platform::Log::SetSink(nullptr);
    platform::Log::SetSink([&](platform::LogLevel level, std::string_view line) {
        if (level == platform::LogLevel::Error && line.find("store") != std::string_view::npos) ++storeErrors;
        // Lines still reach their usual place. Without an earlier sink they are written to stderr
        // here, as long as they meet the minimum level.
        if (previous) previous(level, line);
        else if (level >= platform::Log::MinimumLevel())
            std::fprintf(stderr, "longhaul %s: %.*s\n", level >= platform::LogLevel::Error ? "error"
                                                         : level == platform::LogLevel::Warning ? "warning" : "info",
                         static_cast<int>(line.size()), line.data());
    });

    runtime.scenes().LoadSceneImmediate("Main");
    game::Autopilot& pilot = game::Autopilot::Engage(false);
    // Taken before any frame runs, so that every payout and expense of the run falls between the
    // two snapshots.
    const Career start = Career::Now();
    // What the payouts logged add up to, the levels counted as the payout panel counts them.
    double paid = 0;
    int level = start.level, xp = start.xp;
    std::vector<double> payouts;
    game::Autopilot::onDelivered = [&](const game::Autopilot&) {
        auto* jf = game::JobFunctions::Find();
        // A delivery without a JobFunctions object still counts as one, with a payout of 0.
        const double total = jf ? jf->totalRew : 0;
        int gained = 0;
        if (auto* t = game::JobFunctions::Ui("JobDone/Panel/Content/TotalXP"))
            if (auto* text = t->GetComponent<platform::Text>()) gained = DigitsOf(text->text);
        payouts.push_back(total);
        paid += total;
        const int need = game::TsTools::XpToLevelUp(level);
        // With 1000 needed, 900 in hand and 1250 gained, 2150 / 1000 gives 2 levels and the
        // remainder 150 stays as experience. The same need is used for all levels gained at once.
        // A need of 0 or less gives no level, which also avoids dividing by zero.
        const int n = need > 0 ? (xp + gained) / need : 0;
        if (n >= 1) level += n, xp = (xp + gained) % need;
        else xp += gained;
        std::printf("soak: delivery %d: %s -> %s, paid %.0f and %d XP\n", static_cast<int>(payouts.size()),
                    Prefs::Job::From().c_str(), Prefs::Job::To().c_str(), total, gained);
        std::fflush(stdout);
    };

    const auto wall0 = Clock::now();
    // Game time, advanced by the fixed frame length and not by the clock. The name does not get in
    // the way of game::Autopilot below, since only namespaces and types are considered before a
    // double colon.
    double game = 0, sinceDelivery = 0;
    size_t baselineObjects = 0;
    double baselineMiB = 0;
    int checked = 0;
    // The game time at which the next check is due, or -1 when none is waiting.
    double checkAt = -1;
    // The second condition keeps the loop going after the last delivery until its delayed check
    // has been made.
    while (static_cast<int>(payouts.size()) < o.deliveries || checkAt >= 0) {
        runtime.Frame(o.frameSeconds);
        game += o.frameSeconds;
        sinceDelivery += o.frameSeconds;
        if (runtime.quitRequested()) {
            fail("the game quit");
            break;
        }
        if (!pilot.on) {
            fail("the autopilot switched itself off (" + pilot.status + ")");
            break;
        }
        // The time without a delivery is measured in game time, so a slow machine does not trip
        // this.
        if (sinceDelivery > o.maxGameSecondsPerDelivery) {
            fail("no delivery in " + std::to_string(static_cast<int>(o.maxGameSecondsPerDelivery)) + " s of game time (" +
                 pilot.status + ", " + std::to_string(static_cast<int>(pilot.distanceLeft)) + " m left, asked for " +
                 std::to_string(static_cast<int>(pilot.targetKmh)) + " km/h)");
            break;
        }
        // Schedules one check at a time; a delivery that comes while a check is waiting is picked
        // up once that check is done.
        if (static_cast<int>(payouts.size()) > checked && checkAt < 0) {
            checked = static_cast<int>(payouts.size());
            checkAt = game + 5.0; // once the world is back to speed and the trailer gone
            sinceDelivery = 0;
        }
        if (checkAt >= 0 && game >= checkAt) {
            checkAt = -1;
            const size_t objects = runtime.activeScene().ObjectCount();
            const double mib = ResidentMiB();
            // The first delivery sets the baseline, so its own comparison below passes. Later ones
            // are measured against it.
            if (checked == 1) baselineObjects = objects, baselineMiB = mib;
            std::printf("soak: after delivery %d: %zu scene objects, %.1f MiB resident, %d road assistance calls\n", checked,
                        objects, mib, pilot.rescues);
            std::fflush(stdout);
            // The count has to be exactly the baseline, so one object left behind by a delivery is
            // enough to fail.
            if (objects != baselineObjects)
                fail("scene objects " + std::to_string(objects) + " after delivery " + std::to_string(checked) +
                     ", baseline " + std::to_string(baselineObjects));
            // Memory may grow by 5 percent: from a baseline of 200 MiB the limit is 210 MiB.
            if (baselineMiB > 0 && mib > baselineMiB * 1.05)
                fail("resident memory grew from " + std::to_string(baselineMiB) + " to " + std::to_string(mib) + " MiB");
            if (auto* car = platform::FindPlayerVehicle())
                if (!Finite(car->transform().position()) || !std::isfinite(car->speed)) fail("the truck's pose is not a number");
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();

    // Reached after a break as well, so a run cut short still has its career checked against the
    // deliveries it made.
    const Career end = Career::Now();
    auto same = [&](const char* what, double got, double want) {
        // Half a unit leaves room for fractions in the money sums, while level, jobs and
        // experience, being whole numbers, have to match exactly.
        if (!std::isfinite(got) || std::fabs(got - want) > 0.5)
            fail(std::string(what) + ": " + std::to_string(got) + ", the payouts make " + std::to_string(want));
    };
    // Starting with 1000, paid 500 and with spending up from 200 to 250, the money should be 1450.
    same("money", end.money, start.money + paid - (end.spent - start.spent));
    same("money earned", end.earnt, start.earnt + paid);
    same("completed jobs", end.jobs, start.jobs + static_cast<double>(payouts.size()));
    same("level", end.level, level);
    same("experience", end.xp, xp);
    if (storeErrors > 0) fail(std::to_string(storeErrors) + " store writes failed");
    std::printf("soak: %zu deliveries in %.0f s of game time, %.1f s on the clock (%.1fx real time); paid %.0f, "
                "spent %.0f on services; level %d with %d XP; %d road assistance calls; %s\n",
                payouts.size(), game, wall, wall > 0 ? game / wall : 0.0, paid, end.spent - start.spent, end.level, end.xp,
                pilot.rescues, failures ? "FAILED" : "every check held");
    // The callback captures locals by reference, so it must not stay set once this function
    // returns. The same goes for the sink on the next line.
    game::Autopilot::onDelivered = nullptr;
    platform::Log::SetSink(previous);
    return failures ? 1 : 0;
}

} // namespace app
