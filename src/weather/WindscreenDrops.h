#pragma once
// Rain drops on the cab's windscreen, on the glass quad "Rain" under the cab's "Wiper"
// object: drops land as fast as it rains (the rain effect's intensity, so none inside a
// tunnel, where the effect is off), run up the glass at speed, dry when left alone, and go
// where a wiper blade passes. The drops are drawn into a small texture of the glass (its
// size from the quad's mesh, `pixelsPerMetre`) that the drops' material shows; the weather
// still sets the material's colour and so how strongly they show.
//
// The blades are the siblings that carry a WiperAnim: each pivots at its local position
// and reaches `bladeLength` along its local up, whatever moves it.
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Texture.h"

namespace platform {
class Rain;
class Rigidbody;
class Transform;
} // namespace platform

namespace game {

class WindscreenDrops : public platform::Component {
public:
    float pixelsPerMetre = 200.0f;
    float bladeLength = 0.85f;
    // Drops landing a second in a downpour, at most on the glass, and how long one takes to
    // dry when left alone.
    float dropsPerSecond = 90.0f;
    int maxDrops = 360;
    float dryingSeconds = 45.0f;

    static void Fields(platform::FieldSet<WindscreenDrops>& f);
    void Awake() override;
    void Start() override;
    void Update() override;
    // One frame of `dt` seconds (Update does it with the frame time).
    void Step(float dt);

    // Drops on the glass now, and one placed by hand (glass coordinates: metres from the
    // quad's centre along its local x and y).
    int dropCount() const { return static_cast<int>(drops_.size()); }
    void AddDrop(const platform::Vector2& at, float radius);
    const platform::TextureRef& texture() const { return texture_; }
    platform::Vector2 glassSize() const { return glass_; }

private:
    struct Drop {
        platform::Vector2 p; // glass coordinates
        float radius;
        float age;
    };
    struct Blade {
        platform::Transform* t = nullptr;
        float lastAngle = 0;
        bool known = false;
    };
    void FindParts();
    void Wipe(Blade& b);
    void Draw();
    float RainNow();

    platform::Vector2 glass_{2.0f, 0.9f};
    std::vector<Drop> drops_;
    std::vector<Blade> blades_;
    platform::TextureRef texture_;
    platform::Ref<platform::Rain> rain_;
    platform::Ref<platform::Rigidbody> body_;
    float spawnCarry_ = 0;
    int findCountdown_ = 0;
    int drawCountdown_ = 0;
    bool dirty_ = true;
    uint32_t seed_ = 0x9E3779B9u;
};

} // namespace game
