/*
 * Opens a fixed page for each button and remembers the first visit in the plain store. Start and
 * Visit both lead to checkstatus, which uses the object's tag to pick the key to read and the
 * label to mark. The tag matters only there: the page opened and the key written depend on which
 * method the button calls.
 */
#include "social/Rate.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/UrlOpener.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "social/AdsControl.h"
#include "social/SocialLinks.h"

using namespace platform;

namespace game {

namespace {

struct Page {
    const char* tag;
    const char* key;
};
constexpr Page kPages[] = {{"fb", "fblike"}, {"insta", "instafollow"}, {"youtube", "youtubesub"}};

// The world scene is the only one with a money display to pay into.
constexpr int kWorldScene = 1;

} // namespace

void Rate::Fields(FieldSet<Rate>& f) {
    f("fbtext", &Rate::fbtext);
    f("instatext", &Rate::instatext);
    f("youtubetext", &Rate::youtubetext);
    f.Method("facebook", &Rate::facebook);
    f.Method("insta", &Rate::insta);
    f.Method("youtube", &Rate::youtube);
    f.Method("rategame", &Rate::rategame);
    f.Method("home", &Rate::home);
    f.Method("checkstatus", &Rate::checkstatus);
}

void Rate::Start() { checkstatus(); }

void Rate::checkstatus() {
    PlainStore& plain = Stores::Plain();
    const std::string& tag = gameObject().tag();
    for (const Page& p : kPages) {
        if (tag != p.tag) continue;
        if (!plain.HasKey(p.key)) plain.SetInt(p.key, 0);
        // Anything but a stored 1 leaves the label with the text it already has.
        if (plain.GetInt(p.key, 0) != 1) return;
        Text* label = tag == "fb" ? fbtext.get() : tag == "insta" ? instatext.get() : youtubetext.get();
        if (label) label->text = std::string(kReceived);
        return;
    }
}

void Rate::Visit(const char* key, std::string_view page) {
    PlainStore& plain = Stores::Plain();
    if (plain.GetInt(key, 0) == 0) {
        // Set before checkstatus runs, because that reads the key back and would otherwise leave
        // the label unchanged on this tap. A first visit in another scene also sets the key but
        // pays nothing, and later taps skip this block.
        plain.SetInt(key, 1);
        if (SceneManager::ActiveSceneIndex() == kWorldScene) {
            if (AdsControl::instance) AdsControl::instance->socialReward();
            checkstatus();
        }
    }
    UrlOpener::Open(page);
}

void Rate::facebook() { Visit("fblike", SocialLinks::kFacebookPage); }
void Rate::insta() { Visit("instafollow", SocialLinks::kInstagramPage); }
void Rate::youtube() { Visit("youtubesub", SocialLinks::kYoutubeChannel); }
void Rate::rategame() { UrlOpener::Open(SocialLinks::kRatePage); }
void Rate::home() { SceneManager::Get().LoadScene(0); }

} // namespace game
