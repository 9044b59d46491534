// The calendar clock: dates to ticks and back, hours of day, spans.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/sky/DateTime.h"

using namespace platform;

namespace {
// One row holds a calendar date with its time of day and the tick count that must correspond to it
// in both directions.
struct DateCase {
    int y, mo, d, h, mi, s;
    int64_t ticks; // worked out independently from the proleptic Gregorian day count
};
} // namespace

TEST(DateTime, KnownDatesToTicksAndBack) {
    // The rows sit where a day count is easily off by one. The second is 365 full days less one
    // second: 365 * 864000000000 - 10000000 = 315359990000000, with a day of 864000000000 ticks
    // and a second of 10000000.
    const DateCase cases[] = {
        {1, 1, 1, 0, 0, 0, 0},
        {1, 12, 31, 23, 59, 59, 315359990000000},
        {4, 2, 29, 0, 0, 0, 997056000000000},            // the first leap day
        {100, 3, 1, 0, 0, 0, 31292352000000000},         // 100 was no leap year
        {400, 2, 29, 6, 0, 0, 125962776000000000},       // 400 was
        {1900, 3, 1, 0, 0, 0, 599317056000000000},
        {2000, 2, 29, 12, 0, 0, 630874224000000000},
        {2024, 2, 29, 23, 59, 59, 638448479990000000},
        {2026, 12, 22, 12, 0, 0, 639335376000000000},
        {9999, 12, 31, 23, 59, 59, 3155378975990000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s);
        auto t = DateTime::ToTicks(c.y, c.mo, c.d, c.h, c.mi, c.s);
        // ToTicks returns an optional, so an assertion stops the test before a refused date would
        // be dereferenced below.
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(*t, c.ticks);
        // The way back starts from the number in the table rather than from *t, so an error in
        // ToTicks cannot cancel out a matching one in FromTicks.
        DateTime back = DateTime::FromTicks(c.ticks);
        EXPECT_EQ(back, (DateTime{c.y, c.mo, c.d, c.h, c.mi, c.s, 0}));
    }
}

TEST(DateTime, InvalidDatesAreRefused) {
    EXPECT_FALSE(DateTime::ToTicks(2023, 2, 29));
    EXPECT_FALSE(DateTime::ToTicks(1900, 2, 29));
    EXPECT_FALSE(DateTime::ToTicks(2026, 4, 31));
    EXPECT_FALSE(DateTime::ToTicks(0, 1, 1));
    EXPECT_FALSE(DateTime::ToTicks(10000, 1, 1));
    EXPECT_FALSE(DateTime::ToTicks(2026, 13, 1));
    EXPECT_FALSE(DateTime::ToTicks(2026, 0, 1));
    EXPECT_FALSE(DateTime::ToTicks(2026, 1, 0));
    EXPECT_FALSE(DateTime::ToTicks(2026, 1, 1, 24));
    EXPECT_FALSE(DateTime::ToTicks(2026, 1, 1, 0, 60));
    EXPECT_FALSE(DateTime::ToTicks(2026, 1, 1, 0, 0, -1));
    // The seventh field counts ticks within the second and must stay below kTicksPerSecond. A full
    // second there is refused instead of being carried into the seconds. The extra parentheses
    // keep the macro from splitting its argument at the commas.
    EXPECT_FALSE((DateTime{2026, 1, 1, 0, 0, 0, kTicksPerSecond}.Ticks()));
    EXPECT_TRUE(DateTime::ToTicks(2000, 2, 29));
}

TEST(DateTime, EveryDayOfTheCalendarFollowsTheLastOne) {
    // Walks all 3.65 million days: each is the day after its predecessor, and its
    // ticks come back unchanged.
    DateTime prev = DateTime::FromTicks(0);
    // Starts at 1 because day zero is read before the loop. Each pass then adds the day it has
    // just checked.
    int64_t days = 1;
    for (int64_t t = kTicksPerDay; t <= kMaxTicks; t += kTicksPerDay, ++days) {
        DateTime d = DateTime::FromTicks(t);
        // One of three steps must hold: the next day in the same month, the first of the next
        // month after a full month, or 1 January after 31 December.
        bool nextDay = d.year == prev.year && d.month == prev.month && d.day == prev.day + 1;
        bool nextMonth = d.year == prev.year && d.month == prev.month + 1 && d.day == 1 &&
                         prev.day == DateTime::DaysInMonth(prev.year, prev.month);
        bool nextYear = d.year == prev.year + 1 && d.month == 1 && d.day == 1 && prev.month == 12 && prev.day == 31;
        ASSERT_TRUE(nextDay || nextMonth || nextYear) << d.year << "-" << d.month << "-" << d.day;
        // Ticks() gives an optional, and an empty one never equals a number, so a refused date
        // fails here as well.
        ASSERT_EQ(d.Ticks(), t);
        prev = d;
    }
    EXPECT_EQ(days, 3652059); // days in years 1..9999
    EXPECT_EQ(prev, (DateTime{9999, 12, 31, 0, 0, 0, 0}));
}

TEST(DateTime, TimeOfDayPartsAndClamping) {
    int64_t t = *DateTime::ToTicks(2026, 12, 22, 12, 30, 15) + 1234567;
    DateTime d = DateTime::FromTicks(t);
    EXPECT_EQ(d, (DateTime{2026, 12, 22, 12, 30, 15, 1234567}));
    EXPECT_EQ(d.Ticks(), t);
    // The day of the year counts from 1: the eleven months before December have 334 days in 2026,
    // and 334 + 22 = 356.
    EXPECT_EQ(d.DayOfYear(), 356);
    EXPECT_EQ((DateTime{2024, 12, 31}.DayOfYear()), 366);

    EXPECT_DOUBLE_EQ(HourOfDay(*DateTime::ToTicks(2026, 12, 22, 12, 30)), 12.5);
    EXPECT_DOUBLE_EQ(HourOfDay(*DateTime::ToTicks(2026, 12, 22)), 0.0);
    // One tick before midnight is about 3e-11 hours short of 24. The near check allows for that,
    // and the strict one below proves that the result is not rounded up to 24.
    EXPECT_NEAR(HourOfDay(*DateTime::ToTicks(2026, 12, 22) - 1), 24.0, 1e-9);
    EXPECT_LT(HourOfDay(*DateTime::ToTicks(2026, 12, 22) - 1), 24.0);

    // FromTicks clamps to the two ends of the calendar, where ToTicks refuses a date outside it.
    EXPECT_EQ(DateTime::FromTicks(-5), DateTime::FromTicks(0));
    EXPECT_EQ(DateTime::FromTicks(INT64_MAX), DateTime::FromTicks(kMaxTicks));
}

TEST(DateTime, SpansSplitIntoDaysHoursMinutes) {
    int64_t span = 2 * kTicksPerDay + 5 * kTicksPerHour + 7 * kTicksPerMinute + 9 * kTicksPerSecond + 30 * kTicksPerMillisecond;
    EXPECT_EQ(TimeSpan::FromTicks(span), (TimeSpan{2, 5, 7, 9, 30}));
    // Each part of a negative span carries the sign, because the split truncates towards zero.
    // Rounding down would give -3 days and positive remainders.
    EXPECT_EQ(TimeSpan::FromTicks(-span), (TimeSpan{-2, -5, -7, -9, -30}));
    EXPECT_EQ(TimeSpan::FromTicks(59 * kTicksPerMinute), (TimeSpan{0, 0, 59, 0, 0}));
    EXPECT_EQ(TimeSpan::FromTicks(0), TimeSpan{});
}

TEST(DateTime, TodayAtNoonIsTheLocalDate) {
    auto today = [] {
        std::time_t now = std::time(nullptr);
        // tm_year counts from 1900 and tm_mon from 0, hence the additions below.
        std::tm local{};
        localtime_r(&now, &local);
        return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 12, 0, 0, 0};
    };
    DateTime before = today();
    DateTime d = DateTime::FromTicks(DateTime::TodayAtNoon());
    DateTime after = today(); // the date may turn over while the test runs
    EXPECT_TRUE(d == before || d == after) << d.year << "-" << d.month << "-" << d.day << " " << d.hour;
}
