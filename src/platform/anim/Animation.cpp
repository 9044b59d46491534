/*
 * Plays one clip at a time by posing the object afresh from a remembered start pose. Play picks
 * the clip, has its curves checked and records the pose; Advance moves the clock and hands the
 * time to Pose; Stop writes the recorded pose back. `playing_` is an index into `clips`, -1 when
 * idle, so the list must not be reordered or shortened while a clip runs.
 */
#include "platform/anim/Animation.h"

#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace platform {

void AnimationClip::Fields(FieldSet<AnimationClip>& f) {
    f("name", &AnimationClip::name)("length", &AnimationClip::length)("positionX", &AnimationClip::positionX)(
        "positionY", &AnimationClip::positionY)("positionZ", &AnimationClip::positionZ)("rotationX", &AnimationClip::rotationX)(
        "rotationY", &AnimationClip::rotationY)("rotationZ", &AnimationClip::rotationZ)("scale", &AnimationClip::scale);
}

void Animation::Fields(FieldSet<Animation>& f) { f("clips", &Animation::clips); }

const std::string& Animation::playingName() const {
    static const std::string none;
    return playing_ >= 0 ? clips[static_cast<size_t>(playing_)].name : none;
}

// The first clip of that name wins. A refused call returns before anything is changed, so a clip
// already running carries on.
bool Animation::Play(const std::string& name) {
    for (size_t i = 0; i < clips.size(); ++i) {
        AnimationClip& c = clips[i];
        if (c.name != name) continue;
        if (!(c.length > 0) || !std::isfinite(c.length)) {
            Log::Warning("Animation on '", transform().Path(), "': the clip \"", name, "\" has no length; it is not played");
            return false;
        }
        const std::string owner = "Animation on '" + transform().Path() + "', clip \"" + name + "\"";
        // Evaluate needs its keys in time order, so the curves are sorted here, before the first
        // Pose.
        for (AnimationCurve* k : {&c.positionX, &c.positionY, &c.positionZ, &c.rotationX, &c.rotationY, &c.rotationZ, &c.scale})
            k->Check(owner);
        // Without this the half-moved pose would be recorded as the new start, and each
        // interrupted clip would shift the object further.
        if (playing_ >= 0) Stop(); // back to the pose the last one started from
        playing_ = static_cast<int>(i);
        time_ = 0;
        startPos_ = transform().localPosition();
        startRot_ = transform().localRotation();
        startScale_ = transform().localScale();
        Pose(c, 0);
        return true;
    }
    Log::Warning("Animation on '", transform().Path(), "': no clip \"", name, "\"");
    return false;
}

void Animation::Stop() {
    if (playing_ < 0) return;
    playing_ = -1;
    transform().SetLocalPosition(startPos_);
    transform().SetLocalRotation(startRot_);
    transform().SetLocalScale(startScale_);
}

void Animation::OnDisable() { Stop(); }

void Animation::Update() { Advance(Time::deltaTime()); }

void Animation::Advance(float dt) {
    // Written as a negated test so that a NaN step is refused along with a negative one.
    if (playing_ < 0 || !(dt >= 0)) return;
    const AnimationClip& c = clips[static_cast<size_t>(playing_)];
    time_ += dt;
    // The end time itself is never posed: with length 1.2, a step from 1.15 to 1.25 goes straight
    // back to the start pose.
    if (time_ >= c.length) {
        Stop();
        return;
    }
    Pose(c, time_);
}

void Animation::Pose(const AnimationClip& c, float t) {
    // An empty curve would evaluate to 0, which is harmless for an offset but would shrink the
    // object to nothing for scale, so the caller gives the resting value.
    auto at = [t](const AnimationCurve& k, float rest) { return k.keys.empty() ? rest : k.Evaluate(t); };
    const Vector3 offset(at(c.positionX, 0), at(c.positionY, 0), at(c.positionZ, 0));
    const Quaternion turn = Euler(at(c.rotationX, 0), at(c.rotationY, 0), at(c.rotationZ, 0));
    const float s = at(c.scale, 1);
    transform().SetLocalPosition(startPos_ + offset);
    transform().SetLocalRotation(startRot_ * turn);
    transform().SetLocalScale(startScale_ * s);
}

} // namespace platform
