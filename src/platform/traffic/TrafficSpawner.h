#pragma once
// Keeps traffic round the player's truck: it sits under the truck, puts cars on the lanes
// out of the player's sight (ahead and behind, between `minSpawnDistance` and
// `spawnRadius`) until `density` cars are about, and takes away those beyond
// `removeRadius`. Car objects come from the "Traffic/..." templates and live under the
// scene object "TrafficCarsContainer"; a removed car goes back to the pool and is used
// again, so a running spawner allocates nothing.
//
// Within `physicsRadius` a car is a kinematic rigid body that the truck meets and pushes
// against; further away it only moves along its lane. A car hit hard becomes a loose body
// (the truck can shove it), stops with its hazard lights on and goes once out of sight.
// A car object that someone else deactivates (road assistance clearing the road) is taken
// back into the pool.
//
//   {"type": "TrafficSpawner", "density": 40}
#include <memory>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/traffic/TrafficGraph.h"
#include "platform/traffic/TrafficSim.h"

namespace platform {

class TrafficCar;
class Sky;

class TrafficSpawner : public Component {
public:
    int density = 40;
    float minSpawnDistance = 160;
    float spawnRadius = 360;
    float removeRadius = 460;
    float physicsRadius = 120;
    int maxCars = 64;
    // Resource folder of the car templates.
    std::string templates = "Traffic";

    static void Fields(FieldSet<TrafficSpawner>& f);
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;

    // Takes away every car now (their objects go back to the pool).
    void RemoveAll();
    // Puts up to `n` cars anywhere in range at once (`nearest` metres from the centre at
    // least), as when the world starts.
    int Fill(int n, float nearest);

    TrafficSim* sim() const { return sim_.get(); }
    const TrafficGraph* graph() const { return graph_.get(); }
    // The object of a car slot, or null.
    SceneObject* CarObject(int slot) const;
    TrafficCar* Car(int slot) const;
    int physicalCount() const { return physical_; }
    int poolSize() const { return static_cast<int>(pool_.size()); }
    // Where traffic is kept: the player's truck, or the spawner itself without one.
    Vector3 Centre() const;

private:
    // The objects may go before the spawner does (a scene being cleared): references that
    // read as null once destroyed.
    struct PoolItem {
        Ref<SceneObject> object;
        Ref<TrafficCar> car;
        int templ = -1;
        int slot = -1;
    };
    struct Template {
        const SceneObject* object;
        bool truck, trailer;
        float length, width;
    };
    bool SpawnOne(float nearest, float farthest);
    void Release(int slot);
    void WarmPool();
    void WakeOnce(SceneObject& car);
    void PlaceCar(int slot, bool physical);
    void FindPlayer();
    uint32_t NextRandom();

    std::unique_ptr<TrafficGraph> graph_;
    std::unique_ptr<TrafficSim> sim_;
    std::vector<Template> templates_;
    std::vector<PoolItem> pool_;
    std::vector<int> slotItem_;
    std::vector<TrafficObstacle> obstacles_;
    Ref<SceneObject> container_;
    Ref<SceneObject> player_;
    Ref<SceneObject> trailer_;
    Ref<Sky> sky_;
    float findTimer_ = 0;
    int physical_ = 0;
    uint64_t rng_ = 0x2545F4914F6CDD1Dull;
    uint32_t nextSeed_ = 1;
};

} // namespace platform
