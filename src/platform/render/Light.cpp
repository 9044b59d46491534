/*
 * Keeps one list of the enabled lights for the whole process: lights join and leave it through
 * their lifecycle callbacks, and Enabled() hands it out.
 */
#include "platform/render/Light.h"

#include "platform/content/Fields.h"
#include "platform/core/ComponentList.h"
#include "platform/render/NamedEnumFields.h"

namespace platform {

LONGHAUL_NAMED_ENUM(LightType, {"Spot", LightType::Spot}, {"Directional", LightType::Directional},
                    {"Point", LightType::Point});
LONGHAUL_NAMED_ENUM(LightShadows, {"None", LightShadows::None}, {"Hard", LightShadows::Hard},
                    {"Soft", LightShadows::Soft});

namespace {
// Built on first use, so it does not depend on the order in which static objects are initialised.
ComponentList<Light>& Lights() {
    static ComponentList<Light> l;
    return l;
}
} // namespace

void Light::Fields(FieldSet<Light>& f) {
    // The key is "lightType" because "type" already names the component in content.
    f("lightType", &Light::type)("color", &Light::color)("intensity", &Light::intensity)("range", &Light::range);
    f("spotAngle", &Light::spotAngle)("shadows", &Light::shadows)("shadowStrength", &Light::shadowStrength);
}
void Light::OnEnable() { Lights().Add(this, registryIndex_); }
void Light::OnDisable() { Lights().Remove(registryIndex_); }
void Light::OnDestroy() { Lights().Remove(registryIndex_); }
const std::vector<Light*>& Light::Enabled() { return Lights().items(); }

} // namespace platform
