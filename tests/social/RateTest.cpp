// The social pages' buttons: the first visit pays once in the world and marks the button
// "Received"; elsewhere it is marked visited without pay; every tap opens the page.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/content/Content.h"
#include "platform/core/Layers.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/UrlOpener.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "social/AdsControl.h"
#include "social/Rate.h"
#include "state/Prefs.h"

using namespace platform;
using game::Prefs;
using game::Rate;

namespace {
class RateButtons : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        Content::Open(std::filesystem::path(LONGHAUL_SOURCE_DIR) / "tests/content", rt);
        for (const char* t : {"fb", "insta", "youtube"}) Tags::Define(t);
        UrlOpener::ClearRequests();
    }
    void TearDown() override {
        if (game::AdsControl::instance) DestroyImmediate(&game::AdsControl::instance->gameObject());
        Content::Close();
        Stores::Close();
        Time::Reset();
    }
    // A button of that tag with its label, in the scene of that build index.
    Rate* Button(int scene, const char* tag) {
        rt.scenes().LoadSceneImmediate(rt.scenes().buildList()[scene]);
        SceneObject::Create("AdsControl")->AddComponent<game::AdsControl>();
        SceneObject* o = SceneObject::Create("Social");
        o->SetTag(tag);
        label = SceneObject::Create("Label", &o->transform())->AddComponent<Text>();
        label->text = "FOLLOW";
        Rate* r = o->AddComponent<Rate>();
        r->fbtext = label;
        r->instatext = label;
        r->youtubetext = label;
        rt.Frame(1.0 / 60);
        return r;
    }
    Runtime rt;
    Text* label = nullptr;
};
} // namespace

TEST_F(RateButtons, TheFirstVisitInTheWorldPaysOnceAndIsMarked) {
    Rate* fb = Button(1, "fb");
    EXPECT_EQ(Stores::Plain().GetInt("fblike", -1), 0) << "created when the status is first read";
    const float money = Prefs::Money();
    fb->facebook();
    EXPECT_FLOAT_EQ(Prefs::Money(), money + 5000);
    EXPECT_EQ(label->text, "Received");
    fb->facebook();
    EXPECT_FLOAT_EQ(Prefs::Money(), money + 5000);
    EXPECT_EQ(UrlOpener::Requests().size(), 2u);
    for (const auto& url : UrlOpener::Requests()) EXPECT_EQ(url.rfind("https://", 0), 0u);
}

TEST_F(RateButtons, OutsideTheWorldTheVisitIsMarkedWithoutPay) {
    Rate* yt = Button(0, "youtube");
    const float money = Prefs::Money();
    yt->youtube();
    EXPECT_FLOAT_EQ(Prefs::Money(), money);
    EXPECT_EQ(Stores::Plain().GetInt("youtubesub"), 1);
    EXPECT_EQ(label->text, "FOLLOW");
    // Next time the button starts it reads "Received", and the reward is gone for good.
    Rate* again = Button(1, "youtube");
    EXPECT_EQ(label->text, "Received");
    again->youtube();
    EXPECT_FLOAT_EQ(Prefs::Money(), money);
}

TEST_F(RateButtons, AnotherTagDoesNothingWhenItStarts) {
    Button(1, "Untagged");
    EXPECT_FALSE(Stores::Plain().HasKey("fblike"));
    EXPECT_FALSE(Stores::Plain().HasKey("instafollow"));
    EXPECT_FALSE(Stores::Plain().HasKey("youtubesub"));
    EXPECT_EQ(label->text, "FOLLOW");
}
