#pragma once
// Holds a mesh reference for the scene; nothing reads it.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class MeshFilter;
}

namespace game {

class MeshSize : public platform::Component {
public:
    platform::Ref<platform::MeshFilter> meshFilter;
    static void Fields(platform::FieldSet<MeshSize>& f);
};

} // namespace game
