/*
 * Replaces the driven truck with another model in the running scene. SwitchTruck first makes sure
 * that both the model and the old truck exist, because there is no way back once the old one is
 * destroyed. It then moves the traffic spawner aside, notes the pose, destroys the old truck and
 * creates the new one. The rest hands the new truck to the objects that work with the player's
 * truck, and finally sets its engine, fuel input and gearbox.
 */
#include "frontend/TruckChange.h"

#include <cmath>

#include "cockpit/DashboardButtons.h"
#include "cockpit/Drv_MobileButtons.h"
#include "condition/Drv_DashboardInputs.h"
#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/motion/FollowTarget.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/Drv_TruckTrailer.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "platform/vehicle/WheelCollider.h"
#include "state/Prefs.h"
#include "world/Init.h"
#include "world/NavigationCamera.h"

using namespace platform;

namespace game {

namespace {
// The keyword switches highlights off, so it runs opposite to the float: low quality enables the
// keyword and sets 0, any other level disables it and sets 1. The materials themselves are
// changed, so other renderers that share them change as well.
void SetSpecular(SceneObject* part, bool low) {
    Renderer* r = part ? part->GetComponent<Renderer>() : nullptr;
    if (!r) return;
    for (auto& m : r->sharedMaterials) {
        if (!m) continue;
        if (low) m->EnableKeyword("_SPECULARHIGHLIGHTS_OFF");
        else m->DisableKeyword("_SPECULARHIGHLIGHTS_OFF");
        m->SetFloat("_SpecularHighlights", low ? 0.0f : 1.0f);
    }
}
} // namespace

void TruckChange::Fields(FieldSet<TruckChange>&) {}

bool TruckChange::SwitchTruck(const std::string& name) {
    const SceneObject* templ = Resources::Load("Truck/" + name);
    Drv_CarControllerV3* oldCar = FindPlayerVehicle();
    // Both failures leave here before anything is touched, so false means that the old truck still
    // stands as it was.
    if (!templ || !oldCar) {
        Log::Warning("truck change: ", !templ ? "no model \"Truck/" + name + "\"" : std::string("no truck driven"),
                     "; the truck stays");
        return false;
    }
    SceneObject* old = &oldCar->gameObject();
    SceneObject* root = SceneObject::Find("Truck");
    Transform* parent = root ? &root->transform() : old->transform().parent();

    // The traffic generator rides on the truck; it must outlive the old one.
    SceneObject* spawner = Under(old, "TrafficSpawner");
    if (!spawner) spawner = Under(old, "Camera/TrafficSpawner");
    if (spawner && parent) spawner->transform().SetParent(parent);

    // The pose is copied out by value because the transform goes with the old truck.
    const Vector3 pos = old->transform().position();
    const Quaternion rot = old->transform().rotation();
    // Destroyed at once, so that the two trucks never stand in the same place and the searches
    // below cannot return the old one.
    DestroyImmediate(old);
    SceneObject* truck = Instantiate(*templ, pos, rot, parent);
    truck->SetName(name);

    Drv_CarControllerV3* car = truck->GetComponent<Drv_CarControllerV3>();
    // A job's trailer stands uncoupled in the world; it now waits for this truck.
    if (Prefs::Job::JobID() != 0) {
        if (SceneObject* s = Under(truck, "Static")) s->SetActive(true);
        if (SceneObject* trailer = SceneObject::FindWithTag("Trailer")) {
            if (auto* tt = trailer->GetComponent<Drv_TruckTrailer>()) tt->carController = car;
            // The wheel colliders hold a reference to the car of their own, so setting the
            // trailer's alone would leave them with the destroyed one.
            if (SceneObject* wheels = Under(trailer, "Wheel Colliders"))
                for (auto* w : wheels->GetComponentsInChildren<WheelCollider>(true)) w->carController = car;
        }
    }
    // The pickup arrow is hidden unless a trailer waits, so it is looked up under its parent.
    if (SceneObject* arrow = Under(root, "Arrow"))
        if (auto* follow = arrow->GetComponent<FollowTarget>())
            if (SceneObject* head = Under(truck, "Chassis/Head")) follow->target = &head->transform();
    // Picks up the spawner set aside under the root above and puts it at the new truck's origin,
    // wherever it sat on the old one.
    if (SceneObject* s = Under(root, "TrafficSpawner")) {
        s->transform().SetParent(&truck->transform());
        s->transform().SetLocalPosition(Vector3(0));
    }
    Scene& scene = Runtime::Current().activeScene();
    if (SceneObject::Find("TrafficCarsContainer"))
        for (TrafficCar* t : scene.FindObjectsOfType<TrafficCar>(true)) t->RefreshPlayer();

    // Each truck keeps its own condition (the key follows the current truck).
    if (SceneObject* g = SceneObject::Find("UI/DashBoard/TruckDamage/Radial"))
        if (Image* img = g->GetComponent<Image>()) {
            // Nothing here changes the current truck in Prefs, so the caller must have made the
            // new one current for this to be its value.
            const float d = Prefs::TruckDamage();
            // A value that is not a number or lies outside 0 to 1 shows as a full ring: 0.4 stays
            // 0.4, while 1.2 becomes 1.
            img->SetFillAmount(std::isfinite(d) && d >= 0 && d <= 1 ? d : 1.0f);
        }
    const bool low = Prefs::Quality() == "Low";
    SetSpecular(Under(truck, "Chassis/Body"), low);
    SetSpecular(Under(truck, "Chassis/Head"), low);

    Camera* main = Camera::main();
    if (main)
        if (auto* vcc = main->gameObject().GetComponent<VehicleCameraController>()) vcc->Rebind();
    if (Init* init = main ? main->gameObject().GetComponent<Init>() : nullptr) init->SetTruck();
    if (auto* touch = scene.FindObjectOfType<Drv_MobileButtons>(true)) touch->SetController();
    if (auto* dash = scene.FindObjectOfType<DashboardButtons>(true)) dash->SetButtons();
    if (auto* gauges = scene.FindObjectOfType<Drv_DashboardInputs>(true)) gauges->SetLabels();
    if (auto* map = scene.FindObjectOfType<NavigationCamera>(true)) map->target = &truck->transform();

    // The new truck starts with its engine running, and its gearbox follows the stored choice
    // rather than the template's.
    if (car) {
        car->engineRunning = true;
        car->fuelInput = 1;
        car->automaticGear = Prefs::Gear() == "Auto";
    }
    return true;
}

} // namespace game
