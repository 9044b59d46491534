/*
 * Turns a click on a welcome-menu button into a scene load, a web page or the end of the rating
 * prompt, chosen by comparing the Button text. For the play buttons, OnClick checks that the scene
 * exists and that none is pending, shows the loading screen and starts loadAsync, which refreshes
 * the bar and its text once a frame. UI objects are looked up by path at the moment of use, and a
 * missing one is skipped.
 */
#include "frontend/WelcomeButtons.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/UrlOpener.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "social/SocialLinks.h"

using namespace platform;

namespace game {

namespace {

SceneObject* Ui(const char* path) {
    SceneObject* ui = SceneObject::Find("UI");
    if (!ui) return nullptr;
    Transform* t = ui->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

void Show(const char* path, bool on) {
    if (SceneObject* o = Ui(path)) o->SetActive(on);
}

// WelcomeInit::CountStartForVote reads this "Voted" mark; once it is 1, starts are no longer
// counted and the prompt stays away.
void StopVoting() {
    Stores::Plain().SetInt("Voted", 1);
    Show("Vote", false);
}

} // namespace

void WelcomeButtons::Fields(FieldSet<WelcomeButtons>& f) {
    f("Button", &WelcomeButtons::Button);
    f.Method("OnClick", &WelcomeButtons::OnClick);
}

// The fraction is cut off before 11 is added: a progress of 0.5 gives 50 + 11 = "% 61", while 1
// gives 111 and is held at "% 99".
std::string WelcomeButtons::PercentText(float p) {
    const int shown = std::min(static_cast<int>(std::trunc(p * 100)) + 11, 99);
    return "% " + std::to_string(shown);
}

void WelcomeButtons::OnClick() {
    if (Button == "Play" || Button == "Play2") {
        const std::string scene = Button == "Play" ? "Main" : "busing";
        // A negative index means the build lacks the scene. This is tested before the loading
        // screen goes up, so the player is left in the menu with just a message.
        if (SceneManager::Get().IndexOf(scene) < 0) {
            Log::Warning("menu: the scene \"", scene, "\" is not in this build");
            if (SceneObject* msg = Ui("Message")) {
                msg->SetActive(true);
                if (Transform* t = msg->transform().Find("Text"))
                    if (auto* text = t->gameObject().GetComponent<Text>())
                        text->text = "This mode is not available yet.";
            }
            return;
        }
        // A second tap while a scene loads starts nothing more.
        if (SceneManager::Get().HasPending()) return;
        Show("LoadScreen", true);
        StartRoutine("loadAsync", loadAsync(scene));
    } else if (Button == "Youtube") {
        UrlOpener::Open(SocialLinks::kYoutubeChannel);
    } else if (Button == "Facebook") {
        UrlOpener::Open(Application::platformName() == "Android" ? SocialLinks::kFacebookPage
                                                                 : SocialLinks::kStorePage);
    } else if (Button == "Vote") {
        StopVoting();
        UrlOpener::Open(SocialLinks::kRatePage);
    } else if (Button == "NeverVote") {
        StopVoting();
    }
}

// The name is taken by value because the routine lives on after OnClick's own string is gone.
Routine WelcomeButtons::loadAsync(std::string levelName) {
    auto op = SceneManager::Get().LoadSceneAsync(levelName);
    for (;;) {
        co_await NextFrame();
        if (op->isDone) break;
        if (SceneObject* s = Ui("LoadScreen/Panel/Slider")) {
            // A progress of 0.9 makes 1.05, past the end of a bar that stops at 1, hence the cut
            // to the slider's maximum.
            if (auto* slider = s->GetComponent<Slider>())
                slider->SetValueWithoutNotify(std::min(BarValue(op->progress), slider->maxValue));
            if (Transform* t = s->transform().Find("Fill Area/Fill/Text"))
                if (auto* text = t->gameObject().GetComponent<Text>()) text->text = PercentText(op->progress);
        }
    }
}

bool WelcomeButtons::checkPackageAppIsPresent(const std::string& package) {
    Log::Info("menu: the installed apps cannot be listed here (asked for \"", package, "\")");
    return false;
}

} // namespace game
