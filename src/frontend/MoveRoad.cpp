/*
 * Start prepares hidden copies of the traffic templates, then starts a routine that calls Step.
 * Step slides the three lists of scenery, each at its own speed, and sends one vehicle past at a
 * time; isTrafficRunning and selectedTraffic keep which one is on the road. The copies are reused,
 * so a pass only switches one on, moves it and switches it off.
 */
#include "frontend/MoveRoad.h"

#include "frontend/WelcomeInit.h"
#include "platform/anim/Animator.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

using namespace platform;

namespace game {

namespace {

const Vector3 kTrafficStart(-4, -1.94f, -60);

// Null entries are skipped. The limit is tested before the move, and a piece that has reached it
// goes to restart itself, x and y included, without carrying over how far it went past: a road
// piece at -166.3 goes to 83, then moves by distance.
void Slide(std::vector<SceneObject*>& pieces, float limit, const Vector3& restart, float distance) {
    for (SceneObject* p : pieces) {
        if (!p) continue;
        Transform& t = p->transform();
        if (t.localPosition().z <= limit) t.SetLocalPosition(restart);
        t.SetLocalPosition(t.localPosition() - Vector3(0, 0, distance));
    }
}

// The destruction has to be immediate: the loop ends when the lookup finds no more, and a
// component still waiting to be destroyed would be found again.
void RemoveAll(SceneObject& o, const char* typeName) {
    while (Component* c = ComponentRegistry::Get().FindOn(o, typeName)) DestroyImmediate(c);
}

} // namespace

void MoveRoad::Fields(FieldSet<MoveRoad>& f) {
    f("roadSpeed", &MoveRoad::roadSpeed);
    f("mountainSpeed", &MoveRoad::mountainSpeed);
    f("treeSpeed", &MoveRoad::treeSpeed);
    f("roads", &MoveRoad::roads);
    f("mountains", &MoveRoad::mountains);
    f("trees", &MoveRoad::trees);
    f("traffic", &MoveRoad::traffic);
}

void MoveRoad::Start() {
    Transform* holder = gameObject().transform().Find("Traffic");
    if (!holder) holder = &SceneObject::Create("Traffic", &gameObject().transform())->transform();
    std::string spin;
    if (SceneObject* cam = SceneObject::Find("Bg/RenderCam"))
        if (auto* init = cam->GetComponent<WelcomeInit>()) spin = init->spin;
    AnimationControllerRef controller = spin.empty() ? nullptr : Resources::LoadAs<AnimationController>(spin);
    for (const std::string& path : traffic) {
        const SceneObject* templ = Resources::Load(path);
        if (!templ) {
            Log::Warning("welcome backdrop: no traffic template \"", path, "\"");
            continue;
        }
        SceneObject* copy = Instantiate(*templ, holder);
        copy->transform().SetLocalPosition(kTrafficStart);
        RemoveAll(*copy, "TrafficCar");
        RemoveAll(*copy, "Rigidbody");
        if (Transform* wheels = copy->transform().Find("Wheels")) {
            for (size_t i = 0; i < wheels->childCount(); ++i) {
                SceneObject& wheel = wheels->GetChild(i)->gameObject();
                if (wheel.name() != "FL" && wheel.name() != "RL") continue;
                auto* a = wheel.AddComponent<Animator>();
                a->controller = spin;
                a->runtimeController = controller;
            }
        }
        copy->SetActive(false);
        trafficSpawned.push_back(copy);
    }
    // Started last because the routine steps before its first wait, and Step picks from
    // trafficSpawned.
    StartRoutine("UpdateRoutine", UpdateRoutine());
}

void MoveRoad::Step(float dt) {
    Slide(roads, -166, Vector3(0, 0, 83), roadSpeed * dt);
    Slide(mountains, -1800, Vector3(0, 0, 600), mountainSpeed * dt);
    Slide(trees, -380, Vector3(0, 0, 380), treeSpeed * dt);
    if (isTrafficRunning && selectedTraffic) {
        Transform& t = selectedTraffic->transform();
        // A pass runs from z -60 to 20 at 15 units a second, so it takes about 5.3 seconds.
        if (t.localPosition().z >= 20) {
            t.SetLocalPosition(kTrafficStart);
            selectedTraffic->SetActive(false);
            isTrafficRunning = false;
        }
        t.SetLocalPosition(t.localPosition() + Vector3(0, 0, 15 * dt));
    } else if (!trafficSpawned.empty() && Random::Range(0, 1000) == 7) {
        selectedTraffic =
            trafficSpawned[static_cast<size_t>(Random::Range(0, static_cast<int>(trafficSpawned.size())))];
        selectedTraffic->SetActive(true);
        isTrafficRunning = true;
    }
}

Routine MoveRoad::UpdateRoutine() {
    for (;;) {
        Step(Time::deltaTime());
        // A wait this short ends in the next frame: one step a frame.
        co_await WaitForSeconds(w);
    }
}

} // namespace game
