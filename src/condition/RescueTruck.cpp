/*
 * Brings a stuck truck back to a usable place. ShowUI freezes time and makes the offer, Rescue
 * chooses between route and yard by whether a trailer is coupled, and HideUI lets time run again.
 * Both recoveries keep one order: find the destination and leave without charge if there is none,
 * stop the bodies, place the truck and its cab, wake the bodies, sync physics, and charge last.
 * Destinations are found by scanning scene objects under fixed names, so the paths used here must
 * match the scene's content.
 */
#include "condition/RescueTruck.h"

#include <algorithm>
#include <cctype>

#include "cockpit/ServicePanel.h"
#include "platform/content/Fields.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/spline/Spline.h"
#include "platform/traffic/TrafficSpawner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/Drv_Settings.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "social/AdsControl.h"
#include "state/Prefs.h"
#include "state/TsTools.h"
#include "world/NavigationPath.h"

namespace game {

using namespace platform;

namespace {
// Starting value of the nearest-point searches and the distance given to a missing control point.
// As the comparison is strict, anything this far away or farther is never chosen.
constexpr float kFarAway = 1500000;
constexpr const char* kFree = " \r\n\r\n Alternatively you can watch an ad video for <color=#008000ff>free</color> assistance";

// A null path means the object itself; otherwise the path is looked up below it. The result may be
// null, which Stop and Wake accept.
Rigidbody* BodyAt(SceneObject& o, const char* path) {
    Transform* t = path ? o.transform().Find(path) : &o.transform();
    return t ? t->gameObject().GetComponent<Rigidbody>() : nullptr;
}

void Stop(Rigidbody* body) {
    if (!body) return;
    body->SetVelocity(Vector3(0));
    body->SetAngularVelocity(Vector3(0));
    body->Sleep();
}

void Wake(Rigidbody* body) {
    if (body) body->WakeUp();
}

// A route piece driven against its spline's direction says so on its NavigationPath.
bool DrivenBackwards(const Transform& piece) {
    const auto* nav = piece.gameObject().GetComponent<NavigationPath>();
    return nav && !nav->IsArrowsStraight;
}

bool ContainsEnter(std::string name) {
    // The cast to unsigned char matters because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII letters.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.find("enter") != std::string::npos;
}

// Takes the cars near `point` off the road: every traffic sensor within reach, and the
// cars that move on their lanes without a body there yet.
void ClearTraffic(const Vector3& point) {
    for (Collider* c : Physics::OverlapSphere(point, RescueTruck::kClearRadius, Physics::kAllLayers,
                                              QueryTriggerInteraction::Collide))
        if (c && c->gameObject().name() == "Player Sensor")
            if (Transform* parent = c->transform().parent()) parent->gameObject().SetActive(false);
    // Measures from each car's own position, so this pass needs no collider. Empty slots and cars
    // already switched off are passed over.
    for (TrafficSpawner* s : Runtime::Current().activeScene().FindObjectsOfType<TrafficSpawner>())
        for (int slot = 0; slot < s->maxCars; ++slot)
            if (SceneObject* car = s->CarObject(slot))
                if (car->activeSelf() && Distance(car->transform().position(), point) <= RescueTruck::kClearRadius)
                    car->SetActive(false);
}
} // namespace

void RescueTruck::Fields(FieldSet<RescueTruck>& f) {
    f.Method("ShowUI", &RescueTruck::ShowUI);
    f.Method("HideUI", &RescueTruck::HideUI);
    f.Method("Rescue", &RescueTruck::Rescue);
    f.Method("Video", &RescueTruck::Video);
}

RescueTruck* RescueTruck::Find() {
    SceneObject* ui = SceneObject::Find("UI");
    Transform* t = ui ? ui->transform().Find("RescueMenu") : nullptr;
    return t ? t->gameObject().GetComponent<RescueTruck>() : nullptr;
}

// Distance is measured to each city's "TrailerSpawn", but the city object is returned: ShowUI
// needs its name and RescueToYard its "TruckSpawn". Cities without a "TrailerSpawn" are left out.
SceneObject* RescueTruck::NearestSpawnPoint(const Vector3& position) {
    SceneObject* points = SceneObject::Find("Areas/SpawnPoints");
    if (!points) return nullptr;
    SceneObject* best = nullptr;
    float bestDistance = kFarAway;
    for (size_t i = 0; i < points->transform().childCount(); ++i)
        if (Transform* city = points->transform().GetChild(i); Transform* spot = city->Find("TrailerSpawn")) {
            const float d = Distance(spot->position(), position);
            if (d < bestDistance) {
                bestDistance = d;
                best = &city->gameObject();
            }
        }
    return best;
}

// Scans every control point of every route piece that has a spline. The optional outputs are
// rewritten with each closer point, so they describe the returned point; when null is returned
// they keep the caller's values.
Transform* RescueTruck::NearestRoutePoint(const Vector3& position, bool* reverse, int* index) {
    SceneObject* route = SceneObject::Find("NavigationPath");
    if (!route) return nullptr;
    Transform* best = nullptr;
    float bestDistance = kFarAway;
    for (size_t k = 0; k < route->transform().childCount(); ++k) {
        Transform* piece = route->transform().GetChild(k);
        auto* spline = piece->gameObject().GetComponent<Spline>();
        if (!spline) continue;
        for (size_t i = 0; i < spline->ControlPointCount(); ++i) {
            Transform* p = spline->ControlPoint(i);
            const float d = p ? Distance(p->position(), position) : kFarAway;
            if (d < bestDistance) {
                bestDistance = d;
                best = p;
                if (index) *index = static_cast<int>(i);
                // Either sign is enough: the piece's NavigationPath says it is driven backwards,
                // or its name contains "enter" in any letter case.
                if (reverse) *reverse = DrivenBackwards(*piece) || ContainsEnter(piece->gameObject().name());
            }
        }
    }
    return best;
}

void RescueTruck::ResetCab(SceneObject& truck) {
    Transform* head = truck.transform().Find("Chassis/Head");
    if (!head) return;
    // The cab's rest pose is its template's; a truck without one rests as these models did.
    if (const SceneObject* templ = Resources::Load("Truck/" + truck.name()))
        if (Transform* rest = templ->transform().Find("Chassis/Head")) {
            // Local values are copied, so the cab comes to rest relative to the truck wherever the
            // truck has been placed.
            head->SetLocalPosition(rest->localPosition());
            head->SetLocalRotation(rest->localRotation());
            return;
        }
    const std::string& n = truck.name();
    const bool tilted = n == "Daf" || n == "Iveco" || n == "Ford" || n == "Renault" || n == "Scania";
    head->SetLocalPosition(Vector3(0, 1.85f, 1.7f));
    head->SetLocalEulerAngles(Vector3(tilted ? -90.0f : 0.0f, 0, 0));
}

void RescueTruck::SetText(const char* path, const std::string& text) {
    if (Transform* t = transform().Find(path))
        if (auto* label = t->gameObject().GetComponent<Text>()) label->text = text;
}

void RescueTruck::ShowUI() {
    // Both values stay at zero until HideUI restores them, so every way out of the menu has to go
    // through HideUI.
    Time::SetTimeScale(0);
    Time::SetFixedDeltaTime(0);
    gameObject().SetActive(true);
    const std::string price = TsTools::MoneyStr(kPrice);
    if (Prefs::IsTrailerContacted()) {
        SetText("Window/Text", "Road assistance will take your vehicle to the road for " + price + kFree);
    } else {
        Drv_CarControllerV3* car = FindPlayerVehicle();
        // Only names the destination in the offer; RescueToYard searches again from the truck's
        // position when the service is accepted.
        SceneObject* spawn = car ? NearestSpawnPoint(car->transform().position()) : nullptr;
        SetText("Window/Text", "Road assistance will take your vehicle to " + (spawn ? spawn->name() : std::string()) +
                                   " for " + price + kFree);
    }
    SetText("Window/Yes/Text", "Pay " + price);
    SetText("Window/Video/Text", "Watch Video");
    if (Transform* v = transform().Find("Window/Video"))
        if (auto* b = v->gameObject().GetComponent<Button>()) b->SetInteractable(true);
}

void RescueTruck::HideUI() {
    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(Drv_Settings::Instance()->fixedTimeStep);
    gameObject().SetActive(false);
}

void RescueTruck::Video() {
    if (AdsControl::instance) AdsControl::instance->ShowrewardAd();
    Rescue(true);
}

// Every path through here ends in HideUI, including those where nothing could be done, so time
// never stays frozen. It also works with the menu closed, as when the dashboard calls it.
void RescueTruck::Rescue(bool isRewarded) {
    Drv_CarControllerV3* car = FindPlayerVehicle();
    if (!car) {
        Log::Warning("road assistance: there is no truck to recover");
        HideUI();
        return;
    }
    if (Prefs::IsTrailerContacted())
        RescueOnRoute(car->gameObject(), isRewarded);
    else
        RescueToYard(car->gameObject(), isRewarded);
    HideUI();
}

void RescueTruck::RescueOnRoute(SceneObject& truck, bool isRewarded) {
    bool reverse = false;
    int index = -1;
    Transform* point = NearestRoutePoint(truck.transform().position(), &reverse, &index);
    SceneObject* trailer = SceneObject::FindWithTag("Trailer");
    // Checked before anything moves, so a failed recovery leaves truck, trailer and money as they
    // were. Past this point index is valid, because the search sets it together with the point.
    if (!point || !trailer) {
        Log::Warning("road assistance: ", point ? "the coupled trailer is missing" : "the job has no route to go back to",
                     "; nothing was done and nothing charged");
        return;
    }
    // The piece is reached through the point's parent, so the step onward works only where control
    // points are direct children of the spline object. Otherwise the nearest point is used as it
    // is.
    if (auto* spline = point->parent() ? point->parent()->gameObject().GetComponent<Spline>() : nullptr) {
        spline->BakeOrientation(static_cast<size_t>(index));
        // A truck that is stuck on the route's point itself (a tight corner, something in the
        // way) would be put back where it stands and stick again: it goes to the piece's next
        // point on, the way the route is driven.
        Vector3 along = point->forward() * (reverse ? -1.0f : 1.0f);
        // Height is dropped here and from off below, so slopes and the truck's height above the
        // point do not affect the comparison.
        along.y = 0;
        Vector3 off = point->position() - truck.transform().position();
        off.y = 0;
        if (glm::length(off) < kSameSpot)
            for (int step : {1, -1}) {
                const int j = index + step;
                if (j < 0 || j >= static_cast<int>(spline->ControlPointCount())) continue;
                Transform* next = spline->ControlPoint(static_cast<size_t>(j));
                // Accepts a neighbour only if it lies ahead in the driving direction. On a
                // reversed piece whose points face +z, along is -z: a next point 20 m towards +z
                // gives -20 and is refused, while the previous one at -z gives +20 and is taken.
                // If neither fits, the point stays.
                if (!next || glm::dot(next->position() - point->position(), along) <= 0) continue;
                point = next;
                index = j;
                spline->BakeOrientation(static_cast<size_t>(index));
                break;
            }
    }

    Rigidbody* body = BodyAt(truck, nullptr);
    Rigidbody* cab = BodyAt(truck, "Chassis/Head");
    Rigidbody* trailerBody = BodyAt(*trailer, nullptr);
    // All three bodies are stopped before the move, so no speed from the old place carries over
    // into the new one.
    Stop(body);
    Stop(cab);
    Stop(trailerBody);

    Transform& tt = truck.transform();
    tt.SetPosition(point->position() - Vector3(0, kBelowRoutePoint, 0));
    ResetCab(truck);
    tt.SetRotation(point->rotation());
    Wake(body);
    Wake(cab);
    Wake(trailerBody);
    // Must come before the trailer is placed, since the trailer copies the truck's final rotation
    // and is positioned from its fifth wheel.
    if (reverse) tt.Rotate(Vector3(0, 180, 0), true);

    // The trailer behind the fifth wheel, as coupling puts it.
    Transform& rt = trailer->transform();
    rt.SetRotation(tt.rotation());
    Transform* fifthWheel = tt.Find("Static/ConnectPoint");
    Transform* kingPin = rt.Find("Static/ConnectPoint");
    if (fifthWheel && kingPin) {
        const Vector3 pin = kingPin->localPosition();
        const float yaw = EulerAngles(rt.rotation()).y;
        // Sets the trailer's origin so that the king pin meets the fifth wheel. At yaw 0 a pin at
        // (0, -1.2, 5) puts the origin at the fifth wheel plus (0, 1.2, -5), which brings the pin
        // back onto the wheel. The offset is turned by yaw only.
        rt.SetPosition(fifthWheel->position() + Euler(0, yaw - 180, 0) * Vector3(0, std::fabs(pin.y), pin.z));
    }
    if (trailerBody) trailerBody->SetIsKinematic(false);
    if (auto* joint = trailer->GetComponent<ConfigurableJoint>(); joint && fifthWheel) {
        const Vector3 c = fifthWheel->localPosition();
        // Takes height and length from the truck's connect point and centres the anchor sideways.
        joint->connectedAnchor = Vector3(0, c.y, c.z);
    }
    // The transforms were set directly, so physics is brought up to date before ClearTraffic runs
    // its overlap query.
    Physics::SyncTransforms();
    ClearTraffic(point->position());
    if (!isRewarded) ServicePanel::Pay(static_cast<int>(kPrice));
}

// Used when no trailer is coupled, so only the truck is moved. The nearest city must also have a
// "TruckSpawn"; if it lacks one, no other city is tried.
void RescueTruck::RescueToYard(SceneObject& truck, bool isRewarded) {
    SceneObject* city = NearestSpawnPoint(truck.transform().position());
    Transform* spawn = city ? city->transform().Find("TruckSpawn") : nullptr;
    if (!spawn) {
        Log::Warning("road assistance: the world has no spawn point to take the truck to; nothing was done and nothing "
                     "charged");
        return;
    }
    Rigidbody* body = BodyAt(truck, nullptr);
    Stop(body);
    Stop(BodyAt(truck, "Chassis/Head"));
    truck.transform().SetPositionAndRotation(spawn->position(), spawn->rotation());
    ResetCab(truck);
    Wake(body);
    Physics::SyncTransforms();
    if (!isRewarded) ServicePanel::Pay(static_cast<int>(kPrice));
}

} // namespace game
