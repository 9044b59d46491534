#pragma once
// The game's own truck and trailer templates on the flat road of VehicleFixture: spawning a
// truck with its engine running and coupling a trailer as the game does.
#include "platform/vehicle/VehicleFixture.h"

#include <filesystem>

#include "platform/content/Content.h"
#include "platform/store/Store.h"
#include "app/ComponentLists.h"

namespace vehicle_test {

class TruckTemplateFixture : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        Stores::OpenInMemory();
        app::RegisterGameComponents();
        Content::Open(std::filesystem::path(LONGHAUL_SOURCE_DIR) / "content", rt);
    }
    void TearDown() override {
        Content::Close();
        Stores::Close();
        VehicleFixture::TearDown();
    }
    Drv_CarControllerV3* Spawn(const std::string& name, Vector3 at, float yaw = 0, float pitch = 0) {
        const SceneObject* tmpl = Resources::Load("Truck/" + name);
        if (!tmpl) return nullptr;
        SceneObject* truck = Instantiate(*tmpl);
        truck->transform().SetPositionAndRotation(at, Euler(pitch, yaw, 0));
        auto* cc = truck->GetComponent<Drv_CarControllerV3>();
        cc->engineRunning = true;
        cc->fuelInput = 1;
        return cc;
    }
    // Couples as the game does: the trailer's king pin onto the truck's fifth wheel.
    Drv_TruckTrailer* Couple(Drv_CarControllerV3* cc, const std::string& name) {
        const SceneObject* tmpl = Resources::Load("Trailer/" + name);
        if (!tmpl) return nullptr;
        SceneObject* tr = Instantiate(*tmpl);
        auto* joint = tr->GetComponent<ConfigurableJoint>();
        const Transform* fifth = cc->transform().Find("Static/ConnectPoint");
        const Vector3 pin = tr->transform().Find("Static/ConnectPoint")->localPosition();
        joint->connectedAnchor = {0, fifth->localPosition().y, fifth->localPosition().z};
        tr->transform().SetRotation(cc->transform().rotation());
        tr->transform().SetPosition(fifth->position() + cc->transform().rotation() * Euler(0, 180, 0) *
                                                            Vector3(0, std::fabs(pin.y), pin.z));
        joint->SetConnectedBody(cc->rigid.get());
        tr->GetComponent<Rigidbody>()->SetIsKinematic(false);
        auto* trailer = tr->GetComponent<Drv_TruckTrailer>();
        trailer->isTrailerConnected = true;
        return trailer;
    }
};

} // namespace vehicle_test
