/*
 * Turns a finished delivery into money, experience and statistics, then runs the panel that shows
 * them. AutoPark is the entry: it ends the job, works out the sums with Compute, stores them
 * through Prefs, activates the panel, saves, and starts TimeStop. TimeStop mutes the scene, slows
 * the clock and sets startAnimate, which lets Update move the level ring. Continue calls
 * RestoreWorld to undo this, and OnDisable does so if the panel is hidden another way; both depend
 * on what TimeStop noted in muted_ and slowed_.
 */
#include "jobs/JobFunctions.h"

#include <cmath>

#include <algorithm>
#include <charconv>
#include <exception>

#include "condition/Drv_DashboardInputs.h"
#include "jobs/InGameMenu.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/sky/DateTime.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/sky/Sky.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/Drv_Settings.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "social/Achievements.h"
#include "social/AdsControl.h"
#include "state/Prefs.h"
#include "state/TsTools.h"
#include "world/CameraMouseOrbit.h"
#include "world/Init.h"

using namespace platform;

namespace game {

namespace {
// A null object gives null, so lookups can be nested without a check at each step.
SceneObject* Below(SceneObject* o, const std::string& path) {
    Transform* t = o ? o->transform().Find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

void Show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

// A float in its shortest text form ("3400", "412.5").
std::string Shortest(float v) {
    // The shortest form of a float is far below 32 characters, so the conversion cannot run out of
    // room.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Int(long long v) { return std::to_string(v); }

// The distance credited for a delivery: the job's kilometres give or take a few.
constexpr int kDistanceDrawMin = -10, kDistanceDrawMax = 9;
constexpr float kParkBonus = 100.0f;
} // namespace

void JobFunctions::Fields(FieldSet<JobFunctions>& f) {
    f("xp", &JobFunctions::xp)("xp2lvl", &JobFunctions::xp2lvl)("startAnimate", &JobFunctions::startAnimate);
    f("lvlRaised", &JobFunctions::lvlRaised)("xpToLevelUp", &JobFunctions::xpToLevelUp);
    f("lvlBefore", &JobFunctions::lvlBefore)("xpBefore", &JobFunctions::xpBefore);
    f("isProfileImgSet", &JobFunctions::isProfileImgSet)("totalRew", &JobFunctions::totalRew);
    f.Method("AutoPark", &JobFunctions::AutoPark);
    f.Method("ShowParkUi", &JobFunctions::ShowParkUi);
    f.Method("Continue", &JobFunctions::Continue);
    f.Method("Double", &JobFunctions::Double);
    f.Method("DoubleReward", &JobFunctions::DoubleReward);
}

SceneObject* JobFunctions::Ui(const std::string& path) { return Below(SceneObject::Find("UI"), path); }

JobFunctions* JobFunctions::Find() {
    SceneObject* panel = Ui("JobDone");
    return panel ? panel->GetComponent<JobFunctions>() : nullptr;
}

SceneObject* JobFunctions::Child(const std::string& path) const {
    return Below(const_cast<SceneObject*>(&gameObject()), path);
}

void JobFunctions::SetText(const std::string& path, const std::string& text) const {
    if (SceneObject* o = Child(path))
        if (auto* t = o->GetComponent<Text>()) t->text = text;
}

// Works on its arguments alone and stores nothing. With R = 6000 and D = 0.5, parked by hand: park
// is 100, damage -1200 * 0.5 = -600 and damageXp -200, so total is 5500 and totalXp 100 + 1000 -
// 200 = 900.
JobFunctions::Payout JobFunctions::Compute(float R, float D, bool isAutoPark) {
    Payout p;
    p.park = isAutoPark ? 0.0f : kParkBonus;
    // Cargo that came through whole costs nothing; destroyed cargo (0 or below) a fifth.
    if (!(D >= 1.0f)) {
        // Clamping D at 0 caps the deduction at a fifth of the reward, however far below zero the
        // stored condition has gone.
        p.damage = (R / -5.0f) * (1.0f - std::max(D, 0.0f));
        p.damageXp = p.damage / 3.0f;
    }
    p.total = p.park + R + p.damage;
    p.totalXp = p.park + R / 6.0f + p.damageXp;
    return p;
}

// ------------------------------------------------------------------ the park prompt

void JobFunctions::ShowParkUi(const std::string& item) {
    SceneObject* prompt = Ui("Autopark");
    if (!prompt) return;
    prompt->SetActive(true);
    // Any item other than "slider" or "wrong" shows the button, so the three parts of the prompt
    // exclude each other.
    const bool slider = item == "slider", wrong = item == "wrong";
    Show(Below(prompt, "Bg/Wrong"), wrong);
    Show(Below(prompt, "Bg/Button"), !slider && !wrong);
    Show(Below(prompt, "Bg/Slider"), slider);
}

// ------------------------------------------------------------------ the payout

void JobFunctions::AutoPark(bool isAutoPark) {
    // The spot and the prompt's button can both fire in one step; a job is paid once.
    if (Prefs::Job::JobID() == 0) return;

    if (AdsControl::instance) AdsControl::instance->showfullads();
    Stores::Plain().SetInt("cargojobs", Stores::Plain().GetInt("cargojobs", 0) + 1);

    if (SceneObject* r = Child("Panel/Top/Logo/Ring")) ring = r->GetComponent<Image>();
    // Read before the level is raised further down. The ring, the level count and the first stage
    // of the animation all need the requirement of the old level.
    const int levelNeed = Prefs::XpToLevelUp();
    // The ring starts at the fill the player had before this delivery, and Update animates it from
    // there.
    if (ring) ring->SetFillAmount(levelNeed > 0 ? static_cast<float>(Prefs::Xp()) / levelNeed : 0.0f);

    Init* init = Init::Find();
    if (init) init->FinishJob();
    if (SceneObject* spot = SceneObject::Find("Areas/DeliverAreas/" + Prefs::Job::To() + "/ParkSpot(Clone)"))
        Destroy(spot);
    Prefs::SetIsTrailerContacted(false);
    // Clearing the ID is what makes a second call return at the top. The reward, distance and
    // start time are still read from the job afterwards, so those values have to outlast the ID.
    Prefs::Job::SetJobID(0);

    if (SceneObject* t = Child("Panel/Top/XP")) xpText = t->GetComponent<Text>();
    Show(Ui("Autopark"), false);

    const float R = Prefs::Job::Reward();
    // The trailer's condition has to be read here, before it is set back to 1 below.
    const Payout p = Compute(R, Prefs::TrailerDamage(), isAutoPark);
    SetText("Panel/Content/Reward", TsTools::MoneyStr(R));
    SetText("Panel/Content/Park", isAutoPark ? "-" : TsTools::MoneyStr(p.park));
    SetText("Panel/Content/Damage", TsTools::MoneyStr(p.damage));
    SetText("Panel/Content/Total", TsTools::MoneyStr(p.total));
    SetText("Panel/Content/RewardXP", TsTools::NumberStr(R / 6.0f) + " XP");
    SetText("Panel/Content/ParkXP", isAutoPark ? "-" : TsTools::NumberStr(p.park) + " XP");
    SetText("Panel/Content/DamageXP", TsTools::NumberStr(p.damageXp) + " XP");
    SetText("Panel/Content/TotalXP", TsTools::NumberStr(p.totalXp) + " XP");

    // The + 1 is there because Range leaves out its upper bound. A job of 500 km is credited with
    // 490 to 509 km, and the same k goes to the panel and to the statistics.
    const int k = Prefs::Job::Km() + Random::Range(kDistanceDrawMin, kDistanceDrawMax + 1);
    SetText("Panel/Top/Dist/Text", Int(k) + " KM");

    // Without a sky to ask, the stored game time stands in for the running clock.
    const std::int64_t now = init && init->sky ? init->sky->Ticks() : Prefs::Time();
    const std::int64_t start = Prefs::Job::Time();
    if (start <= 0 || start > now) {
        // No start stored, or one after the clock (a save from elsewhere): counting from
        // the year one would show hundreds of thousands of days.
        Log::Warning("the job's start time ", start, " is not before the game's clock ", now,
                     "; the time on the road is not shown");
        SetText("Panel/Top/Time/Text", "-");
    } else {
        const TimeSpan span = TimeSpan::FromTicks(now - start);
        SetText("Panel/Top/Time/Text",
                Int(span.days) + "d " + Int(span.hours) + "h " + Int(span.minutes) + "m");
    }

    if (SceneObject* line = SceneObject::Find("UI/DashBoard/BottomBg/CurrentJob"))
        if (auto* t = line->GetComponent<Text>()) t->text.clear();

    Prefs::SetMoney(Prefs::Money() + R + p.park + p.damage);

    totalRew = p.total;
    // The old level and experience are kept before Prefs is overwritten; Update counts up from
    // them on the panel.
    lvlBefore = Prefs::Level();
    xpBefore = Prefs::Xp();
    xpToLevelUp = levelNeed;
    SetText("Panel/Top/Lvl", "Lvl " + Int(lvlBefore));
    if (xpText) xpText->text = Int(xpBefore) + " / " + Int(xpToLevelUp);

    // Every level gained at once is counted with the requirement of the level the player
    // had before the delivery.
    // The experience credited is the whole number the panel shows (a reward that is no
    // multiple of six gives half points, which truncating took off the shown figure).
    const int u = static_cast<int>(std::lround(p.totalXp));
    // With 900 points held, 1600 gained and 1000 needed, n is 2500 / 1000 = 2 levels and 500
    // points are left over. The check for a requirement of 0 avoids a division by zero here and in
    // the remainder below.
    const int n = xpToLevelUp > 0 ? (xpBefore + u) / xpToLevelUp : 0;
    if (xpToLevelUp <= 0) Log::Warning("jobs: the stored level ", lvlBefore, " needs no experience; no level counted");
    lvlRaised = 0;
    if (n >= 1) {
        lvlRaised = n;
        Prefs::SetLevel(lvlBefore + n);
        Prefs::SetXp((xpBefore + u) % xpToLevelUp);
    } else {
        Prefs::SetXp(xpBefore + u);
    }
    // Read back after the new level is stored, so xp and xp2lvl describe the end state of the
    // animation, while xpBefore and xpToLevelUp hold its current stage.
    xp = static_cast<float>(Prefs::Xp());
    xp2lvl = static_cast<float>(Prefs::XpToLevelUp());

    Prefs::SetCompetedJobs(Prefs::CompetedJobs() + 1);
    Prefs::SetDistanceDriven(Prefs::DistanceDriven() + k);
    Prefs::SetMoneyEarnt(Prefs::MoneyEarnt() + p.total);
    // 1 means whole cargo, so the next job starts without a deduction.
    Prefs::SetTrailerDamage(1);

    // Over everything else on the screen, notices made later included.
    transform().SetAsLastSibling();
    gameObject().SetActive(true);
    // Update measures from this moment. Without it, the first step would include the whole time
    // the panel was hidden and the ring would jump.
    lastRealTime = static_cast<float>(Time::realtimeSinceStartup());
    if (auto* car = FindPlayerVehicle()) Show(Below(&car->gameObject(), "Static"), true);
    // Saved after the money, level and statistics are written, and before the reporting below, so
    // a failure there cannot lose them.
    if (init) init->SaveGame();

    const std::string C = Prefs::CurrentCity();
    if (!C.empty()) Show(Below(SceneObject::Find("Map"), "Cities/" + C + "/" + C + "Repair/Jobs"), true);

    StartRoutine("TimeStop", TimeStop());
    // Each delivery may be doubled once, so the flag and the button are reset here for the new
    // payout.
    doubled_ = false;
    if (SceneObject* d = Ui("JobDone/Panel/Double")) {
        SetText("Panel/Double/Text", "Double reward");
        if (auto* b = d->GetComponent<Button>()) b->SetInteractable(true);
    }

    // Reporting must never cost the player the delivery.
    try {
        SocialTs();
    } catch (const std::exception& e) {
        Log::Warning("jobs: achievement reporting failed (", e.what(), ")");
    } catch (...) {
        Log::Warning("jobs: achievement reporting failed");
    }
}

void JobFunctions::SocialTs() {
    // The scores and the achievements the new figures reach. The player's picture goes on
    // the panel only where the provider has one (not on the desktop), so isProfileImgSet
    // stays false here.
    Achievements::ReportStanding();
}

// ------------------------------------------------------------------ slow motion

Routine JobFunctions::TimeStop() {
    co_await WaitForSeconds(kSlowWait);
    for (AudioSource* s : Runtime::Current().activeScene().FindObjectsOfType<AudioSource>(true)) {
        // Sources that were muted already are left out of muted_, so RestoreWorld does not switch
        // on a sound that was silent before the payout.
        if (s->mute) continue;
        s->mute = true;
        muted_.push_back(s);
    }
    if (AudioSource* own = gameObject().GetComponent<AudioSource>()) Destroy(own);
    // The music source is added after the muting loop, otherwise it would be silenced with the
    // rest.
    auto* music = gameObject().AddComponent<AudioSource>();
    music->playOnAwake = false;
    if (InGameMenu* menu = InGameMenu::Find()) music->clip = menu->MenuSong();
    music->volume = kMusicVolume;
    music->loop = true;
    music->Play();
    Time::SetTimeScale(kSlowTimeScale);
    // At a time scale of 0.02, a step of 0.0004 game seconds comes to 0.0004 / 0.02 = 0.02 real
    // seconds, about fifty physics steps a second.
    Time::SetFixedDeltaTime(kSlowStep);
    slowed_ = true;
    startAnimate = true;
}

// May be called twice: muted_ is emptied and slowed_ cleared on the first call, so a second one
// changes neither sound nor speed.
void JobFunctions::RestoreWorld(bool ease) {
    // Stopped first, so a TimeStop still in its opening wait cannot slow the world after the panel
    // has been left.
    StopRoutine("TimeStop");
    for (auto& s : muted_)
        if (s) s->mute = false;
    muted_.clear();
    if (AudioSource* own = gameObject().GetComponent<AudioSource>()) {
        own->Stop();
        Destroy(own);
    }
    // The panel can be left before the slow motion began; the time scale is then not touched.
    if (!slowed_) return;
    slowed_ = false;
    InGameMenu* menu = ease ? InGameMenu::Find() : nullptr;
    // Without easing, without a menu, or when the menu declines, normal speed and the configured
    // physics step come back at once.
    if (!menu || !menu->EaseTimeBack()) {
        Time::SetTimeScale(1.0f);
        Time::SetFixedDeltaTime(Drv_Settings::Instance()->fixedTimeStep);
    }
}

// Hidden some other way than Continue (the scene closing): the world must not stay slowed
// and silent.
void JobFunctions::OnDisable() {
    // Continue has already restored the world when it hides the panel, so this test fails then and
    // the menu's easing is not cut short.
    if (slowed_ || !muted_.empty()) RestoreWorld(false);
    startAnimate = false;
}

// ------------------------------------------------------------------ the level ring

void JobFunctions::Update() {
    const float now = static_cast<float>(Time::realtimeSinceStartup());
    // Taken from the real clock, because the scaled frame time would make the animation fifty
    // times slower.
    time = now - lastRealTime;
    lastRealTime = now;
    if (!startAnimate || !ring) return;
    // First stage, run once for each level gained: the ring fills towards 1, the level on show
    // goes up by one and the ring starts again from 0.
    if (lvlRaised > 0) {
        ring->SetFillAmount(Lerp(ring->fillAmount, 1.0f, time * 3.0f));
        // Truncating to int keeps the interpolated figure below its goal, so near the end it is
        // set to the requirement directly.
        if (ring->fillAmount >= 0.93f)
            xpBefore = xpToLevelUp;
        else
            xpBefore = static_cast<int>(Lerp(static_cast<float>(xpBefore), static_cast<float>(xpToLevelUp), time * 4.0f));
        if (xpText) xpText->text = Int(xpBefore) + " / " + Int(xpToLevelUp);
        // The interpolation closes in on 1 without having to reach it, so 0.99 counts as full.
        if (ring->fillAmount >= 0.99f) {
            ++lvlBefore;
            xpToLevelUp = TsTools::XpToLevelUp(lvlBefore);
            SetText("Panel/Top/Lvl", "Lvl " + Int(lvlBefore));
            ring->SetFillAmount(0);
            --lvlRaised;
        }
        return;
    }
    // Last stage: the ring heads for the share of the new level that was really earned, such as
    // 500 of 2000 = 0.25.
    const float target = xp2lvl > 0 ? xp / xp2lvl : 0.0f;
    ring->SetFillAmount(Lerp(ring->fillAmount, target, time));
    xpBefore = static_cast<int>(Lerp(static_cast<float>(xpBefore), xp, time / 1.5f));
    if (xpText) xpText->text = Int(xpBefore) + " / " + Shortest(xp2lvl);
    // Close enough to the target, the exact stored figures replace the interpolated ones and the
    // animation ends.
    if (ring->fillAmount >= target - 0.01f) {
        if (xpText) xpText->text = Shortest(xp) + " / " + Shortest(xp2lvl);
        startAnimate = false;
    }
}

// ------------------------------------------------------------------ doubling and leaving

void JobFunctions::Double() {
    // The facade returns at once; the reward is given whatever the advertisement did.
    if (AdsControl::instance) AdsControl::instance->ShowrewardAd();
    DoubleReward();
}

void JobFunctions::DoubleReward() {
    // Guards against a second payment even when the method is called by name and not through the
    // button, which is disabled below.
    if (doubled_) return;
    doubled_ = true;
    // The total is already in the player's money from AutoPark, so adding it once more doubles it:
    // 5500 paid becomes 11000, the figure shown below.
    Prefs::SetMoney(Prefs::Money() + totalRew);
    if (SceneObject* d = Ui("JobDone/Panel/Double")) {
        SetText("Panel/Double/Text", "Doubled");
        if (auto* b = d->GetComponent<Button>()) b->SetInteractable(false);
    }
    SetText("Panel/Content/Total", TsTools::MoneyStr(totalRew * 2.0f));
}

void JobFunctions::Continue() {
    // The delivered trailer stays in the scene while the panel is up and is removed here, before
    // the camera and the dashboard are told to update.
    if (SceneObject* trailer = SceneObject::FindWithTag("Trailer")) Destroy(trailer);
    if (SceneObject* cam = SceneObject::FindWithTag("MainCamera"))
        if (auto* orbit = cam->GetComponent<CameraMouseOrbit>()) orbit->SetTrailer();
    if (SceneObject* dash = SceneObject::Find("UI/DashBoard"))
        if (auto* d = dash->GetComponent<Drv_DashboardInputs>()) d->SetLabels();
    // Back to full speed and sound, as leaving the pause menu does.
    RestoreWorld(true);
    startAnimate = false;
    // Hidden after RestoreWorld(true). In the other order OnDisable would find the world still
    // slowed and restore it abruptly.
    gameObject().SetActive(false);
    if (AdsControl::instance) AdsControl::instance->showfullads();
}

} // namespace game
