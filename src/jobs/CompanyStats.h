#pragma once
// The career page ("Company", beside the job board on the pause panel's navigation page):
// the player's name, trucks and trailers owned out of all, jobs done, money earned and
// spent, kilometres driven, experience and level. Filled from the saved game every time the
// page is shown; it keeps nothing.
//
//   {"type": "CompanyStats"}   with the texts "Content/Name", "Content/Vals/TrucksVal",
//   "Content/Vals/TrailersVal", "Content/Vals/JobsVal", "Content/Vals/MoneyEarnedVal",
//   "Content/Vals/MoneySpentVal", "Content/Vals/DistanceDrivenVal", "Content/Xp", "Content/Lvl"
//   below its object
#include <array>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class CompanyStats : public platform::Component {
public:
    // Every truck and trailer there is, for counting what the player owns.
    static constexpr std::array<const char*, 7> trucks{"Renault", "Daf",      "Iveco", "Volvo",
                                                       "Ford",    "Mercedes", "Scania"};
    static constexpr std::array<const char*, 12> trailers{"CurtainSide",   "Container", "FoodTank", "CementTank",
                                                          "Refrigerated ", "Woods",     "FlatBed",  "CarTransporter",
                                                          "OpenTop",       "Gooseneck", "Tipper",   "Overweight"};

    static void Fields(platform::FieldSet<CompanyStats>& f);
    void OnEnable() override;
    void Fill();
};

} // namespace game
