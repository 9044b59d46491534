#pragma once
// Material fields in content: a resource path ("Materials/Road") or an inline description.
#include "platform/content/Fields.h"
#include "platform/render/Material.h"

namespace platform {

template <> struct FieldTraits<MaterialRef> {
    static void Read(MaterialRef& v, const Json& j, LoadContext& ctx);
    static Json Write(const MaterialRef& v);
    static void Copy(MaterialRef& d, const MaterialRef& s, const CloneMap&) { d = s; }
};

} // namespace platform
