#pragma once
// A gradient in content is the list of its keys. An empty list or a key time that is
// not a number 0..24 is a content error.
#include "platform/content/Fields.h"
#include "platform/sky/SkyGradient.h"

namespace platform {

template <> struct FieldTraits<SkyGradient> {
    static void Read(SkyGradient& g, const Json& j, LoadContext& ctx);
    static Json Write(const SkyGradient& g);
    static void Copy(SkyGradient& d, const SkyGradient& s, const CloneMap&) { d = s; }
};

} // namespace platform
