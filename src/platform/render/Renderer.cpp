/*
 * Keeps a shared list of enabled renderers and manages the material slots each one draws with.
 * Enabling adds a renderer to the list and disabling or destroying takes it out. Slots start out
 * holding shared materials; asking for an own copy replaces the slot's content, and a flag per
 * slot in instanced_ records that the copy was made.
 */
#include "platform/render/Renderer.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ComponentList.h"
#include "platform/render/MaterialFields.h"

namespace platform {

namespace {
ComponentList<Renderer>& List() {
    static ComponentList<Renderer> list;
    return list;
}
MaterialRef GetFirst(const Renderer& r) { return r.sharedMaterials.empty() ? nullptr : r.sharedMaterials[0]; }
void SetFirst(Renderer& r, const MaterialRef& m) { r.SetSharedMaterial(m); }
} // namespace

void Renderer::Fields(FieldSet<Renderer>& f) {
    f("materials", &Renderer::sharedMaterials);
    f.Property<MaterialRef>("material", &GetFirst, &SetFirst);
    f("castShadows", &Renderer::castShadows)("receiveShadows", &Renderer::receiveShadows);
}

void Renderer::OnEnable() { List().Add(this, registryIndex_); }
void Renderer::OnDisable() { List().Remove(registryIndex_); }
void Renderer::OnDestroy() { List().Remove(registryIndex_); }

const std::vector<Renderer*>& Renderer::Enabled() { return List().items(); }

// The result is a reference, so the empty case needs an object that outlives the call.
const MaterialRef& Renderer::sharedMaterialRef() const {
    static const MaterialRef none;
    return sharedMaterials.empty() ? none : sharedMaterials[0];
}

void Renderer::SetSharedMaterial(MaterialRef m) {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
    else sharedMaterials[0] = std::move(m);
    // The new material is shared again; with the flag still set, material() would hand it out
    // uncopied and edits would reach other renderers.
    if (!instanced_.empty()) instanced_[0] = false;
}

Material* Renderer::material() {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::make_shared<Material>());
    // New slots get a false flag; flags already set survive.
    instanced_.resize(sharedMaterials.size(), false);
    if (!instanced_[0] && sharedMaterials[0]) {
        // The copy takes the slot, so sharedMaterial() returns it too from here on.
        sharedMaterials[0] = std::make_shared<Material>(*sharedMaterials[0]);
        instanced_[0] = true;
    }
    return sharedMaterials[0].get();
}

std::vector<Material*> Renderer::materials() {
    instanced_.resize(sharedMaterials.size(), false);
    std::vector<Material*> out;
    for (size_t i = 0; i < sharedMaterials.size(); ++i) {
        // With flags {true, false}, slot 0 is returned as it is and only slot 1 is copied. A null
        // slot stays null in the result, so indices match the slots.
        if (!instanced_[i] && sharedMaterials[i]) {
            sharedMaterials[i] = std::make_shared<Material>(*sharedMaterials[i]);
            instanced_[i] = true;
        }
        out.push_back(sharedMaterials[i].get());
    }
    return out;
}

Bounds Renderer::bounds() const {
    const Mesh* m = mesh();
    // Without a mesh the box shrinks to a point at the object's position.
    if (!m) return {transform().position(), Vector3(0)};
    return m->bounds().Transformed(transform().localToWorldMatrix());
}

} // namespace platform
