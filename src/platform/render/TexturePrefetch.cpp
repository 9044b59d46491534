#include "platform/render/TexturePrefetch.h"

#include <utility>

#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/content/LoadAhead.h"
#include "platform/render/Font.h"
#include "platform/render/SurfaceTextures.h"

namespace platform {

namespace {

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

using Ahead = LoadAhead<std::shared_ptr<Texture>, TextureDescription>;

Ahead& TheAhead() {
    // The font signs are set in is found before the batch is made, so that at exit it goes
    // only after the batch has waited for its helper (and it is never first looked for there).
    static Font* const signFont = Font::Default(true);
    // A texture that fails on the helper is left to the load, which draws it again and
    // reports why.
    static Ahead ahead([](const std::string&, const Json&, const TextureDescription& d) -> std::shared_ptr<Texture> {
        std::string error;
        try {
            return Texture::Generate(d, error);
        } catch (...) {
            return nullptr;
        }
    });
    (void)signFont;
    return ahead;
}

// The other surfaces and signs of the folder `asked` is in, read here (the content is not
// read from two threads): a scene that uses one of a folder's textures mostly uses them all,
// and what it does not use is dropped when it is built. A folder is planned only from a
// surface or a sign.
bool PlanTheFolder(const Json& asset, const std::string& asked, const Ahead::Add& add) {
    TextureDescription d;
    if (!SurfaceDescription(asset, asked, d)) return false;
    for (const std::string& path : Resources::List(FolderOf(asked))) {
        if (path == asked) continue;
        try {
            const Json* doc = Resources::LoadAsset(path);
            TextureDescription other;
            if (doc && SurfaceDescription(*doc, path, other)) add(path, *doc, std::move(other));
        } catch (const ContentError&) {
            // A malformed file is reported when the texture itself is loaded.
        }
    }
    return true;
}

} // namespace

std::shared_ptr<Texture> TakePrefetchedTexture(const Json& asset, const std::string& path) {
    if (!Content::SceneBeingBuilt()) return nullptr;
    auto made = TheAhead().Take(path, asset, FolderOf(path),
                                [&](const Ahead::Add& add) { return PlanTheFolder(asset, path, add); });
    return made ? *made : nullptr;
}

void EndTexturePrefetch() { TheAhead().End(); }

} // namespace platform
