#include "platform/render/TexturePrefetch.h"

#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <vector>

#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/render/Font.h"
#include "platform/render/SurfaceTextures.h"

namespace platform {

namespace {

struct Entry {
    std::string path;
    Json asset;
    TextureDescription description; // read here; the helper only draws
    bool started = false, handedOut = false;
    std::promise<std::shared_ptr<Texture>> made;
    std::shared_future<std::shared_ptr<Texture>> result = made.get_future().share();
};

// A surface's or a sign's description, or false when the asset is neither (or does not read).
bool SurfaceDescription(const Json& asset, const std::string& path, TextureDescription& d) {
    if (!asset.is_object() || asset.value("asset", std::string()) != "Texture") return false;
    Json body = asset;
    body.erase("asset");
    LoadContext ctx("resources/" + path + ".json");
    ReadStruct(&d, StructInfo<TextureDescription>(), body, ctx);
    return ctx.ok() && (IsSurfaceKind(d.kind) || d.kind == "sign");
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

struct Batch {
    std::mutex m;
    int generation = 0; // a helper of an earlier one stops at its next texture
    bool helperBusy = false; // this generation's
    std::set<std::string> folders; // whose textures are in `entries`
    std::vector<std::shared_ptr<Entry>> entries;
    std::vector<std::future<void>> helpers;

    // At exit every helper has finished the texture it was on.
    ~Batch() {
        End();
        for (auto& h : helpers) h.wait();
    }

    // The scene is built: what nobody took goes. The helper finishes the texture it is on
    // by itself, without the scene's first frame waiting for it.
    void End() {
        std::lock_guard lock(m);
        ++generation;
        helperBusy = false;
        entries.clear();
        folders.clear();
    }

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
                if (!e) {
                    helperBusy = false;
                    return;
                }
            }
            std::string error; // a failure is left to the load, which reports it
            try {
                e->made.set_value(Texture::Generate(e->description, error));
            } catch (...) {
                e->made.set_value(nullptr);
            }
        }
    }

    // The other surfaces and signs of the folder `asked` is in, read here (the content is
    // not read from two threads): a scene that uses one of a folder's textures mostly uses
    // them all, and what it does not use is dropped when it is built.
    void AddFolder(const std::string& asked) {
        const std::string folder = FolderOf(asked);
        if (!folders.insert(folder).second) return;
        for (const std::string& path : Resources::List(folder)) {
            if (path == asked) continue;
            try {
                const Json* doc = Resources::LoadAsset(path);
                auto e = std::make_shared<Entry>();
                if (!doc || !SurfaceDescription(*doc, path, e->description)) continue;
                e->path = path;
                e->asset = *doc;
                entries.push_back(std::move(e));
            } catch (const ContentError&) {
                // A malformed file is reported when the texture itself is loaded.
            }
        }
        if (helperBusy) return;
        helperBusy = true;
        std::erase_if(helpers, [](std::future<void>& h) { return h.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        helpers.push_back(std::async(std::launch::async, [this, mine = generation] { Work(mine); }));
    }
};

Batch& TheBatch() {
    // The font signs are set in is found before the batch is made, so that at exit it goes
    // only after the batch has waited for its helper (and it is never first looked for there).
    static Font* const signFont = Font::Default(true);
    static Batch batch;
    (void)signFont;
    return batch;
}

} // namespace

std::shared_ptr<Texture> TakePrefetchedTexture(const Json& asset, const std::string& path) {
    if (!Content::SceneBeingBuilt()) return nullptr;
    Batch& b = TheBatch();
    std::unique_lock lock(b.m);
    for (auto& e : b.entries) {
        if (e->handedOut || e->path != path || e->asset != asset) continue;
        e->handedOut = true;
        if (!e->started) {
            e->started = true;
            return nullptr; // not reached yet: made by the caller
        }
        std::shared_future<std::shared_ptr<Texture>> result = e->result;
        lock.unlock();
        return result.get();
    }
    if (!b.folders.count(FolderOf(path))) {
        TextureDescription d;
        if (SurfaceDescription(asset, path, d)) b.AddFolder(path);
    }
    return nullptr;
}

void EndTexturePrefetch() { TheBatch().End(); }

} // namespace platform
