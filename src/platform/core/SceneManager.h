#pragma once
// The build list and scene loading. Loading replaces the active scene at the end of
// the frame in which it was asked for; an asynchronous load reads the file over the
// following frames and reports its progress.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Scene;
class Runtime;

struct AsyncOperation {
    float progress = 0;        // 0..0.9 while reading, 1 when the scene is active
    bool isDone = false;
    // While false, the load stops at 0.9 and the old scene stays.
    bool allowSceneActivation = true;
};

// A scene being built over several frames, detached from every scene until Finish.
class SceneBuild {
public:
    virtual ~SceneBuild() = default;
    // Does one slice of the work; true once everything is built (may throw).
    virtual bool Step() = 0;
    // 0..1, how much of the work is done.
    virtual float progress() const = 0;
    // Moves what was built into `scene` and wakes it (finishing any work left first).
    virtual void Finish(Scene& scene) = 0;
};

// What a scene is built from. The content layer installs one; tests may install a
// hand-made one.
struct SceneSource {
    // Reads and checks the scene's description (may throw with a clear message).
    std::function<std::shared_ptr<void>(const std::string& name)> read;
    // Builds the objects into the fresh scene from what `read` returned.
    std::function<void(Scene& scene, const std::shared_ptr<void>& data)> build;
    // Optional: builds the scene a slice per frame for asynchronous loads.
    std::function<std::unique_ptr<SceneBuild>(const std::string& name)> begin;
};

class SceneManager {
public:
    explicit SceneManager(Runtime& rt) : runtime_(rt) {}

    void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
    int IndexOf(const std::string& name) const;
    void SetSource(SceneSource source) { source_ = std::move(source); }

    // Loads at the end of this frame. Unknown names and indices are reported and ignored.
    bool LoadScene(const std::string& name);
    bool LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Loads now (start-up, tests).
    void LoadSceneImmediate(const std::string& name);

    // Static access to the current runtime's manager, as game code uses it.
    static SceneManager& Get();
    static int ActiveSceneIndex();
    static const std::string& ActiveSceneName();

    // Called by the runtime at the end of each frame.
    void ProcessPending();
    bool HasPending() const { return pending_ != nullptr; }

private:
    struct Pending {
        std::string name;
        int index = -1;
        std::shared_ptr<AsyncOperation> op;
        std::shared_ptr<void> data;
        std::unique_ptr<SceneBuild> build;
        int stage = 0;
    };
    void Execute(Pending& p);
    Runtime& runtime_;
    std::vector<std::string> buildList_;
    SceneSource source_;
    std::unique_ptr<Pending> pending_;
};

} // namespace platform
