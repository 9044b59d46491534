#pragma once
// Lets the stores' caches be looked up with a std::string_view key without building a
// std::string on every read.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

struct TransparentStringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

} // namespace platform
