#include "frontend/SettingMenuButtons.h"

#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/traffic/TrafficCar.h"
#include "state/Prefs.h"
#include "world/Init.h"

namespace game {

using namespace platform;

namespace {
void SetFirstShader(SceneObject* o, const char* shader) {
    if (!o) return;
    if (auto* r = o->GetComponent<Renderer>())
        if (Material* m = r->sharedMaterial()) m->SetShader(Shader::Find(shader));
}

SceneObject* Under(SceneObject* root, const char* path) {
    if (!root) return nullptr;
    Transform* t = root->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// The player's trailer: its body and every part under the body that has a mesh.
void SetTrailerShader(const char* shader) {
    SceneObject* trailer = SceneObject::FindWithTag("Trailer");
    SceneObject* body = Under(trailer, "Chassis/Body");
    if (!body) return;
    SetFirstShader(body, shader);
    for (size_t i = 0; i < body->transform().childCount(); ++i) SetFirstShader(&body->transform().GetChild(i)->gameObject(), shader);
}

// Road traffic: each car's body mesh "Chassis"; for a car with a trailer, the trailer's
// "Chassis" and the parts under it. Pooled cars that are off the road count too, so a car
// that comes back later looks like the rest.
void SetTrafficShaders(bool low) {
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) return;
    for (TrafficCar* car : rt->activeScene().FindObjectsOfType<TrafficCar>(true)) {
        SetFirstShader(Under(&car->gameObject(), "Chassis"),
                       low && !car->IsTruck ? "Legacy Shaders/Diffuse" : "Standard");
        if (!car->hasTrailer) continue;
        SceneObject* body = Under(car->trailer, "Chassis");
        if (!body) continue;
        const char* shader = low ? "Legacy Shaders/Diffuse" : "Standard";
        SetFirstShader(body, shader);
        for (size_t i = 0; i < body->transform().childCount(); ++i)
            SetFirstShader(&body->transform().GetChild(i)->gameObject(), shader);
    }
}
} // namespace

void SettingMenuButtons::Fields(FieldSet<SettingMenuButtons>&) {}

void SettingMenuButtons::SetQuality(std::string_view quality) {
    // The runtime's three levels stand for the game's Low, Medium and High.
    const char* level = nullptr;
    const char* stored = nullptr;
    if (quality == "QualityLow") level = "Low", stored = "Low";
    else if (quality == "QualityMedium") level = "Medium", stored = "Medium";
    else if (quality == "QualityHigh") level = "High", stored = "High";
    else return;

    Init* init = Init::Find();
    SceneObject* truck = init ? init->truck.get() : nullptr;
    if (quality == "QualityHigh" && !truck) return;

    if (!QualitySettings::SetQualityLevel(level)) Log::Warning("quality level '", level, "' is not defined");
    const bool low = quality == "QualityLow";
    for (const char* part : {"Chassis/Body", "Chassis/Head"}) {
        SceneObject* o = Under(truck, part);
        Renderer* r = o ? o->GetComponent<Renderer>() : nullptr;
        Material* m = r ? r->sharedMaterial() : nullptr;
        if (!m) continue;
        m->SetShader(Shader::Find("Standard (Specular setup)"));
        if (low) m->EnableKeyword("_SPECULARHIGHLIGHTS_OFF");
        else m->DisableKeyword("_SPECULARHIGHLIGHTS_OFF");
        m->SetFloat("_SpecularHighlights", low ? 0.0f : 1.0f);
    }
    SetTrafficShaders(low);
    SetTrailerShader(low ? "Mobile/Diffuse" : "Standard");
    Prefs::SetQuality(stored);
}

} // namespace game
