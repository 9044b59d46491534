#include "platform/audio/ClipPrefetch.h"

#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioSynth.h"
#include "platform/content/Content.h"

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
    bool begun = false, stopping = false;
    std::vector<std::unique_ptr<Entry>> entries;
    std::future<void> helper;

    ~Batch() { End(); }

    // The scene is built: the helper finishes the clip it is on, and what nobody took goes.
    void End() {
        {
            std::lock_guard lock(m);
            stopping = true;
        }
        if (helper.valid()) helper.wait();
        std::lock_guard lock(m);
        entries.clear();
        begun = stopping = false;
    }

    // The helper: the next clip nobody has started, until there is none.
    void Work() {
        for (;;) {
            Entry* e = nullptr;
            {
                std::lock_guard lock(m);
                if (stopping) return;
                for (auto& c : entries)
                    if (!c->started) {
                        c->started = true;
                        e = c.get();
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
                auto e = std::make_unique<Entry>();
                e->path = path;
                e->asset = *doc;
                entries.push_back(std::move(e));
            } catch (const ContentError&) {
                // A malformed file is reported when the clip itself is loaded.
            }
        }
        if (!entries.empty()) helper = std::async(std::launch::async, [this] { Work(); });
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
