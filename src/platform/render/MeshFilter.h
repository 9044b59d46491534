#pragma once
// Holds the mesh a MeshRenderer on the same object draws.
//
//   {"type": "MeshFilter", "mesh": {"kind": "box", "size": [2, 1, 4]}}
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace platform {

class MeshFilter : public Component {
public:
    MeshRef mesh;
    static void Fields(FieldSet<MeshFilter>& f);
    const MeshRef& sharedMesh() const { return mesh; }
};

} // namespace platform
