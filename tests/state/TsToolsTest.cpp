/*
 * Pins the texts the game shows for money and plain numbers, and the experience needed per level.
 * Most checks hand the number conventions in directly; one test goes through the shared current
 * conventions and has to put them back afterwards. Rounding, signs and the special text for zero
 * are covered by tables of values.
 */
#include "state/TsTools.h"

#include <gtest/gtest.h>

#include <optional>

namespace game {
namespace {

// The first text separates groups of thousands, the second the decimals.
const platform::NumberConventions English{",", "."};
const platform::NumberConventions German{".", ","};

TEST(TsTools, MoneyAndNumberTexts) {
    struct Case {
        float val;
        std::optional<bool> showDecimal;
        const platform::NumberConventions& nc;
        const char* money;
    };
    // Exactly zero, also negative zero, gives "0,00" with a comma under either convention. Without
    // showDecimal or with false, values round to whole numbers, halves away from zero: 2.5 gives 3
    // and -2.5 gives -3. The float 1.005f lies slightly below 1.005, yet must give 1.01, so the
    // rounding cannot work on its exact value.
    const Case cases[] = {
        {0.0f, std::nullopt, English, "€ 0,00"},
        {-0.0f, true, English, "€ 0,00"},
        {0.0f, true, German, "€ 0,00"},
        {1234567.4f, std::nullopt, English, "€ 1,234,567"},
        {1234567.4f, std::nullopt, German, "€ 1.234.567"},
        {-2500.0f, std::nullopt, English, "€ -2,500"},
        {999.5f, std::nullopt, English, "€ 1,000"},
        {999.5f, false, English, "€ 1,000"},
        {2.5f, std::nullopt, English, "€ 3"},
        {-2.5f, std::nullopt, English, "€ -3"},
        {-999999.5f, std::nullopt, German, "€ -1.000.000"},
        // Rounds to nothing: a whole zero, without a minus sign.
        {0.4f, std::nullopt, English, "€ 0"},
        {-0.4f, std::nullopt, English, "€ 0"},
        {1234.5f, true, English, "€ 1,234.50"},
        {11.25f, true, English, "€ 11.25"},
        {1234.5f, true, German, "€ 1.234,50"},
        {0.125f, true, English, "€ 0.13"},
        {-0.125f, true, English, "€ -0.13"},
        {1.005f, true, English, "€ 1.01"},
        {999999.94f, true, English, "€ 999,999.94"},
        {99.995f, true, English, "€ 100.00"},
        {-0.001f, true, English, "€ 0.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TsTools::MoneyStr(c.val, c.showDecimal, c.nc), c.money)
            << c.val << " showDecimal=" << (c.showDecimal ? (*c.showDecimal ? "true" : "false") : "absent");
    }
}

TEST(TsTools, NumberTexts) {
    EXPECT_EQ(TsTools::NumberStr(0.0f, English), "0,00");
    EXPECT_EQ(TsTools::NumberStr(0.0f, German), "0,00");
    EXPECT_EQ(TsTools::NumberStr(350.0f, English), "350");
    EXPECT_EQ(TsTools::NumberStr(12000.0f, English), "12,000");
    EXPECT_EQ(TsTools::NumberStr(12000.0f, German), "12.000");
    EXPECT_EQ(TsTools::NumberStr(100000.0f, English), "100,000");
    // Halves round away from zero here too: -1500.5 becomes -1501.
    EXPECT_EQ(TsTools::NumberStr(-1500.5f, English), "-1,501");
}

TEST(TsTools, FollowsTheCurrentConventions) {
    // The current conventions are shared by the whole program. The checks below do not return
    // early, so the last line restores them even after a failure.
    const platform::NumberConventions saved = platform::NumberConventions::Current();
    platform::NumberConventions::SetCurrent(German);
    EXPECT_EQ(TsTools::MoneyStr(1234567.4f), "€ 1.234.567");
    EXPECT_EQ(TsTools::MoneyStr(0.0f), "€ 0,00");
    EXPECT_EQ(TsTools::NumberStr(12000.0f), "12.000");
    platform::NumberConventions::SetCurrent(English);
    EXPECT_EQ(TsTools::MoneyStr(1234.5f, true), "€ 1,234.50");
    EXPECT_EQ(TsTools::NumberStr(0.0f), "0,00");
    platform::NumberConventions::SetCurrent(saved);
}

TEST(TsTools, XpToLevelUp) {
    EXPECT_EQ(TsTools::XpToLevelUp(0), 800);
    EXPECT_EQ(TsTools::XpToLevelUp(1), 1000);
    EXPECT_EQ(TsTools::XpToLevelUp(12), 3200);
    // The formula 800 + 200 * level reaches 0 here: 800 - 800.
    EXPECT_EQ(TsTools::XpToLevelUp(-4), 0);
}

} // namespace
} // namespace game
