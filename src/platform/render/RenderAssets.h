#pragma once
// Typed resource lookups for the render assets, checked by kind so that a texture path
// given where a material belongs is reported instead of misread.
#include <initializer_list>
#include <memory>
#include <string>

namespace platform {

// The "asset" kind of a resource ("Material", "Texture"...), or "" when the resource is
// missing or is not an asset. Throws ContentError for a malformed file.
std::string AssetKind(const std::string& path);

// Loads `path` as T when its kind is one of `kinds`; otherwise null with `error` set.
// Malformed assets also come back as null with the loader's message in `error`.
// T is Material, Mesh or Texture.
template <typename T>
std::shared_ptr<T> LoadAssetOfKind(const std::string& path, std::initializer_list<const char*> kinds,
                                   std::string& error);

} // namespace platform
