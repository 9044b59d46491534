#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace platform {

void RegisterPhysicsComponents() {
    RegisterComponent<Rigidbody>("Rigidbody");
    RegisterComponent<BoxCollider>("BoxCollider");
    RegisterComponent<SphereCollider>("SphereCollider");
    RegisterComponent<CapsuleCollider>("CapsuleCollider");
    RegisterComponent<MeshCollider>("MeshCollider");
    RegisterComponent<ConfigurableJoint>("ConfigurableJoint");
    // Gravity, the layers that pass through each other and the query default come with
    // the project.
    Content::AddProjectHook([](const Json& project) { Physics::ApplyProjectSettings(project); });
}

} // namespace platform
