#include "platform/sky/NightLamps.h"

#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderAssets.h"
#include "platform/sky/Sky.h"

namespace platform {

void NightLamps::Fields(FieldSet<NightLamps>& f) {
    f("glowing", &NightLamps::glowing)("pools", &NightLamps::pools)("beams", &NightLamps::beams);
    f("beamByDay", &NightLamps::beamByDay);
    f("lightName", &NightLamps::lightName)("lightIntensity", &NightLamps::lightIntensity);
}

float NightLamps::Night(float skyLerp) {
    // On a little before the sky is fully dark, as lamps switch on at dusk.
    return Clamp01((0.6f - skyLerp) / 0.5f);
}

void NightLamps::Start() {
    sky_ = gameObject().GetComponent<Sky>();
    enum Kind { Glow, Pool, Beam };
    auto track = [this](const std::vector<std::string>& paths, std::vector<Tracked>& out, Kind kind) {
        out.clear();
        for (const std::string& p : paths) {
            std::string error;
            auto m = LoadAssetOfKind<Material>(p, {"Material"}, error);
            if (!m) {
                Log::Warning("NightLamps on '", transform().Path(), "': ", error);
                continue;
            }
            out.push_back({m, kind == Pool ? m->color() : m->GetColor("_EmissionColor"),
                           m->GetFloat("_Intensity", 1.0f)});
        }
    };
    track(glowing, glowing_, Glow);
    track(pools, pools_, Pool);
    track(beams, beams_, Beam);
    night_ = -1;
    LateUpdate();
}

void NightLamps::LateUpdate() { Apply(sky_ ? Night(sky_->LerpValue()) : 0.0f); }

void NightLamps::Apply(float night) {
    night = Clamp01(night);
    if (night != night_) {
        night_ = night;
        // A lamp by day is a grey glass, not a dark hole: a tenth of its glow stays.
        const float glow = 0.1f + 0.9f * night;
        for (auto& t : glowing_)
            t.material->SetColor("_EmissionColor", Color(t.full.r * glow, t.full.g * glow, t.full.b * glow, 1));
        for (auto& t : pools_) t.material->SetColor(Color(t.full.r, t.full.g, t.full.b, t.full.a * night));
        for (auto& t : beams_) t.material->SetFloat("_Intensity", t.intensity * (beamByDay + (1 - beamByDay) * night));
    }
    // Lights of sections that have just come into range get their level too.
    const float intensity = lightIntensity * night;
    for (Light* l : Light::Enabled())
        if (l->gameObject().name() == lightName) l->intensity = intensity;
}

} // namespace platform
