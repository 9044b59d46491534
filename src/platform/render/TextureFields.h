#pragma once
// Texture fields in content: a resource path or an inline description.
#include "platform/content/Fields.h"
#include "platform/render/Texture.h"

namespace platform {

template <> struct FieldTraits<TextureRef> {
    static void Read(TextureRef& v, const Json& j, LoadContext& ctx);
    static Json Write(const TextureRef& v);
    static void Copy(TextureRef& d, const TextureRef& s, const CloneMap&) { d = s; }
};
template <> struct FieldTraits<RenderTextureRef> {
    static void Read(RenderTextureRef& v, const Json& j, LoadContext& ctx);
    static Json Write(const RenderTextureRef& v);
    static void Copy(RenderTextureRef& d, const RenderTextureRef& s, const CloneMap&) { d = s; }
};

} // namespace platform
