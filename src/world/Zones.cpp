/*
 * Reacts to the player's colliders crossing trigger volumes: map sections are switched on and off,
 * the current city is recorded and the rain is stopped in tunnels. A loading zone finds its
 * section from its own object name, so names in the scene must match those under "Map". Its two
 * flags make the first collider to cross do the work and the rest of the truck's colliders pass
 * without effect. Both flags are also content fields, so a zone can start with either one set.
 */
#include "world/Zones.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/rain/Rain.h"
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
    // Plain numbers are taken as enum indices; the range check comes before the cast so that no
    // value outside the enum's cities is stored.
    if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() < game::Custom::kCityCount) {
        v = static_cast<game::Custom::Cities>(j.get<int>());
        return;
    }
    ctx.Error("expected a city name, found " + JsonTypeName(j));
}
} // namespace platform

namespace game {

using namespace platform;

namespace {
bool IsPlayer(const Collider& c) { return c.CompareTag("Player"); }
} // namespace

// ------------------------------------------------------------------- LoadMap

void LoadMap::Fields(FieldSet<LoadMap>& f) { f("isins", &LoadMap::isins)("isunl", &LoadMap::isunl); }

std::string LoadMap::SectionName() const {
    std::string n = gameObject().name();
    // The search restarts from the beginning after each erase, so a "Load" formed by joining the
    // two ends goes as well: "LoLoadad" becomes "Load", then empty.
    for (size_t p; (p = n.find("Load")) != std::string::npos;) n.erase(p, 4);
    return n;
}

bool LoadMap::IsCity() const { return Custom::CityFromName(SectionName()).has_value(); }

SceneObject* LoadMap::Section() const {
    // Sections may be switched off, so they are looked up through the map's transform.
    SceneObject* map = SceneObject::Find("Map");
    if (!map) return nullptr;
    const std::string n = SectionName();
    // A zone named "LoadPrague" looks for "Cities/Prague"; a name that is no city is looked for
    // directly under the map.
    Transform* t = map->transform().Find(IsCity() ? "Cities/" + n : n);
    return t ? &t->gameObject() : nullptr;
}

void LoadMap::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other)) return;
    if (isins) {
        // Another collider of the same truck: nothing more to do.
        isins = true;
        isunl = false;
        return;
    }
    SceneObject* section = Section();
    if (section) {
        section->SetActive(true);
        if (IsCity()) {
            const std::string n = SectionName();
            // For Prague the path is "PragueRepair/Jobs". This is decided only when the zone is
            // entered, so a job taken while inside does not change it here.
            if (Transform* jobs = section->transform().Find(n + "Repair/Jobs"))
                jobs->gameObject().SetActive(Prefs::Job::JobID() == 0);
        }
    } else {
        Log::Warning("loading zone '", gameObject().name(), "' has no section '", SectionName(), "' under \"Map\"");
    }
    // Set even when the section was not found, so the warning comes once per entry and not for
    // each collider.
    isins = true;
    isunl = false;
}

void LoadMap::OnTriggerExit(Collider& other) {
    if (!IsPlayer(other)) return;
    // The first collider to leave switches the section off and sets isunl; those that follow skip
    // this. With colliders A and B: A enters and loads, B changes nothing, A leaves and unloads, B
    // changes nothing.
    if (!isunl)
        if (SceneObject* section = Section()) section->SetActive(false);
    // Clearing isins lets the next entry load the section again.
    isins = false;
    isunl = true;
}

// ------------------------------------------------------------------- SetCity

void SetCity::Job::Fields(FieldSet<Job>& f) { f("City", &Job::City)("Km", &Job::Km); }

void SetCity::Fields(FieldSet<SetCity>& f) { f("jobs", &SetCity::jobs); }

void SetCity::OnTriggerEnter(Collider& other) {
    if (IsPlayer(other)) Prefs::SetCurrentCity(gameObject().name());
}

void SetCity::OnTriggerExit(Collider& other) {
    if (IsPlayer(other)) Prefs::SetCurrentCity("");
}

// ----------------------------------------------------------- TunnelEnterExit

namespace {
// Returns null when any link of the lookup is absent, which the tunnel handlers take as no rain to
// switch.
Rain* TheRain() {
    SceneObject* assets = SceneObject::Find("Assets");
    if (!assets) return nullptr;
    Transform* r = assets->transform().Find("Rain");
    return r ? r->gameObject().GetComponent<Rain>() : nullptr;
}
} // namespace

void TunnelEnterExit::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other)) return;
    if (Rain* r = TheRain()) r->SetEnabled(false);
}

void TunnelEnterExit::OnTriggerExit(Collider& other) {
    if (!IsPlayer(other)) return;
    if (Rain* r = TheRain()) r->SetEnabled(true);
}

} // namespace game
