#pragma once
// The game's sounds are synthesised from their descriptions as the content asks for them:
// the whole set costs over a tenth of a second of one core, in the middle of a scene's load.
// So while a scene is built, the first clip asked for sets the other clips of the resource
// folder "Audio" synthesising on a helper thread, and the scene finds them made. A clip the
// helper has not reached yet is made where it is asked for, as before; a clip outside the
// folder, or one whose description has changed since, is always made there; what the scene
// did not ask for is dropped once it is built. The same samples either way (each clip's noise
// has its own seed).
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/content/FieldsFwd.h"

namespace platform {

// The clip `asset` describes, made here or by the helper. Throws SynthError as
// SynthesizeClip does.
AudioClipRef SynthesizeOrTakePrefetched(const Json& asset, const std::string& path);

// The scene is built: the helper stops, and what it made that nobody took is dropped.
void EndClipPrefetch();

} // namespace platform
