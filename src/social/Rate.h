#pragma once
// A button that links to one of the publisher's social pages and pays for the first visit
// once. Which page is the object's tag: "fb", "insta" or "youtube" (any other tag: the
// button does nothing when it starts). The first visit to a page sets its key to 1
// ("fblike", "instafollow", "youtubesub") and, in the world scene, pays the social reward;
// from then on the page's label reads "Received". Every tap opens the page.
//
//   {"type": "Rate", "fbtext": "Panel/Facebook/Text", "instatext": ..., "youtubetext": ...}
#include <string>
#include <string_view>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Text;
}

namespace game {

class Rate : public platform::Component {
public:
    platform::Ref<platform::Text> fbtext;
    platform::Ref<platform::Text> instatext;
    platform::Ref<platform::Text> youtubetext;

    static constexpr std::string_view kReceived = "Received";

    static void Fields(platform::FieldSet<Rate>& f);
    void Start() override;

    void facebook();
    void insta();
    void youtube();
    void rategame();
    void home();
    void checkstatus();

private:
    void Visit(const char* key, std::string_view page);
};

} // namespace game
