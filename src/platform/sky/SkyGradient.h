#pragma once
// A colour that changes through the day: keys at hours of day (0..24), blended linearly
// between neighbours and round midnight from the last key to the first. Content writes
// a gradient as a bare list of keys (read by SkyGradientFields.h):
//
//   "fogColors": [{"time": 0, "color": "#141A24"}, {"time": 6, "color": "#D89A70"},
//                 {"time": 12, "color": "#B8C8D8"}, {"time": 20, "color": "#C07858"}]
#include <initializer_list>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Math.h"

namespace platform {

struct SkyGradientKey {
    float time = 0; // hour of day, 0..24
    Color color = Color::White();
    static void Fields(FieldSet<SkyGradientKey>& f);
};

class SkyGradient {
public:
    SkyGradient() = default;
    SkyGradient(std::initializer_list<SkyGradientKey> keys);

    // Keys are kept sorted by time; times outside 0..24 are wrapped into it.
    void SetKeys(std::vector<SkyGradientKey> keys);
    const std::vector<SkyGradientKey>& keys() const { return keys_; }

    // The colour at an hour of day (any value; it is wrapped into 0..24). White when
    // there are no keys.
    Color Evaluate(float hour) const;

private:
    std::vector<SkyGradientKey> keys_;
};

} // namespace platform
