#include "platform/render/RenderAssets.h"

namespace platform {

std::string AssetKind(const std::string& path) {
    if (!Content::IsOpen() || !Resources::Exists(path)) return "";
    const Json* doc = Resources::LoadAsset(path); // a malformed file throws ContentError
    if (!doc || !doc->is_object() || !doc->contains("asset") || !(*doc)["asset"].is_string()) return "";
    return (*doc)["asset"].get<std::string>();
}

} // namespace platform
