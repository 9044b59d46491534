/*
 * Turns an object steadily by a controller's rate, and registers this folder's components and the
 * controller loader. Awake resolves the resource path to a shared controller, and each Update adds
 * a small turn to the present rotation. The loader checks the content and makes the axis unit
 * length, so Advance does not check the axis again.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/Animation.h"
#include "platform/anim/ParticleSystem.h"

#include <cmath>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace platform {

void Animator::Fields(FieldSet<Animator>& f) {
    f("controller", &Animator::controller);
    f("speed", &Animator::speed);
}

void Animator::Awake() {
    // A controller set by code before this runs is kept, and the path is then not loaded.
    if (!runtimeController && !controller.empty())
        runtimeController = Resources::LoadAs<AnimationController>(controller);
}

void Animator::Update() { Advance(Time::deltaTime()); }

void Animator::Advance(float seconds) {
    if (!runtimeController) {
        // Advance comes here every frame while there is no controller; the flag holds the log to
        // one line.
        if (!warned_) {
            warned_ = true;
            Log::Warning("animator on '", gameObject().name(), "': no animation controller \"", controller,
                         "\"; it stays still");
        }
        return;
    }
    // At 540 degrees a second, speed 1 and a step of 0.02 s this is 10.8 degrees. A negative speed
    // turns the other way.
    const float degrees = runtimeController->degreesPerSecond * speed * seconds;
    // One NaN or infinite turn would spoil the rotation for good, since each frame builds on the
    // last.
    if (degrees == 0 || !std::isfinite(degrees)) return;
    Transform& t = gameObject().transform();
    // Multiplying on the right turns about the object's own axis, whichever way it already points.
    t.SetLocalRotation(t.localRotation() * AngleAxis(degrees, runtimeController->axis));
}

void RegisterAnimComponents() {
    RegisterComponent<Animator>("Animator");
    RegisterComponent<Animation>("Animation");
    RegisterComponent<ParticleSystem>("ParticleSystem");
    Resources::RegisterLoader<AnimationController>(
        "AnimationController", [](const Json& j, const std::string& path) -> std::shared_ptr<AnimationController> {
            const std::string file = "content/resources/" + path + ".json";
            auto c = std::make_shared<AnimationController>();
            c->name = path;
            // A misspelt key is an error here; otherwise the default would be used without a word.
            for (auto it = j.begin(); it != j.end(); ++it)
                if (it.key() != "asset" && it.key() != "axis" && it.key() != "degreesPerSecond")
                    throw ContentError(file + ": unknown key '" + it.key() + "'");
            if (j.contains("axis")) {
                const Json& a = j["axis"];
                if (!a.is_array() || a.size() != 3 || !a[0].is_number() || !a[1].is_number() || !a[2].is_number())
                    throw ContentError(file + ": axis: expected three numbers");
                c->axis = Vector3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
            }
            const float len = glm::length(c->axis);
            // The negated comparison also catches a NaN length. It must come before the division,
            // which a zero axis would turn into NaN.
            if (!(len > 1e-6f) || !std::isfinite(len)) throw ContentError(file + ": axis: needs a direction");
            // Only the direction counts: [0, 0, 2] becomes [0, 0, 1] and turns no faster.
            c->axis /= len;
            if (j.contains("degreesPerSecond")) {
                if (!j["degreesPerSecond"].is_number())
                    throw ContentError(file + ": degreesPerSecond: expected a number");
                c->degreesPerSecond = j["degreesPerSecond"].get<float>();
            }
            if (!std::isfinite(c->degreesPerSecond))
                throw ContentError(file + ": degreesPerSecond: not a finite number");
            return c;
        });
}

} // namespace platform
