/*
 * Records the name of the zone the player enters as the current city, and converts city values
 * between content JSON and the enum. Loading accepts a name or an index, while writing gives the
 * name, so an index does not survive a load and save.
 */
#include "world/SetCity.h"

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "state/Prefs.h"

namespace platform {
void FieldTraits<game::Custom::Cities>::Read(game::Custom::Cities& v, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
        if (auto c = game::Custom::CityFromName(j.get<std::string>())) {
            v = *c;
            return;
        }
        return ctx.Error("unknown city '" + j.get<std::string>() + "'");
    }
    // The index must lie from 0 to kCityCount - 1. A value of -1, or a fraction such as 1.5, falls
    // through to the error below.
    if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() < game::Custom::kCityCount) {
        v = static_cast<game::Custom::Cities>(j.get<int>());
        return;
    }
    ctx.Error("expected a city name, found " + JsonTypeName(j));
}

Json FieldTraits<game::Custom::Cities>::Write(const game::Custom::Cities& v) { return game::Custom::CityName(v); }
} // namespace platform

namespace game {

using namespace platform;

namespace {
bool IsPlayer(const Collider& c) { return c.CompareTag("Player"); }
} // namespace

void SetCity::Job::Fields(FieldSet<Job>& f) { f("City", &Job::City)("Km", &Job::Km); }

void SetCity::Fields(FieldSet<SetCity>& f) { f("jobs", &SetCity::jobs); }

void SetCity::OnTriggerEnter(Collider& other) {
    // The object's own name is what gets stored, so renaming the zone changes the recorded city.
    if (IsPlayer(other)) Prefs::SetCurrentCity(gameObject().name());
}

void SetCity::OnTriggerExit(Collider& other) {
    if (IsPlayer(other)) Prefs::SetCurrentCity("");
}

} // namespace game
