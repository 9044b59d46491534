/*
 * Gives saved values typed getters and setters over two stores, so callers need not know a key or
 * a default. Nothing is cached: each getter asks its store again, and a default is returned
 * without being saved. Money, progress, position, purchases and the current job go to the
 * protected store, while settings and each truck's condition and looks go to the plain one.
 * Per-truck values depend on CurrentTruck, so the right truck must be current before they are read
 * or written.
 */
#include "state/Prefs.h"

#include "platform/store/PlainStore.h"
#include "platform/store/ProtectedStore.h"
#include "platform/store/Store.h"
#include "state/TsTools.h"

namespace game {
namespace {

platform::PlainStore& Plain() { return platform::Stores::Plain(); }
platform::ProtectedStore& Protected() { return platform::Stores::Protected(); }

// The glm constructor takes w first, so this is w 1 with x, y and z 0: no rotation.
const glm::quat Identity(1.0f, 0.0f, 0.0f, 0.0f);

// The per-truck key of prefix for the truck driven now.
std::string TruckKey(std::string_view prefix) {
    // The truck's name comes from the protected store on every call and is appended without a
    // separator. With Renault current, the prefix f33o495959ldsall3 gives
    // f33o495959ldsall3Renault.
    std::string key(prefix);
    key += Prefs::CurrentTruck();
    return key;
}

// Joins the five parts with no separators. A middle item 2 for Renault gives
// ac3xap34Renaulta2asd334. Changing any part would make purchases already saved under the old key
// read as not bought.
std::string ItemKey(std::string_view head, std::string_view truck, std::string_view mid, int item,
                    std::string_view tail) {
    std::string key(head);
    key += truck;
    key += mid;
    key += std::to_string(item);
    key += tail;
    return key;
}

// Shares its head with the middle-item keys, and only the item number keeps the two apart:
// ac3xap34Renaultaasd334 is the truck itself, ac3xap34Renaulta0asd334 its middle item 0.
std::string TruckBoughtKey(std::string_view name) {
    std::string key = "ac3xap34";
    key += name;
    key += "aasd334";
    return key;
}

// Only the exact text "On" counts as true; an absent key or any other text reads as false.
bool OnOff(std::string_view key) { return Plain().GetString(key, "Off") == "On"; }
void SetOnOff(std::string_view key, bool value) { Plain().SetString(key, value ? "On" : "Off"); }

} // namespace

// Player progress and economy
std::string Prefs::Player() { return Plain().GetString("rp1lsadl", "Guest"); }
void Prefs::SetPlayer(std::string_view value) { Plain().SetString("rp1lsadl", value); }
// A profile with no saved level is at 12, not 1, and XpToLevelUp works from that 12.
int Prefs::Level() { return Protected().GetInt("sdfk3456kdkf34", 12); }
void Prefs::SetLevel(int value) { Protected().SetInt("sdfk3456kdkf34", value); }
int Prefs::Xp() { return Protected().GetInt("ppsapd324x", 0); }
void Prefs::SetXp(int value) { Protected().SetInt("ppsapd324x", value); }
// Reads 10000 until the first SetMoney, so one AdsControl reward on a new profile stores 10000 +
// 5000 = 15000.
float Prefs::Money() { return Protected().GetFloat("s5sad342kksd", 10000.0f); }
// Writes the balance alone. The earned and spent totals have their own keys, so a caller that
// wants them to follow must set them as well.
void Prefs::SetMoney(float value) { Protected().SetFloat("s5sad342kksd", value); }
float Prefs::MoneyEarnt() { return Protected().GetFloat("akms34smmsd", 0.0f); }
void Prefs::SetMoneyEarnt(float value) { Protected().SetFloat("akms34smmsd", value); }
float Prefs::MoneySpent() { return Protected().GetFloat("srfask34k2x", 0.0f); }
void Prefs::SetMoneySpent(float value) { Protected().SetFloat("srfask34k2x", value); }
int Prefs::CompetedJobs() { return Protected().GetInt("ooooocjonasd2", 0); }
void Prefs::SetCompetedJobs(int value) { Protected().SetInt("ooooocjonasd2", value); }
int Prefs::DistanceDriven() { return Protected().GetInt("oooammasur343x", 0); }
void Prefs::SetDistanceDriven(int value) { Protected().SetInt("oooammasur343x", value); }
// True while nothing is saved, so a new profile counts as a first run until SetFirstRun(false).
bool Prefs::FirstRun() { return Protected().GetBool("fsfsaiir32sxsdi", true); }
void Prefs::SetFirstRun(bool value) { Protected().SetBool("fsfsaiir32sxsdi", value); }
// Has no key of its own: it is worked out from the stored level on each call, so it follows
// SetLevel at once.
int Prefs::XpToLevelUp() { return TsTools::XpToLevelUp(Level()); }

// World state
std::string Prefs::CurrentTruck() { return Protected().GetString("csad2334lkkdnfnns2", "Renault"); }
// Switching moves no per-truck values; fuel, damage, colours and items simply resolve to the new
// truck's keys. Anything meant for the old truck has to be set before this call.
void Prefs::SetCurrentTruck(std::string_view value) { Protected().SetString("csad2334lkkdnfnns2", value); }
// The origin is also the answer when no position was ever saved.
glm::vec3 Prefs::LastPosition() { return Protected().GetVector("ens324oner23", glm::vec3(0.0f)); }
void Prefs::SetLastPosition(glm::vec3 value) { Protected().SetVector("ens324oner23", value); }
// Falls back to the identity because a quaternion of four zeros is not a rotation.
glm::quat Prefs::LastRotation() { return Protected().GetQuaternion("en3ss324123", Identity); }
void Prefs::SetLastRotation(glm::quat value) { Protected().SetQuaternion("en3ss324123", value); }
glm::quat Prefs::LastTrailerRotation() { return Protected().GetQuaternion("e123n3ss324123", Identity); }
void Prefs::SetLastTrailerRotation(glm::quat value) { Protected().SetQuaternion("e123n3ss324123", value); }
bool Prefs::IsTrailerContacted() { return Protected().GetBool("acabaacoo", false); }
void Prefs::SetIsTrailerContacted(bool value) { Protected().SetBool("acabaacoo", value); }
std::int64_t Prefs::Time() { return Protected().GetLong("zelidegtasd3", 0); }
void Prefs::SetTime(std::int64_t value) { Protected().SetLong("zelidegtasd3", value); }
std::string Prefs::CurrentCity() { return Protected().GetString("knyasad3kkkg", ""); }
void Prefs::SetCurrentCity(std::string_view value) { Protected().SetString("knyasad3kkkg", value); }
// Kept as text in the plain store, unlike the other world values here, which are protected.
std::string Prefs::NavPercentage() { return Plain().GetString("ncperd3asdk2", ""); }
void Prefs::SetNavPercentage(std::string_view value) { Plain().SetString("ncperd3asdk2", value); }

// Settings
std::string Prefs::Quality() { return Plain().GetString("kl33440ddo", "High"); }
void Prefs::SetQuality(std::string_view value) { Plain().SetString("kl33440ddo", value); }
// Shadows and Grass hand back the stored text and accept any text, where ColorGrading and Bloom
// convert to and from a bool.
std::string Prefs::Shadows() { return Plain().GetString("ssgold334xv", "On"); }
void Prefs::SetShadows(std::string_view value) { Plain().SetString("ssgold334xv", value); }
std::string Prefs::Grass() { return Plain().GetString("ssgold334grxv", "On"); }
void Prefs::SetGrass(std::string_view value) { Plain().SetString("ssgold334grxv", value); }
bool Prefs::ColorGrading() { return OnOff("seklsln34x44"); }
void Prefs::SetColorGrading(bool value) { SetOnOff("seklsln34x44", value); }
bool Prefs::Bloom() { return OnOff("seklsln34x4blm4"); }
void Prefs::SetBloom(bool value) { SetOnOff("seklsln34x4blm4", value); }
// Reads the same key as ColorGrading, so it returns "On" after SetColorGrading(true). Its default
// has to match the one in OnOff, or the text and the flag would disagree before the first save.
std::string Prefs::ColorGradingText() { return Plain().GetString("seklsln34x44", "Off"); }
std::string Prefs::BloomText() { return Plain().GetString("seklsln34x4blm4", "Off"); }
float Prefs::Audio() { return Plain().GetFloat("sssveerrr3xahyj", 1.0f); }
// Stored as given: no range is applied here or in the other numeric setters, so limits are the
// caller's task.
void Prefs::SetAudio(float value) { Plain().SetFloat("sssveerrr3xahyj", value); }
float Prefs::Sensitivity() { return Plain().GetFloat("hasss3ssmm3112", 0.0f); }
void Prefs::SetSensitivity(float value) { Plain().SetFloat("hasss3ssmm3112", value); }
float Prefs::Resolution() { return Plain().GetFloat("xjjsj44jcozbun", 1.5f); }
void Prefs::SetResolution(float value) { Plain().SetFloat("xjjsj44jcozbun", value); }
int Prefs::Controller() { return Plain().GetInt("dirbutgtysx", 2); }
void Prefs::SetController(int value) { Plain().SetInt("dirbutgtysx", value); }
std::string Prefs::Gear() { return Plain().GetString("dirbutgtysgrx", "Auto"); }
void Prefs::SetGear(std::string_view value) { Plain().SetString("dirbutgtysgrx", value); }
int Prefs::Camera() { return Plain().GetInt("nerdenbbaj3jajj3", 1); }
void Prefs::SetCamera(int value) { Plain().SetInt("nerdenbbaj3jajj3", value); }

// Per truck
float Prefs::TruckDamage() { return Plain().GetFloat(TruckKey("sdm33433mrikelm"), 1.0f); }
void Prefs::SetTruckDamage(float value) { Plain().SetFloat(TruckKey("sdm33433mrikelm"), value); }
// The default applies to each truck separately. After SetFuel(0.25f) with Renault current,
// switching to a truck with no saved fuel reads 1.0, and switching back reads 0.25.
float Prefs::Fuel() { return Plain().GetFloat(TruckKey("f33o495959ldsall3"), 1.0f); }
void Prefs::SetFuel(float value) { Plain().SetFloat(TruckKey("f33o495959ldsall3"), value); }
std::string Prefs::TruckTopColor() { return Plain().GetString(TruckKey("sdm33433clrmrikelm"), "Red"); }
void Prefs::SetTruckTopColor(std::string_view value) { Plain().SetString(TruckKey("sdm33433clrmrikelm"), value); }
std::string Prefs::TruckBottomColor() { return Plain().GetString(TruckKey("sdm33433clrmrikelbm"), "Red"); }
void Prefs::SetTruckBottomColor(std::string_view value) { Plain().SetString(TruckKey("sdm33433clrmrikelbm"), value); }
// Tells a saved colour from the default, since TruckTopColor answers "Red" both when red was saved
// and when nothing was.
bool Prefs::HasTruckTopColor() { return Plain().HasKey(TruckKey("sdm33433clrmrikelm")); }
bool Prefs::HasTruckBottomColor() { return Plain().HasKey(TruckKey("sdm33433clrmrikelbm")); }
// Either colour is enough for true. The truck is named by the caller, so CurrentTruck plays no
// part.
bool Prefs::HasTruckColorsOf(std::string_view truck) {
    return Plain().HasKey(std::string("sdm33433clrmrikelm") + std::string(truck)) ||
           Plain().HasKey(std::string("sdm33433clrmrikelbm") + std::string(truck));
}
// Builds the keys TruckKey would give if the named truck were current, so a truck that is not
// being driven can be coloured. The prefixes must stay equal to those in the colour getters, or
// these colours would not be read back.
void Prefs::SetTruckColorsOf(std::string_view truck, std::string_view top, std::string_view bottom) {
    Plain().SetString(std::string("sdm33433clrmrikelm") + std::string(truck), top);
    Plain().SetString(std::string("sdm33433clrmrikelbm") + std::string(truck), bottom);
}
// 0 is also the answer when nothing was saved. The item setters here neither check nor record a
// purchase; the bought flags below are separate keys.
int Prefs::TruckMiddleItem() { return Plain().GetInt(TruckKey("sdm3sx33clrmrikelbm"), 0); }
void Prefs::SetTruckMiddleItem(int value) { Plain().SetInt(TruckKey("sdm3sx33clrmrikelbm"), value); }
int Prefs::TruckBottomItem() { return Plain().GetInt(TruckKey("bot3sx33clrmrikelbm"), 0); }
void Prefs::SetTruckBottomItem(int value) { Plain().SetInt(TruckKey("bot3sx33clrmrikelbm"), value); }
int Prefs::TruckTopItem() { return Plain().GetInt(TruckKey("tot3sx33clrmrikelbm"), 0); }
void Prefs::SetTruckTopItem(int value) { Plain().SetInt(TruckKey("tot3sx33clrmrikelbm"), value); }

// The key carries no truck name, so this one value stays the same when the current truck changes.
float Prefs::TrailerDamage() { return Plain().GetFloat("tramrkeklm3598", 1.0f); }
void Prefs::SetTrailerDamage(float value) { Plain().SetFloat("tramrkeklm3598", value); }

// Purchases
void Prefs::SetTruckBought(std::string_view name) { Protected().SetBool(TruckBoughtKey(name), true); }
// An absent key means not bought, and that goes for the default truck Renault too until
// SetTruckBought names it. The setter takes no flag and writes true, so it cannot undo a purchase.
bool Prefs::GetTruckBought(std::string_view name) { return Protected().GetBool(TruckBoughtKey(name), false); }
// Works on the named truck, current or not. The getter below must pass the same head, mid and
// tail, or it would look under another key and answer false.
void Prefs::SetBoughtMiddleItem(std::string_view truck, int item) {
    Protected().SetBool(ItemKey("ac3xap34", truck, "a", item, "asd334"), true);
}
bool Prefs::GetBoughtMiddleItem(std::string_view truck, int item) {
    return Protected().GetBool(ItemKey("ac3xap34", truck, "a", item, "asd334"), false);
}
// Bottom items use "s" before the number and repeat their head as the tail, so item 1 of a truck
// has a different key here than among the middle or top items.
void Prefs::SetBoughtBottomItem(std::string_view truck, int item) {
    Protected().SetBool(ItemKey("acbx3xap34", truck, "s", item, "acbx3xap34"), true);
}
bool Prefs::GetBoughtBottomItem(std::string_view truck, int item) {
    return Protected().GetBool(ItemKey("acbx3xap34", truck, "s", item, "acbx3xap34"), false);
}
void Prefs::SetBoughtTopItem(std::string_view truck, int item) {
    Protected().SetBool(ItemKey("a23sc3xap34", truck, "a", item, "a23sc3xap34"), true);
}
bool Prefs::GetBoughtTopItem(std::string_view truck, int item) {
    return Protected().GetBool(ItemKey("a23sc3xap34", truck, "a", item, "a23sc3xap34"), false);
}

// The current job
int Prefs::Job::JobID() { return Protected().GetInt("cwerjoasd", 0); }
// Each part of a job has its own key, so replacing a job takes all seven setters; a part left out
// keeps the value of the job before.
void Prefs::Job::SetJobID(int value) { Protected().SetInt("cwerjoasd", value); }
std::string Prefs::Job::Name() { return Protected().GetString("tnasdas", ""); }
void Prefs::Job::SetName(std::string_view value) { Protected().SetString("tnasdas", value); }
std::string Prefs::Job::From() { return Protected().GetString("jfoeasmd", ""); }
void Prefs::Job::SetFrom(std::string_view value) { Protected().SetString("jfoeasmd", value); }
std::string Prefs::Job::To() { return Protected().GetString("joasdkalsd", ""); }
void Prefs::Job::SetTo(std::string_view value) { Protected().SetString("joasdkalsd", value); }
// Without a saved reward this reads 1.0, while Km and Time read 0.
float Prefs::Job::Reward() { return Protected().GetFloat("rqwddnje", 1.0f); }
void Prefs::Job::SetReward(float value) { Protected().SetFloat("rqwddnje", value); }
int Prefs::Job::Km() { return Protected().GetInt("kaaaackkkkam", 0); }
void Prefs::Job::SetKm(int value) { Protected().SetInt("kaaaackkkkam", value); }
// Separate from Prefs::Time, which has the same type but another key; setting one leaves the other
// alone.
std::int64_t Prefs::Job::Time() { return Protected().GetLong("voovtmjb", 0); }
void Prefs::Job::SetTime(std::int64_t value) { Protected().SetLong("voovtmjb", value); }

} // namespace game
