#pragma once
// Typed resource lookups for the render assets, checked by kind so that a texture path
// given where a material belongs is reported instead of misread.
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/content/Content.h"

namespace platform {

// The "asset" kind of a resource ("Material", "Texture"...), or "" when the resource is
// missing or is not an asset. Throws ContentError for a malformed file.
std::string AssetKind(const std::string& path);

// Loads `path` as T when its kind is one of `kinds`; otherwise null with `error` set.
// Malformed assets also come back as null with the loader's message in `error`.
template <typename T>
std::shared_ptr<T> LoadAssetOfKind(const std::string& path, std::initializer_list<const char*> kinds,
                                   std::string& error) {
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

} // namespace platform
