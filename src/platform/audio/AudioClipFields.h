#pragma once
// Audio clip fields in content hold the clip's resource path.
#include "platform/audio/AudioClip.h"
#include "platform/content/Fields.h"

namespace platform {

template <> struct FieldTraits<AudioClipRef> {
    static void Read(AudioClipRef& v, const Json& j, LoadContext& ctx);
    static Json Write(const AudioClipRef& v) { return v ? Json(v->name) : Json(nullptr); }
    static void Copy(AudioClipRef& d, const AudioClipRef& s, const CloneMap&) { d = s; }
};

} // namespace platform
