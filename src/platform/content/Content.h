#pragma once
// Scenes and templates from JSON files under the content folder.
//
//   content/project.json           build list, tags, layers
//   content/scenes/<Name>.json     {"objects": [ object, ... ]}
//   content/resources/<path>.json  a template object, or an asset {"asset": "Kind", ...}
//
// An object is {"name", "tag", "layer", "active", "position", "rotation", "scale",
// "components": [{"type": "BoxCollider", "enabled": true, ...fields}], "children": [...]}.
// {"template": "Truck/Renault", ...} places a copy of a template, with the name, pose and
// active flag given beside it.
//
// Whatever is wrong in a file (bad JSON, a number out of range, nesting deeper than 100
// levels, an unknown component type or field, a value of the wrong kind, a reference that
// resolves to nothing, a template that places itself) throws ContentError naming the file,
// the place in it (line and column where the text is at fault, the field's place
// otherwise) and what is wrong; nothing half-built is left in the scene.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"

namespace platform {

class Runtime;
class Scene;

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Content {
public:
    // Points the loader at a content folder and reads its project file into the
    // runtime (build list, tags, layers, scene source).
    static void Open(const std::filesystem::path& root, Runtime& runtime);
    static const std::filesystem::path& Root();
    static bool IsOpen();
    static void Close(); // forgets the folder and the loaded resources

    // Reads and parses a JSON file under the content folder; throws ContentError.
    static Json ReadJson(const std::filesystem::path& file);
    // Parses text read from `file` (named in the errors); throws ContentError.
    static Json ParseJson(const std::string& text, const std::string& file);

    // Builds the objects described by `objects` into `scene` (used by scene loading).
    static void BuildScene(Scene& scene, const Json& doc, const std::string& file);
    // The same, a slice per step, reading the file (under the content folder) first.
    static std::unique_ptr<SceneBuild> BeginScene(const std::string& file);
    // Builds one free-standing object tree (templates, tests).
    static std::unique_ptr<SceneObject> BuildTemplate(const Json& doc, const std::string& file);

    // Called after a project is read, so later subsystems can take their settings
    // (physics layers, quality levels...) from project.json.
    using ProjectHook = std::function<void(const Json& project)>;
    static void AddProjectHook(ProjectHook hook);
    // Called each time a scene has been built and woken (work begun for its load ends).
    using SceneBuiltHook = std::function<void()>;
    static void AddSceneBuiltHook(SceneBuiltHook hook);
    // Whether a scene is being built (from the start of its build until it is woken).
    static bool SceneBeingBuilt();
};

// Resources found by resource path ("Truck/Renault" is content/resources/Truck/Renault.json).
class Resources {
public:
    // A template object, or null when there is no such resource (logged once).
    // A file that exists but is malformed throws ContentError.
    static const SceneObject* Load(const std::string& path);
    // A non-template asset's description, or null.
    static const Json* LoadAsset(const std::string& path);
    static bool Exists(const std::string& path);
    // Resource paths under a folder ("Truck/Colors").
    static std::vector<std::string> List(const std::string& folder);

    // Typed assets: a loader turns an asset description into a shared object, cached.
    template <typename T> using Loader = std::function<std::shared_ptr<T>(const Json& asset, const std::string& path)>;
    template <typename T> static void RegisterLoader(const std::string& kind, Loader<T> loader) {
        Loaders()[kind] = {typeid(T), [loader](const Json& j, const std::string& p) -> std::shared_ptr<void> {
                               return loader(j, p);
                           }};
    }
    // Null (with a warning) when the resource is missing or is an asset of another type.
    template <typename T> static std::shared_ptr<T> LoadAs(const std::string& path) {
        return std::static_pointer_cast<T>(LoadTyped(path, typeid(T)));
    }
    static void Clear();

private:
    struct AnyLoader {
        std::type_index type = typeid(void);
        std::function<std::shared_ptr<void>(const Json&, const std::string&)> load;
    };
    static std::map<std::string, AnyLoader>& Loaders();
    static std::shared_ptr<void> LoadTyped(const std::string& path, std::type_index wanted);
};

} // namespace platform
