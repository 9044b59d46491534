#pragma once
// Named layers (0..31) and declared tags. The names come from the project's content.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Layers {
public:
    static constexpr int kCount = 32;
    // -1 for a name that is not a layer.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    // Bit mask of the named layers; unknown names add nothing.
    static unsigned GetMask(std::initializer_list<std::string_view> names);
    static void Set(int layer, std::string name);
    static void Reset(); // built-in layers only
};

class Tags {
public:
    static bool IsDefined(std::string_view tag);
    static void Define(std::string tag);
    static void Reset(); // built-in tags only
    static const std::vector<std::string>& All();
};

} // namespace platform
