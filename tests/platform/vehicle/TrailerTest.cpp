// The coupled trailer's own step: its centre of mass, the help its wheels give in low gears
// and in reverse, and its brakes.
#include "platform/vehicle/VehicleFixture.h"

namespace vehicle_test {
namespace {

class TrailerTest : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        Ground(400, 8);
        truck = Truck();
        // The test sets the gearbox by hand.
        truck->AIController = true;
        truck->automaticGear = false;
        trailer = Trailer(truck);
        Steps(2);
    }
    float WheelTorque() const { return trailer->wheelColliders[0]->motorTorque; }

    Drv_CarControllerV3* truck = nullptr;
    Drv_TruckTrailer* trailer = nullptr;
};

TEST_F(TrailerTest, StartsCoupledToTheScenesTruckWithItsCentreOfMassAtTheMarker) {
    auto* joint = trailer->gameObject().GetComponent<ConfigurableJoint>();
    EXPECT_EQ(trailer->carController.get(), truck);
    EXPECT_EQ(joint->connectedBody(), truck->rigid.get());
    const Vector3 marker = trailer->transform().InverseTransformPoint(trailer->COM->position());
    EXPECT_LT(Distance(trailer->rigid->centerOfMass(), marker), 1e-3f);
    // The marker moved by the game (a load shifted) is taken at the next step.
    trailer->COM->SetLocalPosition(trailer->COM->localPosition() + Vector3(0, 0, -1));
    Steps(1);
    EXPECT_LT(Distance(trailer->rigid->centerOfMass(), trailer->transform().InverseTransformPoint(trailer->COM->position())),
              1e-3f);
}

TEST_F(TrailerTest, WheelsPullWithATenthOfTheEngineInLowGearsAndInReverse) {
    struct Case {
        int gear, direction;
        float gas;
        float torque; // expected per wheel; NAN: the torque set before stays
    };
    const float e = truck->engineTorque;
    trailer->wheelColliders[0]->motorTorque = 0;
    for (const Case& c : {Case{0, 1, 1.0f, e / 10}, Case{2, 1, 0.5f, 0.5f * e / 10}, Case{3, 1, 1.0f, NAN},
                          Case{0, -1, 1.0f, -e / 10}, Case{5, 1, 0.2f, NAN}, Case{1, 1, 0.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "gear " << c.gear << " direction " << c.direction);
        const float before = WheelTorque();
        truck->currentGear = c.gear;
        truck->direction = c.direction;
        truck->gasInput = c.gas;
        Steps(1);
        for (auto& w : trailer->wheelColliders) EXPECT_FLOAT_EQ(w->motorTorque, std::isnan(c.torque) ? before : c.torque);
    }
}

TEST_F(TrailerTest, UncoupledTrailerLeavesItsWheelsAlone) {
    trailer->isTrailerConnected = false;
    trailer->wheelColliders[0]->motorTorque = 7;
    truck->gasInput = 1;
    truck->brakeInput = 1;
    Steps(2);
    EXPECT_EQ(trailer->wheelColliders[0]->motorTorque, 7.0f);
    EXPECT_EQ(trailer->wheelColliders[0]->brakeTorque, 0.0f);
}

TEST_F(TrailerTest, BrakesWithTheTruck) {
    truck->brakeInput = 1;
    Steps(2);
    for (auto& w : trailer->wheelColliders) EXPECT_FLOAT_EQ(w->brakeTorque, trailer->brakeTorque);
    truck->brakeInput = 0;
    Steps(2);
    for (auto& w : trailer->wheelColliders) EXPECT_FLOAT_EQ(w->brakeTorque, 0.0f);
}

} // namespace
} // namespace vehicle_test
