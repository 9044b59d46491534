// The driving cameras: orbit distances and limits, the driver's-seat view and what it
// switches, the look-at camera, mirror renders and the mode restored at start.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/Layers.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/store/Store.h"
#include "platform/vehicle/Drv_TruckTrailer.h"
#include "platform/vehicle/Drv_UIController.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "state/Prefs.h"
#include "condition/Drv_DashboardInputs.h"
#include "platform/ui/RectTransform.h"
#include "world/CameraAttachTo.h"
#include "world/CameraHooks.h"
#include "world/CameraLookAt.h"
#include "world/CameraMouseOrbit.h"
#include "world/MirrorCamera.h"

using namespace platform;
using namespace game;

namespace {

// Builds by hand the small part of the scene the driving cameras look up by name, then checks what
// each camera mode does to it. SetUp makes the truck with its seat, interior and mirror, the sun
// and the look area, and installs the camera hooks; a test stores its preferences first and then
// calls MakeCamera, because the stored mode is read when the camera is switched on. Input is
// injected into the InputSystem and takes effect on the next Frame. Modes are 0 for the cab, 1 for
// the orbit and 2 for the look-at camera, and a change of mode is carried out by the following
// frame.
class Cameras : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        // The layer table outlives a single test, so the layer is added only if it is absent, and
        // TearDown resets the table only when this fixture changed it.
        if (Layers::NameToLayer("Drv") < 0) {
            Layers::Set(20, "Drv");
            addedLayer = true;
        }
        drv = Layers::NameToLayer("Drv");
        input = rt.AddSystem(std::make_unique<InputSystem>());
        InstallCameraHooks();

        auto* ui = SceneObject::Create("UI");
        area = SceneObject::Create("OrBitArea", &ui->transform())->AddComponent<Drv_UIController>();
        // Drags turn a camera only while this is set, so every test starts as if a finger were on
        // the look area.
        area->pressing = true;
        // The nested calls build the path Assets/Sky Dome/Light. The cab view is expected to
        // switch the shadows of this light.
        sun = SceneObject::Create("Light", &SceneObject::Create("Sky Dome", &SceneObject::Create("Assets")->transform())->transform())
                  ->AddComponent<Light>();

        truck = SceneObject::Create("Renault");
        truck->SetLayer(drv);
        // The cab camera is expected to sit exactly on this object, CameraPos/1, 2 up and 1
        // forward of the truck's origin.
        seat = &SceneObject::Create("1", &SceneObject::Create("CameraPos", &truck->transform())->transform())->transform();
        seat->SetLocalPosition({0, 2, 1});
        auto* head = SceneObject::Create("Head", &SceneObject::Create("Chassis", &truck->transform())->transform());
        interior = SceneObject::Create("Interior", &head->transform());
        // Starts hidden, so that an active interior in a test can only come from the cab view.
        interior->SetActive(false);
        mirror = &SceneObject::Create("Sag", &SceneObject::Create("Mirror", &interior->transform())->transform())->transform();
        // The x of 1.5 is the rest position that the cab camera should record in mx.
        mirror->SetLocalPosition({1.5f, 1, 0});
        wheels = SceneObject::Create("Wheel Models", &truck->transform());
    }
    void TearDown() override {
        // Editor input is global state; a test that turns it on would otherwise change how the
        // next one reads its input.
        Application::SetEditorInput(false);
        if (addedLayer) Layers::Reset();
        Stores::Close();
    }
    // The main camera with the three modes, switched on in the stored mode.
    void MakeCamera() {
        camObj = SceneObject::Create("Main Camera");
        // Kept inactive until every mode is attached and the target is set, so activation finds
        // the whole set at once. Activated earlier, the controller could miss modes added after
        // it.
        camObj->SetActive(false);
        cam = camObj->AddComponent<Camera>();
        attach = camObj->AddComponent<CameraAttachTo>();
        orbit = camObj->AddComponent<CameraMouseOrbit>();
        lookAt = camObj->AddComponent<CameraLookAt>();
        vcc = camObj->AddComponent<VehicleCameraController>();
        vcc->target = &truck->transform();
        camObj->SetActive(true);
    }
    // Makes a trailer whose four parts are all on the truck's layer. The order matters to the
    // callers: index 1, the shadow, stays active and index 2, the box, is inactive, so a test can
    // tell whether a change of layer also disturbs the active flags. The object is not coupled
    // until the contact preference is set.
    SceneObject* MakeTrailer(float minDistance) {
        auto* trailer = SceneObject::Create("Woods(Clone)");
        trailer->SetTag("Trailer");
        trailer->AddComponent<Drv_TruckTrailer>()->MinDistance = minDistance;
        auto* chassis = SceneObject::Create("Chassis", &trailer->transform());
        trailerParts = {chassis, SceneObject::Create("Shadow", &chassis->transform()),
                        SceneObject::Create("Box", &chassis->transform()),
                        SceneObject::Create("Wheel", &SceneObject::Create("Wheel Models", &trailer->transform())->transform())};
        trailerParts[2]->SetActive(false);
        for (auto* p : trailerParts) p->SetLayer(drv);
        return trailer;
    }
    void Frame() { rt.Frame(1.0 / 60); }

    Runtime rt;
    InputSystem* input = nullptr;
    bool addedLayer = false;
    int drv = -1;
    Drv_UIController* area = nullptr;
    Light* sun = nullptr;
    SceneObject *truck = nullptr, *interior = nullptr, *wheels = nullptr, *camObj = nullptr;
    Transform *seat = nullptr, *mirror = nullptr;
    std::vector<SceneObject*> trailerParts;
    Camera* cam = nullptr;
    CameraAttachTo* attach = nullptr;
    CameraMouseOrbit* orbit = nullptr;
    CameraLookAt* lookAt = nullptr;
    VehicleCameraController* vcc = nullptr;
};

} // namespace

TEST_F(Cameras, StoredModeIsRestoredAndABadOneLeavesTheDefault) {
    Prefs::SetCamera(0);
    MakeCamera();
    // Already set without a frame having run: the stored mode is read on activation, while its
    // effects on the scene are checked after a frame.
    EXPECT_EQ(vcc->mode, 0);
    Frame();
    EXPECT_EQ(vcc->CurrentMode(), attach);
    EXPECT_TRUE(interior->activeSelf());
    EXPECT_EQ(vcc->m_cameraModes.size(), 3u);
    // The position in the list is the mode number that is stored, so the order of the modes must
    // stay fixed.
    EXPECT_EQ(vcc->m_cameraModes[2].get(), lookAt);
    EXPECT_EQ(vcc->mouseOrbit.get(), orbit);

    vcc->NextCameraMode();
    Frame();
    EXPECT_EQ(vcc->CurrentMode(), orbit);
    EXPECT_FALSE(interior->activeSelf());

    // The frame after this lets the first camera go before a second one is made.
    Destroy(camObj);
    Frame();
    // Only 0 to 2 name a mode, so 7 must fall back to 1, the orbit.
    Prefs::SetCamera(7);
    MakeCamera();
    Frame();
    EXPECT_EQ(vcc->mode, 1);
    EXPECT_EQ(vcc->CurrentMode(), orbit);
    EXPECT_EQ(Prefs::Camera(), 7) << "not written back until the player picks a camera";
}

// The extra distance is first measured by calling the orbit directly for several yaw pairs, then
// the smoothed result is checked after ten simulated seconds, coupled and uncoupled.
TEST_F(Cameras, CoupledTrailerPullsTheOrbitBackWhileLookingAlongIt) {
    MakeCamera();
    orbit->SetTrailer();
    EXPECT_FALSE(orbit->isTrailerAttached) << "no trailer";
    SceneObject* trailer = MakeTrailer(15);
    orbit->SetTrailer();
    EXPECT_FALSE(orbit->isTrailerAttached) << "a trailer that is not coupled does not count";
    Prefs::SetIsTrailerContacted(true);
    orbit->SetTrailer();
    EXPECT_TRUE(orbit->isTrailerAttached);
    // Looking straight along a trailer with a MinDistance of 15 gives 12 extra, four fifths of it.
    EXPECT_FLOAT_EQ(orbit->_distance, 12);

    // The extra distance by the camera's yaw against the trailer's.
    struct Case { float cameraYaw, trailerYaw, extra; };
    // Between the ends the extra is 15 * (1 - p / 100) with p = 350 * angle / 180: 20 degrees
    // gives p = 38.9 and 9.17, 40 degrees gives p = 77.8 and 3.33. Straight along it is 12, and at
    // 60 degrees nothing is left. The pairs 350 against 10 and 170 against -170 are both 20
    // degrees apart, so the angle must be taken across the wrap.
    for (Case c : {Case{0, 0, 12}, Case{60, 0, 0}, Case{0, -60, 0}, Case{350, 10, 15 * (1 - 350.0f / 9 / 100)},
                   Case{170, -170, 15 * (1 - 350.0f / 9 / 100)}, Case{40, 0, 15 * (1 - 350.0f * 40 / 180 / 100)}}) {
        camObj->transform().SetRotation(Euler(0, c.cameraYaw, 0));
        trailer->transform().SetRotation(Euler(0, c.trailerYaw, 0));
        // Called directly instead of through a frame, so that each result belongs to the rotations
        // just set and no input or mode change comes between.
        orbit->UpdateCamera(camObj->transform(), &truck->transform(), Vector3(0), 0);
        EXPECT_NEAR(orbit->_distance, c.extra, 1e-3f) << c.cameraYaw << " against " << c.trailerYaw;
    }

    // Settled behind the truck and along the trailer: 10 + 12 behind, 1.2 up.
    trailer->transform().SetRotation(QuatIdentity());
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_NEAR(orbit->m_orbitDistance, 22, 0.05f);
    // With 22 out, the lowest pitch is -20 + 9.9 = -10.1 degrees.
    EXPECT_NEAR(orbit->minVerticalAngle, -20 + 22 * 0.45f, 0.05f) << "the farther out, the higher the lowest pitch";
    const Quaternion r = Euler(15, 0, 0);
    // The truck stands at the origin, so the offset is the position. The 1.2 is turned with the
    // pitch too, which puts the camera at about 6.85 up and 20.94 back.
    const Vector3 expected = r * Vector3(0, 1.2f, -orbit->m_orbitDistance);
    EXPECT_NEAR(Distance(camObj->transform().position(), expected), 0, 0.01f);

    // Uncoupled: back to the plain distance.
    Prefs::SetIsTrailerContacted(false);
    // The flag alone was not enough when coupling either: SetTrailer is what takes it over into
    // isTrailerAttached.
    orbit->SetTrailer();
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_NEAR(orbit->m_orbitDistance, 10, 0.05f);
}

// One camera goes through the whole test, so each expected value builds on the one before.
TEST_F(Cameras, PinchZoomsWithinItsLimitsAndDragsStopAtThePitchLimit) {
    MakeCamera();
    EXPECT_FLOAT_EQ(orbit->_horizontalSpeed, 5 * Prefs::Resolution());
    // Two fingers placed evenly about x = 640 change their gap from one value to the other. Each
    // phase gets its own frame, so the move is measured against the starting gap, and the last
    // frame lifts both fingers so that the next pinch starts afresh.
    auto pinch = [&](float fromGap, float toGap) {
        input->InjectTouch(1, TouchPhase::Began, {640 - fromGap / 2, 360});
        input->InjectTouch(2, TouchPhase::Began, {640 + fromGap / 2, 360});
        Frame();
        input->InjectTouch(1, TouchPhase::Moved, {640 - toGap / 2, 360});
        input->InjectTouch(2, TouchPhase::Moved, {640 + toGap / 2, 360});
        Frame();
        input->InjectTouch(1, TouchPhase::Ended, {640 - toGap / 2, 360});
        input->InjectTouch(2, TouchPhase::Ended, {640 + toGap / 2, 360});
        Frame();
    };
    pinch(300, 200); // closing the fingers by 100 pixels moves the camera 10 out
    EXPECT_FLOAT_EQ(orbit->distance, 20);
    // Opening by 500 pixels would take the camera 50 nearer, from 20 to -30, so the lower limit
    // must catch it.
    pinch(100, 600);
    EXPECT_FLOAT_EQ(orbit->distance, 5) << "no nearer than minDistance";
    // Closing by 800 pixels would give 5 + 80 = 85, which the upper limit cuts to 50.
    pinch(900, 100);
    EXPECT_FLOAT_EQ(orbit->distance, 50) << "no farther than maxDistance";

    // Dragging down as far as the screen goes tilts the view to the top, and it stays there.
    input->InjectTouch(1, TouchPhase::Began, {640, 700});
    Frame();
    // A drag of 690 pixels down and 60 to the right: the pitch runs into its limit of 80 while the
    // yaw, which has none here, shows the plain scale of 0.065 per pixel times the speed.
    input->InjectTouch(1, TouchPhase::Moved, {700, 10});
    Frame();
    EXPECT_FLOAT_EQ(orbit->m_orbitY, 80);
    EXPECT_FLOAT_EQ(orbit->m_orbitX, 60 * orbit->_horizontalSpeed * 0.065f);
    // Pulls further in the same direction, then holds still for a frame; neither may carry the
    // pitch past 80.
    input->InjectTouch(1, TouchPhase::Moved, {700, 5});
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(orbit->m_orbitY, 80);

    // Outside the look area the drag does nothing.
    area->pressing = false;
    // Moves 600 pixels left and 595 up, enough to change both angles plainly if the look area were
    // ignored.
    input->InjectTouch(1, TouchPhase::Moved, {100, 600});
    Frame();
    EXPECT_FLOAT_EQ(orbit->m_orbitX, 60 * orbit->_horizontalSpeed * 0.065f);
    EXPECT_FLOAT_EQ(orbit->m_orbitY, 80);
}

TEST_F(Cameras, EditorMouseDragsAndScrollZoomsTheOrbit) {
    Application::SetEditorInput(true);
    // Stored before the camera is made, as the speed is already worked out when MakeCamera
    // returns: 5 * 2 = 10.
    Prefs::SetResolution(2); // half the pixels: each pixel of drag turns twice as far
    MakeCamera();
    EXPECT_FLOAT_EQ(orbit->_horizontalSpeed, 10);
    input->InjectMouseMove({600, 300}, true);
    input->InjectMouseButton(0, true);
    Frame();
    input->InjectMouseMove({610, 290});
    Frame();
    EXPECT_FLOAT_EQ(orbit->m_orbitX, 1.0f * 10);  // 10 px = 1 on "Mouse X"
    // The pitch starts at 15, and 10 pixels down count as 1 on the axis, times a vertical speed of
    // 5, which makes 20. Unlike the yaw, it is not scaled by the resolution.
    EXPECT_FLOAT_EQ(orbit->m_orbitY, 15 + 1.0f * 5);
    input->InjectMouseWheel(2);
    Frame();
    // A wheel movement of 2 counts as 0.2 on the axis, times 10 is 2 nearer: from 10 to 8.
    EXPECT_FLOAT_EQ(orbit->distance, 10 - 0.2f * 10);
}

// The drags are far longer than the limits allow, so the angles show the limits themselves: yaw
// from -7 to 15, pitch from -2 to 10.
TEST_F(Cameras, CabLookLimitsMoveTheMirrorOnlyToTheRight) {
    Prefs::SetCamera(0);
    MakeCamera();
    Frame();
    EXPECT_FLOAT_EQ(attach->mx, 1.5f);
    EXPECT_EQ(camObj->transform().position(), seat->position());

    input->InjectTouch(1, TouchPhase::Began, {100, 300});
    Frame();
    input->InjectTouch(1, TouchPhase::Moved, {1200, 100}); // far right and down
    Frame();
    EXPECT_FLOAT_EQ(attach->m_orbitX, 15);
    EXPECT_FLOAT_EQ(attach->m_orbitY, 10);
    // Compared as an offset from mx, the recorded rest position, since the mirror is moved from
    // there and not from where it last stood.
    EXPECT_NEAR(mirror->localPosition().x - 1.5f, 0.577f, 1e-3f);
    EXPECT_NEAR(camObj->transform().eulerAngles().y, 15, 1e-3f) << "applied at once, unsmoothed";

    input->InjectTouch(1, TouchPhase::Moved, {100, 700}); // far left and up
    Frame();
    EXPECT_FLOAT_EQ(attach->m_orbitX, -7);
    EXPECT_FLOAT_EQ(attach->m_orbitY, -2);
    EXPECT_NEAR(mirror->localPosition().x - 1.5f, 0.577f, 1e-3f) << "looking left leaves the mirror be";

    // The offsets persist between visits and mx is taken only once.
    vcc->mode = 1;
    // Assigning mode is only a request; this frame leaves the cab and the one further down enters
    // it again.
    Frame();
    vcc->mode = 0;
    Frame();
    // Still at the left limit after the visit to the orbit. Had mx been read again on entry, it
    // would hold the shifted mirror, about 2.08, and the offset would add up with each visit.
    EXPECT_FLOAT_EQ(attach->m_orbitX, -7);
    EXPECT_FLOAT_EQ(attach->mx, 1.5f);
}

// Runs the cab view in and out twice on one scene, once with shadows stored as on and once as off.
// What is left over from the first pass, the weather object and the trailer, is used again in the
// second, which also checks that the first pass put it back properly.
TEST_F(Cameras, CabViewSwitchesThePresentationAndRestoresIt) {
    struct Case { const char* shadows; LightShadows inCab, after; };
    for (Case c : {Case{"On", LightShadows::None, LightShadows::Hard}, Case{"Off", LightShadows::None, LightShadows::None}}) {
        SCOPED_TRACE(c.shadows);
        Prefs::SetShadows(c.shadows);
        sun->shadows = c.shadows == std::string("On") ? LightShadows::Hard : LightShadows::None;
        auto* weather = SceneObject::Find("Assets")->transform().Find("Weather");
        AudioSource* wiper = weather ? weather->gameObject().GetComponent<AudioSource>()
                                     : SceneObject::Create("Weather", &SceneObject::Find("Assets")->transform())->AddComponent<AudioSource>();
        // Muted as it is outside; the cab view must let it be heard and mute it again on leaving.
        wiper->mute = true;
        if (trailerParts.empty()) {
            MakeTrailer(15);
            Prefs::SetIsTrailerContacted(true);
        }
        Prefs::SetCamera(0);
        MakeCamera();
        Frame();
        // The truck's outside goes by leaving its layer out of the camera's mask. The trailer's
        // parts are on the same layer, so they have to move to layer 0 or they would vanish with
        // it.
        EXPECT_FALSE(cam->cullingMask.Contains(drv)) << "the truck's outside is not drawn";
        EXPECT_TRUE(cam->cullingMask.Contains(0));
        EXPECT_EQ(sun->shadows, c.inCab);
        EXPECT_FALSE(wiper->mute);
        EXPECT_FALSE(wheels->activeSelf());
        for (auto* p : trailerParts) EXPECT_EQ(p->layer(), 0) << p->name() << ": the trailer stays in view";
        EXPECT_TRUE(trailerParts[1]->activeSelf());
        // Changing the layer must also reach the inactive box but must not switch it on.
        EXPECT_FALSE(trailerParts[2]->activeSelf());

        vcc->mode = 1;
        Frame();
        EXPECT_EQ(cam->cullingMask.value, LayerMask::Everything().value);
        // The state after leaving follows the stored preference, so with shadows off they must not
        // come back on.
        EXPECT_EQ(sun->shadows, c.after);
        EXPECT_TRUE(wiper->mute);
        EXPECT_TRUE(wheels->activeSelf());
        EXPECT_FALSE(interior->activeSelf());
        for (auto* p : trailerParts) EXPECT_EQ(p->layer(), drv) << p->name();
        Destroy(camObj);
        Frame();
    }
}

// Builds both sets of gauges, the flat ones under DashBoard and the cab's under the interior's
// canvas, and checks that the dashboard swaps its needles and panels on the way in and back on the
// way out.
TEST_F(Cameras, CabViewRearrangesTheDashboardAndTakesTheCabNeedles) {
    Transform& ui = SceneObject::Find("UI")->transform();
    auto* dash = SceneObject::Create("DashBoard", &ui);
    auto* gauges = dash->AddComponent<Drv_DashboardInputs>();
    gauges->SetEnabled(false); // only its needle fields matter here, not its display
    auto* rpm = SceneObject::Create("RPM", &dash->transform());
    auto* flatNeedle = SceneObject::Create("RpmNeedle", &rpm->transform());
    auto* nav = SceneObject::Create("Nav", &dash->transform());
    auto* inCam = SceneObject::Create("InCam", &dash->transform());
    // Hidden to begin with, the opposite of RPM: the two trade places when the cab view comes and
    // goes.
    inCam->SetActive(false);
    auto* navMask = SceneObject::Create("NavMask", &ui);
    auto* right = SceneObject::Create("Right", &SceneObject::Create("BottomBg", &dash->transform())->transform())
                      ->AddComponent<RectTransform>();
    auto* canvas = SceneObject::Create("Canvas", &interior->transform());
    auto* cabRpm = SceneObject::Create("RpmNeedle", &canvas->transform());
    auto* cabKmh = SceneObject::Create("KmhNeedle", &canvas->transform());
    // Only the rev needle is set; the speed needle stays null, so leaving the cab must bring back
    // null there and not keep the cab's needle.
    gauges->RPMNeedle = flatNeedle;

    Prefs::SetCamera(0);
    MakeCamera();
    Frame();
    EXPECT_FALSE(rpm->activeSelf());
    EXPECT_FALSE(nav->activeSelf());
    EXPECT_FALSE(navMask->activeSelf());
    EXPECT_TRUE(inCam->activeSelf());
    // In the cab the strip is 200 wider and its position 100 further left than outside. With a
    // centred pivot the right edge stays where it is: 392 + 300 = 492 + 200 = 692.
    EXPECT_EQ(right->sizeDelta, Vector2(600, 60));
    EXPECT_EQ(right->anchoredPosition, Vector2(392, 30));
    EXPECT_TRUE(gauges->isInside);
    EXPECT_EQ(gauges->RPMNeedle.get(), cabRpm);
    EXPECT_EQ(gauges->KmhNeedle.get(), cabKmh);

    // Leaves to the look-at camera instead of the orbit, so the restoring has to come from leaving
    // the cab and not from entering the orbit.
    vcc->mode = 2;
    Frame();
    EXPECT_TRUE(rpm->activeSelf()) << "hidden parts are found again";
    EXPECT_FALSE(nav->activeSelf()) << "the distance strip shows only while a route is followed";
    EXPECT_TRUE(navMask->activeSelf());
    EXPECT_FALSE(inCam->activeSelf());
    EXPECT_EQ(right->sizeDelta, Vector2(400, 60));
    EXPECT_EQ(right->anchoredPosition, Vector2(492, 30));
    EXPECT_FALSE(gauges->isInside);
    EXPECT_EQ(gauges->RPMNeedle.get(), flatNeedle) << "the flat needle, though its gauge was hidden";
    EXPECT_EQ(gauges->KmhNeedle.get(), nullptr);
}

TEST_F(Cameras, LeavingTheCabWhileTheCameraIsInactiveChangesNothing) {
    Prefs::SetCamera(0);
    MakeCamera();
    Frame();
    camObj->SetActive(false);
    // Called by hand with the camera already inactive, the order in which a camera being switched
    // off would see it. The cab presentation has to stay whole: interior shown, wheels hidden,
    // truck layer masked.
    attach->OnDeactivate(camObj->transform(), &truck->transform(), Vector3(0));
    EXPECT_TRUE(interior->activeSelf());
    EXPECT_FALSE(wheels->activeSelf());
    EXPECT_FALSE(cam->cullingMask.Contains(drv));
}

// The distance measured in one frame sets the view in the next, so each move of the camera or
// truck is followed by two frames before anything is checked.
TEST_F(Cameras, LookAtNarrowsWithDistanceAndJumpsAheadOfADistantTruck) {
    Prefs::SetCamera(2);
    MakeCamera();
    Frame();
    // Holds the field of view the camera had on entry, which is given back on leaving.
    EXPECT_FLOAT_EQ(lookAt->m_fov, 60);
    camObj->transform().SetPosition({0, 0, -100});
    Frame(); // measures 100
    Frame();
    EXPECT_FLOAT_EQ(cam->fieldOfView, 31.25f);

    // The truck drives off and turns to face +x.
    truck->transform().SetPositionAndRotation({200, 0, 0}, Euler(0, 90, 0));
    // From (0, 0, -100) to (200, 0, 0) is the root of 50,000, about 223.6.
    Frame(); // measures about 224
    Frame();
    const Vector3 p = camObj->transform().position();
    // The truck at x = 200 faces +x, so 110 ahead is 310. Its sideways direction is z, where the
    // offset may fall anywhere within 15 either way, hence a range below and not a value.
    EXPECT_NEAR(p.x, 310, 1e-3f) << "110 ahead of the truck";
    EXPECT_NEAR(p.y, 5, 1e-3f);
    EXPECT_GE(p.z, -15.0f);
    EXPECT_LE(p.z, 15.0f);
    EXPECT_NEAR(Angle(camObj->transform().forward(), Normalized(Vector3(200, 0, 0) - p)), 0, 0.1f);

    vcc->mode = 1;
    Frame();
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60) << "the field of view from before";
}

namespace {
// Counts how often the camera on its object is drawn, through the hook that runs before a render.
struct RenderCounter : Component, CameraRenderHooks {
    int renders = 0;
    void OnPreRender() override { ++renders; }
};
} // namespace

TEST_F(Cameras, MirrorsRenderTwentyTimesASecondWhileActive) {
    auto* obj = SceneObject::Create("Mirror Camera");
    // A disabled camera is not drawn with the frame, so the counter sees the renders that
    // MirrorCamera asks for.
    obj->AddComponent<Camera>()->SetEnabled(false);
    auto* counter = obj->AddComponent<RenderCounter>();
    obj->AddComponent<MirrorCamera>();
    // One second at 60 frames: 20 renders means every third frame, with one to spare for where the
    // interval starts.
    rt.Frames(60, 1.0 / 60);
    EXPECT_NEAR(counter->renders, 20, 1);
    obj->SetActive(false);
    const int before = counter->renders;
    rt.Frames(60, 1.0 / 60);
    EXPECT_EQ(counter->renders, before);
    obj->SetActive(true);
    rt.Frames(30, 1.0 / 60);
    // Half a second gives 10. Time spent inactive must not be made up in a burst, which would push
    // the count above this.
    EXPECT_NEAR(counter->renders - before, 10, 1);
}
