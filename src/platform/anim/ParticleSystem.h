#pragma once
// Particles: small glowing cards thrown from the object along its local up within a cone,
// slowed and pulled by gravity, shrinking away over their life. Play() emits for `duration`
// seconds at `rate` a second (or for ever with `loop`); the cards are one mesh of crossed
// quads rebuilt each frame while any live, drawn with an unlit transparent material of
// `color` (one draw call). The particle list and the mesh keep their storage: a running
// system allocates nothing.
//
//   {"type": "ParticleSystem", "rate": 60, "duration": 1.2, "lifetime": 1, "speed": 4,
//    "spread": 25, "size": 0.2, "color": [1, 0.5, 0.1, 0.9], "gravity": [0, -3, 0]}
#include <memory>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Mesh;
class Material;

class ParticleSystem : public Component {
public:
    float rate = 60;      // a second
    float duration = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    float lifetime = 1.0f;
    float speed = 3.0f;   // m/s at birth
    float spread = 25.0f; // degrees off the local up
    float size = 0.2f;    // metres at birth
    float drag = 0.5f;    // a second
    Vector3 gravity{0, -2.0f, 0};
    Color color{1, 0.8f, 0.4f, 0.9f};
    int maxParticles = 256;

    static void Fields(FieldSet<ParticleSystem>& f);
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    void Play();
    void Stop(); // emits no more; the live ones finish
    void Clear();
    bool isPlaying() const { return emitting_ || live() > 0; }
    bool emitting() const { return emitting_; }
    int live() const { return static_cast<int>(particles_.size()); }
    // Advances by `dt` seconds (LateUpdate does it with the frame time).
    void Simulate(float dt);

private:
    struct Particle {
        Vector3 p, v;
        float age, life;
    };
    void Emit();
    void BuildMesh();
    bool Usable();

    std::vector<Particle> particles_;
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
    SceneObject* cards_ = nullptr;
    bool emitting_ = false;
    bool reported_ = false;
    float emitted_ = 0; // fraction carried to the next frame
    float elapsed_ = 0;
    uint32_t seed_ = 12345;
};

} // namespace platform
