#pragma once
// Mesh fields in content: a built-in name, a resource path or an inline description.
#include "platform/content/Fields.h"
#include "platform/render/Mesh.h"

namespace platform {

template <> struct FieldTraits<MeshRef> {
    static void Read(MeshRef& v, const Json& j, LoadContext& ctx);
    static Json Write(const MeshRef& v);
    static void Copy(MeshRef& d, const MeshRef& s, const CloneMap&) { d = s; }
};

} // namespace platform
