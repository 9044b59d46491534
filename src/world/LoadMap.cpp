/*
 * Switches a map section on when a "Player" collider enters the zone and off when one leaves. The
 * zone's object name decides which section: it is reduced to a section name, checked against the
 * known cities and looked up under "Map". Two flags carry the state from one trigger callback to
 * the next, so that repeated events skip the lookup.
 */
#include "world/LoadMap.h"

#include "garage/Custom.h"
#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "state/Prefs.h"
#include "world/SavedJob.h"

namespace game {

using namespace platform;

namespace {
bool IsPlayer(const Collider& c) { return c.CompareTag("Player"); }
} // namespace

void LoadMap::Fields(FieldSet<LoadMap>& f) { f("isins", &LoadMap::isins)("isunl", &LoadMap::isunl); }

std::string LoadMap::SectionName() const {
    std::string n = gameObject().name();
    // The search restarts from the front after each cut, so text that closes up into a new "Load"
    // goes too; "LoadBerlin" gives "Berlin".
    for (size_t p; (p = n.find("Load")) != std::string::npos;) n.erase(p, 4);
    return n;
}

bool LoadMap::IsCity() const { return Custom::CityFromName(SectionName()).has_value(); }

SceneObject* LoadMap::Section() const {
    // Sections may be switched off, so they are looked up through the map's transform.
    SceneObject* map = SceneObject::Find("Map");
    if (!map) return nullptr;
    const std::string n = SectionName();
    // Cities sit one level deeper, under "Cities"; other sections hang directly on the map.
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
            // For Berlin this is "BerlinRepair/Jobs", shown only while no job is in progress.
            if (Transform* jobs = section->transform().Find(n + "Repair/Jobs"))
                jobs->gameObject().SetActive(!SavedJob::InProgress());
        }
    } else {
        Log::Warning("loading zone '", gameObject().name(), "' has no section '", SectionName(), "' under \"Map\"");
    }
    // Set even when the section is missing, so the truck's other colliders do not repeat the
    // warning.
    isins = true;
    isunl = false;
}

void LoadMap::OnTriggerExit(Collider& other) {
    if (!IsPlayer(other)) return;
    if (!isunl)
        if (SceneObject* section = Section()) section->SetActive(false);
    isins = false;
    isunl = true;
}

} // namespace game
