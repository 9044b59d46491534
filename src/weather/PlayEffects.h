#pragma once
// A little show of effects on three press-once buttons: "Fire" (two flame particle
// systems), "Magic" (a sparkle, the magic ball and a blink of its light) and "Ray" (three
// ray particle systems and a blink of the fire light), each with its canned animation of
// the rig ("Fire", "Magic", "Ray" on the Animation of this object, or of the first object
// below it that has one). One plays at a time: a
// press while another animation plays is dropped. It plays "Magic" once when it starts.
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Animation;
}

namespace game {

class AnimateLight;
class OtherButton;

class PlayEffects : public platform::Component {
public:
    // 0..5 particle systems (0, 1 fire; 2, 3, 4 ray; 5 magic), 6 the magic ball.
    std::vector<platform::Ref<platform::SceneObject>> effects;
    platform::Ref<AnimateLight> magicLight, fireLight;
    platform::Ref<OtherButton> fire, magic, ray;

    static void Fields(platform::FieldSet<PlayEffects>& f);
    void Start() override;
    void Update() override;

private:
    bool Busy() const;
    bool Play(const char* clip);
    void Particles(int index);
    void PlayMagic();
    platform::Animation* anim_ = nullptr;
};

} // namespace game
