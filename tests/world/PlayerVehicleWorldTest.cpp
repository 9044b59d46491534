// Everything that works the player's truck finds the truck tagged "Player", also when other
// vehicles were in the scene before it (traffic, when the player changes trucks).
#include <gtest/gtest.h>

#include "cockpit/DashboardButtons.h"
#include "cockpit/Drv_MobileButtons.h"
#include "condition/Drv_DashboardInputs.h"
#include "platform/content/Content.h"
#include "platform/core/SceneObject.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/Drv_TruckTrailer.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "world/Init.h"
#include "world/LiveWorld.h"

using namespace platform;

namespace {
class PlayerVehicle : public live_world::LiveWorld {};
} // namespace

TEST_F(PlayerVehicle, AfterATruckChangeEverythingBindsTheNewTruckNotTheTrafficBeforeIt) {
    Load();
    StartDriving();
    // A car on the road, made from a truck model but not the player's and not flagged as
    // driven by the AI: the worst case for a lookup that takes the first controller it finds.
    SceneObject* traffic = Instantiate(*Resources::Load("Truck/Volvo"));
    traffic->SetName("Traffic car");
    traffic->SetTag("Traffic");
    traffic->transform().SetPosition({2900, 0.3f, 5100});
    // The player changes trucks: the old one goes, the new one comes after the car.
    SceneObject* old = SceneObject::FindWithTag("Player");
    ASSERT_NE(old, nullptr);
    Transform* holder = old->transform().parent();
    const Vector3 at = old->transform().position();
    DestroyImmediate(old);
    SceneObject* daf = Instantiate(*Resources::Load("Truck/Daf"), holder);
    daf->SetName("Daf");
    daf->transform().SetPosition(at);
    auto* truck = daf->GetComponent<Drv_CarControllerV3>();
    ASSERT_NE(truck, nullptr);
    ASSERT_TRUE(daf->CompareTag("Player"));

    // What a truck change calls, then a trailer made for it.
    game::Init* init = game::Init::Find();
    ASSERT_NE(init, nullptr);
    init->SetTruck();
    auto* buttons = game::DashboardButtons::Find();
    buttons->SetButtons();
    auto* gauges = SceneObject::Find("UI/DashBoard")->GetComponent<game::Drv_DashboardInputs>();
    gauges->SetLabels();
    auto* controls = SceneObject::Find("UI/Controls")->GetComponent<game::Drv_MobileButtons>();
    controls->SetController();
    auto* vcc = SceneObject::Find("Main Camera")->GetComponent<VehicleCameraController>();
    vcc->Rebind();
    SceneObject* trailer = Instantiate(*Resources::Load("Trailer/CurtainSide"));
    trailer->transform().SetPosition(at + Vector3(0, 0, -12));
    Frames(2);

    EXPECT_EQ(init->Controller(), truck);
    EXPECT_EQ(buttons->carController.get(), truck);
    EXPECT_EQ(gauges->currentCarController.get(), truck);
    EXPECT_EQ(controls->carController.get(), truck);
    EXPECT_EQ(vcc->target.get(), &daf->transform());
    auto* hitch = trailer->GetComponent<Drv_TruckTrailer>();
    ASSERT_NE(hitch, nullptr);
    EXPECT_EQ(hitch->carController.get(), truck);
    // The car switching itself off and on does not take the gauges either.
    traffic->SetActive(false);
    traffic->SetActive(true);
    EXPECT_EQ(gauges->currentCarController.get(), truck);
}
