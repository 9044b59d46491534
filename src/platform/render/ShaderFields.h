#pragma once
// Shader fields in content hold the shader's name.
#include "platform/content/Fields.h"
#include "platform/render/Shader.h"

namespace platform {

template <> struct FieldTraits<const Shader*> {
    static void Read(const Shader*& v, const Json& j, LoadContext& ctx);
    static Json Write(const Shader* const& v) { return v ? Json(v->name) : Json(nullptr); }
    static void Copy(const Shader*& d, const Shader* const& s, const CloneMap&) { d = s; }
};

} // namespace platform
