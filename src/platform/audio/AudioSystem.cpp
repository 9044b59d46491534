/*
 * Turns the enabled audio sources into a flat list of voices and submits it to the backend at the
 * end of the frame. EndFrame takes the listener's pose, asks Place for the gain and direction of a
 * source, then adds one voice for its main clip and one per one-shot. The list is rebuilt from
 * empty on every call, so it holds just the voices of the latest frame.
 */
#include "platform/audio/AudioSystem.h"

#include <string>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {}

void AudioSystem::Place(const AudioSource& s, const Vector3& listenerPos, const Quaternion& listenerRot, float& gain,
                        Vector3& direction) {
    const float blend = Clamp01(s.spatialBlend);
    direction = Vec3::forward;
    gain = 1;
    if (blend <= 0) return;
    Vector3 local = glm::inverse(listenerRot) * (s.transform().position() - listenerPos);
    float distance = glm::length(local);
    // With blend 0.5 and a distance gain of 0.2 the result is 0.6: the 2D share keeps full volume.
    gain = LerpUnclamped(1.0f, s.DistanceGain(distance), blend);
    // A partly 2D sound is pulled toward the middle; one at the listener's ears is in
    // the middle.
    if (distance > 1e-4f) {
        Vector3 d = glm::normalize(local) * blend + Vec3::forward * (1 - blend);
        float len = glm::length(d);
        // A half-blended source straight behind cancels against forward; dividing by that
        // near-zero length would give a meaningless direction.
        direction = len > 1e-4f ? d / len : Vec3::forward;
    }
}

void AudioSystem::EndFrame() {
    voices_.clear();
    Vector3 lp{0};
    Quaternion lr = QuatIdentity();
    // Without a listener, sources are heard from the origin, unrotated.
    if (AudioListener* l = AudioListener::current()) {
        lp = l->transform().position();
        lr = l->transform().rotation();
    }
    for (AudioSource* s : AudioSource::Enabled()) {
        if (s->IsDestroyed() || !s->isActiveAndEnabled()) continue;
        if (!s->playing() && s->oneShots().empty()) continue;
        float placeGain = 1;
        Vector3 dir;
        Place(*s, lp, lr, placeGain, dir);
        // A muted source still submits its voices, at gain 0.
        const float base = s->mute ? 0.0f : Clamp01(s->volume) * placeGain;
        auto add = [&](const AudioSource::Voice& v, bool loop) {
            VoiceState st;
            st.id = v.id;
            st.clip = v.clip;
            st.position = v.position;
            st.seek = v.seek;
            st.gain = base * v.volumeScale;
            st.pitch = s->pitch;
            st.loop = loop;
            st.paused = s->paused();
            st.direction = dir;
            voices_.push_back(std::move(st));
        };
        if (s->playing()) add(s->mainVoice(), s->loop);
        for (const auto& v : s->oneShots()) add(v, false);
    }
    backend_->Submit(voices_, AudioListener::volume());
}

} // namespace platform
