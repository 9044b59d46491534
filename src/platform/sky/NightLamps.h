#pragma once
// Street lamps that come on as the sky darkens. One sits beside the Sky: the lamps'
// glowing materials follow the night (their emission, and the alpha of the pools of
// light on the road), and every enabled light whose object carries `lightName` is given
// `lightIntensity` at night and nothing by day. The renderer lights each view with the
// nearest few of them, so a street of a hundred lamps costs what two or three do.
//
//   {"type": "NightLamps", "glowing": ["Materials/StreetLamp"], "pools": ["Materials/LampPool"],
//    "lightName": "LampLight", "lightIntensity": 1.6}
#include <memory>
#include <string>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Material;
class Sky;

class NightLamps : public Component {
public:
    std::vector<std::string> glowing;
    std::vector<std::string> pools;
    // Beams cast on the world (the headlights' projector): their "_Intensity" falls to a
    // fraction by day, when a headlight barely shows on the road.
    std::vector<std::string> beams;
    float beamByDay = 0.15f;
    std::string lightName = "LampLight";
    float lightIntensity = 1.5f;
    // How far the lamps are on when the sky is in full daylight (0) up to full night (1).
    static float Night(float skyLerp);

    static void Fields(FieldSet<NightLamps>& f);
    void Start() override;
    void LateUpdate() override;
    // Sets every lamp for a night level 0..1 at once (the sky's, unless a test gives one).
    void Apply(float night);
    float night() const { return night_; }

private:
    struct Tracked {
        std::shared_ptr<Material> material;
        Color full;           // a pool's colour, a glass's emission
        float intensity = 1;  // a beam's "_Intensity"
    };
    Sky* sky_ = nullptr;
    std::vector<Tracked> glowing_, pools_, beams_;
    float night_ = -1;
};

} // namespace platform
