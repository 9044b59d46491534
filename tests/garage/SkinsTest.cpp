// The skins: the panel's unlock and apply buttons, the stored choice, skinned parts that
// follow the notifications only while active; and the showroom's small pieces.
#include <gtest/gtest.h>

#include "platform/core/UrlOpener.h"

#include <memory>
#include <string>
#include <vector>

#include "garage/SkinNotice.h"
#include "garage/rep2.h"
#include "garage/reposition.h"
#include "garage/skindaf.h"
#include "garage/skinevent.h"
#include "garage/texture.h"
#include "garage/truckpos.h"
#include "parking/vehicleselect.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"

using namespace platform;
using game::skinevent;

namespace {

// Checks how the skin panel and the skinned parts work together through a number in the plain
// store and two static notices. A press on the panel stores the number and raises a notice; active
// parts that joined it swap their texture, and a part that starts later reads the stored number
// instead. The fixture supplies three distinct textures, so comparing pointers tells which skin is
// shown. Since the notices are static, they outlive each test and must be emptied after it. The
// last test stands apart and covers the showroom components.
class Skins : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        factory = std::make_shared<Texture>(2, 2, TextureFormat::RGBA8);
        first = std::make_shared<Texture>(2, 2, TextureFormat::RGBA8);
        second = std::make_shared<Texture>(2, 2, TextureFormat::RGBA8);
    }
    // Handlers left in the static notices would be called by the next test, on objects that are
    // gone. The runtime member still exists here, as it is destroyed after TearDown.
    void TearDown() override {
        skinevent::batmanskin.Clear();
        skinevent::spidermanskin.Clear();
        UrlOpener::ClearRequests();
        Stores::Close();
    }
    // A skinned part (either kind) on a renderer whose material shows the factory texture.
    template <typename Part> Part* MakePart(const char* name = "Body") {
        SceneObject* o = SceneObject::Create(name);
        auto* r = o->AddComponent<MeshRenderer>();
        auto m = std::make_shared<Material>();
        m->SetMainTexture(factory);
        r->SetSharedMaterial(m);
        auto* part = o->AddComponent<Part>();
        part->mainTexture = first;
        part->mainTexture2 = second;
        return part;
    }
    static Texture* Shown(Component* part) {
        return part->gameObject().GetComponent<MeshRenderer>()->sharedMaterials[0]->mainTexture().get();
    }
    // No test stores -99, so it marks an absent key and keeps it apart from a stored 0.
    static int Stored(const char* key) { return Stores::Plain().GetInt(key, -99); }

    // The panel with its four buttons, started.
    skinevent* MakePanel() {
        SceneObject* p = SceneObject::Create("Skins");
        auto* s = p->AddComponent<skinevent>();
        s->ratebutton = SceneObject::Create("Rate", &p->transform());
        s->subbutton = SceneObject::Create("Subscribe", &p->transform());
        s->renaulthulkapplybtn = SceneObject::Create("ApplyFirst", &p->transform());
        s->renaultspiderapplybtn = SceneObject::Create("ApplySecond", &p->transform());
        s->channelUrl = "https://longhaul.example/channel";
        rt.Frames(1);
        return s;
    }
    Runtime rt;
    TextureRef factory, first, second;
};

TEST_F(Skins, APartStartsWithTheStoredSkinAndABadValueIsNoSkinSaidOnce) {
    struct Case {
        int stored;
        int shown; // 0 factory, 1 first, 2 second
        bool told;
    };
    // 7 and -1 lie outside the known choices: the parts keep the factory texture and the log says
    // so.
    const Case cases[] = {{0, 0, false}, {1, 1, false}, {2, 2, false}, {7, 0, true}, {-1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Stores::Plain().SetInt(skinevent::kSkinKey, c.stored);
        // A fresh capture for each case. Two parts read the same bad value, yet one message is
        // expected for both; the next bad value is reported again.
        LogCapture log;
        auto* a = MakePart<game::texture>();
        auto* b = MakePart<game::skindaf>();
        rt.Frames(1);
        Texture* want[] = {factory.get(), first.get(), second.get()};
        EXPECT_EQ(Shown(a), want[c.shown]);
        EXPECT_EQ(Shown(b), want[c.shown]);
        EXPECT_EQ(log.Count("the stored skin"), c.told ? 1 : 0) << log.Text();
        EXPECT_EQ(Stored(skinevent::kSkinKey), c.stored) << "the save is left as it is";
        // Removes this case's parts before the next value is stored. Destroying them must also
        // take their handlers out of the static notices, which the check after the loop relies on.
        DestroyImmediate(&a->gameObject());
        DestroyImmediate(&b->gameObject());
    }
    EXPECT_EQ(skinevent::batmanskin.size(), 0u) << "destroyed parts left the notifications";
}

TEST_F(Skins, OnlyActivePartsFollowTheApplyButtons) {
    auto* on = MakePart<game::texture>("On");
    auto* off = MakePart<game::skindaf>("Off");
    rt.Frames(1);
    // The part has already started and joined by now, so going inactive has to take it out of the
    // notices.
    off->gameObject().SetActive(false);
    // Raised directly, without storing a number, so the parts here follow the notice and not the
    // store.
    skinevent::spidermanskin.Raise();
    EXPECT_EQ(Shown(on), second.get());
    EXPECT_EQ(Shown(off), factory.get()) << "an inactive part is not reached";
    off->gameObject().SetActive(true);
    skinevent::batmanskin.Raise();
    EXPECT_EQ(Shown(on), first.get());
    EXPECT_EQ(Shown(off), first.get());
}

TEST_F(Skins, ANoticeCallsItsHandlersInTheOrderTheyJoined) {
    game::SkinNotice n;
    n.Raise(); // empty: nothing happens
    std::vector<int> calls;
    int a = 0, b = 0;
    // The address is only the key under which a handler joins and leaves; the value of the integer
    // is not used.
    n.Join(&a, [&] { calls.push_back(1); });
    // Removes the first handler while Raise is still running, so Raise has to cope with its list
    // changing under it. The first raise records 1 and 2, the second only 2.
    n.Join(&b, [&] {
        calls.push_back(2);
        n.Leave(&a);
    });
    n.Raise();
    n.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}

TEST_F(Skins, ThePanelShowsUnlockOrApplyByTheStoredFlags) {
    struct Case {
        const char* what;
        int first, second; // -1: absent
        bool rate, applyFirst, sub, applySecond;
    };
    // A flag unlocks only when it is exactly 1: with 5 the rate button still shows. An absent flag
    // acts like 0.
    const Case cases[] = {{"a new player", -1, -1, true, false, true, false},
                          {"first unlocked", 1, 0, false, true, true, false},
                          {"both unlocked", 1, 1, false, true, false, true},
                          {"a flag of another value", 5, 0, true, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each case an empty store; otherwise the flags written for one case would still be
        // there for the next.
        Stores::Close();
        Stores::OpenInMemory();
        if (c.first >= 0) Stores::Plain().SetInt(skinevent::kFirstUnlockedKey, c.first);
        if (c.second >= 0) Stores::Plain().SetInt(skinevent::kSecondUnlockedKey, c.second);
        skinevent* s = MakePanel();
        EXPECT_EQ(s->ratebutton->activeSelf(), c.rate);
        EXPECT_EQ(s->renaulthulkapplybtn->activeSelf(), c.applyFirst);
        EXPECT_EQ(s->subbutton->activeSelf(), c.sub);
        EXPECT_EQ(s->renaultspiderapplybtn->activeSelf(), c.applySecond);
        // Nothing in this test stores a skin, so the 0 comes from the panel's own start.
        EXPECT_EQ(Stored(skinevent::kSkinKey), 0);
        EXPECT_EQ(Stored(skinevent::kFirstUnlockedKey), c.first >= 0 ? c.first : 0) << "created with 0";
        DestroyImmediate(&s->gameObject());
    }
}

TEST_F(Skins, RatingAndSubscribingUnlockApplyAndStoreTheChoice) {
    skinevent* s = MakePanel();
    auto* part = MakePart<game::texture>();
    rt.Frames(1);
    int firstRaised = 0;
    int marker = 0;
    // Counts the raises separately from the part, whose texture would look the same after one
    // press or two.
    skinevent::batmanskin.Join(&marker, [&] { ++firstRaised; });
    UrlOpener::ClearRequests();

    s->Rateus();
    s->Rateus();
    EXPECT_EQ(firstRaised, 2) << "each press raises the notification";
    EXPECT_EQ(Stored(skinevent::kSkinKey), 1);
    EXPECT_EQ(Stored(skinevent::kVotedKey), 1);
    EXPECT_EQ(Stored(skinevent::kFirstUnlockedKey), 1);
    EXPECT_FALSE(s->ratebutton->activeSelf());
    EXPECT_TRUE(s->renaulthulkapplybtn->activeSelf());
    EXPECT_EQ(Shown(part), first.get());

    s->subscribe();
    EXPECT_EQ(Stored(skinevent::kSkinKey), 2);
    EXPECT_EQ(Stored(skinevent::kSecondUnlockedKey), 1);
    EXPECT_TRUE(s->renaultspiderapplybtn->activeSelf());
    EXPECT_FALSE(s->subbutton->activeSelf());
    // Comparing the whole list also shows that the two Rateus calls opened nothing.
    EXPECT_EQ(UrlOpener::Requests(), (std::vector<std::string>{"https://longhaul.example/channel"}));
    EXPECT_EQ(Shown(part), second.get());

    // Back to the first skin after the second was chosen, and to the second again.
    s->hulkapply();
    EXPECT_EQ(Stored(skinevent::kSkinKey), 1);
    EXPECT_EQ(Shown(part), first.get());
    s->spiderapply();
    EXPECT_EQ(Stored(skinevent::kSkinKey), 2);
    EXPECT_EQ(Shown(part), second.get());
    // The handler refers to a local counter, so it must leave the static notice before the test
    // returns.
    skinevent::batmanskin.Leave(&marker);
}

TEST(ShowroomPieces, StandModeChoiceAndTheTwoAlternatives) {
    Stores::OpenInMemory();
    Runtime rt;
    SceneObject* truck = SceneObject::Create("Truck");
    SceneObject* stand = SceneObject::Create("Stand");
    stand->transform().SetPosition({3, 1, -4});
    SceneObject* holder = SceneObject::Create("Showroom");
    // Inactive while the references are filled in, so the component first becomes active with both
    // set. No frame runs before the checks: activation alone moves the truck. The stand was never
    // rotated, so the heading of 90 degrees does not come from it.
    holder->SetActive(false);
    auto* pos = holder->AddComponent<game::truckpos>();
    pos->truck = truck;
    pos->pos = stand;
    holder->SetActive(true);
    EXPECT_NEAR(truck->transform().position().x, 3, 1e-5);
    EXPECT_NEAR(truck->transform().position().z, -4, 1e-5);
    EXPECT_NEAR(truck->transform().eulerAngles().y, 90, 1e-3);

    // 1 shows the cargo game and 0 the monster game. Both objects start hidden, so an active one
    // was switched on by the component.
    for (const int selection : {1, 0}) {
        SCOPED_TRACE(selection);
        Stores::Plain().SetInt("vehicleselection", selection);
        SceneObject* cargo = SceneObject::Create("Cargo");
        SceneObject* monster = SceneObject::Create("Monster");
        cargo->SetActive(false);
        monster->SetActive(false);
        auto* sel = SceneObject::Create("Modes")->AddComponent<game::vehicleselect>();
        // The component is already on an active object when these are set, so it must not need
        // them before the first frame.
        sel->cargame = cargo;
        sel->monstergame = monster;
        rt.Frames(1);
        EXPECT_EQ(cargo->activeSelf(), selection == 1);
        EXPECT_EQ(monster->activeSelf(), selection != 1);
    }

    SceneObject* bus1 = SceneObject::Create("Bus1");
    SceneObject* bus2 = SceneObject::Create("Bus2");
    // Begins as the reverse of the expected result, so the checks after activation prove that both
    // buses were switched.
    bus2->SetActive(false);
    SceneObject* buses = SceneObject::Create("Buses");
    buses->SetActive(false);
    auto* rep = buses->AddComponent<game::reposition>();
    rep->bus1 = bus1;
    rep->bus2 = bus2;
    auto* back = buses->AddComponent<game::rep2>();
    back->bus1 = bus1;
    back->bus2 = bus2;
    buses->SetActive(true);
    rt.Frames(1);
    EXPECT_TRUE(bus2->activeSelf());
    EXPECT_FALSE(bus1->activeSelf());
    back->change();
    EXPECT_TRUE(bus1->activeSelf());
    EXPECT_FALSE(bus2->activeSelf());
    // Shown again, the menu comes back to the second.
    buses->SetActive(false);
    // No frame runs after this, so the swap must happen on each activation and not just at the
    // first start.
    buses->SetActive(true);
    EXPECT_TRUE(bus2->activeSelf());
    EXPECT_FALSE(bus1->activeSelf());
    Stores::Close();
}

} // namespace
