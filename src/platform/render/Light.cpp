#include "platform/render/Light.h"

#include "platform/render/ComponentList.h"

namespace platform {

namespace {
ComponentList<Light>& Lights() {
    static ComponentList<Light> l;
    return l;
}
ComponentList<Projector>& Projectors() {
    static ComponentList<Projector> l;
    return l;
}
} // namespace

void Light::Fields(FieldSet<Light>& f) {
    f("lightType", &Light::type)("color", &Light::color)("intensity", &Light::intensity)("range", &Light::range);
    f("spotAngle", &Light::spotAngle)("shadows", &Light::shadows)("shadowStrength", &Light::shadowStrength);
}
void Light::OnEnable() { Lights().Add(this, registryIndex_); }
void Light::OnDisable() { Lights().Remove(registryIndex_); }
void Light::OnDestroy() { Lights().Remove(registryIndex_); }
const std::vector<Light*>& Light::Enabled() { return Lights().items(); }

void Projector::Fields(FieldSet<Projector>& f) {
    f("nearClipPlane", &Projector::nearClipPlane)("farClipPlane", &Projector::farClipPlane);
    f("fieldOfView", &Projector::fieldOfView)("aspectRatio", &Projector::aspectRatio);
    f("orthographic", &Projector::orthographic)("orthographicSize", &Projector::orthographicSize);
    f("material", &Projector::material)("ignoreLayers", &Projector::ignoreLayers);
}
void Projector::OnEnable() { Projectors().Add(this, registryIndex_); }
void Projector::OnDisable() { Projectors().Remove(registryIndex_); }
void Projector::OnDestroy() { Projectors().Remove(registryIndex_); }
const std::vector<Projector*>& Projector::Enabled() { return Projectors().items(); }

} // namespace platform
