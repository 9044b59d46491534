/*
 * Finds out what kind of asset a resource says it is and loads it as a typed object only when that
 * kind is wanted. LoadAssetOfKind asks AssetKind first, then the content loader. Failures it
 * expects, ContentError included, come back as null with a message in `error`.
 */
#include "platform/render/RenderAssets.h"

#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace platform {

std::string AssetKind(const std::string& path) {
    if (!Content::IsOpen() || !Resources::Exists(path)) return "";
    const Json* doc = Resources::LoadAsset(path); // a malformed file throws ContentError
    if (!doc || !doc->is_object() || !doc->contains("asset") || !(*doc)["asset"].is_string()) return "";
    return (*doc)["asset"].get<std::string>();
}

template <typename T>
std::shared_ptr<T> LoadAssetOfKind(const std::string& path, std::initializer_list<const char*> kinds,
                                   std::string& error) {
    // Tested here as well as in AssetKind, whose "" could not tell a closed content folder from a
    // missing resource.
    if (!Content::IsOpen()) {
        error = "'" + path + "' cannot be loaded: no content folder is open";
        return nullptr;
    }
    std::string kind;
    try {
        kind = AssetKind(path);
    } catch (const ContentError& e) {
        error = e.what();
        return nullptr;
    }
    if (kind.empty()) {
        error = Resources::Exists(path) ? "resource '" + path + "' is not an asset" : "no resource '" + path + "'";
        return nullptr;
    }
    // Collects the kinds that did not match, so after the loop it reads like "Mesh or Texture" for
    // the message.
    std::string wanted;
    for (const char* k : kinds) {
        if (kind == k) {
            try {
                return Resources::LoadAs<T>(path);
            } catch (const ContentError& e) {
                error = e.what();
                return nullptr;
            }
        }
        wanted += (wanted.empty() ? "" : " or ") + std::string(k);
    }
    error = "resource '" + path + "' is a " + kind + ", not a " + wanted;
    return nullptr;
}

// The template's body lives in this file, so other files can link only against the types
// instantiated here; a new asset type needs its own line.
template std::shared_ptr<Material> LoadAssetOfKind<Material>(const std::string&, std::initializer_list<const char*>,
                                                             std::string&);
template std::shared_ptr<Mesh> LoadAssetOfKind<Mesh>(const std::string&, std::initializer_list<const char*>,
                                                     std::string&);
template std::shared_ptr<Texture> LoadAssetOfKind<Texture>(const std::string&, std::initializer_list<const char*>,
                                                           std::string&);

} // namespace platform
