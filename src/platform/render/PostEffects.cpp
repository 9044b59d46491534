#include "platform/render/PostEffects.h"

namespace platform {

namespace {
// Off until the settings say otherwise; grass is on, as it is for a new player.
bool g_bloom = false;
bool g_colorGrading = false;
bool g_grass = true;
} // namespace

bool PostEffects::bloom() { return g_bloom; }
void PostEffects::SetBloom(bool on) { g_bloom = on; }
bool PostEffects::colorGrading() { return g_colorGrading; }
void PostEffects::SetColorGrading(bool on) { g_colorGrading = on; }
bool PostEffects::grass() { return g_grass; }
void PostEffects::SetGrass(bool on) { g_grass = on; }

} // namespace platform
