/*
 * Checks the saved game properties from both sides: through the typed getters and setters of
 * Prefs, and through the raw keys of the two stores beneath them. A test starts on an empty store
 * folder, so a getter first shows its default. It then writes through Prefs, or straight into a
 * store, and reads the value back through the other side or after a reopen. Per-truck values share
 * one more piece of state, the current truck, which picks the key they are read from and written
 * to. It therefore has to be set before any of them is used.
 */
#include "state/Prefs.h"

#include "TempFolder.h"
#include "platform/store/PlainStore.h"
#include "platform/store/ProtectedStore.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>

#include <functional>

namespace game {
namespace {

using platform::Stores;

// Uses stores backed by a real folder rather than by memory, so that a test can close them, open
// them again and see what was really saved. The stores are reached through static functions, so
// they must be closed after a test before the next one opens its own.
class PrefsTest : public ::testing::Test {
protected:
    // A failed open is fatal here: gtest then skips the test body, which would otherwise run
    // against closed stores.
    void SetUp() override { ASSERT_TRUE(Stores::Open(dir_.Path())); }
    void TearDown() override { Stores::Close(); }
    // Closes the stores and opens them on the same folder, so that later reads come from what was
    // saved and not from values still held by the old stores. The assertion returns from this
    // helper alone; a caller goes on after a failure, with the test already marked as failed.
    void Reopen() {
        Stores::Close();
        ASSERT_TRUE(Stores::Open(dir_.Path()));
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the folder object
    // exists for as long as the stores are open on it.
    testsupport::TempFolder dir_{"store"};
};

// The glm constructor takes w first, so this is w = 1 with x, y and z at 0: no rotation.
const glm::quat Identity(1, 0, 0, 0);

// Nothing is written before these reads, so they pin the fallback of each getter. Changing a
// default changes what existing players see for any value they never saved.
TEST_F(PrefsTest, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(Prefs::Player(), "Guest");
    EXPECT_EQ(Prefs::Level(), 12);
    EXPECT_EQ(Prefs::Xp(), 0);
    // Derived from the default level, not stored: 800 + 200 * 12 = 3200. Changing the default
    // level moves this value too.
    EXPECT_EQ(Prefs::XpToLevelUp(), 3200);
    EXPECT_EQ(Prefs::Money(), 10000.0f);
    EXPECT_EQ(Prefs::MoneyEarnt(), 0.0f);
    EXPECT_EQ(Prefs::MoneySpent(), 0.0f);
    EXPECT_EQ(Prefs::CompetedJobs(), 0);
    EXPECT_EQ(Prefs::DistanceDriven(), 0);
    EXPECT_TRUE(Prefs::FirstRun());
    EXPECT_EQ(Prefs::CurrentTruck(), "Renault");
    EXPECT_EQ(Prefs::LastPosition(), glm::vec3(0));
    EXPECT_EQ(Prefs::LastRotation(), Identity);
    EXPECT_EQ(Prefs::LastTrailerRotation(), Identity);
    EXPECT_FALSE(Prefs::IsTrailerContacted());
    EXPECT_EQ(Prefs::Time(), 0);
    EXPECT_EQ(Prefs::CurrentCity(), "");
    EXPECT_EQ(Prefs::NavPercentage(), "");
    EXPECT_EQ(Prefs::Quality(), "High");
    EXPECT_EQ(Prefs::Shadows(), "On");
    EXPECT_EQ(Prefs::Grass(), "On");
    // These two default to off, while shadows and grass above default to on.
    EXPECT_FALSE(Prefs::ColorGrading());
    EXPECT_FALSE(Prefs::Bloom());
    EXPECT_EQ(Prefs::Audio(), 1.0f);
    EXPECT_EQ(Prefs::Sensitivity(), 0.0f);
    EXPECT_EQ(Prefs::Resolution(), 1.5f);
    EXPECT_EQ(Prefs::Controller(), 2);
    EXPECT_EQ(Prefs::Gear(), "Auto");
    EXPECT_EQ(Prefs::Camera(), 1);
    EXPECT_EQ(Prefs::TrailerDamage(), 1.0f);
    // The getters below take no truck name; they follow the current truck, so it is switched first
    // on each pass. Every listed truck must start with full fuel, no special colours or items, and
    // not bought. That includes Renault, although it is the default current truck.
    for (const char* truck : {"Renault", "Daf", "Iveco", "Volvo", "Ford", "Mercedes", "Scania"}) {
        SCOPED_TRACE(truck);
        Prefs::SetCurrentTruck(truck);
        EXPECT_EQ(Prefs::Fuel(), 1.0f);
        EXPECT_EQ(Prefs::TruckDamage(), 1.0f);
        EXPECT_EQ(Prefs::TruckTopColor(), "Red");
        EXPECT_EQ(Prefs::TruckBottomColor(), "Red");
        EXPECT_EQ(Prefs::TruckMiddleItem(), 0);
        EXPECT_EQ(Prefs::TruckBottomItem(), 0);
        EXPECT_EQ(Prefs::TruckTopItem(), 0);
        EXPECT_FALSE(Prefs::GetTruckBought(truck));
    }
    EXPECT_EQ(Prefs::Job::JobID(), 0);
    EXPECT_EQ(Prefs::Job::Name(), "");
    EXPECT_EQ(Prefs::Job::From(), "");
    EXPECT_EQ(Prefs::Job::To(), "");
    // The one number of a fresh job that does not start at 0.
    EXPECT_EQ(Prefs::Job::Reward(), 1.0f);
    EXPECT_EQ(Prefs::Job::Km(), 0);
    EXPECT_EQ(Prefs::Job::Time(), 0);
}

// The keys and the store each value lives in are the save format: a value written
// through Prefs must be found under exactly its key in exactly its store, and survive.
TEST_F(PrefsTest, EveryPropertyIsSavedUnderItsKeyInItsStore) {
    // These are references to the accessor functions, not to the stores. Each plain() or prot()
    // call fetches the store anew, so the lambdas below still work after Reopen has replaced what
    // was open.
    auto& plain = Stores::Plain;
    auto& prot = Stores::Protected;
    // One row per property: set writes through Prefs, and stored looks the value up by its raw key
    // without going through Prefs, so a key changed in Prefs cannot hide behind a matching getter.
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<bool()> stored;
    };
    // The order of the rows matters: CurrentTruck is set to Daf before the per-truck rows, whose
    // keys therefore end in Daf. The written values differ from the defaults. FirstRun and
    // Controller store false and 0, so they are read back with the fallbacks true and 9, and a
    // missing key cannot pass. For purchases the name, and for items also the number, becomes part
    // of the key exactly as given: the blank at the end of "Refrigerated " is kept, and item 10
    // appears as 10. Moving a row to the other store would lose saved values.
    const Case cases[] = {
        {"Player", [] { Prefs::SetPlayer("Ana"); }, [&] { return plain().GetString("rp1lsadl") == "Ana"; }},
        {"Level", [] { Prefs::SetLevel(3); }, [&] { return prot().GetInt("sdfk3456kdkf34") == 3; }},
        {"Xp", [] { Prefs::SetXp(450); }, [&] { return prot().GetInt("ppsapd324x") == 450; }},
        {"Money", [] { Prefs::SetMoney(-5.5f); }, [&] { return prot().GetFloat("s5sad342kksd") == -5.5f; }},
        {"MoneyEarnt", [] { Prefs::SetMoneyEarnt(7.f); }, [&] { return prot().GetFloat("akms34smmsd") == 7.f; }},
        {"MoneySpent", [] { Prefs::SetMoneySpent(8.f); }, [&] { return prot().GetFloat("srfask34k2x") == 8.f; }},
        {"CompetedJobs", [] { Prefs::SetCompetedJobs(4); }, [&] { return prot().GetInt("ooooocjonasd2") == 4; }},
        {"DistanceDriven", [] { Prefs::SetDistanceDriven(900); },
         [&] { return prot().GetInt("oooammasur343x") == 900; }},
        {"FirstRun", [] { Prefs::SetFirstRun(false); }, [&] { return !prot().GetBool("fsfsaiir32sxsdi", true); }},
        {"CurrentTruck", [] { Prefs::SetCurrentTruck("Daf"); },
         [&] { return prot().GetString("csad2334lkkdnfnns2") == "Daf"; }},
        {"LastPosition", [] { Prefs::SetLastPosition({1, 2, 3}); },
         [&] { return prot().GetVector("ens324oner23") == glm::vec3(1, 2, 3); }},
        {"LastRotation", [] { Prefs::SetLastRotation(glm::quat(0, 1, 0, 0)); },
         [&] { return prot().GetQuaternion("en3ss324123") == glm::quat(0, 1, 0, 0); }},
        {"LastTrailerRotation", [] { Prefs::SetLastTrailerRotation(glm::quat(0, 0, 1, 0)); },
         [&] { return prot().GetQuaternion("e123n3ss324123") == glm::quat(0, 0, 1, 0); }},
        {"IsTrailerContacted", [] { Prefs::SetIsTrailerContacted(true); },
         [&] { return prot().GetBool("acabaacoo"); }},
        {"Time", [] { Prefs::SetTime(638400000000000000LL); },
         [&] { return prot().GetLong("zelidegtasd3") == 638400000000000000LL; }},
        {"CurrentCity", [] { Prefs::SetCurrentCity("Prague"); },
         [&] { return prot().GetString("knyasad3kkkg") == "Prague"; }},
        {"NavPercentage", [] { Prefs::SetNavPercentage("0.5"); },
         [&] { return plain().GetString("ncperd3asdk2") == "0.5"; }},
        {"Quality", [] { Prefs::SetQuality("Low"); }, [&] { return plain().GetString("kl33440ddo") == "Low"; }},
        {"Shadows", [] { Prefs::SetShadows("Off"); }, [&] { return plain().GetString("ssgold334xv") == "Off"; }},
        {"Grass", [] { Prefs::SetGrass("Off"); }, [&] { return plain().GetString("ssgold334grxv") == "Off"; }},
        {"ColorGrading", [] { Prefs::SetColorGrading(true); },
         [&] { return plain().GetString("seklsln34x44") == "On"; }},
        {"Bloom", [] { Prefs::SetBloom(true); }, [&] { return plain().GetString("seklsln34x4blm4") == "On"; }},
        {"Audio", [] { Prefs::SetAudio(0.25f); }, [&] { return plain().GetFloat("sssveerrr3xahyj") == 0.25f; }},
        {"Sensitivity", [] { Prefs::SetSensitivity(2.f); }, [&] { return plain().GetFloat("hasss3ssmm3112") == 2.f; }},
        {"Resolution", [] { Prefs::SetResolution(1.f); }, [&] { return plain().GetFloat("xjjsj44jcozbun") == 1.f; }},
        {"Controller", [] { Prefs::SetController(0); }, [&] { return plain().GetInt("dirbutgtysx", 9) == 0; }},
        {"Gear", [] { Prefs::SetGear("Manual"); }, [&] { return plain().GetString("dirbutgtysgrx") == "Manual"; }},
        {"Camera", [] { Prefs::SetCamera(2); }, [&] { return plain().GetInt("nerdenbbaj3jajj3") == 2; }},
        {"TruckDamage", [] { Prefs::SetTruckDamage(0.5f); },
         [&] { return plain().GetFloat("sdm33433mrikelmDaf") == 0.5f; }},
        {"Fuel", [] { Prefs::SetFuel(0.75f); }, [&] { return plain().GetFloat("f33o495959ldsall3Daf") == 0.75f; }},
        {"TruckTopColor", [] { Prefs::SetTruckTopColor("Blue"); },
         [&] { return plain().GetString("sdm33433clrmrikelmDaf") == "Blue"; }},
        {"TruckBottomColor", [] { Prefs::SetTruckBottomColor("Black"); },
         [&] { return plain().GetString("sdm33433clrmrikelbmDaf") == "Black"; }},
        {"TruckMiddleItem", [] { Prefs::SetTruckMiddleItem(5); },
         [&] { return plain().GetInt("sdm3sx33clrmrikelbmDaf") == 5; }},
        {"TruckBottomItem", [] { Prefs::SetTruckBottomItem(6); },
         [&] { return plain().GetInt("bot3sx33clrmrikelbmDaf") == 6; }},
        {"TruckTopItem", [] { Prefs::SetTruckTopItem(7); },
         [&] { return plain().GetInt("tot3sx33clrmrikelbmDaf") == 7; }},
        {"TrailerDamage", [] { Prefs::SetTrailerDamage(0.1f); },
         [&] { return plain().GetFloat("tramrkeklm3598") == 0.1f; }},
        {"TruckBought", [] { Prefs::SetTruckBought("Refrigerated "); },
         [&] { return prot().GetBool("ac3xap34Refrigerated aasd334"); }},
        {"BoughtMiddleItem", [] { Prefs::SetBoughtMiddleItem("Volvo", 2); },
         [&] { return prot().GetBool("ac3xap34Volvoa2asd334"); }},
        {"BoughtBottomItem", [] { Prefs::SetBoughtBottomItem("Volvo", 10); },
         [&] { return prot().GetBool("acbx3xap34Volvos10acbx3xap34"); }},
        {"BoughtTopItem", [] { Prefs::SetBoughtTopItem("Volvo", 3); },
         [&] { return prot().GetBool("a23sc3xap34Volvoa3a23sc3xap34"); }},
        {"Job.JobID", [] { Prefs::Job::SetJobID(17); }, [&] { return prot().GetInt("cwerjoasd") == 17; }},
        {"Job.Name", [] { Prefs::Job::SetName("Woods"); }, [&] { return prot().GetString("tnasdas") == "Woods"; }},
        {"Job.From", [] { Prefs::Job::SetFrom("Berlin"); }, [&] { return prot().GetString("jfoeasmd") == "Berlin"; }},
        {"Job.To", [] { Prefs::Job::SetTo("Vienna"); }, [&] { return prot().GetString("joasdkalsd") == "Vienna"; }},
        {"Job.Reward", [] { Prefs::Job::SetReward(4200.f); }, [&] { return prot().GetFloat("rqwddnje") == 4200.f; }},
        {"Job.Km", [] { Prefs::Job::SetKm(640); }, [&] { return prot().GetInt("kaaaackkkkam") == 640; }},
        {"Job.Time", [] { Prefs::Job::SetTime(5); }, [&] { return prot().GetLong("voovtmjb") == 5; }},
    };
    // Everything is written before anything is checked, so a setter that spoils the value of an
    // earlier row shows up as a failure of that row.
    for (const Case& c : cases) c.set();
    Reopen();
    // A failed row does not stop the loop, and its name tells which property broke.
    for (const Case& c : cases) EXPECT_TRUE(c.stored()) << c.name;
}

// Fuel, colours and the like belong to a truck, and switching trucks must neither carry them over
// nor lose them.
TEST_F(PrefsTest, PerTruckValuesFollowTheCurrentTruck) {
    // No truck was chosen yet, so this goes to the default one, Renault, and is found again below
    // once Renault is current.
    Prefs::SetFuel(0.8f);
    Prefs::SetCurrentTruck("Volvo");
    // Volvo has nothing saved yet, so it shows the default and not the 0.8 just written for
    // Renault.
    EXPECT_EQ(Prefs::Fuel(), 1.0f);
    Prefs::SetFuel(0.25f);
    Prefs::SetTruckTopColor("Green");
    // The truck name is the end of the key, which ties the value to Volvo.
    EXPECT_EQ(Stores::Plain().GetFloat("f33o495959ldsall3Volvo"), 0.25f);

    Prefs::SetCurrentTruck("Renault");
    EXPECT_EQ(Prefs::Fuel(), 0.8f);
    // Green was saved for Volvo, so Renault still shows the default.
    EXPECT_EQ(Prefs::TruckTopColor(), "Red");
    // CurrentTruck is read on every access, also when something else changed it.
    Stores::Protected().SetString("csad2334lkkdnfnns2", "Volvo");
    // The raw write above did not pass through SetCurrentTruck. A current truck cached inside
    // Prefs would still give Renault's 0.8 here.
    EXPECT_EQ(Prefs::Fuel(), 0.25f);
    EXPECT_EQ(Prefs::TruckTopColor(), "Green");
}

// Both switches are saved as text and compared exactly, so another case, an empty text or a
// trailing blank reads as false.
TEST_F(PrefsTest, ColorGradingAndBloomAreTrueOnlyForTheTextOn) {
    for (const char* text : {"on", "ON", "Off", "", "On "}) {
        // The setters take a bool and so cannot produce these texts; they have to be put into the
        // store by key.
        Stores::Plain().SetString("seklsln34x44", text);
        Stores::Plain().SetString("seklsln34x4blm4", text);
        EXPECT_FALSE(Prefs::ColorGrading()) << '"' << text << '"';
        EXPECT_FALSE(Prefs::Bloom()) << '"' << text << '"';
    }
    Prefs::SetColorGrading(true);
    EXPECT_TRUE(Prefs::ColorGrading());
    // Bloom still holds "On " from the last pass of the loop, so this also shows that setting one
    // switch leaves the other alone.
    EXPECT_FALSE(Prefs::Bloom());
    Prefs::SetColorGrading(false);
    // Switching off writes the word "Off"; it does not remove the key.
    EXPECT_EQ(Stores::Plain().GetString("seklsln34x44"), "Off");
}

// A purchase is identified by its kind, its name and its number together. The checks change one of
// these at a time and expect the flag to be unset.
TEST_F(PrefsTest, PurchaseFlagsAreIndependent) {
    Prefs::SetBoughtTopItem("Scania", 3);
    EXPECT_TRUE(Prefs::GetBoughtTopItem("Scania", 3));
    // 13 contains the digit 3, so this guards against keys that match on part of a number.
    EXPECT_FALSE(Prefs::GetBoughtTopItem("Scania", 13));
    EXPECT_FALSE(Prefs::GetBoughtMiddleItem("Scania", 3));
    EXPECT_FALSE(Prefs::GetBoughtBottomItem("Scania", 3));
    EXPECT_FALSE(Prefs::GetBoughtTopItem("Daf", 3));
    // Owning an item of a truck does not mean owning the truck.
    EXPECT_FALSE(Prefs::GetTruckBought("Scania"));
    // The same flag also serves names outside the truck list above; any name gets a flag of its
    // own.
    Prefs::SetTruckBought("CurtainSide");
    EXPECT_TRUE(Prefs::GetTruckBought("CurtainSide"));
    EXPECT_FALSE(Prefs::GetTruckBought("Container"));
}

// An id of 0 stands for no job. The remaining job fields keep their last values, even over a
// restart, so whether a job is running must be judged by the id and not by a name or reward that
// is still there.
TEST_F(PrefsTest, EndingAJobOnlyClearsItsId) {
    Prefs::Job::SetJobID(5);
    Prefs::Job::SetName("FoodTank");
    Prefs::Job::SetFrom("Bremen");
    Prefs::Job::SetTo("Milan");
    // 3100.5 has an exact float representation, so the comparison after the reopen can be exact.
    Prefs::Job::SetReward(3100.5f);
    Prefs::Job::SetKm(1020);
    Prefs::Job::SetTime(77);
    Prefs::Job::SetJobID(0);
    Reopen();
    EXPECT_EQ(Prefs::Job::JobID(), 0);
    EXPECT_EQ(Prefs::Job::Name(), "FoodTank");
    EXPECT_EQ(Prefs::Job::From(), "Bremen");
    EXPECT_EQ(Prefs::Job::To(), "Milan");
    EXPECT_EQ(Prefs::Job::Reward(), 3100.5f);
    EXPECT_EQ(Prefs::Job::Km(), 1020);
    EXPECT_EQ(Prefs::Job::Time(), 77);
}

// The result is worked out from the saved level at each call: 800 + 200 * 1 = 1000, then 800 + 200
// * 20 = 4800. No separate value has to be updated when the level changes.
TEST_F(PrefsTest, XpToLevelUpFollowsTheStoredLevel) {
    Prefs::SetLevel(1);
    EXPECT_EQ(Prefs::XpToLevelUp(), 1000);
    Prefs::SetLevel(20);
    EXPECT_EQ(Prefs::XpToLevelUp(), 4800);
}

} // namespace
} // namespace game
