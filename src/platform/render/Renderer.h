#pragma once
// What puts a mesh on screen: a MeshFilter holds the mesh, a MeshRenderer on the same
// object draws it with its materials (one per sub-mesh).
//
//   {"type": "MeshFilter", "mesh": {"kind": "box", "size": [2, 1, 4]}},
//   {"type": "MeshRenderer", "material": "Materials/TruckRed", "castShadows": true}
//
// `sharedMaterial(s)` are the materials as content gave them, shared by every renderer
// that names them; `material()` makes this renderer its own copy on first use, as the
// game does when it tints one object only.
#include <vector>

#include "platform/content/Fields.h"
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

class MeshFilter : public Component {
public:
    MeshRef mesh;
    static void Fields(FieldSet<MeshFilter>& f);
    const MeshRef& sharedMesh() const { return mesh; }
};

class MeshRenderer : public Renderer {
public:
    static void Fields(FieldSet<MeshRenderer>& f) { f.Inherit<Renderer>(); }
    void Awake() override;
    const Mesh* mesh() const override;

private:
    mutable Ref<MeshFilter> filter_;
};

} // namespace platform
