#pragma once
// A set of layers as a bit mask. Content writes a number, or a list of layer names
// (read by LayerMaskFields.h):
//   "cullingMask": ["Default", "Road", "World"]
#include <cstdint>

namespace platform {

struct LayerMask {
    uint32_t value = 0xFFFFFFFFu;
    constexpr LayerMask() = default;
    constexpr LayerMask(uint32_t v) : value(v) {}
    constexpr operator uint32_t() const { return value; }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask Nothing() { return LayerMask(0u); }
};

} // namespace platform
