/*
 * Turns load requests into a change of the active scene. LoadScene and LoadSceneAsync only record
 * a Pending; Runtime::Frame calls ProcessPending near its end, after the frame's hooks and
 * destruction, and the swap happens there. Async requests advance by stages over several calls and
 * report through their shared AsyncOperation. LoadSceneImmediate skips the queue and swaps before
 * it returns.
 */
#include "platform/core/SceneManager.h"

#include <stdexcept>

#include "platform/core/BackgroundRelease.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace platform {

SceneManager& SceneManager::Get() { return Runtime::Current().scenes(); }
int SceneManager::ActiveSceneIndex() { return Runtime::Current().activeScene().buildIndex(); }
const std::string& SceneManager::ActiveSceneName() { return Runtime::Current().activeScene().name(); }

// Gives -1 for a name not in the list; if a name is listed twice, the lower index wins.
int SceneManager::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return static_cast<int>(i);
    return -1;
}

bool SceneManager::LoadScene(const std::string& name) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::Error("scene '", name, "' is not in the build list");
        return false;
    }
    // A later request replaces one not yet processed, while a rejected name leaves the earlier
    // request in place.
    pending_ = std::make_unique<Pending>();
    pending_->name = name;
    pending_->index = index;
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::Error("scene index ", buildIndex, " is outside the build list (", buildList_.size(), " scenes)");
        return false;
    }
    return LoadScene(buildList_[static_cast<size_t>(buildIndex)]);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!LoadScene(name)) {
        // A rejected request still gets an operation, already done, so callers that wait on it do
        // not hang.
        op->isDone = true;
        return op;
    }
    pending_->op = op;
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::Error("scene index ", buildIndex, " is outside the build list");
        auto op = std::make_shared<AsyncOperation>();
        op->isDone = true;
        return op;
    }
    return LoadSceneAsync(buildList_[static_cast<size_t>(buildIndex)]);
}

// The active scene's objects are gone when this returns, so the caller must not use them
// afterwards. A queued request stays queued.
void SceneManager::LoadSceneImmediate(const std::string& name) {
    int index = IndexOf(name);
    if (index < 0) throw std::runtime_error("scene '" + name + "' is not in the build list");
    Pending p;
    p.name = name;
    p.index = index;
    Execute(p);
}

void SceneManager::Execute(Pending& p) {
    if (!source_.read || !source_.build) throw std::runtime_error("no scene source installed");
    // Reading comes before the swap, so a read that throws leaves the old scene active. An async
    // load may have filled the data already.
    if (!p.data) p.data = source_.read(p.name);
    auto next = std::make_unique<Scene>(p.name, p.index);
    Scene* raw = next.get();
    // The new scene becomes the active one before it is built, so code run by the build sees it as
    // current. The runtime owns it from here and raw only borrows it.
    runtime_.ReplaceScene(std::move(next));
    source_.build(*raw, p.data);
    // The description is done with; freeing a big one would hold up the first frame.
    ReleaseInBackground(std::move(p.data));
    runtime_.NotifySceneLoaded();
}

void SceneManager::ProcessPending() {
    if (!pending_) return;
    Pending& p = *pending_;
    if (p.op && source_.begin) {
        // A slice of the new scene per frame; the old one plays on until activation.
        try {
            if (p.stage == 0) {
                p.build = source_.begin(p.name);
                p.stage = 1;
                p.op->progress = 0.02f;
                return;
            }
            if (p.stage == 1) {
                if (p.build->Step()) p.stage = 2;
                // Building covers the range from 0.02 to 0.90: a build at 0.5 shows 0.46. The last
                // step also returns, so activation comes on a later call at the earliest.
                p.op->progress = 0.02f + 0.88f * p.build->progress();
                return;
            }
        } catch (...) {
            // Dropping the request keeps a failed load from being tried again on the next frame.
            pending_.reset();
            throw;
        }
        if (!p.op->allowSceneActivation) return;
        // Taken out of pending_ before the swap, so a LoadScene made by hooks during it is kept
        // for the next call.
        std::unique_ptr<Pending> done = std::move(pending_);
        auto next = std::make_unique<Scene>(done->name, done->index);
        Scene* raw = next.get();
        runtime_.ReplaceScene(std::move(next));
        done->build->Finish(*raw);
        runtime_.NotifySceneLoaded();
        done->op->progress = 1.0f;
        done->op->isDone = true;
        return;
    }
    if (p.op) {
        // Read on the first frame, build once activation is allowed.
        if (p.stage == 0) {
            p.stage = 1;
            p.op->progress = 0.1f;
            return;
        }
        if (p.stage == 1) {
            p.data = source_.read(p.name);
            p.stage = 2;
            p.op->progress = 0.9f;
            return;
        }
        if (!p.op->allowSceneActivation) return;
    }
    // Plain requests arrive here on their first call with no data, so Execute reads and builds in
    // one go.
    std::unique_ptr<Pending> done = std::move(pending_);
    Execute(*done);
    if (done->op) {
        done->op->progress = 1.0f;
        done->op->isDone = true;
    }
}

} // namespace platform
