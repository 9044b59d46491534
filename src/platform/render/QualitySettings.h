#pragma once
// Graphics quality levels, cheapest first. The defaults are three levels, "Low",
// "Medium" and "High"; content/project.json may replace them:
//
//   "quality": {"default": "Medium", "levels": [
//       {"name": "Low", "shadows": false, "drawDistance": 0.6, "antiAliasing": 0, ...}, ...]}
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/FieldsFwd.h"

namespace platform {

struct QualityLevel {
    std::string name;
    // Whether lights that ask for shadows get them.
    bool shadows = true;
    int shadowResolution = 1024; // shadow map side, pixels
    float shadowDistance = 80.0f; // metres from the camera that shadows reach
    // Objects farther than this share of a camera's far clip plane are not drawn.
    float drawDistance = 1.0f;
    int antiAliasing = 0;    // multisample count: 0, 2, 4 or 8
    // Edges smoothed by one pass over the finished frame, where they are found by the
    // contrast between neighbouring pixels: a small part of what multisampling costs a
    // software renderer, which shades every sample's coverage.
    bool smoothEdges = false;
    int pixelLightCount = 2; // spot and point lights lit per frame
    // The most expensive program used: a material asking for more gets this one.
    // 0 unlit, 1 per-vertex, 2 per-pixel diffuse, 3 standard.
    int maxShaderCost = 3;
    // How far from the camera grass is drawn, metres; 0 draws none.
    float grassDistance = 0.0f;
    static void Fields(FieldSet<QualityLevel>& f);
};

class QualitySettings {
public:
    static const std::vector<QualityLevel>& levels();
    static std::vector<std::string> names();
    static int GetQualityLevel();
    static const QualityLevel& current();
    // Out-of-range indices are clamped (and reported).
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    // False (and nothing changes) for a name that is not a level.
    static bool SetQualityLevel(std::string_view name);
    // Replaces the table; an empty table keeps the defaults.
    static void SetLevels(std::vector<QualityLevel> levels, int current);
    // The default table, at "Medium".
    static void Reset();
    // Reads "quality" from a project file.
    static void ReadProject(const Json& project);
};

} // namespace platform
