#pragma once
// Layer mask fields in content: a number (-1 for every layer) or a list of layer names.
#include <cstdint>
#include <string>

#include "platform/content/Fields.h"
#include "platform/core/Layers.h"
#include "platform/render/LayerMask.h"

namespace platform {

template <> struct FieldTraits<LayerMask> {
    static void Read(LayerMask& v, const Json& j, LoadContext& ctx) {
        if (j.is_number_integer()) {
            long long n = j.get<long long>();
            // -1 is the usual way to write "every layer".
            v.value = n < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
            return;
        }
        if (!j.is_array()) return ctx.Error("expected a layer mask (a number or a list of layer names), found " + JsonTypeName(j));
        uint32_t m = 0;
        for (const auto& e : j) {
            if (!e.is_string()) return ctx.Error("expected layer names, found " + e.dump());
            int layer = Layers::NameToLayer(e.get<std::string>());
            if (layer < 0) return ctx.Error("unknown layer \"" + e.get<std::string>() + "\"");
            m |= 1u << layer;
        }
        v.value = m;
    }
    static Json Write(const LayerMask& v) { return v.value; }
    static void Copy(LayerMask& d, const LayerMask& s, const CloneMap&) { d = s; }
};

} // namespace platform
