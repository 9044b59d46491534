/*
 * Runs a countdown as a routine that repeats while _running is set. Each pass takes the time since
 * ts off countdown, adds it to totaltime and moves ts on, so the count follows the clock and not
 * the number of passes. Start, OnEnable and SetRunning launch the routine through StartUpdate.
 * When the time is used up, the routine fails the level, stops the timer and raises runOut.
 */
#include "parking/GameTimer.h"

#include <cmath>
#include <cstdio>

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "social/AdsControl.h"

using namespace platform;

namespace game {

namespace {
constexpr const char* kRoutine = "UpdateTimer";
constexpr float kStep = 0.1f;
} // namespace

void GameTimer::Fields(FieldSet<GameTimer>& f) {
    f("startTime", &GameTimer::startTime)("display", &GameTimer::display)("runOut", &GameTimer::runOut);
    f("pause", &GameTimer::pause)("stopgame", &GameTimer::stopgame)("countdown", &GameTimer::countdown);
    f("_running", &GameTimer::_running)("totaltime", &GameTimer::totaltime)("visible", &GameTimer::visible);
    f("gameoverpanel", &GameTimer::gameoverpanel)("gameplaypanel", &GameTimer::gameplaypanel);
    f("lvlclearpanel", &GameTimer::lvlclearpanel)("pausepanel", &GameTimer::pausepanel);
    f.Method("Reset", &GameTimer::Reset).Method("AddBonusTime", &GameTimer::AddBonusTime);
    f.Method("GameFailed", &GameTimer::GameFailed);
}

void GameTimer::Start() {
    ts = Time::time();
    totaltime = 0;
    _running = true;
    countdown = startTime;
    visible = true;
    StartUpdate();
}

void GameTimer::OnEnable() {
    // Hiding the object stopped the routine; a countdown that still runs picks up again,
    // counting the time it was hidden (with the world paused, none passed).
    if (started() && _running) StartUpdate();
}

void GameTimer::StartUpdate() {
    // One routine at a time: a pause and a resume within one step would otherwise leave the
    // old routine running beside the new one.
    StopRoutine(kRoutine);
    StartRoutine(kRoutine, UpdateTimer());
}

void GameTimer::SetRunning(bool v) {
    if (v == _running) return;
    _running = v;
    if (v) {
        // Moving ts to now leaves the stopped time out of the count.
        ts = Time::time();
        StartUpdate();
    } else {
        // The routine has not yet counted the time since its last pass, so it is taken off here:
        // stopped 0.04 s after a pass, countdown loses 0.04.
        countdown -= static_cast<float>(Time::time() - ts);
    }
}

void GameTimer::Reset() {
    ts = Time::time();
    totaltime = 0;
    countdown = startTime;
    // If the timer already runs, this returns at once and the running routine goes on with the
    // values set above.
    SetRunning(true);
}

void GameTimer::GameFailed() {
    if (AdsControl* ads = AdsControl::instance) ads->showfullads();
    Time::SetTimeScale(0);
    if (pausepanel) pausepanel->SetActive(false);
    if (gameoverpanel) gameoverpanel->SetActive(true);
    if (lvlclearpanel) lvlclearpanel->SetActive(false);
    if (gameplaypanel) gameplaypanel->SetActive(false);
}

std::string GameTimer::Format(float seconds) {
    // 75.5 gives 1 minute, 15 seconds and 50 hundredths, shown as 01:15.50. Fractions are cut, not
    // rounded, and from 100 minutes on the minutes take three digits.
    const float m = std::floor(seconds / 60);
    const float s = std::floor(seconds - m * 60);
    const float c = std::floor((seconds - m * 60 - s) * 100);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d.%02d", static_cast<int>(m), static_cast<int>(s), static_cast<int>(c));
    return buf;
}

Routine GameTimer::UpdateTimer() {
    while (_running) {
        const double now = Time::time();
        const float run = static_cast<float>(now - ts);
        countdown -= run;
        totaltime += run;
        ts = now;
        if (countdown <= 0) {
            GameFailed();
            countdown = 0;
            // Clearing _running ends the loop after the wait below. It happens before runOut is
            // raised, so subscribers find the timer stopped.
            SetRunning(false);
            runOut.Invoke();
        }
        if (display) display->SetText(Format(countdown));
        co_await WaitForSeconds(kStep);
    }
}

} // namespace game
