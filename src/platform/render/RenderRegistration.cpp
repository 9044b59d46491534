/*
 * Makes the render components and assets known to the content system. Each component is registered
 * under the name that content files give as its "type", so renaming one here breaks the files that
 * use it. Call it before any content that needs these types is loaded.
 */
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/render/Camera.h"
#include "platform/render/GrassField.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/SceneRenderSettings.h"
#include "platform/render/Texture.h"

namespace platform {

void RegisterRenderComponents() {
    RegisterComponent<Camera>("Camera");
    RegisterComponent<Light>("Light");
    RegisterComponent<Projector>("Projector");
    RegisterComponent<GrassField>("GrassField");
    RegisterComponent<MeshFilter>("MeshFilter");
    RegisterComponent<MeshRenderer>("MeshRenderer");
    RegisterComponent<SceneRenderSettings>("SceneRenderSettings");
    RegisterMeshAssets();
    RegisterTextureAssets();
    RegisterMaterialAssets();
    // The project's quality table is read through this hook, which passes the project's JSON to
    // ReadProject.
    Content::AddProjectHook([](const Json& project) { QualitySettings::ReadProject(project); });
}

} // namespace platform
