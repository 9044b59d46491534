/*
 * Turns button clicks into effects, each a clip played together with particle systems, lights or
 * the flying ball. The buttons' clicked flags are the input: Update polls and clears them, and
 * starts an effect only when no clip is playing. Start also plays the magic effect once by itself.
 * The effects list is used by position, so its order matters.
 */
#include "weather/PlayEffects.h"

#include "cockpit/AnimateLight.h"
#include "cockpit/OtherButton.h"
#include "platform/anim/Animation.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "weather/MagicBall.h"

namespace game {

using namespace platform;

void PlayEffects::Fields(FieldSet<PlayEffects>& f) {
    f("effects", &PlayEffects::effects)("magicLight", &PlayEffects::magicLight)("fireLight", &PlayEffects::fireLight)(
        "fire", &PlayEffects::fire)("magic", &PlayEffects::magic)("ray", &PlayEffects::ray);
}

// Without an Animation this is false, so clicks still start the particles and lights.
bool PlayEffects::Busy() const { return anim_ && anim_->isPlaying(); }

bool PlayEffects::Play(const char* clip) { return anim_ && anim_->Play(clip); }

void PlayEffects::Particles(int index) {
    // An index past the end or an empty entry is skipped, so a short list only loses some
    // particles.
    if (index < 0 || static_cast<size_t>(index) >= effects.size() || !effects[static_cast<size_t>(index)]) return;
    if (auto* ps = effects[static_cast<size_t>(index)]->GetComponent<ParticleSystem>()) ps->Play();
}

void PlayEffects::PlayMagic() {
    Play("Magic");
    if (magicLight) magicLight->StartAnimating();
    Particles(5);
    if (effects.size() > 6 && effects[6])
        if (auto* ball = effects[6]->GetComponent<MagicBall>()) ball->Launch();
}

void PlayEffects::Start() {
    // Its own clips, or the rig's below it (so the clips move the rig, not the buttons).
    anim_ = gameObject().GetComponent<Animation>();
    if (!anim_) anim_ = gameObject().GetComponentInChildren<Animation>();
    if (!Busy()) PlayMagic();
    if (magic) magic->clicked = false;
}

void PlayEffects::Update() {
    if (fire && fire->clicked) {
        // Cleared before the busy test, so a click during a running clip is dropped, not queued.
        // The return leaves the other buttons' clicks for the next frame.
        fire->clicked = false;
        if (Busy()) return;
        Play("Fire");
        Particles(0);
        Particles(1);
    }
    if (magic && magic->clicked) {
        magic->clicked = false;
        if (Busy()) return;
        PlayMagic();
    }
    if (ray && ray->clicked) {
        // Fire or magic started earlier in this same call counts as busy here if its clip is
        // playing, and the ray click is then dropped.
        if (!Busy()) {
            Play("Ray");
            Particles(2);
            Particles(3);
            Particles(4);
            if (fireLight) fireLight->StartAnimating();
        }
        ray->clicked = false;
    }
}

} // namespace game
