// The test binaries are programs of their own: like the game, they register every component
// type once, before any test opens content or copies objects.
#include "app/ComponentLists.h"

namespace {
const bool kRegistered = (app::RegisterAllComponents(), true);
}
