/*
 * Sets the welcome menu up in two stages. Awake does the work that needs no service: volume,
 * display truck, stored defaults, resolution, camera picture, time settings, and the truck's paint
 * and items. Start then deals with sign-in, the leaderboard, the quality choice and the rating
 * prompt. The leaderboard is filled by a chain of callbacks, from LoadLeaderBoard through
 * SetLeaderList to the rows, and each link checks that its objects are still alive. What must
 * outlast a session is kept in the plain store and in Prefs, where keys such as "width" and
 * "IsQualitySet" also mark finished steps.
 */
#include "frontend/WelcomeInit.h"

#include <cmath>

#include "garage/Custom.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/rating/DeviceRating.h"
#include "platform/render/Camera.h"
#include "platform/render/TextureFields.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/vehicle/Drv_Settings.h"
#include "social/Achievements.h"
#include "state/Prefs.h"
#include "state/SettingValues.h"
#include "state/TsTools.h"

using namespace platform;

namespace game {

namespace {

PlainStore& Plain() { return Stores::Plain(); }

bool IsAndroid() { return Application::platformName() == "Android"; }

// An empty or null path gives the UI root itself, which SetQuality uses to reach several children
// from one lookup.
SceneObject* Ui(const char* path) {
    SceneObject* ui = SceneObject::Find("UI");
    return path && *path ? Under(ui, path) : ui;
}

void Show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

void SetText(SceneObject* o, const std::string& s) {
    if (!o) return;
    if (auto* t = o->GetComponent<Text>()) t->text = s;
}

} // namespace

void WelcomeInit::Fields(FieldSet<WelcomeInit>& f) {
    f("spin", &WelcomeInit::spin);
    f("rt", &WelcomeInit::rt);
    f("truck", &WelcomeInit::truck);
    f("user", &WelcomeInit::user);
    f("selected", &WelcomeInit::selected);
    f("lastLeaderBoard", &WelcomeInit::lastLeaderBoard);
    f.Method("SetQuality", &WelcomeInit::SetQuality);
    f.Method("LoadLeaderBoard", &WelcomeInit::LoadLeaderBoard);
    f.Method("ChangeLeaderBoard", &WelcomeInit::ChangeLeaderBoard);
}

// A stored "width" other than 0 doubles as the mark that this has run, since Awake calls it only
// while the key reads 0. Both halves of a truck get the same factory colour.
void WelcomeInit::WriteFirstStartDefaults(int width, int height) {
    Plain().SetInt("width", width);
    Plain().SetInt("height", height);
    // A paint the player chose before (a save older than the "width" key) stays.
    for (const char* name : Custom::TruckNames())
        if (!Prefs::HasTruckColorsOf(name))
            Prefs::SetTruckColorsOf(name, Custom::FactoryColor(name), Custom::FactoryColor(name));
}

// The order matters. MakeTruck must set `truck` before ApplyUpgrade can dress it, and the defaults
// must be stored before RecordedScreen reads them, or a first start would find 0 x 0 and log an
// unusable size. If dressing the truck throws, the error is logged and the truck stays on show as
// it is.
void WelcomeInit::Awake() {
    AudioListener::SetVolume(SettingValues::Audio());
    MakeTruck();
    if (Plain().GetInt("width", 0) == 0) WriteFirstStartDefaults(Screen::width(), Screen::height());
    int w = 0, h = 0;
    RecordedScreen(w, h);
    // The window mode the player runs in is kept: a desktop player who chose a window is
    // not thrown into full screen by the menu.
    Screen::SetResolution(w, h, Screen::fullScreen());
    SizePicture();
    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(Drv_Settings::ForScene()->fixedTimeStep);
    if (truck) {
        try {
            Custom::ApplyUpgrade(*truck);
        } catch (const std::exception& e) {
            Log::Warning("welcome: the truck's paint and items could not be put on (", e.what(), ")");
        }
    }
}

// Tries the current truck first and the default one second, unless they are the same name. When
// neither has a template, or there is no "Bg", `truck` stays unset and Awake skips the paint and
// items.
void WelcomeInit::MakeTruck() {
    SceneObject* bg = SceneObject::Find("Bg");
    if (!bg) {
        Log::Warning("welcome: no \"Bg\" to show the truck in");
        return;
    }
    std::string name = Prefs::CurrentTruck();
    SceneObject* copy = Custom::MakeDisplayCopy(name, bg->transform(), Custom::DisplayVariant::Welcome);
    if (!copy && name != kDefaultTruck) {
        Log::Warning("welcome: the current truck \"", name, "\" has no template; showing the ", kDefaultTruck);
        copy = Custom::MakeDisplayCopy(kDefaultTruck, bg->transform(), Custom::DisplayVariant::Welcome);
    }
    if (!copy) {
        Log::Warning("welcome: no truck template to show");
        return;
    }
    truck = copy;
    // An empty `spin` is not looked up; the wheels still get their Animator, with no controller to
    // run.
    AnimationControllerRef controller = spin.empty() ? nullptr : Resources::LoadAs<AnimationController>(spin);
    for (const char* wheel : {"Wheel Models/FL", "Wheel Models/RL"}) {
        SceneObject* w = Under(copy, wheel);
        if (!w) continue;
        auto* a = w->AddComponent<Animator>();
        a->controller = spin;
        a->runtimeController = controller;
    }
}

// Both sides must lie within 1 to 16384. One bad side replaces both, so that a stored 1920 x 0
// gives the present width and height and not a mix of the two. Awake and SizePicture each call
// this, so a bad record is logged twice per start.
void WelcomeInit::RecordedScreen(int& w, int& h) {
    w = Plain().GetInt("width", 0);
    h = Plain().GetInt("height", 0);
    // A size no screen has (edited by hand, written by a broken build) is not applied; the
    // screen stays as it is and the record is left alone.
    constexpr int kLargest = 16384;
    if (w <= 0 || h <= 0 || w > kLargest || h > kLargest) {
        Log::Warning("welcome: the recorded screen size ", w, " x ", h, " is not usable; keeping ", Screen::width(),
                     " x ", Screen::height());
        w = Screen::width();
        h = Screen::height();
    }
}

void WelcomeInit::SizePicture() {
    int w = 0, h = 0;
    RecordedScreen(w, h);
    // The picture is half the screen's width and half of what is left of its height after 240
    // pixels: 1920 x 1080 gives 960 x 420. A screen 240 high or less would give zero or a negative
    // height, so each side is kept at 1 or more.
    if (rt)
        rt->SetSize(std::max(1, static_cast<int>(std::trunc(w * 0.5))),
                    std::max(1, static_cast<int>(std::trunc((h - 240) * 0.5))));
    SceneObject* cam =
        gameObject().GetComponent<Camera>() ? &gameObject() : Under(SceneObject::Find("Bg"), "RenderCam");
    if (!cam) return;
    cam->SetActive(false);
    cam->SetActive(true);
    if (auto* c = cam->GetComponent<Camera>()) {
        // A target already set on the camera is kept. `rt` has to be sized and attached before
        // Render, or this first picture would not go into it.
        if (rt && !c->targetTexture) c->targetTexture = rt;
        c->Render();
    }
}

void WelcomeInit::Start() {
    GameServices& gs = GameServices::Current();
    if (gs.IsSignedIn()) {
        LoadLeaderBoard("Me");
    } else {
        // The sign-in answer may come after the menu has gone, so the callback holds a Ref and
        // tests it before use. A refused sign-in loads nothing.
        Ref<WelcomeInit> self(this);
        gs.SignIn([self](bool ok) {
            if (ok && self) self->LoadLeaderBoard("Me");
        });
    }
    // For a "Guest" the choice is put off; SetQuality is also registered as a method, so scene
    // content can call it later.
    if (Prefs::Player() != "Guest") SetQuality();
    if (CountStartForVote()) Show(Ui("Vote"), true);
}

// Tests the count from before this start, then stores it plus one. The first three starts see 0, 1
// and 2 and stay quiet; the fourth sees 3 and shows the prompt, then the seventh (6), the tenth
// (9) and so on until "Voted" is 1.
bool WelcomeInit::CountStartForVote() {
    if (Plain().GetInt("Voted", 0) == 1) return false;
    const int vote = Plain().GetInt("Vote", 0);
    Plain().SetInt("Vote", vote + 1);
    return vote > 2 && vote % 3 == 0;
}

// Two marks steer this. With both set, nothing happens, so later changes by the player are kept.
// With only "IsQualitySet", a short catch-up runs. Otherwise the score's class decides bloom,
// colour grading, quality and shadows, and the "Quality" panel tells the player. The marks are
// written only after a score was obtained, which is what lets a failed rating be repeated.
void WelcomeInit::SetQuality() {
    const bool set = Plain().GetInt("IsQualitySet", 0) == 1;
    const bool set1 = Plain().GetInt("IsQualitySet1", 0) == 1;
    if (set && set1) return;
    float score = 0;
    try {
        score = DeviceRating::TotalScore();
    } catch (const std::exception& e) {
        // Tried again at the next start.
        Log::Warning("welcome: no device score (", e.what(), "); the quality is chosen next time");
        return;
    }
    const DeviceRating::Class c = DeviceRating::Classify(score);
    // This player has already been given a named quality, so that and the shadows are left alone;
    // just the class number is stored, and bloom is switched on where colour grading is on.
    if (set) {
        Plain().SetInt("qlty", static_cast<int>(c));
        if (Prefs::ColorGrading()) Prefs::SetBloom(true);
        Plain().SetInt("IsQualitySet1", 1);
        return;
    }
    const char* marker = nullptr;
    const char* text = nullptr;
    switch (c) {
    case DeviceRating::Class::Low:
        Prefs::SetBloom(false);
        Prefs::SetColorGrading(false);
        Prefs::SetQuality("Low");
        Plain().SetInt("qlty", 0);
        Prefs::SetShadows("Off");
        marker = "Quality/Bg/Low/Green";
        text = "Quality set to low by your device score.";
        break;
    case DeviceRating::Class::Medium:
        Prefs::SetBloom(true);
        Prefs::SetColorGrading(true);
        Plain().SetInt("qlty", 1);
        Prefs::SetQuality("Medium");
        Prefs::SetShadows("Off");
        marker = "Quality/Bg/Medium/Green";
        text = "Quality set to medium by your device score.";
        break;
    case DeviceRating::Class::High:
        Prefs::SetBloom(true);
        Prefs::SetColorGrading(true);
        Prefs::SetQuality("High");
        Prefs::SetShadows("On");
        marker = "Quality/Bg/High/Green";
        text = "Quality set to high by your device score.";
        Plain().SetInt("qlty", 2);
        break;
    }
    SceneObject* ui = Ui("");
    Show(Under(ui, marker), true);
    SetText(Under(ui, "Quality/Bg/Text"), text);
    Show(Under(ui, "Quality"), true);
    Plain().SetInt("IsQualitySet", 1);
    Plain().SetInt("IsQualitySet1", 1);
    // Off Android the stored number becomes 2 whatever the class, so this has to follow the
    // switch, which writes 0, 1 or 2. The named quality, bloom and shadows keep the class's
    // values.
    if (!IsAndroid()) Plain().SetInt("qlty", 2);
}

// "Me" asks for the page around the player over all time; any other text asks for the week's top
// scores. The panel shows "Loading" until the answer arrives, then rows, "Empty" or "Error".
// Without a sign-in it goes straight to "Error" and the old rows remain.
void WelcomeInit::LoadLeaderBoard(const std::string& type) {
    try {
        SceneObject* board = Ui("LeaderBoard");
        if (!board) return;
        Show(Under(board, "Loading"), true);
        Show(Under(board, "Empty"), false);
        GameServices& gs = GameServices::Current();
        if (!gs.IsSignedIn()) {
            Show(Under(board, "Loading"), false);
            Show(Under(board, "Error"), true);
            return;
        }
        Show(Under(board, "Error"), false);
        if (SceneObject* users = Under(board, "Users"))
            for (size_t i = 0; i < users->transform().childCount(); ++i) {
                // The row named "User" is spared, as it is the template the new rows are copied
                // from.
                SceneObject& row = users->transform().GetChild(i)->gameObject();
                if (row.name() != "User") Destroy(&row);
            }
        const std::string me = gs.LocalUserId();
        const bool centred = type == "Me";
        Ref<WelcomeInit> self(this);
        gs.LoadScores(Achievements::kDistanceBoard,
                      centred ? GameServices::PageStart::CenteredOnPlayer : GameServices::PageStart::TopScores, kRows,
                      centred ? GameServices::TimeSpan::AllTime : GameServices::TimeSpan::Week,
                      [self, me](const GameServices::ScorePage* page) {
                          // The board is looked up again here, not captured, because the answer
                          // can arrive much later than the request.
                          if (!self) return;
                          if (!page || !page->valid) {
                              SceneObject* shown = Ui("LeaderBoard");
                              Show(Under(shown, "Loading"), false);
                              Show(Under(shown, "Error"), true);
                              return;
                          }
                          std::vector<std::string> ids;
                          for (const auto& s : page->scores) ids.push_back(s.userId);
                          self->SetLeaderList(ids, page->scores, me);
                      });
    } catch (const std::exception& e) {
        Log::Warning("welcome: the leaderboard did not load (", e.what(), ")");
    }
}

// The argument is ignored and the "Me" toggle is read instead, so it does not matter which toggle
// sent the event. A repeat for the view already shown is dropped. `lastLeaderBoard` starts as "Me"
// to match the page that Start loads.
void WelcomeInit::ChangeLeaderBoard(bool) {
    SceneObject* me = Ui("LeaderBoard/Show/Me");
    Toggle* t = me ? me->GetComponent<Toggle>() : nullptr;
    const std::string view = t && t->isOn ? "Me" : "Top";
    if (view == lastLeaderBoard) return;
    LoadLeaderBoard(view);
    lastLeaderBoard = view;
}

// Scores carry only user ids, so the names need a second request, and the rows are built in its
// callback. That callback keeps its own copies of the scores and the player's id, because the
// caller's are gone by then, and Refs to the menu and the list.
void WelcomeInit::SetLeaderList(const std::vector<std::string>& userIds, const std::vector<GameServices::Score>& scores,
                                const std::string& userId) {
    SceneObject* board = Ui("LeaderBoard");
    SceneObject* users = Under(board, "Users");
    if (!users || !user) return;
    auto* area = users->GetComponent<RectTransform>();
    const float H = area ? area->rect().height : 560.0f;
    // Of the height, 70 goes to gaps of 10 and the rest is split over the 7 rows. With the
    // fallback of 560 a row is 70 high; the first sits at -35 and the next, 80 lower, at -115.
    const float ih = (H - 70) / kRows;
    Ref<WelcomeInit> self(this);
    Ref<SceneObject> list(users);
    Show(Under(board, "Loading"), false);
    // A new player's board: say why it is empty rather than show nothing.
    Show(Under(board, "Empty"), scores.empty());
    GameServices::Current().LoadUsers(
        userIds, [self, list, scores, userId, ih](const std::vector<GameServices::UserProfile>& profiles) {
            if (!self || !list || !self->user) return;
            float y = -ih / 2;
            for (size_t i = 0; i < scores.size() && i < static_cast<size_t>(kRows); ++i) {
                const GameServices::Score& s = scores[i];
                SceneObject* row = Instantiate(*self->user, &list->transform());
                if (auto* r = row->GetComponent<RectTransform>()) {
                    r->SetSizeDelta(Vector2(450, ih));
                    r->SetAnchoredPosition(Vector2(0, y));
                }
                std::string name;
                // Profiles are matched by id, not by position, so they may come in another order
                // or be incomplete; a score without a profile gets an empty name.
                for (const auto& p : profiles)
                    if (p.id == s.userId) name = p.name;
                SceneObject* rank = Under(row, "Rank/Text");
                SetText(rank, std::to_string(s.rank));
                if (rank && s.rank > 9)
                    if (auto* t = rank->GetComponent<Text>()) t->fontSize = 15;
                const std::string value = TsTools::NumberStr(static_cast<float>(s.value));
                SceneObject* distance = Under(row, "Distance");
                SetText(distance, "Distance Driven : <color=#22D800FF>" + value + " KM</color>");
                SceneObject* uname = Under(row, "UserName");
                SetText(uname, name);
                // The player's own row gets another sprite, and its distance is written again
                // because the green of the number is part of the text's markup and setting the
                // text colour alone would not replace it.
                if (s.userId == userId) {
                    if (auto* img = row->GetComponent<Image>()) {
                        img->sprite = self->selected;
                        img->color = Color::White();
                    }
                    SetText(distance, "Distance Driven : <color=#ffffff>" + value + " KM</color>");
                    if (auto* t = distance ? distance->GetComponent<Text>() : nullptr) t->color = Color(0, 0, 0, 1);
                    if (auto* t = uname ? uname->GetComponent<Text>() : nullptr) t->color = Color::White();
                    if (auto* t = rank ? rank->GetComponent<Text>() : nullptr) t->color = Color::White();
                }
                // Switched on only once filled, which also lets the template itself be kept hidden
                // in the scene.
                row->SetActive(true);
                y -= ih + 10;
            }
        });
}

} // namespace game
