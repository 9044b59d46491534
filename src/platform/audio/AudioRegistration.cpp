/*
 * Joins audio to the content system: it loads clips by path, reads clip fields and registers the
 * audio components and clip loader. A field's path goes through LoadAudioClip, which checks the
 * asset's kind before asking for the clip. Failures come back either as text or as a ContentError,
 * and the field reader turns both into an error on its load context.
 */
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipFields.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSynth.h"
#include "platform/audio/ClipPrefetch.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"

namespace platform {

AudioClipRef LoadAudioClip(const std::string& path, std::string* error) {
    auto fail = [&](std::string why) -> AudioClipRef {
        // Callers may pass no `error`; they then learn of the failure only from the null.
        if (error) *error = std::move(why);
        return nullptr;
    };
    // Only a resource that says it is an audio clip is read as one, so a path to a
    // template or another kind of asset is an error instead of a wrong object.
    const Json* doc = Resources::LoadAsset(path);
    if (!doc) return fail("there is no audio clip '" + path + "' (content/resources/" + path + ".json)");
    if (!doc->is_object() || doc->value("asset", std::string()) != "AudioClip")
        return fail("resource '" + path + "' is not an audio clip (it needs \"asset\": \"AudioClip\")");
    auto clip = Resources::LoadAs<AudioClip>(path);
    if (!clip) return fail("audio clip '" + path + "' could not be made");
    return clip;
}

void FieldTraits<AudioClipRef>::Read(AudioClipRef& v, const Json& j, LoadContext& ctx) {
    // Cleared first, so a field that fails to load does not keep its earlier clip.
    v = nullptr;
    // Null and an empty string both mean no clip, which is not an error.
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
    if (!j.is_string()) return ctx.Error("expected the resource path of an audio clip, found " + JsonTypeName(j));
    std::string error;
    try {
        v = LoadAudioClip(j.get<std::string>(), &error);
    } catch (const ContentError& e) {
        // A clip that cannot be made may throw instead of returning null; catching it here lets
        // reading go on to report it like the rest.
        error = e.what();
    }
    if (!v) ctx.Error(error);
}

void RegisterAudioComponents() {
    // A static initialiser runs once, so calling this function again does not add the hook twice.
    static const bool hooked = [] {
        Content::AddSceneBuiltHook(EndClipPrefetch);
        return true;
    }();
    (void)hooked;
    RegisterComponent<AudioSource>("AudioSource");
    RegisterComponent<AudioListener>("AudioListener");
    Resources::RegisterLoader<AudioClip>("AudioClip", [](const Json& asset, const std::string& path) {
        try {
            return SynthesizeOrTakePrefetched(asset, path);
        } catch (const SynthError& e) {
            // Synthesis errors do not name the file, so the path is added and the type changed to
            // the one content code catches.
            throw ContentError("content/resources/" + path + ".json: " + e.what());
        }
    });
}

} // namespace platform
