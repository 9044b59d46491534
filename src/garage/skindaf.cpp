/*
 * Leaves the work to SkinnedPart: Start applies the stored choice, OnEnable joins the
 * notifications with two callbacks, and OnDisable and OnDestroy leave them.
 */
#include "garage/skindaf.h"

#include "garage/SkinnedPart.h"
#include "platform/content/Fields.h"
#include "platform/render/TextureFields.h"

namespace game {

void skindaf::Fields(platform::FieldSet<skindaf>& f) {
    f("mainTexture", &skindaf::mainTexture)("mainTexture2", &skindaf::mainTexture2);
    f.Method("changeskin", &skindaf::changeskin);
    f.Method("changeskin2", &skindaf::changeskin2);
}

void skindaf::Start() { SkinnedPart::ApplyStored(*this, mainTexture, mainTexture2); }

// The callbacks capture `this`, so they must not outlive the part; that is why both ways out call
// Leave.
void skindaf::OnEnable() {
    SkinnedPart::Join(
        *this, [this] { changeskin(); }, [this] { changeskin2(); });
}

void skindaf::OnDisable() { SkinnedPart::Leave(*this); }

// A part destroyed while active must not be left in the notifications.
void skindaf::OnDestroy() { SkinnedPart::Leave(*this); }

void skindaf::changeskin() { SkinnedPart::Put(*this, mainTexture); }

void skindaf::changeskin2() { SkinnedPart::Put(*this, mainTexture2); }

} // namespace game
