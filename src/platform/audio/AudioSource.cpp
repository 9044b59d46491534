/*
 * Keeps the playback state of a sound source: one main voice, which can loop and be repositioned,
 * and a list of one-shots that run to their end. Play and PlayOneShot start voices, Update moves
 * their positions by the frame time, and Stop drops them all. Enabled sources are in a shared list
 * that Enabled() hands out. Time is counted here, without asking a device, so sounds end even when
 * nothing is heard.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClipFields.h"
#include "platform/content/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
uint64_t g_nextVoice = 1;

std::vector<AudioSource*>& EnabledSources() {
    static std::vector<AudioSource*> v;
    return v;
}

double ClipLength(const AudioClipRef& c) { return c ? static_cast<double>(c->length()) : 0.0; }
} // namespace

void AudioSource::Fields(FieldSet<AudioSource>& f) {
    f("clip", &AudioSource::clip)("volume", &AudioSource::volume)("pitch", &AudioSource::pitch)("loop", &AudioSource::loop);
    f("mute", &AudioSource::mute)("playOnAwake", &AudioSource::playOnAwake)("spatialBlend", &AudioSource::spatialBlend);
    f("minDistance", &AudioSource::minDistance)("maxDistance", &AudioSource::maxDistance);
    f("rolloffMode", &AudioSource::rolloffMode);
    f.Method("Play", &AudioSource::Play).Method("Stop", &AudioSource::Stop);
    f.Method("Pause", &AudioSource::Pause).Method("UnPause", &AudioSource::UnPause);
}

const std::vector<AudioSource*>& AudioSource::Enabled() { return EnabledSources(); }

void AudioSource::Register() {
    // The flag makes both calls repeatable: disabling, destroying and the destructor may all
    // unregister the same source.
    if (registered_) return;
    EnabledSources().push_back(this);
    registered_ = true;
}

void AudioSource::Unregister() {
    if (!registered_) return;
    std::erase(EnabledSources(), this);
    registered_ = false;
}

void AudioSource::OnEnable() {
    Register();
    if (playOnAwake && clip) Play();
}

// Switching a source off silences it, as switching the object off does.
void AudioSource::OnDisable() {
    Stop();
    Unregister();
}

void AudioSource::OnDestroy() { Unregister(); }
AudioSource::~AudioSource() { Unregister(); }

void AudioSource::Play() {
    if (!clip || clip->length() <= 0) return;
    // A stopped source starts where SetTime left it; one that is playing, even paused, starts
    // again from 0.
    double start = playing_ ? 0.0 : main_.position;
    main_ = Voice{};
    // A new number marks a new sound, so playing the same clip again is not taken for the old
    // voice going on.
    main_.id = g_nextVoice++;
    main_.clip = clip;
    // A position set for a longer clip may lie past the end of this one, and then it starts from
    // 0.
    main_.position = start < ClipLength(clip) ? std::max(0.0, start) : 0.0;
    main_.startFrame = Time::frameCount();
    playing_ = true;
    paused_ = false;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    main_.position = 0;
    main_.clip = nullptr;
    oneShots_.clear();
}

void AudioSource::Pause() {
    // Only a source with something sounding is marked: PlayOneShot does not clear the flag, so a
    // stray one would hold up later one-shots.
    if (isPlaying()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(const AudioClipRef& c, float volumeScale) {
    if (!c || c->length() <= 0) return;
    Voice v;
    v.id = g_nextVoice++;
    v.clip = c;
    v.volumeScale = std::max(0.0f, volumeScale);
    v.startFrame = Time::frameCount();
    oneShots_.push_back(std::move(v));
}

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

float AudioSource::time() const { return static_cast<float>(main_.position); }

void AudioSource::SetTime(float seconds) {
    // While playing, the length is that of the voice's own clip, as the `clip` field may have been
    // changed since.
    const AudioClipRef& c = playing_ ? main_.clip : clip;
    double len = ClipLength(c);
    if (!std::isfinite(seconds) || len <= 0) return;
    // Kept just below the length, so asking for 5 s in a 2 s clip lands before the end, where Play
    // still accepts it.
    main_.position = std::clamp(static_cast<double>(seconds), 0.0, std::nextafter(len, 0.0));
    ++main_.seek;
}

float AudioSource::DistanceGain(float distance) const {
    // A minimum of zero would make the inverse rolloff silent at every distance.
    const float lo = std::max(minDistance, 0.001f);
    const float hi = std::max(maxDistance, lo);
    if (!(distance > lo)) return 1.0f;
    // With bounds 2 and 10, a distance of 6 gives 0.5. Equal bounds would divide by zero, so
    // anything beyond them is silent.
    if (rolloffMode == AudioRolloffMode::Linear) return hi > lo ? Clamp01(1.0f - (distance - lo) / (hi - lo)) : 0.0f;
    // With a minimum of 2, a distance of 8 gives 0.25; past the maximum the gain stays level and
    // does not reach 0.
    return lo / std::min(distance, hi);
}

void AudioSource::Update() {
    if (paused_) return;
    // Unscaled time keeps sounds running when game time is slowed or stopped. A negative pitch
    // counts as 0 and holds the position.
    const double step = Time::unscaledDeltaTime() * std::max(0.0f, pitch);
    const int64_t frame = Time::frameCount();
    // The frame's step covers time before the sound began, so a voice does not move in the frame
    // it started.
    if (playing_ && main_.startFrame != frame) {
        main_.position += step;
        const double len = ClipLength(main_.clip);
        if (main_.position >= len) {
            if (loop && len > 0) {
                // The overshoot is kept, so loops stay in time: 2.05 s in a 2 s clip goes on from
                // 0.05.
                main_.position = std::fmod(main_.position, len);
            } else {
                playing_ = false;
                main_.position = 0;
                main_.clip = nullptr;
            }
        }
    }
    for (auto& v : oneShots_)
        if (v.startFrame != frame) v.position += step;
    // One-shots end here whatever `loop` says.
    std::erase_if(oneShots_, [](const Voice& v) { return v.position >= ClipLength(v.clip); });
}

} // namespace platform
