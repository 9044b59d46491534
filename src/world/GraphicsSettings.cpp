#include "world/GraphicsSettings.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/PostEffects.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/traffic/TrafficCar.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/PlayerVehicle.h"

namespace game {

using namespace platform;

namespace {
// Only the first material of a mesh changes; a shader the runtime does not know leaves it.
Material* FirstMaterial(SceneObject* o) {
    Renderer* r = o ? o->GetComponent<Renderer>() : nullptr;
    return r ? r->sharedMaterial() : nullptr;
}

void SetFirstShader(SceneObject* o, const char* shader) {
    if (Material* m = FirstMaterial(o)) m->SetShader(Shader::Find(shader));
}

SceneObject* PlayerTruck() {
    Drv_CarControllerV3* car = FindPlayerVehicle();
    return car ? &car->gameObject() : nullptr;
}

// The player's trailer: its body and every part under the body that has a mesh.
void SetTrailerShader(const char* shader) {
    SceneObject* body = Under(SceneObject::FindWithTag("Trailer"), "Chassis/Body");
    if (!body) return;
    SetFirstShader(body, shader);
    for (size_t i = 0; i < body->transform().childCount(); ++i)
        SetFirstShader(&body->transform().GetChild(i)->gameObject(), shader);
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

bool GraphicsSettings::ApplyQuality(std::string_view level) {
    if (level != "Low" && level != "Medium" && level != "High") return false;
    SceneObject* truck = PlayerTruck();
    if (level == "High" && !truck) return false;

    // The runtime's three levels stand for the game's Low, Medium and High.
    if (!QualitySettings::SetQualityLevel(level)) Log::Warning("quality level '", level, "' is not defined");
    const bool low = level == "Low";
    for (const char* part : {"Chassis/Body", "Chassis/Head"}) {
        Material* m = FirstMaterial(Under(truck, part));
        if (!m) continue;
        m->SetShader(Shader::Find("Standard (Specular setup)"));
        if (low) m->EnableKeyword("_SPECULARHIGHLIGHTS_OFF");
        else m->DisableKeyword("_SPECULARHIGHLIGHTS_OFF");
        m->SetFloat("_SpecularHighlights", low ? 0.0f : 1.0f);
    }
    SetTrafficShaders(low);
    SetTrailerShader(low ? "Mobile/Diffuse" : "Standard");
    return true;
}

void GraphicsSettings::ApplyShadows(bool on) {
    SceneObject* sun = SceneObject::Find("Assets/Sky Dome/Light");
    if (Light* l = sun ? sun->GetComponent<Light>() : nullptr)
        l->shadows = on ? LightShadows::Hard : LightShadows::None;
}

void GraphicsSettings::ApplyGrass(bool on) {
    PostEffects::SetGrass(on);
    SceneObject* map = SceneObject::Find("Map");
    if (!map) return;
    Transform& m = map->transform();
    for (size_t i = 0; i < m.childCount(); ++i) {
        SceneObject& section = m.GetChild(i)->gameObject();
        if (section.name() == "Cities" || section.name() == "LoadMap") continue;
        if (Transform* g = section.transform().Find("Grass")) g->gameObject().SetActive(on);
    }
}

} // namespace game
