/*
 * Holds the table of quality levels and the index of the one in use, both in a single State built
 * on first use. It starts with three built-in levels at "Medium"; ReadProject may swap in a table
 * from project.json, and the setters move the index. The renderer asks current() for each view, so
 * a change of level shows from the next view built.
 */
#include "platform/render/QualitySettings.h"

#include "platform/content/Fields.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

std::vector<QualityLevel> DefaultLevels() {
    // Fields not set here keep the defaults of QualityLevel: "Low" leaves grassDistance at 0 and
    // so draws no grass.
    QualityLevel low;
    low.name = "Low";
    low.shadows = false;
    low.shadowResolution = 512;
    low.shadowDistance = 40;
    low.drawDistance = 0.6f;
    low.antiAliasing = 0;
    low.pixelLightCount = 1;
    low.maxShaderCost = 2;
    QualityLevel medium;
    medium.name = "Medium";
    medium.shadows = true;
    medium.shadowResolution = 1024;
    medium.shadowDistance = 70;
    medium.drawDistance = 0.8f;
    medium.antiAliasing = 0;
    medium.pixelLightCount = 2;
    medium.maxShaderCost = 3;
    medium.grassDistance = 35;
    QualityLevel high;
    high.name = "High";
    high.shadows = true;
    high.shadowResolution = 2048;
    high.shadowDistance = 120;
    high.drawDistance = 1.0f;
    // Smoothed edges rather than 4x multisampling: on a software renderer the samples cost
    // about 40 % of the frame, the smoothing pass a few per cent.
    high.antiAliasing = 0;
    high.smoothEdges = true;
    high.pixelLightCount = 4;
    high.maxShaderCost = 3;
    high.grassDistance = 60;
    return {low, medium, high};
}

// `current` must always be a valid index into `levels`, because current() uses it unchecked. Every
// setter clamps it or takes it from a search, and the table is never left empty.
struct State {
    std::vector<QualityLevel> levels = DefaultLevels();
    int current = 1;
};
State& S() {
    static State s;
    return s;
}

} // namespace

void QualityLevel::Fields(FieldSet<QualityLevel>& f) {
    f("name", &QualityLevel::name)("shadows", &QualityLevel::shadows);
    f("shadowResolution", &QualityLevel::shadowResolution)("shadowDistance", &QualityLevel::shadowDistance);
    f("drawDistance", &QualityLevel::drawDistance)("antiAliasing", &QualityLevel::antiAliasing);
    f("pixelLightCount", &QualityLevel::pixelLightCount)("maxShaderCost", &QualityLevel::maxShaderCost);
    f("grassDistance", &QualityLevel::grassDistance)("smoothEdges", &QualityLevel::smoothEdges);
}

const std::vector<QualityLevel>& QualitySettings::levels() { return S().levels; }

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (const auto& l : S().levels) out.push_back(l.name);
    return out;
}

int QualitySettings::GetQualityLevel() { return S().current; }
const QualityLevel& QualitySettings::current() { return S().levels[S().current]; }

void QualitySettings::SetQualityLevel(int index, bool) {
    int n = static_cast<int>(S().levels.size());
    // With three levels, 7 becomes 2 and -1 becomes 0.
    if (index < 0 || index >= n) {
        Log::Warning("quality level ", index, " does not exist (0..", n - 1, "); using ", Clamp(index, 0, n - 1));
        index = Clamp(index, 0, n - 1);
    }
    S().current = index;
}

bool QualitySettings::SetQualityLevel(std::string_view name) {
    // The match is exact, including case; of two levels with the same name the first wins.
    for (size_t i = 0; i < S().levels.size(); ++i)
        if (S().levels[i].name == name) {
            S().current = static_cast<int>(i);
            return true;
        }
    return false;
}

void QualitySettings::SetLevels(std::vector<QualityLevel> levels, int current) {
    // An empty table would leave current() nothing to return.
    if (levels.empty()) return;
    S().levels = std::move(levels);
    S().current = Clamp(current, 0, static_cast<int>(S().levels.size()) - 1);
}

void QualitySettings::Reset() { S() = State(); }

void QualitySettings::ReadProject(const Json& project) {
    // Starting from the defaults means that each early return below leaves the built-in table at
    // "Medium", whatever was set before.
    Reset();
    if (!project.is_object() || !project.contains("quality")) return;
    const Json& q = project["quality"];
    LoadContext ctx("project.json");
    ctx.Push("quality");
    // Both values are read into locals and applied only once the whole section has passed, so a
    // half-read table never takes effect.
    std::vector<QualityLevel> levels;
    std::string def;
    if (!q.is_object()) ctx.Error("expected an object with \"levels\" and \"default\"");
    else {
        for (auto it = q.begin(); it != q.end(); ++it) {
            ctx.Push(it.key());
            if (it.key() == "levels") FieldTraits<std::vector<QualityLevel>>::Read(levels, it.value(), ctx);
            else if (it.key() == "default") FieldTraits<std::string>::Read(def, it.value(), ctx);
            else ctx.Error("unknown key '" + it.key() + "'");
            ctx.Pop();
        }
    }
    for (const auto& l : levels)
        if (l.name.empty()) ctx.Error("every quality level needs a name");
    if (!ctx.ok()) {
        // A bad table must not stop the game: report it and keep the built-in levels.
        for (const auto& e : ctx.errors()) Log::Error(e);
        Log::Error("project.json: using the built-in quality levels");
        return;
    }
    // Without a "default", or with an unknown one, a new table stays at its first level. If
    // "levels" is missing, SetLevels ignores the empty list and "default" picks among the built-in
    // ones.
    SetLevels(std::move(levels), 0);
    if (!def.empty() && !SetQualityLevel(def))
        Log::Error("project.json: default quality level \"", def, "\" is not one of the levels");
}

} // namespace platform
