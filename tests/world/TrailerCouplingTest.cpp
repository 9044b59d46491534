// The job's trailer in the real world scene: waiting at Berlin's yard or restored coupled,
// the truck moved off the trailer's spot, the guide arrow, and the coupling itself.
#include <gtest/gtest.h>

#include <cmath>

#include "LiveWorld.h"
#include "cockpit/DriveKeys.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/Drv_TruckTrailer.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "state/Prefs.h"
#include "state/TsTools.h"
#include "world/CameraMouseOrbit.h"
#include "world/Init.h"

using namespace platform;
using game::Init;
using game::Prefs;

namespace {

// Drives the real game scene through the life of a job's trailer: placed at the pick-up spot,
// restored already coupled, coupled by key, or refused. A test writes the job into Prefs and then
// opens the world, so that the scene sees the job as it starts; two tests open first and call
// SpawnTrailer themselves. Open fills init and car, and the helpers that move or measure the truck
// go through init. Results are read back from the scene tree, the physics bodies, the joint, the
// buttons and Prefs.
class TrailerWorld : public live_world::LiveWorld {
protected:
    // A job from Berlin to Munich with the CurtainSide, in the save before the world opens.
    static void SaveJob(const std::string& trailer = "CurtainSide") {
        // The ID and name are read back by the test for a job that cannot be played. The name also
        // picks the trailer: a job named "CurtainSide" yields an object of that name.
        Prefs::Job::SetJobID(3);
        Prefs::Job::SetName(trailer);
        Prefs::Job::SetFrom("Berlin");
        Prefs::Job::SetTo("Munich");
        Prefs::Job::SetKm(476);
        Prefs::Job::SetReward(4000);
        Prefs::SetCurrentCity("Berlin");
    }
    // Has to return void, because ASSERT_NE leaves the function with a plain return when it fails.
    void Open() {
        Load();
        Frames(2);
        init = Init::Find();
        ASSERT_NE(init, nullptr);
        ASSERT_NE(init->truck.get(), nullptr);
        car = init->Controller();
        ASSERT_NE(car, nullptr);
    }
    // The path is relative to o. A null o and a path that leads nowhere both give null, so the
    // result of one lookup can be passed straight in.
    static SceneObject* Below(SceneObject* o, const std::string& path) {
        Transform* t = o ? o->transform().Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    // Skips objects already marked destroyed, which the tag search may still return. Null means no
    // trailer stands in the scene, which several tests check for.
    static SceneObject* Trailer() {
        for (SceneObject* o : SceneObject::FindGameObjectsWithTag("Trailer"))
            if (!o->IsDestroyed()) return o;
        return nullptr;
    }
    Transform& TruckT() { return init->truck->transform(); }
    // Looked up afresh on each call, so the point follows the truck after it has been moved or
    // turned.
    Vector3 FifthWheel() { return TruckT().Find("Static/ConnectPoint")->position(); }
    // How far the trailer's king-pin stands from the truck's fifth wheel.
    float Gap() {
        // Both ends are children of a "Static" object that coupling switches off. Gap is also used
        // after coupling, so it relies on Transform::Find reaching inactive children.
        SceneObject* t = Trailer();
        return Distance(FifthWheel(), t->transform().Find("Static/ConnectPoint")->position());
    }
    static Transform& Spot(const std::string& path) { return SceneObject::Find(path)->transform(); }
    // False stands both for an object that is not found and for one that is off, by itself or
    // through a parent.
    static bool Active(const char* path) {
        SceneObject* o = SceneObject::Find(path);
        return o && o->activeInHierarchy();
    }
    // Backs the truck up until its fifth wheel stands under the waiting trailer's king-pin.
    void PutTruckUnderTrailer() {
        Transform& tr = Trailer()->transform();
        // The turn comes first because it swings the fifth wheel around the truck's origin; an
        // offset measured before it would be out of date. With the trailer at (10, 1, 20) and the
        // turned truck's fifth wheel at (10, 1.2, 16), d is (0, -0.2, 4), flattened to (0, 0, 4),
        // and the truck moves 4 m along z.
        TruckT().SetRotation(tr.rotation());
        Vector3 d = tr.position() - FifthWheel();
        d.y = 0; // the fifth wheel rides at the king-pin's height
        TruckT().SetPosition(TruckT().position() + d);
        // Speed left over from settling or driving would carry the truck away from the spot it was
        // just put on.
        if (auto* b = init->truck->GetComponent<Rigidbody>()) {
            b->SetVelocity(Vector3(0));
            b->SetAngularVelocity(Vector3(0));
        }
    }

    // Both are set by Open. The restore test loads without Open, sets init itself and leaves car
    // null, which is why it asks init->Controller() instead.
    Init* init = nullptr;
    Drv_CarControllerV3* car = nullptr;
};

TEST_F(TrailerWorld, ANewJobsTrailerWaitsAtThePickUpSpotWithTheArrowPointingAtIt) {
    SaveJob();
    Open();
    SceneObject* trailer = Trailer();
    ASSERT_NE(trailer, nullptr);
    EXPECT_EQ(trailer->name(), "CurtainSide");
    EXPECT_EQ(init->trailerTransform.get(), &trailer->transform());
    EXPECT_EQ(trailer->transform().parent(), &SceneObject::Find("Truck")->transform());
    const Transform& spot = Spot("Areas/SpawnPoints/Berlin/TrailerSpawn");
    EXPECT_LT(Distance(trailer->transform().position(), spot.position()), 0.05f);
    // A waiting trailer is kinematic, so physics does not push it off its spot; coupling turns
    // this off.
    EXPECT_TRUE(trailer->GetComponent<Rigidbody>()->isKinematic());
    // The "Static" children of truck and trailer are both on while the two are apart and both off
    // once coupled, so the pair shows the coupling state.
    EXPECT_TRUE(Below(trailer, "Static")->activeSelf());
    EXPECT_TRUE(Below(init->truck.get(), "Static")->activeSelf());
    EXPECT_FALSE(init->isTrailer);
    EXPECT_FALSE(trailer->GetComponent<Drv_TruckTrailer>()->isTrailerConnected);
    // The cargo wears with the trailer's knocks, in builds that have the damage model.
    if (ComponentRegistry::Get().Find(Init::kDamageComponent)) {
        Component* damage = ComponentRegistry::Get().FindOn(*trailer, Init::kDamageComponent);
        ASSERT_NE(damage, nullptr);
        EXPECT_EQ(ComponentRegistry::ReadField(*damage, "isTrailer"), Json(true));
    }
    EXPECT_EQ(SceneObject::Find("UI/DashBoard/BottomBg/CurrentJob")->GetComponent<Text>()->text,
              "To: Munich, " + game::TsTools::MoneyStr(4000));

    // The arrow floats over the cab and turns to the trailer.
    ASSERT_TRUE(Active("Truck/Arrow"));
    // Gives the arrow time to turn towards the trailer before its direction is measured.
    Frames(2);
    Transform& arrow = SceneObject::Find("Truck/Arrow")->transform();
    const Vector3 toTrailer = trailer->transform().position() - arrow.position();
    const Vector3 fwd = arrow.rotation() * Vector3(0, 0, 1);
    // The height difference is dropped from the target direction, so the check is about heading. A
    // dot product of 0.99 allows about 8 degrees of error.
    EXPECT_GT(glm::dot(Normalized(Vector3(toTrailer.x, 0, toTrailer.z)), fwd), 0.99f);
    EXPECT_GT(arrow.position().y, TruckT().position().y + 4);
    // Far from the trailer there is no coupling to offer.
    EXPECT_FALSE(Active("UI/Controls/ConnectTrailer"));
}

TEST_F(TrailerWorld, TakingAJobMovesATruckOffTheTrailersSpotAndShowsNoArrowInThePickUpArea) {
    // Opened before the job is saved, so the world starts without one and each case below places
    // the trailer through its own SpawnTrailer call.
    Open();
    SaveJob();
    const Transform& trailerSpot = Spot("Areas/SpawnPoints/Berlin/TrailerSpawn");
    const Transform& truckSpot = Spot("Areas/SpawnPoints/Berlin/TruckSpawn");
    // The field moved says whether the truck must end on Berlin's truck spot, and arrow whether
    // the guide arrow must show.
    struct Case {
        const char* where;
        Vector3 at;
        bool moved, arrow;
    };
    const Vector3 area = Spot("Areas/DeliverAreas/Berlin").position();
    // The offsets put the truck about 5.1 m and 12.04 m from the spot, counting the 1 m drop, so
    // the distance at which it gets moved lies between them. The delivery area case keeps the
    // truck spot's height and changes only x and z.
    for (const Case& c : {Case{"5 m from the spot", trailerSpot.position() + Vector3(5, -1, 0), true, true},
                          Case{"in the delivery area", Vector3(area.x, truckSpot.position().y, area.z), false, false},
                          Case{"12 m from the spot", trailerSpot.position() + Vector3(0, -1, 12), false, true}}) {
        SCOPED_TRACE(c.where);
        // Removed at once, so that Trailer() cannot return the one left by the previous case.
        if (SceneObject* old = Trailer()) DestroyImmediate(old);
        // Switched off by hand, so an arrow seen afterwards was turned on by this case's
        // SpawnTrailer.
        Below(SceneObject::Find("Truck"), "Arrow")->SetActive(false);
        TruckT().SetPosition(c.at);
        init->SpawnTrailer();
        ASSERT_NE(Trailer(), nullptr);
        // Being within 1 cm of the truck spot counts as moved; the comparison with c.moved also
        // fails a case where the truck was moved but should have stayed.
        EXPECT_EQ(Distance(TruckT().position(), truckSpot.position()) < 0.01f, c.moved);
        EXPECT_EQ(Active("Truck/Arrow"), c.arrow);
        EXPECT_LT(Distance(Trailer()->transform().position(), trailerSpot.position()), 0.05f);
    }
}

TEST_F(TrailerWorld, ARestoredCoupledTrailerHangsOnTheFifthWheelAtItsSavedHeading) {
    // The truck starts at Berlin's truck spot; its heading there is the content's.
    Load();
    const float truckYaw = Spot("Areas/SpawnPoints/Berlin/TruckSpawn").eulerAngles().y;
    struct Case {
        const char* what;
        bool identity;
        float expectedYawOffset; // from the truck's heading
    };
    // With a truck heading of 90, the first case saves 115 and expects a difference of 25. The
    // identity is not taken as heading 0 but as nothing saved, so the trailer lines up with the
    // truck and the difference is 0.
    for (const Case& c : {Case{"saved 25 degrees off", false, 25}, Case{"identity", true, 0}}) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh world by running the fixture's steps by hand. They stay paired:
        // gtest's own SetUp is closed by the first TearDown here, and its final TearDown closes
        // the last SetUp.
        TearDown();
        SetUp();
        SaveJob();
        Prefs::SetIsTrailerContacted(true);
        Prefs::SetLastTrailerRotation(c.identity ? QuatIdentity() : Euler(0, truckYaw + c.expectedYawOffset, 0));
        // Load is used without Open's two extra frames, so the trailer must already hang on the
        // truck when loading is done.
        Load();
        init = Init::Find();
        ASSERT_NE(init, nullptr);
        SceneObject* trailer = Trailer();
        ASSERT_NE(trailer, nullptr);
        EXPECT_TRUE(init->isTrailer);
        EXPECT_FALSE(trailer->GetComponent<Rigidbody>()->isKinematic());
        EXPECT_TRUE(trailer->GetComponent<Drv_TruckTrailer>()->isTrailerConnected);
        EXPECT_FALSE(Below(trailer, "Static")->activeSelf());
        EXPECT_FALSE(Below(init->truck.get(), "Static")->activeSelf());
        EXPECT_EQ(trailer->GetComponent<ConfigurableJoint>()->connectedBody(), init->Controller()->rigid.get());
        EXPECT_LT(Gap(), 0.05f) << "the king-pin on the fifth wheel";
        // DeltaAngle takes the shorter way round the circle: headings of 350 and 15 give 25, not
        // -335.
        EXPECT_NEAR(DeltaAngle(TruckT().eulerAngles().y, trailer->transform().eulerAngles().y), c.expectedYawOffset,
                    0.5f);
        EXPECT_FALSE(Active("Truck/Arrow"));
        auto* orbit = SceneObject::FindWithTag("MainCamera")->GetComponent<game::CameraMouseOrbit>();
        EXPECT_TRUE(orbit->isTrailerAttached);
        // It stays there, and the pair comes to rest.
        Seconds(3);
        // The limit is wider than the 0.05 right after loading, as the joint may give a little
        // under three seconds of physics.
        EXPECT_LT(Gap(), 0.15f);
        EXPECT_LT(Magnitude(trailer->GetComponent<Rigidbody>()->velocity()), 0.1f);
    }
}

TEST_F(TrailerWorld, ACoupledFlagWithoutAJobIsClearedAtStart) {
    // The flag is set with no SaveJob, so there is nothing to restore; the start has to reset it
    // in Prefs and place no trailer.
    Prefs::SetIsTrailerContacted(true);
    Open();
    EXPECT_FALSE(Prefs::IsTrailerContacted());
    EXPECT_EQ(Trailer(), nullptr);
}

TEST_F(TrailerWorld, AJobWhoseTrailerHasNoTemplateIsNotPlayedAndStaysSaved) {
    SaveJob("NoSuchTrailer");
    Open();
    EXPECT_EQ(Trailer(), nullptr);
    // Refusing to play the job must not erase it: the ID and name in Prefs are still those SaveJob
    // wrote.
    EXPECT_EQ(Prefs::Job::JobID(), 3);
    EXPECT_EQ(Prefs::Job::Name(), "NoSuchTrailer");
}

TEST_F(TrailerWorld, LowQualityDrawsTheTrailerBodyWithTheMobileShader) {
    for (const char* quality : {"Low", "High"}) {
        SCOPED_TRACE(quality);
        TearDown();
        SetUp();
        // Written before Open, so the quality is already in Prefs when the trailer is built.
        Prefs::SetQuality(quality);
        SaveJob();
        Open();
        SceneObject* body = Below(Trailer(), "Chassis/Body");
        ASSERT_NE(body, nullptr);
        const Shader* s = body->GetComponent<Renderer>()->sharedMaterial()->shader();
        // The std::string is needed because comparing two const char* would compare addresses. The
        // shaders are compared by pointer, so Shader::Find has to return the very object the
        // material holds.
        EXPECT_EQ(s, Shader::Find(std::string(quality) == "Low" ? "Mobile/Diffuse" : "Standard"));
    }
}

TEST_F(TrailerWorld, BackingUnderTheTrailerOffersTheCouplingAndPressingItCouples) {
    SaveJob();
    Open();
    const game::DriveKeys::Binding* couple = nullptr;
    // Bound by reference, so couple points at the table's own entry; the address of a loop copy
    // would dangle after the loop.
    for (const auto& b : game::DriveKeys::Bindings())
        if (b.action == game::DriveKeys::Action::Couple) couple = &b;
    ASSERT_NE(couple, nullptr);
    // Away from the trailer the key does nothing.
    game::DriveKeys::Trigger(*couple);
    EXPECT_FALSE(Prefs::IsTrailerContacted());

    Seconds(2); // the truck settles on its wheels
    PutTruckUnderTrailer();
    // Lets physics report the overlap of the coupling triggers, which is what brings up the
    // button.
    Seconds(1);
    // Backed under, not into it: the trailer's front clears the truck's frame.
    EXPECT_NEAR(Trailer()->transform().position().y, FifthWheel().y, 0.15f);
    ASSERT_TRUE(Active("UI/Controls/ConnectTrailer")) << "the coupling triggers overlap";
    // Set before coupling, because the trailer's lights take over the truck's state at that
    // moment: its "Brake" lights are expected on below.
    car->lowBeamHeadLightsOn = true;
    game::DriveKeys::Trigger(*couple);

    // No frames are run between the key press and these checks, so the whole coupling has to be
    // finished when Trigger returns.
    SceneObject* trailer = Trailer();
    EXPECT_TRUE(Prefs::IsTrailerContacted());
    EXPECT_TRUE(init->isTrailer);
    EXPECT_FALSE(Active("UI/Controls/ConnectTrailer"));
    EXPECT_FALSE(Below(trailer, "Static")->activeSelf());
    EXPECT_FALSE(Below(init->truck.get(), "Static")->activeSelf());
    EXPECT_FALSE(Active("Truck/Arrow"));
    EXPECT_TRUE(Below(trailer, "Chassis/Lights/Brake")->activeSelf()) << "the headlights were on";
    EXPECT_FALSE(Below(trailer, "Chassis/Lights/Reverse")->activeSelf()) << "the truck was in drive";
    EXPECT_EQ(trailer->GetComponent<ConfigurableJoint>()->connectedBody(), car->rigid.get());
    EXPECT_FALSE(trailer->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(trailer->GetComponent<Drv_TruckTrailer>()->isTrailerConnected);
    EXPECT_TRUE(SceneObject::FindWithTag("MainCamera")->GetComponent<game::CameraMouseOrbit>()->isTrailerAttached);
    EXPECT_EQ(game::DashboardButtons::Find()->trailer.get(), trailer) << "the signals blink on the trailer too";
    EXPECT_LT(Gap(), 0.05f);

    // A second press changes nothing; the pair settles at rest without jitter.
    game::DashboardButtons::Find()->OnClick("ConnectTrailer");
    Seconds(4);
    EXPECT_LT(Gap(), 0.15f);
    EXPECT_LT(Magnitude(trailer->GetComponent<Rigidbody>()->velocity()), 0.05f);
    EXPECT_LT(Magnitude(trailer->GetComponent<Rigidbody>()->angularVelocity()), 0.05f);
    EXPECT_LT(Magnitude(car->rigid->angularVelocity()), 0.05f);
}

TEST_F(TrailerWorld, ATrailerPlacedWhileInTheCabIsDrawnOnTheDefaultLayer) {
    Open();
    StartDriving();
    auto* vcc = SceneObject::FindWithTag("MainCamera")->GetComponent<VehicleCameraController>();
    // Presses the camera button until the mode is 0, the cab view. The limit of three presses
    // keeps a view that never comes up from looping forever; the assert after it reports that.
    for (int i = 0; i < 3 && vcc->mode != 0; ++i) {
        game::DashboardButtons::Find()->OnClick("Camera");
        Frames(2);
    }
    ASSERT_EQ(vcc->mode, 0);
    // Saved only once the camera is in the cab, so the trailer is placed while that view is
    // active.
    SaveJob();
    init->SpawnTrailer();
    SceneObject* trailer = Trailer();
    ASSERT_NE(trailer, nullptr);
    const int def = Layers::NameToLayer("Default");
    // The list mixes parents with their children, so setting the layer on the top objects alone
    // would not pass.
    for (const char* part : {"Chassis", "Chassis/Body", "Chassis/Shadow", "Chassis/Lights/Brake", "Wheel Models"})
        EXPECT_EQ(Below(trailer, part)->layer(), def) << part;
    EXPECT_TRUE(Below(trailer, "Chassis/Shadow")->activeSelf());
    // Outside the cab the trailer stays on the vehicle layer.
    game::DashboardButtons::Find()->OnClick("Camera");
    Frames(2);
    ASSERT_NE(vcc->mode, 0);
    // The second check needs a newly placed trailer, since it is about the layer given at
    // spawning, not about a change when the camera leaves the cab.
    DestroyImmediate(trailer);
    init->SpawnTrailer();
    EXPECT_EQ(Below(Trailer(), "Chassis/Body")->layer(), Layers::NameToLayer("Drv"));
}

TEST(TrailerRotation, TheSavedHeadingUnlessItIsTheIdentityOrPositionsAreNotKept) {
    // The headings differ, so each result shows which of the two was chosen. The last argument
    // says whether positions are kept; when false, even a good saved heading gives way to the
    // truck's. A quaternion with NaN in it is treated like the identity.
    const Quaternion truck = Euler(0, 80, 0), saved = Euler(0, 110, 0);
    EXPECT_EQ(Init::TrailerRotationToRestore(saved, truck, true), saved);
    EXPECT_EQ(Init::TrailerRotationToRestore(QuatIdentity(), truck, true), truck);
    EXPECT_EQ(Init::TrailerRotationToRestore(saved, truck, false), truck);
    EXPECT_EQ(Init::TrailerRotationToRestore(Quaternion(NAN, 0, 0, 0), truck, true), truck);
}

} // namespace
