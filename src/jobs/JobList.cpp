/*
 * Builds the list of jobs offered in the current city and carries a chosen one from selection to
 * start or cancellation. SetList rebuilds through RefreshList when the city changes; a click on a
 * row runs ShowJob, whose button calls GetJob, first to ask and then to take the job. GetJob
 * stores the job in Prefs, spawns the trailer through Init and calls SetCurrentJobMenu, which
 * draws the job page and map from the saved state. CancelJob and DropUnplaceableJob both finish
 * through EndJob. Afterwards Update places the route marker over the following frames.
 */
#include "jobs/JobList.h"

#include <algorithm>
#include <cmath>

#include "condition/Drv_DashboardInputs.h"
#include "garage/Custom.h"
#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/sky/Sky.h"
#include "platform/spline/Spline.h"
#include "platform/spline/SplineFollower.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "social/AdsControl.h"
#include "state/Prefs.h"
#include "state/TsTools.h"
#include "world/CameraMouseOrbit.h"
#include "world/Init.h"
#include "world/OrbitMap.h"
#include "world/SavedJob.h"
#include "world/SetCity.h"

using namespace platform;

namespace game {

namespace {
const std::string kLevelAndTrailer = " and a trailer suitable for this job \r\n\r\n <color=green>You can watch an ad "
                                     "to unlock trailer once for free</color>";
const std::string kLevelOnly =
    " to get this job \r\n\r\n <color=green>You can watch an ad to unlock trailer once for free</color>";
const std::string kTrailerUnavailable =
    "This trailer cannot be brought to the yard right now.\nThe job was cancelled at no cost.";
const std::string kTrailerOnly = "You don't own a trailer suitable for this job, you can buy this trailer from garage "
                                 "\r\n\r\n <color=green>You can watch an ad to unlock trailer once for free</color>";

void Show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

SceneObject* Below(SceneObject* o, const std::string& path) {
    if (!o) return nullptr;
    Transform* t = o->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// Hides a child of every pin or route object and shows another.
template <typename F> void ForEachChild(SceneObject* parent, F f) {
    if (!parent) return;
    // The child count is read again on each pass, so f must not remove children or some would be
    // skipped.
    for (size_t i = 0; i < parent->transform().childCount(); ++i) f(parent->transform().GetChild(i)->gameObject());
}

// The rows go at once, so that the new rows' names find the new rows in the same frame.
void DestroyChildrenNow(SceneObject* parent) {
    if (!parent) return;
    // Collected before anything is destroyed, since removing a child during the walk would shift
    // the indexes of those after it.
    std::vector<SceneObject*> rows;
    ForEachChild(parent, [&](SceneObject& row) { rows.push_back(&row); });
    for (SceneObject* row : rows) DestroyImmediate(row);
}

Button* ButtonOf(SceneObject* o) { return o ? o->GetComponent<Button>() : nullptr; }

Init* WorldController() { return Init::Find(); }

// A pin is an image, or a model with a material of its own.
void Tint(SceneObject& pin, const Color& c) {
    if (auto* img = pin.GetComponent<Image>()) {
        img->color = c;
    } else if (auto* r = pin.GetComponent<Renderer>()) {
        // The shared material itself is recoloured, so two pins using the same one would change
        // together.
        if (Material* m = r->sharedMaterial()) m->SetColor(c);
    }
}

SceneObject* MapRoot() { return SceneObject::Find("Assets/MenuNavigation"); }
} // namespace

void JobList::Fields(FieldSet<JobList>& f) {
    f("sampleJob", &JobList::sampleJob)("Headercash", &JobList::Headercash);
    f.Method("SetList", &JobList::SetList);
    f.Method("RefreshList", &JobList::RefreshList);
    f.Method("CancelSelection", &JobList::CancelSelection);
    f.Method("GetJobFromAd", &JobList::GetJobFromAd);
    f.Method("WatchAd", &JobList::WatchAd);
    f.Method("CancelJob", &JobList::CancelJob);
    f.Method("SetCurrentJobMenu", &JobList::SetCurrentJobMenu);
}

JobList* JobList::Find() {
    SceneObject* ui = SceneObject::Find("UI");
    SceneObject* page = Below(ui, kPath);
    return page ? page->GetComponent<JobList>() : nullptr;
}

// Both pointers stay null when the map has no marker. SetCurrentJobMenu then tries again, and
// Update does nothing without them.
void JobList::Awake() {
    if (SceneObject* marker = Below(MapRoot(), "Tractor")) {
        sc = marker->GetComponent<SplineFollower>();
        tractor = &marker->transform();
    }
}

SceneObject* JobList::Child(const std::string& path) const {
    return Below(const_cast<SceneObject*>(&gameObject()), path);
}
SceneObject* JobList::Content() const { return Child("Jobs/ScrollView/Viewport/Content"); }
SceneObject* JobList::Navs() const { return Below(MapRoot(), "Navs"); }
SceneObject* JobList::Pins() const { return Below(MapRoot(), "Canvas/Pins"); }

void JobList::SetText(const std::string& path, const std::string& text) const {
    if (SceneObject* o = Child(path))
        if (auto* t = o->GetComponent<Text>()) t->text = text;
}

// The trailer's level adds 2 percent for each level: a rate of 10 over 500 km at level 5 gives
// 5000 + 5000 * 0.1 = 5500.
float JobList::Reward(float rate, int km, int level) {
    const float base = rate * static_cast<float>(km);
    return base + base * (static_cast<float>(level) / 50.0f);
}

// ------------------------------------------------------------------ the board

void JobList::SetList() {
    SceneObject* page = Child("Jobs");
    Show(page, true);
    if (SceneObject* content = Content())
        if (auto* rt = content->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0, 0});
    Show(Child("Company"), false);
    Show(Child("Panel"), false);

    const std::string current = Prefs::CurrentCity();
    // Opening the page again in the same city keeps the offers on show, so closing and reopening
    // does not draw new ones. canRefresh forces one rebuild.
    if (!canRefresh && city == current) return;
    canRefresh = false;
    DestroyChildrenNow(Content());
    jobs.clear();

    // Taken from the garage's own list, so the offers use the trailers and levels the garage
    // holds. Without that list, no jobs are made.
    trailers.clear();
    if (SceneObject* parent =
            gameObject().transform().parent() ? &gameObject().transform().parent()->gameObject() : nullptr)
        if (SceneObject* garage = Below(parent, "Garage/Garage"))
            if (auto* list = garage->GetComponent<TruckList>()) trailers = list->Trailers;

    SceneObject* notice = Below(page, "GoToCity");
    if (!current.empty()) {
        Show(notice, false);
        // Noted before the rebuild, so the next SetList in this city leaves the board as it is.
        city = current;
        RefreshList();
    } else {
        Show(notice, true);
        // Emptied so that the next arrival in any city differs from it and triggers a rebuild.
        city = "";
        CancelSelection();
    }
}

void JobList::RefreshList() {
    const std::string C = Prefs::CurrentCity();
    if (C.empty()) return;
    const int L = Prefs::Level();
    jobs.clear();
    DestroyChildrenNow(Content());

    SetCity* zone = nullptr;
    if (SceneObject* z = SceneObject::Find("Areas/Cities/" + C)) zone = z->GetComponent<SetCity>();
    std::vector<SetCity::Job> empty;
    // A reference, so the shuffle below reorders the zone's own job list. Without a zone it is
    // bound to the local empty vector and the board stays empty.
    std::vector<SetCity::Job>& D = zone ? zone->jobs : empty;
    const int N = static_cast<int>(D.size());
    // K counts the trailers the player's level allows, and the draws below pick indexes under K.
    // This gives allowed trailers as long as the garage list runs from the lowest level up.
    const int K = static_cast<int>(
        std::count_if(trailers.begin(), trailers.end(), [L](const TruckList::Truck& t) { return t.Level <= L; }));

    // One trailer per job, different ones while the level allows that many.
    std::vector<int> T;
    // One draw more than there are jobs, because job i reads T[i + 1].
    for (int i = 0; i <= N; ++i) {
        int v = K > 0 ? Random::Range(0, K) : 0;
        // A number already in T is drawn again up to 11 times and then accepted, so the loop ends
        // even when K is smaller than the number of draws. With K = 3 and five jobs, repeats are
        // certain.
        for (int tries = 0; tries < 11 && std::find(T.begin(), T.end(), v) != T.end(); ++tries)
            v = K > 0 ? Random::Range(0, K) : 0;
        T.push_back(v);
    }
    // The destinations in a new order each time (the order stays for the next build).
    for (int n = N; n >= 2; --n) std::swap(D[Random::Range(0, n)], D[n - 1]);

    if (!trailers.empty()) {
        for (int i = 0; i < N; ++i) {
            const SetCity::Job& d = D[i];
            const TruckList::Truck& t = trailers[std::min<size_t>(T[i + 1], trailers.size() - 1)];
            const float r = Random::Range(kMinRate, kMaxRate);
            Job j;
            j.To = Custom::CityName(d.City);
            j.From = C;
            // IDs start at 1 because a stored job ID of 0 means that there is no job.
            j.JobID = i + 1;
            j.Km = d.Km;
            j.Reward = Reward(r, j.Km, t.Level);
            j.RequiredLevel = t.Level;
            j.Name = t.Name;
            j.TrailerSprite = t.Image;
            jobs.push_back(j);
        }
    }

    SceneObject* content = Content();
    for (size_t i = 0; i < jobs.size() && content && sampleJob; ++i) {
        const Job& j = jobs[i];
        SceneObject* row = Instantiate(*sampleJob, &content->transform());
        row->SetActive(true);
        // ShowJob finds the row again by this name to highlight it.
        row->SetName("Job" + std::to_string(j.JobID));
        // Rows lie 168 apart, at -175, -343, -511 and so on.
        if (auto* rt = row->GetComponent<RectTransform>())
            rt->SetAnchoredPosition({25, -175 - 168 * static_cast<float>(i)});
        auto text = [row](const char* path, const std::string& s) {
            if (SceneObject* o = Below(row, path))
                if (auto* t = o->GetComponent<Text>()) t->text = s;
        };
        text("Header/Text", "To " + j.To);
        text("Reward/Value", TsTools::MoneyStr(j.Reward));
        text("Distance/Value", std::to_string(j.Km) + " KM");
        text("Load/Value", j.Load);
        text("Rating", TsTools::MoneyStr(j.Reward / static_cast<float>(j.Km), true) + " / KM");
        // The level badge appears just on jobs above the player's level; L does not change within
        // the loop.
        if (L < j.RequiredLevel) {
            Show(Below(row, "Lvl"), true);
            text("Lvl/Text", "Lvl " + std::to_string(j.RequiredLevel));
        } else {
            Show(Below(row, "Lvl"), false);
        }
        // The tick needs both the level and the trailer, the same two conditions GetJob tests
        // before it hands out the job without an advertisement.
        if (L >= j.RequiredLevel && Prefs::GetTruckBought(j.Name)) {
            Show(Below(row, "IsOk/Ok"), true);
            Show(Below(row, "IsOk/NotOk"), false);
        }
        if (SceneObject* pic = Below(row, "Trailer"))
            if (auto* img = pic->GetComponent<Image>()) img->sprite = j.TrailerSprite;
        if (Button* b = ButtonOf(row)) {
            b->onClick.RemoveAllListeners();
            // The listener keeps the ID and not the row's Job, because the jobs vector is cleared
            // on the next refresh and a reference into it would dangle.
            const int id = j.JobID;
            b->onClick.AddListener([this, id] { ShowJob(id, false); });
        }
    }
    if (content)
        if (auto* rt = content->GetComponent<RectTransform>()) rt->SetSizeDelta({1, 170 * static_cast<float>(N)});
    // The new rows start unselected, and the take button loses its listener for a job of the old
    // list.
    CancelSelection();

    // The first build is free. Each later one puts up a three second block over the header.
    if (refreshedTime == 0) {
        refreshedTime = 1;
    } else {
        // A countdown still running from the last refresh would lower wfs alongside the new one
        // and end the block early.
        StopRoutine("SetBlock");
        wfs = 3;
        SetText("Jobs/Header/Block/Text", "3");
        StartRoutine("SetBlock", SetBlock());
        Show(Child("Jobs/Header/Block"), true);
        ++refreshedTime;
    }
}

Routine JobList::WaitForRealTime(float delay) { co_await WaitForSecondsRealtime(delay); }

Routine JobList::SetBlock() {
    for (;;) {
        // Real time, so the block lasts equally long when the game's clock is slowed or stopped.
        co_await WaitForRealTime(1);
        --wfs;
        SetText("Jobs/Header/Block/Text", std::to_string(wfs));
        // wfs goes 3, 2, 1, 0, and the block is lifted at 0. The text and counter are then put
        // back to 3 for next time.
        if (wfs != 0) continue;
        Show(Child("Jobs/Header/Block"), false);
        SetText("Jobs/Header/Block/Text", "3");
        wfs = 3;
        co_return;
    }
}

// The pointer leads into the jobs vector and is valid until the list is rebuilt, which is why
// ShowJob and GetJob copy the job straight away.
const JobList::Job* JobList::GetJobByID(int ID) const {
    for (const Job& j : jobs)
        if (j.JobID == ID) return &j;
    return nullptr;
}

void JobList::ShowPinsPlain() const {
    // Returns the pins to their normal look, with the destination mark off and the plain image on,
    // before a new destination is marked.
    ForEachChild(Pins(), [](SceneObject& pin) {
        Show(Below(&pin, "To"), false);
        Show(Below(&pin, "Image"), true);
    });
}

// Puts the board in its unselected state: no route, no marked pin, no highlighted row, and a
// button that cannot be pressed.
void JobList::CancelSelection() {
    if (Button* b = ButtonOf(Child("Jobs/GetJob/Button"))) {
        b->SetInteractable(false);
        b->onClick.RemoveAllListeners();
    }
    ForEachChild(Navs(), [](SceneObject& nav) { nav.SetActive(false); });
    ShowPinsPlain();
    ForEachChild(Content(), [](SceneObject& row) {
        if (auto* img = row.GetComponent<Image>()) img->SetEnabled(false);
    });
}

// Selecting only previews the job; nothing is stored until GetJob is confirmed. An ID that is no
// longer on the board is ignored.
void JobList::ShowJob(int JobID, bool) {
    const Job* j = GetJobByID(JobID);
    if (!j) return;
    const Job job = *j;
    ForEachChild(Content(), [](SceneObject& row) {
        if (auto* img = row.GetComponent<Image>()) img->SetEnabled(false);
    });
    if (SceneObject* row = Below(Content(), "Job" + std::to_string(JobID)))
        if (auto* img = row->GetComponent<Image>()) img->SetEnabled(true);
    // A route object carries both city names in its own name, and their order does not matter
    // here, so one route serves both directions.
    ForEachChild(Navs(), [&](SceneObject& nav) {
        nav.SetActive(nav.name().find(job.To) != std::string::npos && nav.name().find(job.From) != std::string::npos);
    });
    ShowPinsPlain();
    if (SceneObject* pin = Below(Pins(), job.To)) {
        Show(Below(pin, "To"), true);
        Show(Below(pin, "Image"), false);
    }
    if (Button* b = ButtonOf(Child("Jobs/GetJob/Button"))) {
        b->SetInteractable(true);
        // The button is shared by the rows, so the listener of the row selected before has to go,
        // or one press would ask for both jobs.
        b->onClick.RemoveAllListeners();
        // Passes sure as false, so the press opens the confirmation and does not start the job
        // yet.
        b->onClick.AddListener([this, JobID] { GetJob(JobID, false, false); });
    }
}

// ------------------------------------------------------------------ taking and cancelling

void JobList::GetJob(int JobID, bool sure, bool isRewarded) {
    const Job* found = GetJobByID(JobID);
    if (!found) return;
    // Copied because the steps below call out to other objects while the job's values are still
    // needed.
    const Job j = *found;
    // Remembered for GetJobFromAd, which receives no job ID of its own.
    lastJobID = JobID;
    const int L = Prefs::Level();
    const bool owned = Prefs::GetTruckBought(j.Name);
    const bool levelOk = L >= j.RequiredLevel;
    SceneObject* warn = Child("Jobs/Warn");

    // Watching the advertisement stands in for both conditions, level and trailer.
    if ((levelOk && owned) || isRewarded) {
        if (!sure) {
            Show(warn, true);
            Show(Child("Jobs/Warn/Sure"), true);
            Show(Child("Jobs/Warn/NotOk"), false);
            if (Button* yes = ButtonOf(Child("Jobs/Warn/Sure/Yes"))) {
                yes->onClick.RemoveAllListeners();
                const int id = j.JobID;
                // The second call has sure set but isRewarded false, so level and ownership are
                // tested again when Yes is pressed.
                yes->onClick.AddListener([this, id] { GetJob(id, true, false); });
            }
            return;
        }
        // Saved at once, before anything else can fail.
        Prefs::Job::SetJobID(JobID);
        Show(warn, false);
        Show(Child("Jobs"), false);
        Show(Child("Panel"), true);
        Prefs::Job::SetName(j.Name);
        Prefs::Job::SetFrom(j.From);
        Prefs::Job::SetTo(j.To);
        Prefs::Job::SetKm(j.Km);
        Prefs::Job::SetReward(j.Reward);
        Init* init = WorldController();
        // 0 marks a start time that is not known; the payout panel then shows "-" for the time on
        // the road.
        Prefs::Job::SetTime(init && init->sky ? init->sky->Ticks() : 0);
        Prefs::SetIsTrailerContacted(false);
        if (init) {
            // A trailer left from an earlier job goes first: there is one job's trailer at a time.
            if (SceneObject* old = SceneObject::FindWithTag("Trailer")) DestroyImmediate(old);
            // The job is already stored at this point, so a trailer that cannot be placed must
            // lead to EndJob. Otherwise the save would hold a job with nothing to deliver.
            try {
                init->SpawnTrailer();
                // A new job starts its route from nothing: progress saved for another one
                // (or left over in the save) is not this route's.
                init->savedPercentage.clear();
                // Comes after the trailer has been spawned and the old progress cleared, so
                // navigation starts without another job's percentages.
                init->SetNavigation(true, false);
            } catch (const std::exception& e) {
                Log::Warning("jobs: the trailer of the job to ", j.To, " cannot be placed (", e.what(),
                             "); the job is cancelled at no cost");
                DropUnplaceableJob(e.what());
                return;
            }
        }
        // Runs once the job is fully stored, because the page is drawn from Prefs and not from the
        // local copy.
        SetCurrentJobMenu();
        // The city's job point is hidden while a job runs; EndJob and the payout show it again.
        SetCityJobPoint(false);
        return;
    }

    std::string why;
    if (!levelOk && !owned) why = "You need to be Level " + std::to_string(j.RequiredLevel) + kLevelAndTrailer;
    else if (!levelOk) why = "You need to be Level " + std::to_string(j.RequiredLevel) + kLevelOnly;
    else why = kTrailerOnly;
    SetText("Jobs/Warn/NotOk/Text", why);
    SetText("Jobs/Warn/NotOk/Ad/Text", "Watch An Ad");
    // Switched on again here because DropUnplaceableJob uses the same panel with this button
    // disabled.
    if (Button* ad = ButtonOf(Child("Jobs/Warn/NotOk/Ad"))) ad->SetInteractable(true);
    Show(warn, true);
    Show(Child("Jobs/Warn/NotOk"), true);
    Show(Child("Jobs/Warn/Sure"), false);
}

void JobList::GetJobFromAd(bool getJobNow) {
    // Called in two steps: false swaps the refusal for the advertisement page, true closes that
    // page and takes the job.
    if (!getJobNow) {
        Show(Child("Jobs/Warn"), false);
        Show(Child("Jobs/JobFromAd"), true);
        return;
    }
    Show(Child("Jobs/JobFromAd"), false);
    // sure is true, so the job starts without a confirmation, and isRewarded lifts the level and
    // trailer conditions for the job refused last.
    GetJob(lastJobID, true, true);
}

void JobList::WatchAd() {
    // The facade returns at once; the job is given whatever the advertisement did.
    if (AdsControl::instance) AdsControl::instance->ShowrewardAd();
    GetJobFromAd(true);
}

void JobList::SetCityJobPoint(bool shown) const {
    const std::string C = Prefs::CurrentCity();
    if (C.empty()) return;
    if (SceneObject* map = SceneObject::Find("Map"))
        if (SceneObject* point = Below(map, "Cities/" + C + "/" + C + "Repair/Jobs")) point->SetActive(shown);
}

void JobList::CancelJob() { EndJob(true); }

void JobList::DropUnplaceableJob(const std::string&) {
    // Ended without a charge, since the player did not choose to cancel. The panels are switched
    // afterwards because GetJob had already turned to the job page.
    EndJob(false);
    // Back on the board, with the reason where a refused job shows its reason.
    Show(Child("Panel"), false);
    Show(Child("Jobs"), true);
    SetText("Jobs/Warn/NotOk/Text", kTrailerUnavailable);
    // Disabled because another attempt through the advertisement would need the same trailer;
    // GetJob enables it again for its own refusals.
    if (Button* ad = ButtonOf(Child("Jobs/Warn/NotOk/Ad"))) ad->SetInteractable(false);
    Show(Child("Jobs/Warn"), true);
    Show(Child("Jobs/Warn/NotOk"), true);
    Show(Child("Jobs/Warn/Sure"), false);
}

// The common end of a job that was not delivered, with `charged` deciding whether the player pays
// for it.
void JobList::EndJob(bool charged) {
    if (auto* car = FindPlayerVehicle())
        if (SceneObject* s = Below(&car->gameObject(), "Static")) s->SetActive(true);
    // Cleared before the displays are refreshed below. The reward and the destination are still
    // read after this, so they must remain stored without the ID.
    Prefs::Job::SetJobID(0);
    if (SceneObject* trailer = SceneObject::FindWithTag("Trailer")) Destroy(trailer);
    // The penalty is a fifth of the reward: 5000 takes 1000 off. SetCurrentJobMenu quotes the same
    // fifth in the cancel question.
    if (charged) Prefs::SetMoney(Prefs::Money() + Prefs::Job::Reward() / -5.0f);
    // Read from Prefs after the charge, so the header shows the balance already reduced.
    if (SceneObject* balance = Below(Headercash.get(), "Balance"))
        if (auto* t = balance->GetComponent<Text>()) t->text = TsTools::MoneyStr(Prefs::Money());
    Prefs::SetIsTrailerContacted(false);
    if (SceneObject* dash = SceneObject::Find("UI/DashBoard"))
        if (auto* d = dash->GetComponent<Drv_DashboardInputs>()) d->SetLabels();
    if (SceneObject* arrow = SceneObject::Find("Truck/Arrow")) arrow->SetActive(false);
    if (SceneObject* cam = SceneObject::FindWithTag("MainCamera"))
        if (auto* orbit = cam->GetComponent<CameraMouseOrbit>()) orbit->SetTrailer();
    SetCurrentJobMenu();
    if (SceneObject* spot = SceneObject::Find("Areas/DeliverAreas/" + Prefs::Job::To() + "/ParkSpot(Clone)"))
        Destroy(spot);
    // Back to whole cargo, so damage from this job is not deducted from the next one.
    Prefs::SetTrailerDamage(1);
    SetCityJobPoint(true);
    if (Init* init = WorldController()) init->FinishJob();
}

void JobList::MarkerToTheStart() {
    if (!tractor) return;
    // Does not move the marker: it notes where it is and hides it. Update compares against tracPos
    // to tell when the spline has moved it.
    tracPos = tractor->position();
    tractor->gameObject().SetActive(false);
}

void JobList::SetCurrentJobMenu() {
    // Covers a call that comes before Awake has run or after it found no marker.
    if (!tractor) Awake();
    MarkerToTheStart();
    if (SceneObject* raw = Child("Nav/RawImage")) orbitNav = raw->GetComponent<OrbitMap>();
    if (orbitNav) {
        // A starting view, replaced further down when the pins that are needed can be found.
        orbitNav->distance = 70;
        orbitNav->m_orbitX = 1039;
        orbitNav->m_orbitY = -1065;
    }
    // Clears the marks and tints of an earlier job or city first; the current city is tinted after
    // this loop, or its colour would be lost.
    ForEachChild(Pins(), [](SceneObject& pin) {
        Show(Below(&pin, "To"), false);
        if (SceneObject* image = Below(&pin, "Image")) {
            image->SetActive(true);
            Tint(*image, kPinColor);
        }
    });
    const std::string current = Prefs::CurrentCity();
    if (!current.empty())
        if (SceneObject* image = Below(Pins(), current + "/Image")) Tint(*image, kCurrentCityPinColor);

    SceneObject* dashLine = SceneObject::Find("UI/DashBoard/BottomBg/CurrentJob");
    auto setDashLine = [dashLine](const std::string& s) {
        if (dashLine)
            if (auto* t = dashLine->GetComponent<Text>()) t->text = s;
    };
    Slider* perc = nullptr;
    if (SceneObject* s = Child("Panel/CurrentJob/Perc")) perc = s->GetComponent<Slider>();
    SceneObject* kmLabel = Child("Panel/CurrentJob/Perc/Fill Area/Fill/Km");

    if (SavedJob::InProgressReported()) {
        const std::string From = Prefs::Job::From(), To = Prefs::Job::To();
        isDirectionCorrect = false;
        Spline* route = nullptr;
        ForEachChild(Navs(), [&](SceneObject& nav) {
            const std::string& n = nav.name();
            const bool ours = n.find(To) != std::string::npos && n.find(From) != std::string::npos;
            nav.SetActive(ours);
            if (!ours) return;
            route = nav.GetComponent<Spline>();
            // A route whose name begins with the pickup city is followed forward. The trip the
            // other way uses the same spline backward.
            isDirectionCorrect = n.rfind(From, 0) == 0;
        });
        if (SceneObject* pin = Below(Pins(), To)) {
            Show(Below(pin, "To"), true);
            Show(Below(pin, "Image"), false);
        }
        if (sc && route) sc->Follow(route);
        SceneObject* toPin = Below(Pins(), To);
        SceneObject* fromPin = Below(Pins(), From);
        if (orbitNav && toPin && fromPin) {
            const Vector3 a = toPin->transform().position(), b = fromPin->transform().position();
            // Centres the view on the midpoint between the two pins, so both ends of the route are
            // in sight.
            orbitNav->m_orbitX = (a.x + b.x) * 0.5f - 17000;
            orbitNav->m_orbitY = (a.z + b.z) * 0.5f - 332;
            orbitNav->distance = 50;
        }
        if (sc) sc->orientation = isDirectionCorrect ? SplineOrientation::Forward : SplineOrientation::Backward;

        Init* init = WorldController();
        const float p = init ? init->_navYuzde : 0;
        const int Km = Prefs::Job::Km();
        // The kilometres left, rounded down: 400 km at 25 percent gives 400 - 4 * 25 = 300.
        const int left = static_cast<int>(std::floor(Km - Km / 100.0f * p));
        // Set without notifying, so showing the progress does not trigger the slider's own
        // listeners.
        if (perc) perc->SetValueWithoutNotify(p);
        if (kmLabel) {
            if (auto* t = kmLabel->GetComponent<Text>()) t->text = std::to_string(left) + " KM";
            // The label lies inside the slider's fill, so it is hidden while the fill is still
            // short.
            kmLabel->SetActive(p >= 15);
        }
        // Turns progress into a place on the spline. At 30 percent this is 0.3 going forward and
        // |1 - 0.3| = 0.7 going backward.
        pos = std::fabs((isDirectionCorrect ? 0.0f : 1.0f) - p / 100);
        // Update starts placing the marker only if a route was found; otherwise the marker stays
        // hidden.
        _update = route != nullptr;

        Show(Child("Panel/NoJob"), false);
        Show(Child("Panel/CurrentJob"), true);
        if (SceneObject* pic = Child("Panel/CurrentJob/Trailer")) {
            const TruckList::Truck* entry = nullptr;
            SceneObject* parent =
                gameObject().transform().parent() ? &gameObject().transform().parent()->gameObject() : nullptr;
            if (SceneObject* garage = Below(parent, "Garage/Garage"))
                if (auto* list = garage->GetComponent<TruckList>())
                    entry = TruckList::Find(list->Trailers, Prefs::Job::Name());
            if (auto* img = pic->GetComponent<Image>(); img && entry) img->sprite = entry->Image;
        }
        const float reward = Prefs::Job::Reward();
        SetText("Panel/CurrentJob/Path", From + " to " + To);
        SetText("Panel/CurrentJob/Reward/Value", TsTools::MoneyStr(reward));
        SetText("Panel/CurrentJob/Km/Value", std::to_string(Km) + " KM");
        const float damage = Prefs::TrailerDamage();
        // The condition counts down from 1, so the loss is shown as its complement: 0.75 gives 100
        // - 75 = 25 percent.
        SetText("Panel/CurrentJob/CargoDamage/Value",
                "% " + std::to_string(100 - static_cast<int>(std::floor(damage * 100))));
        SetText("Panel/CurrentJob/KMP/Value", "$ " + std::to_string(static_cast<long long>(std::trunc(reward / Km))));
        SetText("Panel/CurrentJob/Warn/Sure/Text",
                "Do you want to Cancel Job \r\nfor a penalty of " + TsTools::MoneyStr(reward / 5) + "?");
        setDashLine("To: " + To + ", " + TsTools::MoneyStr(reward));
        return;
    }

    // No job is running: the route, progress and marker of the last one are put away and the
    // dashboard line is emptied.
    Show(Child("Panel/NoJob"), true);
    Show(Child("Panel/CurrentJob"), false);
    if (perc) perc->SetValueWithoutNotify(0);
    Show(kmLabel, false);
    if (tractor) tractor->gameObject().SetActive(false);
    _update = false;
    ForEachChild(Navs(), [](SceneObject& nav) { nav.SetActive(false); });
    setDashLine("");
    if (!current.empty() && orbitNav)
        if (SceneObject* pin = Below(Pins(), current)) {
            const Vector3 p = pin->transform().position();
            orbitNav->m_orbitX = p.x - 17000;
            orbitNav->m_orbitY = p.z - 332;
            orbitNav->distance = 50;
        }
}

// The marker goes onto the route over the next frames, and shows once it has moved there.
void JobList::Update() {
    // Does nothing until SetCurrentJobMenu has set _update, and switches itself off again once the
    // marker is placed.
    if (!_update || !sc || !tractor) return;
    sc->SetPercent(pos);
    // A tiny step along the direction of travel each frame, so the position comes to differ from
    // tracPos even if the marker already stood at the right spot.
    pos += isDirectionCorrect ? 0.00001f : -0.00001f;
    newTracPos = tractor->position();
    // Any change of position means that the spline has taken hold, so the marker appears on the
    // route and not at its old place.
    if (newTracPos != tracPos) {
        tractor->gameObject().SetActive(true);
        _update = false;
    }
}

} // namespace game
