/*
 * Loads a scene once the LoadingScreen on the main camera has covered the view, which a routine
 * finds out by looking at fadeCol each frame; without a LoadingScreen it loads straight away.
 */
#include "parking/LoadSceneButton.h"

#include "parking/LoadingScreen.h"
#include "platform/content/Fields.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

using namespace platform;

namespace game {

void LoadSceneButton::Fields(FieldSet<LoadSceneButton>& f) {
    f("SceneID", &LoadSceneButton::SceneID);
    f.Method("StartLoading", &LoadSceneButton::StartLoading);
}

void LoadSceneButton::Start() {
    if (Camera* cam = Camera::main()) LS = cam->gameObject().GetComponent<LoadingScreen>();
}

void LoadSceneButton::Update() {
    // Keeps the current size and flips only the full-screen flag.
    if (Input::GetKeyDown(KeyCode::F)) Screen::SetResolution(Screen::width(), Screen::height(), !Screen::fullScreen());
}

void LoadSceneButton::StartLoading() {
    if (!LS) {
        // Nothing to fade behind: load at once.
        SceneManager::Get().LoadScene(SceneID);
        return;
    }
    LS->BeginFadeToBlack();
    // A second tap replaces the wait under way, so two waits do not both load the scene.
    StopRoutine("WaitForCover");
    StartRoutine("WaitForCover", WaitForCover());
}

Routine LoadSceneButton::WaitForCover() {
    for (;;) {
        co_await NextFrame();
        // The exact comparison works because FadeToBlack sets the alpha to 1 itself once it has
        // reached 0.96.
        if (LS && LS->fadeCol.a == 1.0f) {
            SceneManager::Get().LoadScene(SceneID);
            co_return;
        }
    }
}

} // namespace game
