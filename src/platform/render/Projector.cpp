/*
 * Keeps one shared list of the enabled projectors and names the fields that content files may set
 * on them. Enabling a projector adds it to the list. GatherLights in RenderSystem.cpp walks that
 * list for every view and turns its entries into spot lights.
 */
#include "platform/render/Projector.h"

#include "platform/content/Fields.h"
#include "platform/core/ComponentList.h"
#include "platform/render/LayerMaskFields.h"
#include "platform/render/MaterialFields.h"

namespace platform {

namespace {
ComponentList<Projector>& Projectors() {
    static ComponentList<Projector> l;
    return l;
}
} // namespace

void Projector::Fields(FieldSet<Projector>& f) {
    f("nearClipPlane", &Projector::nearClipPlane)("farClipPlane", &Projector::farClipPlane);
    f("fieldOfView", &Projector::fieldOfView)("aspectRatio", &Projector::aspectRatio);
    f("orthographic", &Projector::orthographic)("orthographicSize", &Projector::orthographicSize);
    f("material", &Projector::material)("ignoreLayers", &Projector::ignoreLayers);
}
void Projector::OnEnable() { Projectors().Add(this, registryIndex_); }
void Projector::OnDisable() { Projectors().Remove(registryIndex_); }
// Destroying takes the projector out too, so the list of raw pointers never keeps one that is
// gone.
void Projector::OnDestroy() { Projectors().Remove(registryIndex_); }
const std::vector<Projector*>& Projector::Enabled() { return Projectors().items(); }

} // namespace platform
