// The press-and-hold touch control, the driving camera's mode switching and the chassis lean.
#include "platform/vehicle/VehicleFixture.h"

#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/Drv_Chassis.h"
#include "platform/vehicle/Drv_UIController.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "platform/vehicle/VehicleCameraMode.h"

namespace vehicle_test {
namespace {

// Drives the touch pedal, the camera controller and the chassis through simulated steps and checks
// the state they reach. Pointer lists press the pedal and the steps ramp its input. Recording
// camera modes write their calls into a shared log, so that the order of switching can be compared
// as a list. The chassis test runs a real truck on the ground and reads the pitch of a child
// object.
class ControlsTest : public VehicleFixture {};

TEST_F(ControlsTest, PressAndHoldRampsWhileHeldAndFallsBackWhenLetGo) {
    Canvas::screenSizeProvider = [] { return Vector2(1280, 720); };
    auto* ui = SceneObject::Create("UI");
    ui->AddComponent<Canvas>();
    ui->AddComponent<RectTransform>();
    auto* events = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    auto* pedal = SceneObject::Create("Gas", &ui->transform());
    auto* rect = pedal->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->SetSizeDelta({200, 200});
    pedal->AddComponent<Image>();
    auto* hold = pedal->AddComponent<Drv_UIController>();
    hold->sensitivity = 2;
    hold->gravity = 4;

    events->Process({{0, {640, 360}, true}});
    EXPECT_TRUE(hold->pressing);
    // Ten steps of 0.02 s at a sensitivity of 2 give 0.4. The 50 steps that follow would add 2
    // more, but the input stops at 1.
    Steps(10); // 0.2 s at 2 per second
    EXPECT_NEAR(hold->input, 0.4f, 1e-4f);
    Steps(50);
    EXPECT_EQ(hold->input, 1.0f);
    events->Process({{0, {640, 360}, false}});
    EXPECT_FALSE(hold->pressing);
    // Gravity takes off 0.2 * 4 = 0.8, leaving 0.2; the next ten steps would go below zero and
    // stop there.
    Steps(10); // 0.2 s at 4 per second
    EXPECT_NEAR(hold->input, 0.2f, 1e-4f);
    Steps(10);
    EXPECT_EQ(hold->input, 0.0f);

    // Switched off while held: not held any more.
    events->Process({{0, {640, 360}, true}});
    Steps(5);
    // Disabling clears the input at once, without the ramp that a release goes through.
    hold->SetEnabled(false);
    EXPECT_FALSE(hold->pressing);
    EXPECT_EQ(hold->input, 0.0f);
    // The provider is static and would otherwise stay in place for later tests.
    Canvas::screenSizeProvider = nullptr;
}

// A camera mode that writes down what the controller asks of it.
struct RecordingMode : VehicleCameraMode {
    int slot = -1;
    std::string tag;
    // Not owned and not checked for null, so Mode() must set it before the controller first calls
    // this component.
    std::vector<std::string>* log = nullptr;
    Transform* lastTarget = nullptr;
    int steps = 0;
    static void Fields(FieldSet<RecordingMode>&) {}
    int ModeSlot() const override { return slot; }
    void Initialize(Transform&) override { log->push_back(tag + " init"); }
    void OnActivate(Transform&, Transform* target, const Vector3&) override {
        lastTarget = target;
        log->push_back(tag + " on");
    }
    void OnDeactivate(Transform&, Transform*, const Vector3&) override { log->push_back(tag + " off"); }
    // Counts instead of logging, so the log holds just the initialisations and switches however
    // many steps are run.
    void UpdateCamera(Transform&, Transform* target, const Vector3&, float) override {
        lastTarget = target;
        ++steps;
    }
};

class CameraTest : public VehicleFixture {
protected:
    RecordingMode* Mode(SceneObject* cam, const std::string& tag, int slot) {
        auto* m = cam->AddComponent<RecordingMode>();
        m->tag = tag;
        m->slot = slot;
        m->log = &log;
        return m;
    }
    std::vector<std::string> log;
};

TEST_F(CameraTest, ModesRunInSlotOrderAndSwitchWhenTheModeChanges) {
    auto* truck = Truck();
    auto* cam = SceneObject::Create("Main Camera");
    // Kept inactive while the modes are added, so the controller finds them together when it
    // wakes.
    cam->SetActive(false);
    auto* vcc = cam->AddComponent<VehicleCameraController>();
    // On the object in another order than their slots, as content may put them.
    auto* orbit = Mode(cam, "orbit", 1);
    auto* inCab = Mode(cam, "cab", 0);
    auto* lookAt = Mode(cam, "lookAt", 2);
    int restored = -1;
    // Runs during activation. It captures locals by reference, so it is cleared again straight
    // after the object is switched on.
    VehicleCameraController::onActivated = [&](VehicleCameraController& c) {
        log.push_back("game");
        c.mode = restored = 0; // the mode chosen last time
    };
    cam->SetActive(true);
    VehicleCameraController::onActivated = nullptr;

    ASSERT_EQ(vcc->m_cameraModes.size(), 3u);
    // The list follows the slots 0, 1, 2 although the components were added as 1, 0, 2.
    EXPECT_EQ(vcc->m_cameraModes[0].get(), inCab);
    EXPECT_EQ(vcc->m_cameraModes[1].get(), orbit);
    EXPECT_EQ(vcc->m_cameraModes[2].get(), lookAt);
    EXPECT_EQ(vcc->mouseOrbit.get(), orbit);
    EXPECT_EQ(vcc->target.get(), &truck->transform());
    // Created with mode 1: the orbit camera comes on, then the game picks the stored mode.
    EXPECT_EQ(log, (std::vector<std::string>{"cab init", "orbit init", "lookAt init", "orbit on", "game"}));
    log.clear();
    // The mode written by the hook is acted on here: the old mode goes off before the new one
    // comes on, and the new one is updated in the same step.
    Steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"orbit off", "cab on"}));
    EXPECT_EQ(inCab->steps, 1);
    EXPECT_EQ(inCab->lastTarget, &truck->transform());
    EXPECT_EQ(restored, 0);

    log.clear();
    // Two changes before a step go from 0 by way of 1 to 2. The switch happens in the step, so the
    // orbit mode in between is never turned on.
    vcc->NextCameraMode();
    vcc->NextCameraMode();
    Steps(1);
    EXPECT_EQ(vcc->mode, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"cab off", "lookAt on"}));
    vcc->NextCameraMode(); // wraps
    EXPECT_EQ(vcc->mode, 0);
    vcc->SetEnabled(false);
    vcc->NextCameraMode(); // only while enabled
    EXPECT_EQ(vcc->mode, 0);
    // The orbit mode was activated at the start, but the mode had changed before the first step,
    // so it never got an update.
    EXPECT_EQ(orbit->steps, 0);
}

TEST_F(CameraTest, AModeThatDoesNotExistFallsBackWithAMessage) {
    Truck();
    auto* cam = SceneObject::Create("Main Camera");
    auto* vcc = cam->AddComponent<VehicleCameraController>();
    Mode(cam, "a", 0);
    Mode(cam, "b", 1);
    Steps(1); // modes added after the controller woke up are taken in
    ASSERT_EQ(vcc->m_cameraModes.size(), 2u);
    LogCapture capture;
    vcc->mode = 7;
    // Mode 7 is out of range with two modes. The step puts the field itself back to 1 and names
    // the bad number in the log.
    Steps(1);
    EXPECT_EQ(vcc->mode, 1);
    EXPECT_TRUE(capture.Contains("camera mode 7"));
}

TEST_F(ControlsTest, ChassisDipsUnderBrakingAndRisesPullingAway) {
    Ground(400, 8);
    auto* cc = Truck();
    auto* chassis = SceneObject::Create("Chassis", &cc->transform());
    chassis->AddComponent<Drv_Chassis>();
    Seconds(1);
    // Euler angles may come back as 359 for one degree up; the difference from 0 makes that -1, so
    // negative means nose up.
    auto pitch = [&] { return DeltaAngle(0, chassis->transform().localEulerAngles().x); };
    cc->gasInput = 1;
    // The nose lifts while the truck pulls (and settles during each gear change).
    float mostNoseUp = 0;
    // Samples every 0.1 s for 1.5 s and keeps the lowest pitch, since a single reading could fall
    // into a gear change, when the nose settles.
    for (int i = 0; i < 15; ++i) {
        Seconds(0.1f);
        mostNoseUp = std::min(mostNoseUp, pitch());
    }
    EXPECT_LT(mostNoseUp, -0.3f);
    cc->gasInput = 0;
    cc->brakeInput = 1;
    Seconds(1);
    EXPECT_GT(pitch(), 0.3f); // nose down
    // The lean is limited to 3 degrees either way, with a little room for rounding.
    EXPECT_LE(std::fabs(pitch()), 3.0f + 1e-3f);
}

} // namespace
} // namespace vehicle_test
