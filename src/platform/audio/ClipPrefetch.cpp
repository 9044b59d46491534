#include "platform/audio/ClipPrefetch.h"

#include "platform/audio/AudioSynth.h"
#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/content/LoadAhead.h"

namespace platform {

namespace {

LoadAhead<AudioClipRef>& Ahead() {
    // The synthesiser's tables are made before the helper's batch, so that at exit they go
    // only after it has waited for its helper.
    static const bool tablesFirst = !SynthKinds().empty();
    static LoadAhead<AudioClipRef> ahead(
        [](const std::string& path, const Json& asset, const std::monostate&) { return SynthesizeClip(asset, path); });
    (void)tablesFirst;
    return ahead;
}

// The other clips of the folder, read here (the content is not read from two threads).
bool PlanTheFolder(const std::string& asked, const LoadAhead<AudioClipRef>::Add& add) {
    for (const std::string& path : Resources::List("Audio")) {
        if (path == asked) continue;
        try {
            const Json* doc = Resources::LoadAsset(path);
            if (doc && doc->is_object() && doc->value("asset", std::string()) == "AudioClip") add(path, *doc, {});
        } catch (const ContentError&) {
            // A malformed file is reported when the clip itself is loaded.
        }
    }
    return true;
}

} // namespace

void EndClipPrefetch() { Ahead().End(); }

AudioClipRef SynthesizeOrTakePrefetched(const Json& asset, const std::string& path) {
    if (!Content::SceneBeingBuilt()) return SynthesizeClip(asset, path);
    if (auto made = Ahead().Take(path, asset, "Audio", [&](const auto& add) { return PlanTheFolder(path, add); }))
        return *made;
    return SynthesizeClip(asset, path);
}

} // namespace platform
