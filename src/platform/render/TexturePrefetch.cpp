#include "platform/render/TexturePrefetch.h"

#include <filesystem>
#include <future>
#include <mutex>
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

struct Batch {
    std::mutex m;
    bool begun = false, stopping = false;
    std::vector<std::unique_ptr<Entry>> entries;
    std::future<void> helper;

    // At exit: the helper finishes the texture it is on and takes no other.
    ~Batch() {
        {
            std::lock_guard lock(m);
            stopping = true;
        }
        if (helper.valid()) helper.wait();
    }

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
            std::string error; // a failure is left to the load, which reports it
            try {
                e->made.set_value(Texture::Generate(e->description, error));
            } catch (...) {
                e->made.set_value(nullptr);
            }
        }
    }

    // The surfaces under "Textures", read here (the content is not read from two threads).
    void Begin(const std::string& asked) {
        begun = true;
        std::vector<std::string> folders{"Textures"};
        const std::filesystem::path root = Content::Root() / "resources";
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(root / "Textures", ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec)) folders.push_back(std::filesystem::relative(it->path(), root, ec).generic_string());
        for (const std::string& folder : folders)
            for (const std::string& path : Resources::List(folder)) {
                if (path == asked) continue;
                try {
                    const Json* doc = Resources::LoadAsset(path);
                    auto e = std::make_unique<Entry>();
                    if (!doc || !SurfaceDescription(*doc, path, e->description)) continue;
                    e->path = path;
                    e->asset = *doc;
                    entries.push_back(std::move(e));
                } catch (const ContentError&) {
                    // A malformed file is reported when the texture itself is loaded.
                }
            }
        if (!entries.empty()) helper = std::async(std::launch::async, [this] { Work(); });
    }
};

Batch& TheBatch() {
    // The font signs are set in is found before the batch is made, so that at exit it goes
    // only after the batch has waited for its helper (and never first looked for there).
    static Font* const signFont = Font::Default(true);
    static Batch batch;
    (void)signFont;
    return batch;
}

} // namespace

std::shared_ptr<Texture> TakePrefetchedTexture(const Json& asset, const std::string& path) {
    Batch& b = TheBatch();
    std::unique_lock lock(b.m);
    if (!b.begun) {
        TextureDescription d;
        if (!SurfaceDescription(asset, path, d)) return nullptr; // begins with the first surface
        b.Begin(path);
        return nullptr;
    }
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
    return nullptr;
}

} // namespace platform
