// The game's trucks driven through the cockpit as a desktop player drives them: the keys
// press the pedals and steer, C switches cruise control on. Cruise control holds its speed
// on a level road and down a long descent; a steer key held at highway speed makes a firm
// curve and leaves the truck on its wheels.
#include "platform/vehicle/TruckTemplateFixture.h"

#include <algorithm>

#include "cockpit/DashboardButtons.h"
#include "cockpit/Drv_MobileButtons.h"
#include "platform/input/InputSystem.h"
#include "state/Prefs.h"

namespace vehicle_test {
namespace {

using game::DashboardButtons;
using game::Drv_MobileButtons;

float Roll(const Transform& t) { return std::asin(std::clamp(t.right().y, -1.0f, 1.0f)) * kRad2Deg; }

class CockpitDriving : public TruckTemplateFixture {
protected:
    void SetUp() override {
        TruckTemplateFixture::SetUp();
        input = rt.AddSystem(std::make_unique<InputSystem>());
        settings->controllerType = 1; // the cockpit's controls drive the truck
    }
    void TearDown() override {
        game::Prefs::SetIsTrailerContacted(false);
        TruckTemplateFixture::TearDown();
    }

    // A road `grade` (rise over run, negative downhill) along +z, through the origin.
    void Road(float grade) {
        SceneObject* g = Ground(16000, 160);
        g->transform().SetRotation(Euler(-std::atan(grade) * kRad2Deg, 0, 0));
    }
    static float HeightAt(float z, float grade) { return z * grade; }

    // The truck (and its trailer) on the road at z, then the dashboard and the touch controls.
    void Drive(const char* truckName, const char* trailerName, float z, float grade) {
        car = Spawn(truckName, {0, HeightAt(z, grade) + 0.05f, z}, 0, -std::atan(grade) * kRad2Deg);
        ASSERT_NE(car, nullptr);
        if (trailerName) {
            ASSERT_NE(Couple(car, trailerName), nullptr);
            game::Prefs::SetIsTrailerContacted(true);
        }
        SceneObject* ui = SceneObject::Create("UI");
        dash = SceneObject::Create("DashBoard", &ui->transform())->AddComponent<DashboardButtons>();
        SceneObject* controls = SceneObject::Create("Controls", &ui->transform());
        controls->SetActive(false);
        buttons = controls->AddComponent<Drv_MobileButtons>();
        controls->SetActive(true);
        buttons->ChangeController(Drv_MobileButtons::Buttons);
        Seconds(1.0f); // settle on the springs
    }

    // Everything but the vehicle settings, for the next case.
    void ClearRoad() {
        for (SceneObject* o : rt.activeScene().Roots())
            if (o->name() != "Settings") DestroyImmediate(o);
        Steps(1);
    }

    void Key(KeyCode k, bool down) { input->InjectKey(k, down); }
    // Holds W until `kmh`, then lets go.
    void SpeedUpTo(float kmh) {
        Key(KeyCode::W, true);
        for (int i = 0; i < 120 * 50 && car->speed < kmh; ++i) Steps(1);
        Key(KeyCode::W, false);
        ASSERT_GE(car->speed, kmh);
    }

    InputSystem* input = nullptr;
    Drv_CarControllerV3* car = nullptr;
    DashboardButtons* dash = nullptr;
    Drv_MobileButtons* buttons = nullptr;
};

// Speed held over `seconds` after cruise control was set: the lowest and the highest.
struct Held {
    float set = 0, low = 1e9f, high = -1e9f;
};

TEST_F(CockpitDriving, CruiseControlHoldsItsSpeedOnALevelRoadAndDownALongDescent) {
    const struct Case {
        const char* truck;
        const char* trailer;
        float grade, setAt, seconds;
        float below, above; // how far under and over the set speed it may go
    } cases[] = {
        {"Renault", nullptr, 0.0f, 74, 60, 2, 2},
        {"Volvo", "CurtainSide", 0.0f, 79, 60, 2, 2},
        {"Scania", nullptr, -0.05f, 80, 60, 3, 5},
        {"Renault", "CurtainSide", -0.06f, 75, 60, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.truck) + (c.trailer ? " with a trailer" : "") + ", grade " + std::to_string(c.grade));
        Road(c.grade);
        Drive(c.truck, c.trailer, -7000, c.grade);
        SpeedUpTo(c.setAt);
        dash->OnClick("CC");
        ASSERT_TRUE(car->isCCOn);
        Held h{dash->ccSpeed};
        for (int i = 0; i < static_cast<int>(c.seconds * 50); ++i) {
            Steps(1);
            h.low = std::min(h.low, car->speed);
            h.high = std::max(h.high, car->speed);
        }
        std::printf("%-8s %-12s grade %+.0f %%: set %.1f km/h, held %.1f .. %.1f km/h over %.0f s\n", c.truck,
                    c.trailer ? c.trailer : "", c.grade * 100, h.set, h.low, h.high, c.seconds);
        EXPECT_TRUE(car->isCCOn);
        EXPECT_GE(h.low, h.set - c.below);
        EXPECT_LE(h.high, h.set + c.above);
        EXPECT_GT(Upright(car->transform()), 0.99f);
        ClearRoad();
    }
}

TEST_F(CockpitDriving, AHeldSteerKeyAtSeventyMakesAFirmCurveOnItsWheels) {
    for (const char* trailer : {static_cast<const char*>(nullptr), "CurtainSide"}) {
        SCOPED_TRACE(trailer ? "with a trailer" : "without a trailer");
        Road(0);
        Drive("Renault", trailer, -7000, 0);
        SpeedUpTo(70);
        dash->OnClick("CC"); // holds the speed while the key is held
        const float yaw0 = Yaw(car->transform());
        float worstRoll = 0, lowest = 1, trailerRoll = 0;
        Key(KeyCode::D, true);
        for (int i = 0; i < 5 * 50; ++i) {
            Steps(1);
            worstRoll = std::max(worstRoll, std::fabs(Roll(car->transform())));
            lowest = std::min(lowest, Upright(car->transform()));
            if (SceneObject* t = SceneObject::FindWithTag("Trailer")) trailerRoll = std::max(trailerRoll, std::fabs(Roll(t->transform())));
        }
        Key(KeyCode::D, false);
        const float turned = DeltaAngle(yaw0, Yaw(car->transform()));
        std::printf("full right key 5 s at 70 km/h%s: turned %.0f deg, worst roll %.1f deg (trailer %.1f), %.0f km/h at the end\n",
                    trailer ? " with a trailer" : "", turned, worstRoll, trailerRoll, car->speed);
        EXPECT_GT(lowest, 0.95f);
        EXPECT_LT(worstRoll, 8.0f);
        EXPECT_LT(trailerRoll, 10.0f);
        EXPECT_GT(turned, 15.0f) << "a firm curve, to the right";
        EXPECT_GT(car->speed, 60.0f) << "no skid";
        // The wheels outside the curve carry it (inside ones may hang at full droop).
        for (WheelCollider* w : car->AllWheels()) {
            if (car->transform().InverseTransformPoint(w->transform().position()).x < 0) {
                EXPECT_TRUE(w->isGrounded()) << w->gameObject().name();
            }
        }
        ClearRoad();
    }
}

} // namespace
} // namespace vehicle_test
