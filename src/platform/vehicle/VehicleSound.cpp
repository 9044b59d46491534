/*
 * Plays a clip on a throwaway child object: the function builds the object, starts its source and
 * hands that source to a small component, which polls it on each update and destroys the object
 * once it is quiet.
 */
#include "platform/vehicle/VehicleSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace {

// Removes its object once the object's source has gone quiet.
class OneShotLifetime : public Component {
public:
    Ref<AudioSource> source;
    void Update() override {
        if (!source || !source->isPlaying()) Destroy(&gameObject());
    }
};

} // namespace

AudioSource* PlayVehicleOneShot(Transform& parent, const std::string& name, const AudioClipRef& clip,
                                float minDistance, float maxDistance, float volume) {
    SceneObject* o = SceneObject::Create(name, &parent);
    o->transform().SetLocalPosition(Vector3(0));
    auto* src = o->AddComponent<AudioSource>();
    src->playOnAwake = false;
    src->loop = false;
    src->spatialBlend = 1.0f;
    src->minDistance = minDistance;
    src->maxDistance = maxDistance;
    src->volume = volume;
    src->clip = clip;
    src->Play();
    // Attached after Play, so that its first check does not find a source that has yet to start.
    o->AddComponent<OneShotLifetime>()->source = src;
    return src;
}

} // namespace platform
