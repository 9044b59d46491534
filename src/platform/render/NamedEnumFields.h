/*
 * Converts enum fields to and from JSON through a table of name and value pairs. The macro
 * specialises FieldTraits for one enum, keeps its table in a function-local static built on first
 * use, and hands that table to the shared Read and Write templates. Both search it in order, so
 * the first matching pair wins.
 */
#pragma once
// The names of named enum fields (see NamedEnum.h), for the sources that read them.
#include <string>
#include <utility>
#include <vector>

#include "platform/content/Fields.h"
#include "platform/render/NamedEnum.h"

namespace platform {

template <typename E> struct NamedEnumTraits {
    using Names = std::vector<std::pair<const char*, E>>;
    static void Read(E& v, const Json& j, LoadContext& ctx, const Names& names) {
        // An integer that fails the range test skips both branches and ends at the error below.
        if (j.is_number_integer() && NumberFits<int>(j)) {
            int n = j.get<int>();
            // Only listed numbers are accepted: with Spot 0, Directional 1 and Point 2, a 1 gives
            // Directional while 3 matches nothing.
            for (auto& [name, e] : names)
                if (static_cast<int>(e) == n) {
                    v = e;
                    return;
                }
        } else if (j.is_string()) {
            for (auto& [name, e] : names)
                if (j.get<std::string>() == name) {
                    v = e;
                    return;
                }
        }
        // Reached only when nothing matched; v keeps its earlier value.
        std::string list;
        for (auto& [name, e] : names) list += (list.empty() ? "" : ", ") + std::string(name);
        ctx.Error("expected one of " + list + ", found " + j.dump());
    }
    static Json Write(const E& v, const Names& names) {
        for (auto& [name, e] : names)
            if (e == v) return name;
        // A value without a name is written as its number, and Read accepts only listed numbers,
        // so an enum value needs a pair to load again.
        return static_cast<int>(v);
    }
};

// Defines FieldTraits for an enum from a list of {"Name", Enum::Value} pairs.
#define LONGHAUL_NAMED_ENUM(E, ...)                                                                    \
    template <> struct FieldTraits<E> {                                                                \
        static const NamedEnumTraits<E>::Names& Names() {                                              \
            static const NamedEnumTraits<E>::Names n = {__VA_ARGS__};                                  \
            return n;                                                                                  \
        }                                                                                              \
        static void Read(E& v, const Json& j, LoadContext& ctx) { NamedEnumTraits<E>::Read(v, j, ctx, Names()); } \
        static Json Write(const E& v) { return NamedEnumTraits<E>::Write(v, Names()); }               \
        static void Copy(E& d, const E& s, const CloneMap&) { d = s; }                                 \
    }

} // namespace platform
