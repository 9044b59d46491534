#pragma once
// Loads a scene behind the main camera's fade: StartLoading covers the screen and, once it
// is fully covered, loads scene `SceneID` (a build index). While one exists, F switches
// between full screen and a window.
//
//   {"type": "LoadSceneButton", "SceneID": 4}
#include "cockpit/LoadStarter.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class LoadingScreen;

class LoadSceneButton : public platform::Component, public LoadStarter {
public:
    int SceneID = 0;
    platform::Ref<LoadingScreen> LS;

    static void Fields(platform::FieldSet<LoadSceneButton>& f);
    void Start() override;
    void Update() override;
    // Tapped as a three-dimensional button too (ClickBehaviour).
    void StartLoading() override;

private:
    platform::Routine WaitForCover();
};

} // namespace game
