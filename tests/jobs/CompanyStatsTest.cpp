// The career page: owned trucks and trailers counted by their exact names, the career
// figures in the game's money and number texts.
#include <gtest/gtest.h>

#include <string>

#include "jobs/CompanyStats.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "state/Prefs.h"

using namespace platform;
using game::CompanyStats;
using game::Prefs;

namespace {
// Checks that the career page fills its texts from Prefs when it becomes active. The fixture
// builds the page inactive, with the text objects under the paths the tests read, and adds the
// component last. Each test then stores its figures, activates the page and compares the texts.
// Stored figures therefore have to be in place before the activation that should show them.
class Career : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        page = SceneObject::Create("Company");
        page->SetActive(false);
        SceneObject* content = SceneObject::Create("Content", &page->transform());
        SceneObject* vals = SceneObject::Create("Vals", &content->transform());
        for (const char* n : {"Name", "Xp", "Lvl"}) SceneObject::Create(n, &content->transform())->AddComponent<Text>();
        for (const char* n :
             {"TrucksVal", "TrailersVal", "JobsVal", "MoneyEarnedVal", "MoneySpentVal", "DistanceDrivenVal"})
            SceneObject::Create(n, &vals->transform())->AddComponent<Text>();
        page->AddComponent<CompanyStats>();
    }
    void TearDown() override { Stores::Close(); }
    std::string Shown(const char* path) {
        return page->transform().Find(path)->gameObject().GetComponent<Text>()->text;
    }
    Runtime rt;
    SceneObject* page = nullptr;
};
} // namespace

TEST_F(Career, ANewPlayersPageShowsTheFirstTruckAndTrailerAndTheZeroTexts) {
    // Trucks and trailers are recorded through the same call and told apart by name: one counts
    // towards the 7 trucks, the other towards the 12 trailers.
    Prefs::SetTruckBought("Renault");
    Prefs::SetTruckBought("CurtainSide");
    page->SetActive(true);
    EXPECT_EQ(Shown("Content/Name"), "Guest");
    EXPECT_EQ(Shown("Content/Vals/TrucksVal"), "1/7");
    EXPECT_EQ(Shown("Content/Vals/TrailersVal"), "1/12");
    EXPECT_EQ(Shown("Content/Vals/JobsVal"), "0");
    EXPECT_EQ(Shown("Content/Vals/MoneyEarnedVal"), "€ 0,00");
    EXPECT_EQ(Shown("Content/Vals/MoneySpentVal"), "€ 0,00");
    EXPECT_EQ(Shown("Content/Vals/DistanceDrivenVal"), "0,00 KM");
    // The XP goal depends on the level: 3200 at level 12 here, 1400 at level 3 in the next test.
    EXPECT_EQ(Shown("Content/Xp"), "0 / 3200 XP");
    EXPECT_EQ(Shown("Content/Lvl"), "Lvl 12");
}

// Filled afresh every time the page is shown; "Refrigerated " counts only with its blank.
TEST_F(Career, ThePageIsFilledEveryTimeItIsShown) {
    page->SetActive(true);
    // The page must be hidden first, since it is the change to active that fills it again.
    page->SetActive(false);
    Prefs::SetTruckBought("Refrigerated ");
    // Without the blank the name matches no trailer, so the two purchases count as 1 of 12.
    Prefs::SetTruckBought("Refrigerated");
    Prefs::SetTruckBought("Scania");
    Prefs::SetCompetedJobs(14);
    // Shown as a whole amount, 123,457: here the comma groups thousands, while in the zero text
    // "0,00" it marks the decimals.
    Prefs::SetMoneyEarnt(123456.7f);
    Prefs::SetDistanceDriven(12000);
    Prefs::SetLevel(3);
    Prefs::SetXp(250);
    Prefs::SetPlayer("Ada");
    page->SetActive(true);
    EXPECT_EQ(Shown("Content/Name"), "Ada");
    EXPECT_EQ(Shown("Content/Vals/TrucksVal"), "1/7");
    EXPECT_EQ(Shown("Content/Vals/TrailersVal"), "1/12");
    EXPECT_EQ(Shown("Content/Vals/JobsVal"), "14");
    EXPECT_EQ(Shown("Content/Vals/MoneyEarnedVal"), "€ 123,457");
    EXPECT_EQ(Shown("Content/Vals/DistanceDrivenVal"), "12,000 KM");
    EXPECT_EQ(Shown("Content/Xp"), "250 / 1400 XP");
    EXPECT_EQ(Shown("Content/Lvl"), "Lvl 3");
}
