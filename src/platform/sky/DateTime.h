#pragma once
// The game's calendar clock: ticks of 100 ns counted from midnight at the start of
// 1 January of year 1, proleptic Gregorian calendar, local time, no time zone. Saved
// clocks and job start times are tick counts, and differences of two counts are spans of
// game time, so this file is the one place that turns dates into ticks and back.
#include <cstdint>
#include <optional>

namespace platform {

inline constexpr int64_t kTicksPerMillisecond = 10'000;
inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
// 31 December 9999, 23:59:59.9999999: the last instant the calendar holds.
inline constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

struct DateTime {
    int year = 1;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int64_t fraction = 0; // ticks below the second, 0..9'999'999

    static bool IsLeapYear(int year);
    // 28..31, or 0 for a month outside 1..12.
    static int DaysInMonth(int year, int month);

    // The tick count of a date and time of day, or nothing when a part is out of range
    // (year 1..9999, a day that the month has, hour 0..23, minute and second 0..59).
    static std::optional<int64_t> ToTicks(int year, int month, int day, int hour = 0, int minute = 0,
                                          int second = 0);
    std::optional<int64_t> Ticks() const;
    // The date of a tick count. Counts outside 0..kMaxTicks are clamped into it.
    static DateTime FromTicks(int64_t ticks);

    // 1 for 1 January.
    int DayOfYear() const;

    // Today's date on the device's local clock, at 12:00:00. This reads the wall clock,
    // which nothing else in the game does: only the world start-up calls it, for a
    // first start that has no saved clock yet.
    static int64_t TodayAtNoon();

    bool operator==(const DateTime&) const = default;
};

// The hour of day of a tick count, 0 <= h < 24.
double HourOfDay(int64_t ticks);

// A span of game time split into whole days, hours, minutes, seconds and milliseconds.
// Every part carries the span's sign, so a negative span has no positive parts.
struct TimeSpan {
    int64_t days = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
    static TimeSpan FromTicks(int64_t ticks);
    bool operator==(const TimeSpan&) const = default;
};

} // namespace platform
