// The welcome menu on the real content, headless: the first start's defaults and the
// shown truck, the quality chosen from the device score, the rating prompt, the
// leaderboard, the menu buttons and the world loaded behind the progress bar.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>

#include "frontend/MoveRoad.h"
#include "frontend/WelcomeButtons.h"
#include "frontend/WelcomeInit.h"
#include "platform/anim/Animator.h"
#include "platform/content/Content.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/UrlOpener.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/rating/DeviceRating.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/services/GameServices.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "social/AdsControl.h"
#include "state/Prefs.h"

using namespace platform;
using game::Prefs;
using game::WelcomeButtons;
using game::WelcomeInit;

namespace {

// A provider that answers as the test says and counts the pages asked for.
class FakeServices : public GameServices {
public:
    bool signedIn = true;
    bool signInSucceeds = true;
    bool pageValid = true;
    bool noPage = false;
    std::vector<Score> scores;
    int pagesAsked = 0;
    PageStart lastStart = PageStart::TopScores;

    bool IsSignedIn() const override { return signedIn; }
    std::string LocalUserName() const override { return "Me Myself"; }
    std::string LocalUserId() const override { return "me"; }
    void SignIn(Done done) override {
        signedIn = signInSucceeds;
        if (done) done(signInSucceeds);
    }
    void ReportScore(std::int64_t, std::string_view, Done done) override {
        if (done) done(true);
    }
    void ReportProgress(std::string_view, double, Done done) override {
        if (done) done(true);
    }
    double Progress(std::string_view) const override { return 0; }
    std::int64_t BestScore(std::string_view) const override { return 0; }
    void LoadScores(std::string_view, PageStart start, int, TimeSpan,
                    std::function<void(const ScorePage*)> done) override {
        ++pagesAsked;
        lastStart = start;
        if (noPage) return done(nullptr);
        ScorePage page;
        page.valid = pageValid;
        page.scores = scores;
        done(&page);
    }
    void LoadUsers(const std::vector<std::string>& ids,
                   std::function<void(const std::vector<UserProfile>&)> done) override {
        std::vector<UserProfile> out;
        for (const auto& id : ids) out.push_back({id, "Driver " + id, {}});
        done(out);
    }
};

DeviceRating::Result Scored(float total) {
    DeviceRating::Result r;
    r.cpu = total / 2;
    r.gpu = total / 2;
    return r;
}

class Welcome : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        Time::Reset();
        Screen::Reset();
        UrlOpener::ClearRequests();
        auto fake = std::make_unique<FakeServices>();
        services = fake.get();
        GameServices::Set(std::move(fake));
        rt.AddSystem(std::make_unique<InputSystem>());
        rt.AddSystem(std::make_unique<PhysicsWorld>());
        Content::Open(std::filesystem::path(LONGHAUL_SOURCE_DIR) / "content", rt);
    }
    void TearDown() override {
        DeviceRating::SetMeasurer(nullptr);
        if (game::AdsControl::instance) DestroyImmediate(&game::AdsControl::instance->gameObject());
        rt.activeScene().Clear();
        GameServices::Set(nullptr);
        Content::Close();
        Stores::Close();
        Time::Reset();
    }
    void Open(int frames = 2) {
        rt.scenes().LoadSceneImmediate("cargowaymenu");
        rt.Frames(frames);
    }
    SceneObject* At(const char* path) { return rt.activeScene().FindIncludingInactive(path); }
    template <typename T> T* Get(const char* path) {
        SceneObject* o = At(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    bool Active(const char* path) {
        SceneObject* o = At(path);
        return o && o->activeInHierarchy();
    }
    std::string TextOf(const char* path) {
        auto* t = Get<Text>(path);
        return t ? t->text : "<none>";
    }
    WelcomeInit* Controller() { return Get<WelcomeInit>("Bg/RenderCam"); }
    void Press(const char* button) {
        auto* b = Get<WelcomeButtons>(button);
        ASSERT_NE(b, nullptr) << button;
        b->OnClick();
    }
    PlainStore& plain() { return Stores::Plain(); }

    Runtime rt;
    FakeServices* services = nullptr;
};

std::string PaintOf(SceneObject* truck, const char* part) {
    Transform* t = truck ? truck->transform().Find(part) : nullptr;
    Renderer* r = t ? t->gameObject().GetComponent<Renderer>() : nullptr;
    Material* m = r ? r->sharedMaterial() : nullptr;
    Texture* tex = m ? m->GetTexture("_DetailAlbedoMap").get() : nullptr;
    return tex ? tex->name : "<none>";
}

} // namespace

// The first start records the screen and writes every truck's factory paint, so the
// Renault (the first truck) comes up Yellow, not the store's "Red" default.
TEST_F(Welcome, FirstStartWritesTheScreenAndTheFactoryPaintAndShowsTheTruckInIt) {
    Open();
    EXPECT_EQ(plain().GetInt("width"), Screen::width());
    EXPECT_EQ(plain().GetInt("height"), Screen::height());
    const std::pair<const char*, const char*> paint[] = {{"Renault", "Yellow"}, {"Daf", "Orange"}, {"Iveco", "Red"},
                                                         {"Volvo", "Red"},      {"Ford", "Green"}, {"Mercedes", "Grey"},
                                                         {"Scania", "Blue"}};
    for (auto [truck, colour] : paint) {
        SCOPED_TRACE(truck);
        EXPECT_EQ(plain().GetString(std::string("sdm33433clrmrikelm") + truck), colour);
        EXPECT_EQ(plain().GetString(std::string("sdm33433clrmrikelbm") + truck), colour);
    }
    SceneObject* truck = At("Bg/Renault(Clone)");
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(Controller()->truck.get(), truck);
    EXPECT_NE(PaintOf(truck, "Chassis/Head").find("Yellow"), std::string::npos) << PaintOf(truck, "Chassis/Head");
    EXPECT_EQ(truck->GetComponent<Rigidbody>(), nullptr) << "a display copy, not a vehicle";

    // The picture is half the recorded screen, less the menu's bars.
    ASSERT_NE(Controller()->rt, nullptr);
    EXPECT_EQ(Controller()->rt->width(), Screen::width() / 2);
    EXPECT_EQ(Controller()->rt->height(), (Screen::height() - 240) / 2);

    // The front-left and rear-left wheels spin, the others stand.
    for (const char* wheel : {"Bg/Renault(Clone)/Wheel Models/FL", "Bg/Renault(Clone)/Wheel Models/RL"}) {
        auto* a = Get<Animator>(wheel);
        ASSERT_NE(a, nullptr) << wheel;
        const Quaternion before = At(wheel)->transform().localRotation();
        rt.Frames(3);
        EXPECT_GT(std::abs(glm::dot(before, At(wheel)->transform().localRotation()) - 1.0f), 1e-6f) << wheel;
    }
    EXPECT_EQ(Get<Animator>("Bg/Renault(Clone)/Wheel Models/FR"), nullptr);
}

// A paint the player chose before the first recorded start stays; the menu runs the first
// start block only once.
TEST_F(Welcome, AnEarlierPaintIsKeptAndTheFirstStartRunsOnce) {
    plain().SetString("sdm33433clrmrikelmDaf", "Blue");
    plain().SetString("sdm33433clrmrikelbmDaf", "Green");
    WelcomeInit::WriteFirstStartDefaults(800, 600);
    EXPECT_EQ(plain().GetString("sdm33433clrmrikelmDaf"), "Blue");
    EXPECT_EQ(plain().GetString("sdm33433clrmrikelbmDaf"), "Green");
    plain().SetString("sdm33433clrmrikelmRenault", "Blue");
    Open();
    EXPECT_EQ(plain().GetInt("width"), 800) << "width was recorded already";
    EXPECT_EQ(plain().GetString("sdm33433clrmrikelmRenault"), "Blue");
}

// A recorded size no screen has is neither applied nor rewritten.
TEST_F(Welcome, AnUnusableRecordedScreenSizeIsNotApplied) {
    for (int width : {-5, 99999}) {
        SCOPED_TRACE(width);
        Screen::Reset();
        const int w0 = Screen::width(), h0 = Screen::height();
        plain().SetInt("width", width);
        plain().SetInt("height", 720);
        Open();
        EXPECT_EQ(Screen::width(), w0);
        EXPECT_EQ(Screen::height(), h0);
        EXPECT_EQ(plain().GetInt("width"), width);
        EXPECT_EQ(Controller()->rt->width(), w0 / 2);
    }
}

// A current truck without a template shows the default truck.
TEST_F(Welcome, ATruckWithoutATemplateShowsTheDefaultTruck) {
    Prefs::SetCurrentTruck("Hovercraft");
    Open();
    EXPECT_NE(At("Bg/Renault(Clone)"), nullptr);
    EXPECT_EQ(Prefs::CurrentTruck(), "Hovercraft") << "the saved choice is left alone";
}

// The quality classes by score, with the notice shown and both flags set; on the desktop
// the class is stored as high whatever the score. No name stored: no choice at all.
TEST_F(Welcome, TheFirstQualityChoiceFollowsTheDeviceScore) {
    struct Case {
        float score;
        const char* quality;
        const char* marker;
        const char* text;
        bool bloom;
        const char* shadows;
    } cases[] = {
        {10, "Low", "UI/Quality/Bg/Low/Green", "Quality set to low by your device score.", false, "Off"},
        {12, "Low", "UI/Quality/Bg/Low/Green", "Quality set to low by your device score.", false, "Off"},
        {12.5f, "Medium", "UI/Quality/Bg/Medium/Green", "Quality set to medium by your device score.", true, "Off"},
        {15, "Medium", "UI/Quality/Bg/Medium/Green", "Quality set to medium by your device score.", true, "Off"},
        {15.5f, "Medium", "UI/Quality/Bg/Medium/Green", "Quality set to medium by your device score.", true, "Off"},
        {16, "High", "UI/Quality/Bg/High/Green", "Quality set to high by your device score.", true, "On"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        Stores::Close();
        Stores::OpenInMemory();
        Prefs::SetPlayer("Driver");
        Prefs::SetQuality("High");
        plain().SetFloat(DeviceRating::kScoreKey, c.score);
        Open();
        EXPECT_EQ(Prefs::Quality(), c.quality);
        EXPECT_EQ(Prefs::Bloom(), c.bloom);
        EXPECT_EQ(Prefs::ColorGrading(), c.bloom);
        EXPECT_EQ(Prefs::Shadows(), c.shadows);
        EXPECT_TRUE(Active(c.marker));
        EXPECT_TRUE(Active("UI/Quality"));
        EXPECT_EQ(TextOf("UI/Quality/Bg/Text"), c.text);
        EXPECT_EQ(plain().GetInt("qlty", -1), 2);
        EXPECT_EQ(plain().GetInt("IsQualitySet"), 1);
        EXPECT_EQ(plain().GetInt("IsQualitySet1"), 1);
    }

    Stores::Close();
    Stores::OpenInMemory();
    int measured = 0;
    DeviceRating::SetMeasurer([&] {
        ++measured;
        return Scored(10);
    });
    Open();
    EXPECT_EQ(measured, 0) << "the guest player gets no choice";
    EXPECT_FALSE(Active("UI/Quality"));
    EXPECT_EQ(plain().GetInt("IsQualitySet"), 0);
}

// A choice made before the class was stored only stores the class (and bloom with
// grading); a rating that fails leaves everything for the next start; both flags set:
// nothing is measured.
TEST_F(Welcome, LaterQualitySteps) {
    Prefs::SetPlayer("Driver");
    plain().SetInt("IsQualitySet", 1);
    Prefs::SetColorGrading(true);
    Prefs::SetBloom(false);
    Prefs::SetQuality("Low");
    DeviceRating::SetMeasurer([] { return Scored(13); });
    Open();
    EXPECT_EQ(plain().GetInt("qlty", -1), 1);
    EXPECT_TRUE(Prefs::Bloom());
    EXPECT_EQ(Prefs::Quality(), "Low");
    EXPECT_EQ(plain().GetInt("IsQualitySet1"), 1);
    EXPECT_FALSE(Active("UI/Quality"));

    Stores::Close();
    Stores::OpenInMemory();
    Prefs::SetPlayer("Driver");
    DeviceRating::SetMeasurer([]() -> DeviceRating::Result { throw std::runtime_error("no clock"); });
    Open();
    EXPECT_EQ(plain().GetInt("IsQualitySet"), 0);
    EXPECT_EQ(plain().GetInt("IsQualitySet1"), 0);
    EXPECT_FALSE(Active("UI/Quality"));

    plain().SetInt("IsQualitySet", 1);
    plain().SetInt("IsQualitySet1", 1);
    int measured = 0;
    DeviceRating::SetMeasurer([&] {
        ++measured;
        return Scored(10);
    });
    Open();
    EXPECT_EQ(measured, 0);
}

// The prompt comes on the 4th, 7th, 10th start; once voted the counter stands.
TEST_F(Welcome, TheRatingPromptComesEveryThirdStartUntilAnswered) {
    std::set<int> shownAt;
    for (int start = 0; start < 11; ++start) {
        Open();
        if (Active("UI/Vote")) shownAt.insert(start);
    }
    EXPECT_EQ(shownAt, (std::set<int>{3, 6, 9}));
    EXPECT_EQ(plain().GetInt("Vote"), 11);

    Press("UI/Vote/Bg/NeverVote");
    EXPECT_EQ(plain().GetInt("Voted"), 1);
    for (int start = 0; start < 4; ++start) {
        Open();
        EXPECT_FALSE(Active("UI/Vote"));
    }
    EXPECT_EQ(plain().GetInt("Vote"), 11);
}

// Rows: as many as scores (at most 7), spaced by the list's height, the player's own row
// in white on its background, ranks above 9 in a smaller font.
TEST_F(Welcome, TheLeaderboardBuildsItsRowsFromThePage) {
    for (int i = 0; i < 5; ++i) services->scores.push_back({"u" + std::to_string(i), i + 1, 1000 - i * 100});
    Open();
    EXPECT_EQ(services->lastStart, GameServices::PageStart::CenteredOnPlayer);
    SceneObject* users = At("UI/LeaderBoard/Users");
    ASSERT_NE(users, nullptr);
    auto rows = [&] {
        std::vector<SceneObject*> out;
        for (size_t i = 0; i < users->transform().childCount(); ++i) {
            SceneObject& r = users->transform().GetChild(i)->gameObject();
            if (r.name() != "User" && !r.IsDestroyed()) out.push_back(&r);
        }
        return out;
    };
    EXPECT_EQ(rows().size(), 5u);
    EXPECT_FALSE(Active("UI/LeaderBoard/Loading"));
    EXPECT_FALSE(Active("UI/LeaderBoard/Error"));

    services->scores.clear();
    for (int i = 0; i < 9; ++i) services->scores.push_back({i == 3 ? "me" : "u" + std::to_string(i), 9 + i, 500});
    Controller()->LoadLeaderBoard("Me");
    rt.Frames(1); // the old rows go at the end of the frame
    auto list = rows();
    ASSERT_EQ(list.size(), 7u);
    const float H = users->GetComponent<RectTransform>()->rect().height;
    const float ih = (H - 70) / 7;
    for (size_t i = 0; i < list.size(); ++i) {
        auto* r = list[i]->GetComponent<RectTransform>();
        EXPECT_NEAR(r->anchoredPosition.y, -ih / 2 - i * (ih + 10), 1e-3) << i;
        EXPECT_NEAR(r->sizeDelta.x, 450, 1e-3);
        EXPECT_NEAR(r->sizeDelta.y, ih, 1e-3);
    }
    SceneObject* mine = list[3];
    Text* rank = mine->transform().Find("Rank/Text")->gameObject().GetComponent<Text>();
    EXPECT_EQ(rank->text, "12");
    EXPECT_EQ(rank->fontSize, 15);
    EXPECT_EQ(rank->color.r, 1.0f);
    EXPECT_EQ(mine->GetComponent<Image>()->sprite, Controller()->selected);
    EXPECT_EQ(mine->transform().Find("Distance")->gameObject().GetComponent<Text>()->text,
              "Distance Driven : <color=#ffffff>500 KM</color>");
    EXPECT_EQ(list[0]->transform().Find("Distance")->gameObject().GetComponent<Text>()->text,
              "Distance Driven : <color=#22D800FF>500 KM</color>");
    EXPECT_EQ(list[0]->transform().Find("UserName")->gameObject().GetComponent<Text>()->text, "Driver u0");
    EXPECT_NE(list[0]->transform().Find("Rank/Text")->gameObject().GetComponent<Text>()->fontSize, 15) << "rank 9";
}

// Not signed in, a sign-in that fails, a page that is not valid or none: "Error".
TEST_F(Welcome, TheLeaderboardSaysWhenItHasNoPage) {
    struct Case {
        const char* what;
        bool signedIn, signInSucceeds, valid, none;
    } cases[] = {{"sign-in refused", false, false, true, false},
                 {"invalid page", true, true, false, false},
                 {"no page", true, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services->signedIn = c.signedIn;
        services->signInSucceeds = c.signInSucceeds;
        services->pageValid = c.valid;
        services->noPage = c.none;
        Open();
        Controller()->LoadLeaderBoard("Me");
        EXPECT_TRUE(Active("UI/LeaderBoard/Error"));
        EXPECT_FALSE(Active("UI/LeaderBoard/Loading"));
    }
}

// The toggle decides the view; asking for the view shown already loads nothing.
TEST_F(Welcome, SwitchingTheViewLoadsOnlyANewView) {
    Open();
    const int asked = services->pagesAsked;
    Controller()->ChangeLeaderBoard(true);
    EXPECT_EQ(services->pagesAsked, asked) << "still \"Me\"";
    Get<Toggle>("UI/LeaderBoard/Show/Me")->isOn = false;
    Controller()->ChangeLeaderBoard(true);
    EXPECT_EQ(services->pagesAsked, asked + 1);
    EXPECT_EQ(services->lastStart, GameServices::PageStart::TopScores);
    EXPECT_EQ(Controller()->lastLeaderBoard, "Top");
}

// The bar shows the progress + 0.15 and the text the percentage + 11, never 100.
TEST(WelcomeProgress, BarAndPercentage) {
    struct Case {
        float p, bar;
        const char* text;
    } cases[] = {{0.0f, 0.15f, "% 11"}, {0.5f, 0.65f, "% 61"}, {0.9f, 1.05f, "% 99"}, {1.0f, 1.15f, "% 99"}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(WelcomeButtons::BarValue(c.p), c.bar) << c.p;
        EXPECT_EQ(WelcomeButtons::PercentText(c.p), c.text) << c.p;
    }
}

// Links open only the publisher's https pages; "Achievements" and unknown actions do
// nothing; both answers to the prompt stop it for good.
TEST_F(Welcome, ButtonsOpenTheirPagesAndAnswerThePrompt) {
    Open();
    Press("UI/Links/Youtube");
    Press("UI/Links/Facebook");
    ASSERT_EQ(UrlOpener::Requests().size(), 2u);
    for (const auto& url : UrlOpener::Requests()) EXPECT_EQ(url.rfind("https://", 0), 0u) << url;

    UrlOpener::ClearRequests();
    Press("UI/Links/Achievements");
    Get<WelcomeButtons>("UI/Links/Achievements")->Button = "Rocket";
    Press("UI/Links/Achievements");
    EXPECT_TRUE(UrlOpener::Requests().empty());
    EXPECT_FALSE(plain().HasKey("Voted"));
    EXPECT_FALSE(rt.scenes().HasPending());

    At("UI/Vote")->SetActive(true);
    Press("UI/Vote/Bg/Vote");
    EXPECT_EQ(plain().GetInt("Voted"), 1);
    EXPECT_FALSE(Active("UI/Vote"));
    EXPECT_EQ(UrlOpener::Requests().size(), 1u);
}

// "Play2" without its scene in the build says so and stays in the menu.
TEST_F(Welcome, ASecondModeThatIsNotBuiltStaysInTheMenu) {
    if (rt.scenes().IndexOf("busing") >= 0) GTEST_SKIP() << "the build has the scene";
    Open();
    Press("UI/Play2");
    EXPECT_TRUE(Active("UI/Message"));
    EXPECT_FALSE(Active("UI/LoadScreen"));
    rt.Frames(3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "cargowaymenu");
}

// "Play" loads the world behind the loading screen, the bar moving over many frames while
// the menu goes on; a second tap starts nothing more.
TEST_F(Welcome, PlayLoadsTheWorldBehindAMovingBar) {
    Open();
    Press("UI/Play");
    Press("UI/Play");
    EXPECT_TRUE(Active("UI/LoadScreen"));
    std::vector<float> bars;
    for (int frame = 0; frame < 200 && SceneManager::ActiveSceneName() == "cargowaymenu"; ++frame) {
        if (auto* s = Get<Slider>("UI/LoadScreen/Panel/Slider"))
            if (bars.empty() || s->value != bars.back()) bars.push_back(s->value);
        rt.Frame(1.0 / 60);
    }
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Main");
    EXPECT_GE(bars.size(), 10u) << "distinct steps of the bar";
    for (size_t i = 1; i < bars.size(); ++i) EXPECT_GT(bars[i], bars[i - 1]);
    EXPECT_NE(SceneObject::Find("Truck/Renault"), nullptr);
}

// The backdrop's pieces go round and a passing truck is a copy without its driving parts,
// hidden until it passes, and back at the start once past.
TEST_F(Welcome, TheBackdropGoesRoundAndTrucksPass) {
    Open();
    auto* road = Get<game::MoveRoad>("Stage");
    ASSERT_NE(road, nullptr);
    ASSERT_FALSE(road->trafficSpawned.empty());
    for (SceneObject* t : road->trafficSpawned) {
        EXPECT_FALSE(t->activeSelf());
        EXPECT_EQ(t->GetComponent<Rigidbody>(), nullptr);
    }
    SceneObject* piece = road->roads.front();
    piece->transform().SetLocalPosition(Vector3(0, 0, -166));
    road->Step(0.5f);
    EXPECT_NEAR(piece->transform().localPosition().z, 83 - road->roadSpeed * 0.5f, 1e-3);

    SceneObject* truck = road->trafficSpawned.front();
    road->selectedTraffic = truck;
    road->isTrafficRunning = true;
    truck->SetActive(true);
    truck->transform().SetLocalPosition(Vector3(-4, -1.94f, 19.9f));
    road->Step(0.01f);
    EXPECT_TRUE(road->isTrafficRunning);
    road->Step(0.01f);
    EXPECT_FALSE(road->isTrafficRunning);
    EXPECT_FALSE(truck->activeSelf());
    EXPECT_NEAR(truck->transform().localPosition().z, -60 + 15 * 0.01f, 1e-3);
}
