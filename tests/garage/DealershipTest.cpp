// The dealership's money rules, level locks, ownership and the truck switch, on a small
// page built here: the garage list with its rows, the detail view and the purchase dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "garage/TruckList.h"
#include "garage/TruckSwitch.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/services/GameServices.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "state/Prefs.h"

using namespace platform;
using game::Prefs;
using game::TruckList;

namespace {
// Runs the dealership on a page assembled from bare scene objects, either through TruckList's
// methods or by pressing the buttons it wires up. SetUp has to go in order: page objects and
// sample rows first, then the list component with its catalogue, then the saved ownership and
// level, and last SetList, which builds the rows from all of these. Tests read the outcome from
// the saved preferences, from the active flags and texts on the page, and from the achievement
// flags in the plain store. The recording switch takes the place of the real truck exchange and
// notes what was saved when it was called.
struct RecordingSwitch : Component, game::TruckSwitch {
    std::string switchedTo;
    std::string currentAtSwitch;
    bool SwitchTruck(const std::string& name) override {
        switchedTo = name;
        currentAtSwitch = Prefs::CurrentTruck();
        return true;
    }
};

// Walks the path one name at a time, reusing a child that exists and creating one that doesn't,
// and returns the last. After "Buy/Sure/Text", the path "Buy/Sure/Yes" adds only "Yes". New
// objects get no component here; the caller adds what TruckList will look for.
SceneObject* Make(const std::string& path, SceneObject* root) {
    SceneObject* at = root;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find('/', start);
        // For "Buy/Sure/Text" with start 4 the slash is found at 8, giving the 4 letters of
        // "Sure"; the last name has no slash after it and takes the rest.
        const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        Transform* t = at->transform().Find(name);
        at = t ? &t->gameObject() : SceneObject::Create(name, &at->transform());
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return at;
}

class Dealership : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        page = SceneObject::Create("Page");
        garage = SceneObject::Create("Garage", &page->transform());
        for (const char* p : {"Buy/Sure/Text", "Detail/Panel/Header/Balance", "Detail/Panel/Lvl/Text",
                              "Detail/Panel/Hp/Value", "Detail/Panel/Price/Value"}) {
            const std::string path = p;
            // The purchase dialog hangs beside the garage under the page, the detail view inside
            // the garage.
            SceneObject* o = path.rfind("Buy", 0) == 0 ? Make(path, page) : Make(path, garage);
            o->AddComponent<Text>();
        }
        Make("Buy/Sure/Yes", page)->AddComponent<Button>();
        Make("Buy/NeedMoney", page);
        // Hidden from the start, so finding it active later proves that Drive showed it.
        Make("Warn", page)->SetActive(false);
        Make("Detail/Panel/Price/Owned", garage);
        Make("Detail/Panel/Image", garage)->AddComponent<Image>();
        for (const char* b : {"Detail/Panel/BuyButton", "Detail/Panel/DriveButton"}) Make(b, garage)->AddComponent<Button>();
        Make("ScrollView/Viewport/Content", garage)->AddComponent<RectTransform>();
        Make("Trailers/ScrollView/Viewport/Content", page)->AddComponent<RectTransform>();
        SceneObject* row = Make("SampleTruck", garage);
        row->AddComponent<RectTransform>();
        row->AddComponent<Button>();
        for (const char* p : {"Header/Driving", "Price/Owned", "Lvl"}) Make(p, row);
        for (const char* p : {"Price/Value", "Lvl/Text", "HP/Value", "Header/Text"}) Make(p, row)->AddComponent<Text>();
        Make("Truck", row)->AddComponent<Image>();
        // The sample only serves as a pattern and stays hidden; the rows that tests look at are
        // under Content, named after their trucks.
        row->SetActive(false);
        SceneObject* trow = Make("Trailers/SampleTrailer", page);
        trow->AddComponent<RectTransform>();
        trow->AddComponent<Button>();
        for (const char* p : {"Price/Owned", "Lvl"}) Make(p, trow);
        for (const char* p : {"Price/Value", "Lvl/Text", "Header/Text"}) Make(p, trow)->AddComponent<Text>();
        Make("Truck", trow)->AddComponent<Image>();
        trow->SetActive(false);

        list = garage->AddComponent<TruckList>();
        list->sampleTruck = row;
        list->sampleTrailer = trow;
        const char* trucks[] = {"Renault", "Daf", "Iveco", "Volvo", "Ford", "Mercedes", "Scania"};
        // Price, power and level follow from the index: Daf at 1 costs 10,000, has 401 HP and
        // needs level 2. Scania, the last, breaks the pattern with level 14 to lie beyond the list
        // level of 12.
        for (int i = 0; i < 7; ++i) list->Trucks.push_back({trucks[i], i * 10000.0f, 400 + i, "", i < 6 ? i + 1 : 14});
        const char* trailers[] = {"CurtainSide", "Container", "FoodTank",       "CementTank", "Refrigerated ", "Woods",
                                  "FlatBed",     "OpenTop",   "CarTransporter", "Gooseneck",  "Tipper",        "Overweight"};
        // "Refrigerated " at index 4 costs 4,000; its trailing blank is part of the name and must
        // not be trimmed.
        for (int i = 0; i < 12; ++i) list->Trailers.push_back({trailers[i], i * 1000.0f, 0, "", i + 1});
        Prefs::SetTruckBought("Renault");
        // Trailers share the trucks' ownership record, keyed by name.
        Prefs::SetTruckBought("CurtainSide");
        Prefs::SetCurrentTruck("Renault");
        Prefs::SetLevel(12);
        list->SetList();
    }
    void TearDown() override {
        // The local services reach the plain store through a callback, so they go before the
        // stores close.
        GameServices::Set(nullptr);
        Stores::Close();
    }
    SceneObject* At(const std::string& path, SceneObject* from) {
        Transform* t = from->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // Looks at the object's own flag, not its parents', so "Buy/Sure" can count as active while
    // "Buy" is hidden. A path that doesn't exist counts as inactive.
    bool Active(const std::string& path, SceneObject* from) {
        SceneObject* o = At(path, from);
        return o && o->activeSelf();
    }
    std::string TextOf(const std::string& path, SceneObject* from) { return At(path, from)->GetComponent<Text>()->text; }

    Runtime rt;
    SceneObject* page = nullptr;
    SceneObject* garage = nullptr;
    TruckList* list = nullptr;
};
} // namespace

TEST_F(Dealership, TheListsFollowTheGridAndTheListLevel) {
    auto* trucks = At("ScrollView/Viewport/Content", garage)->GetComponent<RectTransform>();
    // Seven trucks in two columns take four rows: 4 * 210 + 40 = 880.
    EXPECT_FLOAT_EQ(trucks->size().y, 4 * 210 + 40);
    auto* trailers = At("Trailers/ScrollView/Viewport/Content", page)->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(trailers->size().y, 12 * 150 + 20);
    EXPECT_FLOAT_EQ(At("Trailers/ScrollView/Viewport/Content/Overweight", page)->GetComponent<RectTransform>()->anchoredPosition.y,
                    -1790);
    const auto pos = [&](const char* n) {
        return At(std::string("ScrollView/Viewport/Content/") + n, garage)->GetComponent<RectTransform>()->anchoredPosition;
    };
    // Index 1 fills the second column of the first row; Iveco at index 2 wraps to the first column
    // of the second.
    EXPECT_EQ(pos("Daf").x, 520);
    EXPECT_EQ(pos("Iveco").x, 50);
    EXPECT_EQ(pos("Iveco").y, -410);
    EXPECT_TRUE(Active("ScrollView/Viewport/Content/Renault/Header/Driving", garage));
    EXPECT_TRUE(Active("ScrollView/Viewport/Content/Renault/Price/Owned", garage));
    // An owned truck shows the owned mark in place of its price.
    EXPECT_FALSE(Active("ScrollView/Viewport/Content/Renault/Price/Value", garage));
    // Level 6 is within the list level 12 and shows no lock; 14 is beyond it.
    EXPECT_FALSE(Active("ScrollView/Viewport/Content/Mercedes/Lvl", garage));
    EXPECT_TRUE(Active("ScrollView/Viewport/Content/Scania/Lvl", garage));
    EXPECT_EQ(TextOf("ScrollView/Viewport/Content/Scania/Lvl/Text", garage), "Lvl 14");
    EXPECT_EQ(TextOf("ScrollView/Viewport/Content/Daf/HP/Value", garage), "401 HP");
    // The trailer with its trailing blank is its own row.
    EXPECT_NE(At("Trailers/ScrollView/Viewport/Content/Refrigerated ", page), nullptr);
}

TEST_F(Dealership, BuyingChecksTheMoneyAsksAndPaysOnce) {
    struct Case {
        const char* name;
        float money;
        float price;
        bool alreadyOwned;
        bool sure;
        float moneyAfter;
        bool ownedAfter;
        bool needMoney;
        bool asked;
    };
    // Every ordered comparison with NaN is false, so a check written as "refuse if the price is
    // above the money" would let it through; the purchase must be refused all the same.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The money is checked before the question, so a player who is one short sees the notice and
    // never the dialog. A negative price would pass a plain "enough money" test and pay the player
    // 500; it is refused with the same notice.
    const Case cases[] = {
        {"asked first", 50000, 45000, false, false, 50000, false, false, true},
        {"bought when sure", 50000, 45000, false, true, 5000, true, false, false},
        {"exactly the price", 45000, 45000, false, true, 0, true, false, false},
        {"one short", 44999, 45000, false, true, 44999, false, true, false},
        {"one short, not even asked", 44999, 45000, false, false, 44999, false, true, false},
        {"already owned", 50000, 45000, true, true, 50000, true, false, false},
        {"a negative price in content", 50000, -500, false, true, 50000, false, true, false},
        {"a price that is no number", 50000, nan, false, true, 50000, false, true, false},
    };
    for (const Case& c : cases) {
        // A fresh store for each case, so neither ownership nor the sum spent carries over from
        // the case before.
        Stores::Close();
        Stores::OpenInMemory();
        Prefs::SetMoney(c.money);
        // Index 1 is the Daf. The rows are not rebuilt, so Buy has to take the price from the
        // catalogue when it is called.
        list->Trucks[1].Price = c.price;
        if (c.alreadyOwned) Prefs::SetTruckBought("Daf");
        // Both are hidden by hand because an earlier case may have left them showing.
        At("Buy/NeedMoney", page)->SetActive(false);
        At("Buy/Sure", page)->SetActive(false);
        list->Buy("Daf", c.sure);
        EXPECT_FLOAT_EQ(Prefs::Money(), c.moneyAfter) << c.name;
        // The sum spent grows by exactly what was paid: 45,000 for a purchase at that price, 0 for
        // a refusal.
        EXPECT_FLOAT_EQ(Prefs::MoneySpent(), c.money - c.moneyAfter) << c.name;
        EXPECT_EQ(Prefs::GetTruckBought("Daf"), c.ownedAfter) << c.name;
        EXPECT_EQ(Active("Buy/NeedMoney", page), c.needMoney) << c.name;
        EXPECT_EQ(Active("Buy/Sure", page), c.asked) << c.name;
    }
}

TEST_F(Dealership, TheConfirmationBuysWithTheExactTexts) {
    Prefs::SetMoney(50000);
    list->ShowDetail("Daf");
    EXPECT_EQ(TextOf("Detail/Panel/Header/Balance", garage), "Balance: € 50,000");
    // The button buys the truck last shown in the detail view, and this first press only asks; the
    // money moves on "Yes".
    At("Detail/Panel/BuyButton", garage)->GetComponent<Button>()->Press();
    EXPECT_EQ(TextOf("Buy/Sure/Text", page), "Do you want to buy this truck for € 10,000 ?");
    At("Buy/Sure/Yes", page)->GetComponent<Button>()->Press();
    EXPECT_FLOAT_EQ(Prefs::Money(), 40000);
    EXPECT_FALSE(Active("Buy", page));
    // The purchase itself refreshes the detail view and the list row; nothing here calls SetList
    // again.
    EXPECT_FALSE(Active("Detail/Panel/BuyButton", garage));
    EXPECT_TRUE(Active("Detail/Panel/DriveButton", garage));
    EXPECT_TRUE(Active("ScrollView/Viewport/Content/Daf/Price/Owned", garage));

    // A trailer from its row; the one with the trailing blank keeps it in its saved key.
    At("Trailers/ScrollView/Viewport/Content/Refrigerated ", page)->GetComponent<Button>()->Press();
    EXPECT_EQ(TextOf("Buy/Sure/Text", page), "Do you want to buy this trailer for € 4,000 ?");
    At("Buy/Sure/Yes", page)->GetComponent<Button>()->Press();
    EXPECT_TRUE(Prefs::GetTruckBought("Refrigerated "));
    // The name without the blank is a different key and stays unowned.
    EXPECT_FALSE(Prefs::GetTruckBought("Refrigerated"));
    EXPECT_FLOAT_EQ(Prefs::Money(), 36000);
    EXPECT_TRUE(Active("Trailers/ScrollView/Viewport/Content/Refrigerated /Price/Owned", page));
    // Put out of sight first, so the check after the press tells whether the press opened it.
    At("Buy", page)->SetActive(false);
    At("Trailers/ScrollView/Viewport/Content/Refrigerated ", page)->GetComponent<Button>()->Press();
    EXPECT_FALSE(Active("Buy", page)) << "an owned trailer's row buys nothing";
    EXPECT_FLOAT_EQ(Prefs::Money(), 36000);
}

TEST_F(Dealership, TheDetailViewLocksByThePlayersLevel) {
    // Lowered after SetUp built the list, which sets the player's level 3 apart from the list
    // level 12.
    Prefs::SetLevel(3);
    // A level equal to the one required is enough.
    list->ShowDetail("Iveco"); // level 3: open
    EXPECT_FALSE(Active("Detail/Panel/Lvl", garage));
    EXPECT_TRUE(Active("Detail/Panel/BuyButton", garage));
    list->ShowDetail("Ford"); // level 5
    EXPECT_TRUE(Active("Detail/Panel/Lvl", garage));
    EXPECT_EQ(TextOf("Detail/Panel/Lvl/Text", garage), "Lvl 5");
    // A locked truck offers neither button, only the level it needs.
    EXPECT_FALSE(Active("Detail/Panel/BuyButton", garage));
    EXPECT_FALSE(Active("Detail/Panel/DriveButton", garage));
    EXPECT_FALSE(Active("ScrollView/Viewport/Content/Ford/Lvl", garage)) << "the list compares with level 12";
}

TEST_F(Dealership, DrivingKeepsEachTrucksOwnFuelAndRefusesWhatItCannotSwitch) {
    auto* sw = garage->AddComponent<RecordingSwitch>();
    SceneObject* ui = SceneObject::Create("UI");
    Image* fuel = Make("DashBoard/Fuel/Radial", ui)->AddComponent<Image>();
    // Stands for the fuel left in the Renault, to be found again in its save at the end.
    fuel->fillAmount = 0.4f;

    // Each refusal is checked twice over: the saved truck stays the Renault and the switch is
    // never called.
    list->Drive("Daf"); // not owned
    EXPECT_EQ(Prefs::CurrentTruck(), "Renault");
    EXPECT_EQ(sw->switchedTo, "");

    Prefs::SetTruckBought("Daf");
    // With a trailer attached even an owned truck is refused, this time with the warning.
    Prefs::SetIsTrailerContacted(true);
    list->Drive("Daf");
    EXPECT_TRUE(Active("Warn", page));
    EXPECT_EQ(Prefs::CurrentTruck(), "Renault");
    EXPECT_EQ(sw->switchedTo, "");

    Prefs::SetIsTrailerContacted(false);
    // The Daf is shown first so that the Renault's view has to turn the button off itself: the
    // truck being driven can be viewed but not chosen again.
    list->ShowDetail("Daf");
    list->ShowDetail("Renault");
    EXPECT_FALSE(At("Detail/Panel/DriveButton", garage)->GetComponent<Button>()->interactable);
    list->Drive("Renault");
    EXPECT_EQ(sw->switchedTo, "") << "the truck driven is not switched";

    list->Drive("Daf");
    EXPECT_EQ(sw->switchedTo, "Daf");
    // Drive saves the new current truck before it calls the switch, so code that runs during the
    // switch already reads the Daf's values.
    EXPECT_EQ(sw->currentAtSwitch, "Daf");
    EXPECT_EQ(Prefs::CurrentTruck(), "Daf");
    EXPECT_TRUE(Active("ScrollView/Viewport/Content/Daf/Header/Driving", garage));
    EXPECT_FALSE(Active("ScrollView/Viewport/Content/Renault/Header/Driving", garage));
    EXPECT_FALSE(Active("Detail", garage));
    // Fuel is read for the current truck, so the Renault is made current again to see its value.
    // Had Drive changed the current truck before storing the gauge, the 0.4 would have landed in
    // the Daf's save.
    Prefs::SetCurrentTruck("Renault");
    EXPECT_FLOAT_EQ(Prefs::Fuel(), 0.4f) << "the gauge went into the old truck's save";
}

TEST_F(Dealership, OwningEveryTruckUnlocksItsAchievementOnce) {
    GameServices::Set(std::make_unique<LocalGameServices>([]() -> PlainStore& { return Stores::Plain(); }));
    Prefs::SetMoney(1e6f);
    for (const auto& t : list->Trucks)
        if (t.Name != "Scania") Prefs::SetTruckBought(t.Name);
    // One truck is still missing here, and a purchase that changes nothing must not set the flag.
    list->Buy("Daf", true); // owned already: nothing
    EXPECT_EQ(Stores::Plain().GetInt(TruckList::kAllTrucksFlag), 0);
    // Scania needs level 14 and the player has 12, yet this completes the collection: the level
    // lock acts in the views, not in Buy.
    list->Buy("Scania", true);
    EXPECT_GE(GameServices::Current().Progress(TruckList::kAllTrucksAchievement), 100);
    EXPECT_EQ(Stores::Plain().GetInt(TruckList::kAllTrucksFlag), 1);
    EXPECT_EQ(Stores::Plain().GetInt(TruckList::kAllTrailersFlag), 0);
}

// The last trailer bought while nobody was signed in leaves no purchase to report the
// collection again: opening the dealership reports it until the provider confirms it once.
TEST_F(Dealership, ACollectionCompletedSignedOutIsReportedAtTheNextVisit) {
    struct Counting : LocalGameServices {
        using LocalGameServices::LocalGameServices;
        // Shared so that the test keeps a handle on the count after the services object has been
        // handed over.
        std::shared_ptr<int> reports = std::make_shared<int>(0);
        void ReportProgress(std::string_view a, double p, Done done) override {
            ++*reports;
            // Passed on to the real local services, which record the progress and answer through
            // done; the flag is set only once a report is confirmed.
            LocalGameServices::ReportProgress(a, p, std::move(done));
        }
    };
    Prefs::SetMoney(1e6f);
    for (const auto& t : list->Trailers)
        if (t.Name != "Overweight") Prefs::SetTruckBought(t.Name);
    // The fixture installs no services, so the purchase goes through while the flag stays 0, which
    // marks the report as still owed.
    list->BuyTrailer("Overweight", true); // signed out: no report
    ASSERT_TRUE(Prefs::GetTruckBought("Overweight"));
    EXPECT_EQ(Stores::Plain().GetInt(TruckList::kAllTrailersFlag), 0);

    auto services = std::make_unique<Counting>([]() -> PlainStore& { return Stores::Plain(); });
    // Copied before the move, after which the services pointer is empty.
    auto reports = services->reports;
    GameServices::Set(std::move(services));
    // Stands for opening the dealership again; it finds all twelve trailers owned and the flag
    // unset, and reports once.
    list->SetList();
    EXPECT_EQ(*reports, 1);
    EXPECT_GE(GameServices::Current().Progress(TruckList::kAllTrailersAchievement), 100);
    EXPECT_EQ(Stores::Plain().GetInt(TruckList::kAllTrailersFlag), 1);
    EXPECT_EQ(Stores::Plain().GetInt(TruckList::kAllTrucksFlag), 0) << "the trucks are not all owned";

    // Confirmed once: later visits report nothing, and an empty catalogue is no collection.
    list->SetList();
    // "Every truck is owned" holds trivially for an empty list, so without a check for it this
    // visit would report the trucks and raise the count to 2.
    list->Trucks.clear();
    list->SetList();
    EXPECT_EQ(*reports, 1);
}
