/*
 * Keeps two process-wide tables, layer names indexed by layer number and a list of tags, each
 * filled with its defaults on first use. Lookups scan them in order, and each Reset restores its
 * defaults. Nothing here locks, so changes must not overlap with use on another thread.
 */
#include "platform/core/Layers.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {
std::array<std::string, Layers::kCount>& LayerNames() {
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
std::vector<std::string>& TagList() {
    static std::vector<std::string> tags = {"Untagged", "MainCamera", "Player", "Respawn", "Finish", "EditorOnly",
                                            "GameController"};
    return tags;
}
} // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& n = LayerNames();
    for (int i = 0; i < kCount; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return LayerNames()[layer];
}

unsigned Layers::GetMask(std::initializer_list<std::string_view> names) {
    unsigned m = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // Unknown names add no bit. With the defaults, "Water" and "UI" give 16 | 32 = 48.
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

void Layers::Set(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) LayerNames()[layer] = std::move(name);
}

void Layers::Reset() {
    auto& n = LayerNames();
    n.fill({});
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
}

bool Tags::IsDefined(std::string_view tag) {
    auto& t = TagList();
    return std::find(t.begin(), t.end(), tag) != t.end();
}

void Tags::Define(std::string tag) {
    if (!IsDefined(tag)) TagList().push_back(std::move(tag));
}

void Tags::Reset() {
    TagList() = {"Untagged", "MainCamera", "Player", "Respawn", "Finish", "EditorOnly", "GameController"};
}

// This is the live list: a later Define shows through the reference and can invalidate iterators.
const std::vector<std::string>& Tags::All() { return TagList(); }

} // namespace platform
