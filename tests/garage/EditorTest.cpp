// The customisation editor's running total, what applying stores, and the content faults it
// refuses: on the test content's Daf, with a small editor panel built here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "garage/TruckDetail.h"
#include "platform/content/Content.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "state/Prefs.h"

using namespace platform;
using game::Prefs;
using game::TruckDetail;

// Checks the truck customisation editor against an in-memory store and the test content. One plain
// test reads price labels; the others share a fixture that builds a small panel by path and puts
// the editor component on it. Those tests call SetTruck to load the saved choices, then the colour
// and item calls that move the running total, and in places ApplyChanges to store the result. They
// compare the editor's own fields, the panel's texts and active flags, and what Prefs returns
// afterwards.
TEST(EditorPrice, LabelsReadAsWholeAmounts) {
    struct Case {
        const char* label;
        bool reads;
        float amount;
    };
    // Dots and commas are both dropped, so "€ 1.500,00" reads as 150000: the decimals become two
    // more digits. A minus sign and a label without digits are refused, and so is "€ 99999999999",
    // although a float could hold that magnitude.
    const Case cases[] = {{"€ 2.500", true, 2500},  {"€ 2,500", true, 2500}, {"$ 1,200", true, 1200},
                          {"  900 ", true, 900},    {"€ 0", true, 0},         {"€ 1.500,00", true, 150000},
                          {"€ -500", false, 0},     {"free", false, 0},       {"", false, 0},
                          {"€", false, 0},          {"€ 1e39", false, 0},      {"€ 99999999999", false, 0}};
    for (const Case& c : cases) {
        // No case expects -1, so a call that reports success without writing the amount fails the
        // comparison below.
        float got = -1;
        EXPECT_EQ(TruckDetail::ParsePrice(c.label, got), c.reads) << c.label;
        if (c.reads) {
            EXPECT_FLOAT_EQ(got, c.amount) << c.label;
        }
    }
}

namespace {
class Editor : public ::testing::Test {
protected:
    // The store opens first because the Prefs setters below write to it. The editor is added last,
    // when all the children it may look up already exist.
    void SetUp() override {
        Stores::OpenInMemory();
        Content::Open(std::filesystem::path(LONGHAUL_SOURCE_DIR) / "tests/content", rt);
        Prefs::SetCurrentTruck("Daf");
        Prefs::SetTruckBottomColor("Red");
        Prefs::SetTruckTopColor("Red");
        SceneObject* assets = SceneObject::Create("Assets");
        SceneObject::Create("TruckDetail", &assets->transform());
        panel = SceneObject::Create("Editor");
        for (const char* slot : {"Middle", "Bottom"}) {
            SceneObject* s = Make(std::string("Options/") + slot);
            Make(std::string("Options/") + slot + "/Remove");
            for (int i = 1; i <= 3; ++i) {
                const std::string o = std::string("Options/") + slot + "/" + std::to_string(i);
                // Item 1 costs 1500, item 2 costs 2500 and item 3 costs 3500 in both slots; the
                // totals in the tests are built from these.
                Make(o + "/Price")->AddComponent<Text>()->text = "€ " + std::to_string(i) + ".500";
                Make(o + "/Owned");
                Make(o + "/Selected");
            }
            (void)s;
        }
        for (const char* p : {"Apply/Text", "Sure/Bg/Text"}) Make(p)->AddComponent<Text>();
        // Starts hidden, so finding it active later shows that an apply was refused.
        Make("NoMoney")->SetActive(false);
        Make("Colors");
        editor = panel->AddComponent<TruckDetail>();
    }
    void TearDown() override {
        Content::Close();
        Stores::Close();
    }
    // Walks the path one name at a time, reusing a child that exists and creating one that does
    // not, and returns the last. Parents therefore need no separate call, and
    // "Options/Middle/1/Price" and "Options/Middle/1/Owned" end up under the same item.
    SceneObject* Make(const std::string& path) {
        SceneObject* at = panel;
        size_t start = 0;
        for (;;) {
            const size_t end = path.find('/', start);
            const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            Transform* t = at->transform().Find(name);
            at = t ? &t->gameObject() : SceneObject::Create(name, &at->transform());
            if (end == std::string::npos) return at;
            start = end + 1;
        }
    }
    std::string TextOf(const char* path) { return panel->transform().Find(path)->gameObject().GetComponent<Text>()->text; }
    // Returns 0 for a missing truck, an unknown path and an empty mount alike.
    size_t Mounted(const char* path) {
        Transform* t = editor->truck ? editor->truck->transform().Find(path) : nullptr;
        return t ? t->childCount() : 0;
    }
    // A member of the fixture, so it is destroyed only after TearDown has closed the content and
    // the store.
    Runtime rt;
    SceneObject* panel = nullptr;
    TruckDetail* editor = nullptr;
};
} // namespace

TEST_F(Editor, TheTotalCountsPaintOnceAndItemsByTheirLabels) {
    editor->SetTruck();
    ASSERT_NE(editor->truck, nullptr);
    EXPECT_EQ(TextOf("Apply/Text"), "Total : € 0,00");
    editor->ChangeColor("Blue");
    editor->ChangeColor("Blue");
    EXPECT_FLOAT_EQ(editor->total, 500) << "two new colours in a row add 500 once";
    editor->ChangeColor("Red");
    EXPECT_FLOAT_EQ(editor->total, 0) << "back to the saved colour";
    // The two paints are charged separately: 500 for the head colour and 500 for the bottom colour
    // make 1000.
    editor->ChangeHeadColor("Blue");
    editor->ChangeColor("Blue");
    EXPECT_FLOAT_EQ(editor->total, 1000);

    // 1000 for paint plus 2500 is 3500. Choosing item 3 next takes the 2500 out again and adds
    // 3500, which gives 4500.
    editor->InstiateMiddle(2);
    EXPECT_FLOAT_EQ(editor->total, 3500);
    EXPECT_EQ(Mounted("Chassis/Upgrade/Middle"), 1u);
    editor->InstiateMiddle(3);
    EXPECT_FLOAT_EQ(editor->total, 4500) << "another item of the slot replaces the price";
    // The purchase is recorded after SetTruck and still counts, so ownership must not be fixed at
    // the moment the truck is loaded.
    Prefs::SetBoughtBottomItem("Daf", 1);
    editor->InstiateBottom(1);
    EXPECT_FLOAT_EQ(editor->total, 4500) << "an owned item is free";
    EXPECT_EQ(TextOf("Sure/Bg/Text"), "Are you sure? Do you want to apply changes for € 4,500 ?");

    // Only the price of the removed item goes: 4500 - 3500 leaves the 1000 for paint. A selection
    // of 0 means no item in the slot.
    editor->RemoveSelection("Middle");
    EXPECT_FLOAT_EQ(editor->total, 1000);
    EXPECT_EQ(editor->selectedMiddle, 0);
    EXPECT_EQ(Mounted("Chassis/Upgrade/Middle"), 0u);

    // Content faults and bad calls change nothing.
    editor->ChangeColor("Mauve");
    editor->ChangeColor("NotATexture2");
    editor->InstiateMiddle(9);
    editor->RemoveSelection("Side");
    // Item 2 is not owned, so its price is needed, and this label has no amount. The earlier
    // choice of item 1 has to survive the failed one.
    panel->transform().Find("Options/Bottom/2/Price")->gameObject().GetComponent<Text>()->text = "ask us";
    editor->InstiateBottom(2);
    EXPECT_FLOAT_EQ(editor->total, 1000);
    EXPECT_EQ(editor->selectedBottom, 1);
    EXPECT_EQ(editor->selectedBottomColor, "Blue");
}

TEST_F(Editor, ApplyingPaysStoresAndRefusesWithoutTheMoney) {
    // Enough for one paint at 500, but not for paint and bottom item 1 together at 2000.
    Prefs::SetMoney(600);
    Prefs::SetTruckMiddleItem(1);
    editor->SetTruck();
    EXPECT_EQ(editor->selectedMiddle, 1);
    editor->ChangeColor("Blue");
    editor->InstiateBottom(1); // 1500
    // Refused as a whole: not even the affordable paint is stored. The choices stay pending, which
    // is why the second apply below still stores Blue.
    editor->ApplyChanges();
    EXPECT_TRUE(panel->transform().Find("NoMoney")->gameObject().activeSelf());
    EXPECT_EQ(Prefs::TruckBottomColor(), "Red");
    EXPECT_EQ(Prefs::TruckBottomItem(), 0);
    EXPECT_FLOAT_EQ(Prefs::Money(), 600);

    editor->RemoveSelection("Bottom");
    // Taking off the saved item neither costs nor refunds anything: the total is 500 for paint,
    // and 600 - 500 leaves 100.
    editor->RemoveSelection("Middle"); // a removed item is removed from the truck
    editor->ApplyChanges();
    EXPECT_FLOAT_EQ(Prefs::Money(), 100);
    EXPECT_FLOAT_EQ(Prefs::MoneySpent(), 500);
    EXPECT_EQ(Prefs::TruckBottomColor(), "Blue");
    EXPECT_EQ(Prefs::TruckTopColor(), "Red");
    EXPECT_EQ(Prefs::TruckMiddleItem(), 0);
    EXPECT_FALSE(panel->activeSelf());

    // A total of 0 applies with no money at all and still stores the pending items.
    Prefs::SetMoney(0);
    Prefs::SetBoughtMiddleItem("Daf", 2);
    // Blue is the saved colour by now and item 2 is owned, so nothing adds to the total.
    editor->SetTruck();
    editor->InstiateMiddle(2);
    EXPECT_FLOAT_EQ(editor->total, 0);
    editor->ApplyChanges();
    EXPECT_EQ(Prefs::TruckMiddleItem(), 2);
    EXPECT_FLOAT_EQ(Prefs::Money(), 0);
}

TEST_F(Editor, ASavedItemWithoutAModelIsKeptAndTheRenaultCannotBeRepainted) {
    // No option on the panel has this number and nothing is mounted for it. The selection must
    // still stay 42, because a selection of 0 would be stored as no item.
    Prefs::SetTruckBottomItem(42);
    editor->SetTruck();
    EXPECT_EQ(editor->selectedBottom, 42);
    EXPECT_EQ(Mounted("Chassis/Upgrade/Bottom"), 0u);
    editor->ChangeColor("Blue");
    editor->ApplyChanges();
    EXPECT_EQ(Prefs::TruckBottomItem(), 42) << "what the player saved is not lost";

    Prefs::SetCurrentTruck("Renault");
    // The same editor is used again, so SetTruck must read the current truck afresh and hide the
    // colour group for this one.
    editor->SetTruck();
    EXPECT_EQ(editor->truckName, "Renault");
    EXPECT_FALSE(panel->transform().Find("Colors")->gameObject().activeSelf());
}
