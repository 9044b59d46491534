#pragma once
// Draws the mesh of the MeshFilter on the same object with its materials.
//
//   {"type": "MeshRenderer", "material": "Materials/TruckRed", "castShadows": true}
#include "platform/core/Ref.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

namespace platform {

class MeshRenderer : public Renderer {
public:
    static void Fields(FieldSet<MeshRenderer>& f);
    void Awake() override;
    const Mesh* mesh() const override;

private:
    mutable Ref<MeshFilter> filter_;
};

} // namespace platform
