#include "platform/render/MeshRenderer.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"

namespace platform {

void MeshRenderer::Fields(FieldSet<MeshRenderer>& f) { f.Inherit<Renderer>(); }

void MeshRenderer::Awake() { filter_ = gameObject().GetComponent<MeshFilter>(); }

const Mesh* MeshRenderer::mesh() const {
    // The filter may be added after the renderer (code that builds objects by hand).
    if (!filter_) filter_ = gameObject().GetComponent<MeshFilter>();
    MeshFilter* f = filter_.get();
    return f ? f->mesh.get() : nullptr;
}

} // namespace platform
