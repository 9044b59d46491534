// Service stations and the remote road service: prices, charges, texts, the advertisement
// alternative, the notices, and the engine restarted after a remote call.
#include <gtest/gtest.h>

#include <string>

#include "cockpit/DashboardButtons.h"
#include "condition/RepairAndGas.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "state/Prefs.h"

using namespace platform;
using game::DashboardButtons;
using game::Prefs;
using game::RepairAndGas;

namespace {

// Returns the component, not the object it creates, so the fixture can keep a direct pointer to
// the text it will check.
Text* MakeText(const char* name, Transform* parent) { return SceneObject::Create(name, parent)->AddComponent<Text>(); }

// The dashboard's two gauges with their notices and signs, the service-call panel, a
// station, and the player's truck with its sensor.
class Services : public ::testing::Test {
protected:
    // The whole tree is built first and one frame is run after it, so the components start with
    // their gauges, panel and truck already in the scene. The balance is set last, as the figure
    // that the charges are measured against.
    void SetUp() override {
        Stores::OpenInMemory();
        auto* ui = SceneObject::Create("UI");
        auto* dash = SceneObject::Create("DashBoard", &ui->transform());
        buttons = dash->AddComponent<DashboardButtons>();
        // Both holders have the same shape: a radial gauge, a hidden message with its text two
        // levels down, and a sign. Only the sign's name differs, and the conditional picks which
        // member receives each pointer.
        for (const char* holder : {"Fuel", "TruckDamage"}) {
            auto* h = SceneObject::Create(holder, &dash->transform());
            (std::string(holder) == "Fuel" ? fuelGauge : damageGauge) =
                SceneObject::Create("Radial", &h->transform())->AddComponent<Image>();
            auto* m = SceneObject::Create("Message", &h->transform());
            (std::string(holder) == "Fuel" ? fuelNotice : repairNotice) =
                MakeText("Text", &SceneObject::Create("Image", &m->transform())->transform());
            m->SetActive(false);
            SceneObject::Create(std::string(holder) == "Fuel" ? "FuelRunOut" : "Wreck", &h->transform());
        }
        panel = SceneObject::Create("RepairGas", &ui->transform());
        auto* bg = SceneObject::Create("Bg", &panel->transform());
        question = MakeText("Text", &bg->transform());
        for (const char* b : {"Pay", "Watch"}) {
            auto* o = SceneObject::Create(b, &bg->transform());
            (std::string(b) == "Pay" ? pay : watch) = o->AddComponent<Button>();
            (std::string(b) == "Pay" ? payText : watchText) = MakeText("Text", &o->transform());
        }
        panel->SetActive(false);

        auto* truckObject = SceneObject::Create("Renault");
        truckObject->SetTag("Player");
        car = truckObject->AddComponent<Drv_CarControllerV3>();
        buttons->carController = car;
        auto* sensorObject = SceneObject::Create("PlayerTraffic", &truckObject->transform());
        sensorObject->SetTag("PlayerTraffic");
        sensor = sensorObject->AddComponent<BoxCollider>();
        // Carries no tag, unlike the sensor above, so it stands for a body that must not open the
        // offer.
        other = SceneObject::Create("Car")->AddComponent<BoxCollider>();
        station = SceneObject::Create("Station")->AddComponent<RepairAndGas>();
        rt.Frames(1);
        Prefs::SetMoney(10000);
        Prefs::SetMoneySpent(0);
    }
    void TearDown() override { Stores::Close(); }
    // Counts a frame as a sixtieth of a second. The half added before the cast rounds to the
    // nearest frame, so that a product such as 3.1 * 60 cannot lose a frame to truncation.
    void RunSeconds(double s) { rt.Frames(static_cast<int>(s * 60 + 0.5)); }
    // A fatal assertion in a helper ends only the helper: if the press is refused, the test is
    // marked failed but carries on with its next line.
    void Click(Button* b) { ASSERT_TRUE(b->Press()); }

    Runtime rt;
    DashboardButtons* buttons = nullptr;
    Image *fuelGauge = nullptr, *damageGauge = nullptr;
    Text *fuelNotice = nullptr, *repairNotice = nullptr, *question = nullptr, *payText = nullptr, *watchText = nullptr;
    SceneObject* panel = nullptr;
    Button *pay = nullptr, *watch = nullptr;
    Drv_CarControllerV3* car = nullptr;
    BoxCollider *sensor = nullptr, *other = nullptr;
    RepairAndGas* station = nullptr;
};

TEST_F(Services, StationsPriceTheNeedAndChargeWholeUnits) {
    struct Case {
        const char* type;
        float price, condition; // truck condition or tank level
        int cost;
        const char* litres;     // in the question, for a filling station
    };
    // Half a condition at price 1 costs 250, so a whole one comes to 500. A tank at 0.25 lacks 600
    // L, which makes a full one 800 L, and 600 L at 1.5 costs 900.
    const Case cases[] = {
        {"Repair", 1.0f, 0.5f, 250, nullptr},
        {"Gas", 1.5f, 0.25f, 900, "Fuel Needed : 600 L"},
        {"Gas", 1.0f, 1.0f, 0, "Fuel Needed : 0 L"}, // a full tank is still offered, for nothing
    };
    // One station serves all the cases in turn, so each pass puts back the balance and the money
    // spent, and leaves the trigger at its end.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.price << " " << c.condition);
        station->Type = c.type;
        station->price = c.price;
        Prefs::SetMoney(10000);
        Prefs::SetMoneySpent(0);
        if (station->IsRepair()) {
            Prefs::SetTruckDamage(c.condition);
            damageGauge->fillAmount = c.condition;
        } else {
            fuelGauge->fillAmount = c.condition; // the live level; the station reads it
        }
        station->OnTriggerEnter(*other); // not the player's sensor: nothing
        EXPECT_FALSE(panel->activeSelf());
        station->OnTriggerEnter(*sensor);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(watchText->text, "Watch Video");
        EXPECT_TRUE(watch->interactable);
        EXPECT_NE(payText->text.find("Pay "), std::string::npos);
        // For a repair only the words before the price are compared; the amount is checked through
        // the balance after the payment.
        const std::string expected = c.litres ? c.litres : "Do you want to repair truck? It will cost ";
        EXPECT_NE(question->text.find(expected), std::string::npos) << question->text;
        Click(pay);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_FLOAT_EQ(Prefs::Money(), 10000.0f - c.cost);
        EXPECT_FLOAT_EQ(Prefs::MoneySpent(), static_cast<float>(c.cost));
        EXPECT_FLOAT_EQ((station->IsRepair() ? damageGauge : fuelGauge)->fillAmount, 1.0f);
        // The service has to fill both the gauge on the dashboard and the saved value, or the two
        // would disagree after a reload.
        EXPECT_FLOAT_EQ(station->IsRepair() ? Prefs::TruckDamage() : Prefs::Fuel(), 1.0f);
        // Leaving lets the next pass enter afresh; while the sensor counts as inside, another
        // entry opens nothing.
        station->OnTriggerExit(*sensor);
    }
    // The cases include both kinds of station, so by now each notice has received its text. The
    // line break is a carriage return and a line feed, and the comparison is exact.
    EXPECT_EQ(fuelNotice->text, "Truck\r\nRefilled!");
    EXPECT_EQ(repairNotice->text, "Truck\r\nRepaired!");
}

TEST_F(Services, TheAdvertisementServesForFreeAndTheNoticeWaitsForGameTime) {
    station->Type = "Repair";
    Prefs::SetTruckDamage(0.2f);
    station->OnTriggerEnter(*sensor);
    station->OnTriggerEnter(*sensor); // once inside, entering again offers nothing new
    Click(watch);
    EXPECT_FLOAT_EQ(Prefs::Money(), 10000.0f);
    EXPECT_FLOAT_EQ(Prefs::TruckDamage(), 1.0f);
    // The text sits under an image, and the image under the message object that is switched on and
    // off, hence two steps up.
    SceneObject* notice = &repairNotice->transform().parent()->parent()->gameObject();
    EXPECT_TRUE(notice->activeSelf());
    Time::SetTimeScale(0); // the pause panel holds the world's time: the notice stays
    RunSeconds(5);
    EXPECT_TRUE(notice->activeSelf());
    // TearDown leaves the time scale alone, so the test sets it back to 1 itself. The five seconds
    // above have not counted: the notice still needs its own three seconds from here.
    Time::SetTimeScale(1);
    RunSeconds(3.1);
    EXPECT_FALSE(notice->activeSelf());
    // Any body leaving closes the offer.
    station->OnTriggerEnter(*sensor);
    station->OnTriggerExit(*other);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(station->hasEntered);
}

TEST_F(Services, TheRemoteServiceAddsItsFeeAndStartsTheEngine) {
    struct Case {
        bool fuel;
        float level;
        const char* pays;
        float charged;
    };
    // The button groups thousands with a comma, so the amount stands here twice: as the text shown
    // and as the plain number taken from the balance.
    const Case cases[] = {{true, 0.0f, "Pay € 1,580", 1580}, {false, 0.0f, "Pay € 1,000", 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fuel ? "fuel" : "repair");
        Prefs::SetMoney(10000);
        (c.fuel ? fuelGauge : damageGauge)->fillAmount = c.level;
        // The gauge and the saved value are emptied together, so that the truck is stranded by
        // either measure.
        c.fuel ? Prefs::SetFuel(c.level) : Prefs::SetTruckDamage(c.level);
        SceneObject* sign = &buttons->transform().Find(c.fuel ? "Fuel/FuelRunOut" : "TruckDamage/Wreck")->gameObject();
        sign->SetActive(true);
        // The sign, this flag and the stopped engine are set by hand to make up a stranded truck.
        // Each starts opposite to what is expected after the payment, so none of the later checks
        // can pass by default.
        buttons->isWreckOrFuelOut = true;
        car->engineRunning = false;
        // The dashboard is given the bare name of the sign, the last part of the path used to find
        // it above.
        buttons->OnClick(c.fuel ? "FuelRunOut" : "Wreck");
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(payText->text, c.pays);
        EXPECT_EQ(question->text.rfind("Call assistance service?\n\n This will cost ", 0), 0u) << question->text;
        Click(pay);
        EXPECT_FLOAT_EQ(Prefs::Money(), 10000.0f - c.charged);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_FALSE(sign->activeSelf());
        EXPECT_FALSE(buttons->isWreckOrFuelOut);
        EXPECT_FLOAT_EQ((c.fuel ? fuelGauge : damageGauge)->fillAmount, 1.0f);
        RunSeconds(2.5); // the start takes a second, and a second more to settle
        EXPECT_TRUE(car->engineRunning);
    }
    // For an advertisement: the same without a charge.
    Prefs::SetMoney(10000);
    // Only the saved level is emptied here. The gauge is still full from the first case, so the
    // saved value is the one that shows the service was done.
    Prefs::SetFuel(0);
    buttons->OnClick("FuelRunOut");
    Click(watch);
    EXPECT_FLOAT_EQ(Prefs::Money(), 10000.0f);
    EXPECT_FLOAT_EQ(Prefs::Fuel(), 1.0f);
}

} // namespace
