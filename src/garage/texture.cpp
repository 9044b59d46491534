/*
 * Ties a part's main texture to the skin choice through SkinnedPart: the stored choice is applied
 * at Start, and later changes arrive by notification while the part is enabled.
 */
#include "garage/texture.h"

#include "garage/SkinnedPart.h"
#include "platform/content/Fields.h"
#include "platform/render/TextureFields.h"

namespace game {

void texture::Fields(platform::FieldSet<texture>& f) {
    f("mainTexture", &texture::mainTexture)("mainTexture2", &texture::mainTexture2)("mainTexture3",
                                                                                    &texture::mainTexture3);
    f.Method("changeskin", &texture::changeskin);
    f.Method("changeskin2", &texture::changeskin2);
}

void texture::Start() { SkinnedPart::ApplyStored(*this, mainTexture, mainTexture2); }

// Both lambdas hold a bare `this`, so every path that disables or destroys the part has to call
// Leave.
void texture::OnEnable() {
    SkinnedPart::Join(
        *this, [this] { changeskin(); }, [this] { changeskin2(); });
}

void texture::OnDisable() { SkinnedPart::Leave(*this); }

// A part destroyed while active must not be left in the notifications.
void texture::OnDestroy() { SkinnedPart::Leave(*this); }

// Reached by its registered name or from the first notification, with the same result.
void texture::changeskin() { SkinnedPart::Put(*this, mainTexture); }

void texture::changeskin2() { SkinnedPart::Put(*this, mainTexture2); }

} // namespace game
