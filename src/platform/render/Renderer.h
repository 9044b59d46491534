#pragma once
// The base of what draws a mesh with materials (one per sub-mesh); MeshRenderer is the
// one content uses.
//
// `sharedMaterial(s)` are the materials as content gave them, shared by every renderer
// that names them; `material()` makes this renderer its own copy on first use, as the
// game does when it tints one object only.
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

class Renderer : public Component {
public:
    std::vector<MaterialRef> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;

    static void Fields(FieldSet<Renderer>& f);
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Material* sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0].get(); }
    const MaterialRef& sharedMaterialRef() const;
    void SetSharedMaterial(MaterialRef m);
    // This renderer's own copy of its first material (made on first use).
    Material* material();
    // Own copies of every material.
    std::vector<Material*> materials();

    virtual const Mesh* mesh() const = 0;
    // World-space box around what this renderer draws.
    Bounds bounds() const;

    // Every enabled renderer on an active object, in no particular order.
    static const std::vector<Renderer*>& Enabled();

private:
    std::vector<bool> instanced_; // which materials are already this renderer's own copies
    int registryIndex_ = -1;
};

} // namespace platform
