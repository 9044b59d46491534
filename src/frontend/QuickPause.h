#pragma once
// The pause panel of the world scene, "UI/Paused": while it is shown the game stands still
// (time scale 0) and is silent; closing it puts both back as they were.
//
//   {"type": "QuickPause"}   on the panel, which starts hidden; the pause button calls
//   Open, the panel's Continue button Close.
#include "cockpit/PausePanel.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class QuickPause : public platform::Component, public PausePanel {
public:
    static void Fields(platform::FieldSet<QuickPause>& f);
    void OnEnable() override;
    void OnDisable() override;
    ~QuickPause() override;

    void Open();
    void Close();
    void Toggle() override;
    bool isOpen() const override { return frozen_; }

    // The panel of the active scene (shown or hidden), or null.
    static QuickPause* Find();

private:
    void Restore();
    bool frozen_ = false;
    float timeScale_ = 1;
    float volume_ = 1;
};

} // namespace game
