/*
 * Copies career figures from the saved preferences into text widgets found by path below the
 * component's object. OnEnable calls Fill, and Fill is also registered by name so that content can
 * call it.
 */
#include "jobs/CompanyStats.h"

#include <string>

#include "platform/content/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "state/Prefs.h"
#include "state/TsTools.h"

using namespace platform;

namespace game {

void CompanyStats::Fields(FieldSet<CompanyStats>& f) { f.Method("Fill", &CompanyStats::Fill); }

void CompanyStats::OnEnable() { Fill(); }

void CompanyStats::Fill() {
    // A path with no object, or an object without a Text, is skipped, so a layout may leave a
    // figure out.
    auto set = [this](const char* path, const std::string& value) {
        Transform* t = transform().Find(path);
        if (Text* text = t ? t->gameObject().GetComponent<Text>() : nullptr) text->text = value;
    };
    int ownedTrucks = 0, ownedTrailers = 0;
    // Trucks and trailers go through the same lookup by name, so the array entries must match the
    // saved names character for character. Owning just Daf and Volvo shows "2/7".
    for (const char* name : trucks) ownedTrucks += Prefs::GetTruckBought(name) ? 1 : 0;
    for (const char* name : trailers) ownedTrailers += Prefs::GetTruckBought(name) ? 1 : 0;
    set("Content/Name", Prefs::Player());
    set("Content/Vals/TrucksVal", std::to_string(ownedTrucks) + "/" + std::to_string(trucks.size()));
    set("Content/Vals/TrailersVal", std::to_string(ownedTrailers) + "/" + std::to_string(trailers.size()));
    set("Content/Vals/JobsVal", std::to_string(Prefs::CompetedJobs()));
    set("Content/Vals/MoneyEarnedVal", TsTools::MoneyStr(Prefs::MoneyEarnt()));
    set("Content/Vals/MoneySpentVal", TsTools::MoneyStr(Prefs::MoneySpent()));
    set("Content/Vals/DistanceDrivenVal", TsTools::NumberStr(static_cast<float>(Prefs::DistanceDriven())) + " KM");
    set("Content/Xp", std::to_string(Prefs::Xp()) + " / " + std::to_string(Prefs::XpToLevelUp()) + " XP");
    set("Content/Lvl", "Lvl " + std::to_string(Prefs::Level()));
}

} // namespace game
