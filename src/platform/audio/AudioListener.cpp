/*
 * Keeps the enabled listeners in the order they were switched on, with the front one current, and
 * one master volume shared by all.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/content/Fields.h"
#include "platform/core/Math.h"

namespace platform {

namespace {
std::vector<AudioListener*>& EnabledListeners() {
    static std::vector<AudioListener*> v;
    return v;
}
float g_masterVolume = 1.0f;
} // namespace

void AudioListener::Fields(FieldSet<AudioListener>&) {}

float AudioListener::volume() { return g_masterVolume; }

// NaN and the infinities give full volume instead of being clamped.
void AudioListener::SetVolume(float v) { g_masterVolume = std::isfinite(v) ? Clamp01(v) : 1.0f; }

AudioListener* AudioListener::current() {
    auto& l = EnabledListeners();
    return l.empty() ? nullptr : l.front();
}

void AudioListener::OnEnable() {
    auto& l = EnabledListeners();
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void AudioListener::OnDisable() { std::erase(EnabledListeners(), this); }
// Erasing again does nothing if OnDisable already ran, and otherwise keeps a dead pointer out of
// the list.
AudioListener::~AudioListener() { std::erase(EnabledListeners(), this); }

} // namespace platform
