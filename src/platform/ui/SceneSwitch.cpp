/*
 * Lets an event load a scene from a single string argument, by build index or by name.
 */
#include "platform/ui/SceneSwitch.h"

#include <cstdlib>

#include "platform/content/Fields.h"
#include "platform/core/SceneManager.h"

namespace platform {

void SceneSwitch::Fields(FieldSet<SceneSwitch>& f) { f.Method("Load", &SceneSwitch::Load); }

void SceneSwitch::Load(std::string scene) {
    char* end = nullptr;
    long index = std::strtol(scene.c_str(), &end, 10);
    // The whole string must parse: "2" is an index, "2b" a name. The empty check is needed because
    // strtol also stops at the terminator there.
    if (!scene.empty() && end && *end == '\0') SceneManager::Get().LoadScene(static_cast<int>(index));
    else SceneManager::Get().LoadScene(scene);
}

} // namespace platform
