#include "frontend/QuickPause.h"

#include "platform/content/Fields.h"

#include "platform/audio/AudioSource.h"
#include "platform/content/Fields.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

using namespace platform;

namespace game {

void QuickPause::Fields(FieldSet<QuickPause>& f) {
    f.Method("Open", &QuickPause::Open);
    f.Method("Close", &QuickPause::Close);
    f.Method("Toggle", &QuickPause::Toggle);
}

void QuickPause::OnEnable() {
    if (frozen_) return;
    frozen_ = true;
    timeScale_ = Time::timeScale();
    volume_ = AudioListener::volume();
    Time::SetTimeScale(0);
    AudioListener::SetVolume(0);
}

void QuickPause::OnDisable() { Restore(); }

QuickPause::~QuickPause() { Restore(); }

void QuickPause::Restore() {
    if (!frozen_) return;
    frozen_ = false;
    // A time scale of 0 kept from before would leave the game frozen for good.
    Time::SetTimeScale(timeScale_ > 0 ? timeScale_ : 1.0f);
    AudioListener::SetVolume(volume_);
}

void QuickPause::Open() {
    // Over everything else on the screen, greetings and notices made later included.
    transform().SetAsLastSibling();
    gameObject().SetActive(true);
}
void QuickPause::Close() { gameObject().SetActive(false); }
void QuickPause::Toggle() {
    if (gameObject().activeSelf()) Close();
    else Open();
}

QuickPause* QuickPause::Find() {
    SceneObject* ui = SceneObject::Find("UI");
    Transform* t = ui ? ui->transform().Find("Paused") : nullptr;
    return t ? t->gameObject().GetComponent<QuickPause>() : nullptr;
}

} // namespace game
