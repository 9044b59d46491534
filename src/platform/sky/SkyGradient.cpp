#include "platform/sky/SkyGradient.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Fields.h"
#include "platform/sky/SkyGradientFields.h"

namespace platform {

namespace {
float WrapHour(float h) {
    if (!std::isfinite(h)) return 0;
    float w = std::fmod(h, 24.0f);
    return w < 0 ? w + 24.0f : w;
}
} // namespace

void SkyGradientKey::Fields(FieldSet<SkyGradientKey>& f) { f("time", &SkyGradientKey::time)("color", &SkyGradientKey::color); }

SkyGradient::SkyGradient(std::initializer_list<SkyGradientKey> keys) { SetKeys(std::vector<SkyGradientKey>(keys)); }

void SkyGradient::SetKeys(std::vector<SkyGradientKey> keys) {
    // A key at 24 stays there: it is midnight as the day ends, which may differ from a
    // key at 0 (midnight as the day begins). Only hours outside 0..24 are wrapped.
    for (auto& k : keys)
        if (!(k.time >= 0 && k.time <= 24)) k.time = WrapHour(k.time);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const SkyGradientKey& a, const SkyGradientKey& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

Color SkyGradient::Evaluate(float hour) const {
    if (keys_.empty()) return Color::White();
    if (keys_.size() == 1) return keys_.front().color;
    float h = WrapHour(hour);
    // The first key at or after h; before the first key or after the last one the
    // blend runs across midnight from the last key to the first.
    auto next = std::lower_bound(keys_.begin(), keys_.end(), h,
                                 [](const SkyGradientKey& k, float v) { return k.time < v; });
    const SkyGradientKey* a;
    const SkyGradientKey* b;
    float span, into;
    if (next == keys_.begin() || next == keys_.end()) {
        a = &keys_.back();
        b = &keys_.front();
        span = b->time + 24.0f - a->time;
        into = h >= a->time ? h - a->time : h + 24.0f - a->time;
    } else {
        b = &*next;
        a = &*(next - 1);
        span = b->time - a->time;
        into = h - a->time;
    }
    if (span <= 0) return b->color;
    return Lerp(a->color, b->color, into / span);
}

void FieldTraits<SkyGradient>::Read(SkyGradient& g, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) return ctx.Error("expected a list of {\"time\", \"color\"} keys, found " + JsonTypeName(j));
    if (j.empty()) return ctx.Error("a gradient needs at least one key");
    std::vector<SkyGradientKey> keys;
    FieldTraits<std::vector<SkyGradientKey>>::Read(keys, j, ctx);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!(keys[i].time >= 0 && keys[i].time <= 24)) {
            ctx.Push(std::to_string(i));
            ctx.Error("a key's time is an hour of day 0..24, found " + std::to_string(keys[i].time));
            ctx.Pop();
        }
    }
    if (ctx.ok()) g.SetKeys(std::move(keys));
}

Json FieldTraits<SkyGradient>::Write(const SkyGradient& g) { return FieldTraits<std::vector<SkyGradientKey>>::Write(g.keys()); }

} // namespace platform
