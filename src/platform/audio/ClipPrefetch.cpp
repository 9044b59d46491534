#include "platform/audio/ClipPrefetch.h"

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioSynth.h"
#include "platform/content/Content.h"
#include "platform/content/Fields.h"

namespace platform {

namespace {

struct Entry {
    std::string path;
    Json asset;
    bool started = false; // by the helper, or by the load that wanted it first
    bool handedOut = false;
    std::promise<AudioClipRef> made;
    std::shared_future<AudioClipRef> result = made.get_future().share();
};

struct Batch {
    std::mutex m;
    bool begun = false;
    int generation = 0; // a helper of an earlier one stops at its next clip
    std::vector<std::shared_ptr<Entry>> entries;
    std::vector<std::future<void>> helpers; // the last is this generation's

    // At exit every helper has finished the clip it was on.
    ~Batch() {
        End();
        for (auto& h : helpers) h.wait();
    }

    // The scene is built: what nobody took goes. The helper finishes the clip it is on
    // by itself, without the scene's first frame waiting for it.
    void End() {
        std::lock_guard lock(m);
        ++generation;
        entries.clear();
        begun = false;
    }

    // The helper: the next clip nobody has started, until there is none.
    void Work(int mine) {
        for (;;) {
            std::shared_ptr<Entry> e;
            {
                std::lock_guard lock(m);
                if (mine != generation) return;
                for (auto& c : entries)
                    if (!c->started) {
                        c->started = true;
                        e = c;
                        break;
                    }
            }
            if (!e) return;
            try {
                e->made.set_value(SynthesizeClip(e->asset, e->path));
            } catch (...) {
                e->made.set_exception(std::current_exception());
            }
        }
    }

    // The other clips of the folder, read here (the content is not read from two threads).
    void Begin(const std::string& asked) {
        begun = true;
        for (const std::string& path : Resources::List("Audio")) {
            if (path == asked) continue;
            try {
                const Json* doc = Resources::LoadAsset(path);
                if (!doc || !doc->is_object() || doc->value("asset", std::string()) != "AudioClip") continue;
                auto e = std::make_shared<Entry>();
                e->path = path;
                e->asset = *doc;
                entries.push_back(std::move(e));
            } catch (const ContentError&) {
                // A malformed file is reported when the clip itself is loaded.
            }
        }
        if (entries.empty()) return;
        std::erase_if(helpers, [](std::future<void>& h) { return h.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        helpers.push_back(std::async(std::launch::async, [this, mine = generation] { Work(mine); }));
    }
};

Batch& TheBatch() {
    // The synthesiser's tables are made before the batch, so that at exit they go only
    // after the batch has waited for its helper.
    static const bool tablesFirst = !SynthKinds().empty();
    static Batch batch;
    (void)tablesFirst;
    return batch;
}

} // namespace

void EndClipPrefetch() { TheBatch().End(); }

AudioClipRef SynthesizeOrTakePrefetched(const Json& asset, const std::string& path) {
    if (!Content::SceneBeingBuilt()) return SynthesizeClip(asset, path);
    Batch& b = TheBatch();
    std::unique_lock lock(b.m);
    if (!b.begun) b.Begin(path);
    for (auto& e : b.entries) {
        if (e->handedOut || e->path != path || e->asset != asset) continue;
        e->handedOut = true;
        if (!e->started) {
            e->started = true;
            lock.unlock();
            break; // not reached yet: made here
        }
        std::shared_future<AudioClipRef> result = e->result;
        lock.unlock();
        return result.get();
    }
    if (lock.owns_lock()) lock.unlock();
    return SynthesizeClip(asset, path);
}

} // namespace platform
