#pragma once
// The graphics settings carried out on the world scene: the quality level with the
// materials that go with it, the sun's shadows and the grass. The world's start-up applies
// the stored settings through these, and the settings page applies (and stores) the
// player's choice.
#include <string_view>

namespace game {

class GraphicsSettings {
public:
    // "Low", "Medium" or "High": the runtime's quality level and the shaders of the truck's
    // body and cab (specular highlights off at Low) and of the player's trailer. Returns
    // false and changes nothing for another name, and for "High" when the scene has no
    // truck.
    static bool ApplyQuality(std::string_view level);
    // The sun ("Assets/Sky Dome/Light") casts hard shadows, or none.
    static void ApplyShadows(bool on);
    // The "Grass" of every map section (all children of "Map" but "Cities" and "LoadMap"),
    // and the grass the renderer draws along the roads and in the fields.
    static void ApplyGrass(bool on);
};

} // namespace game
