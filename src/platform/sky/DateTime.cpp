/*
 * Converts calendar dates to tick counts and back with whole-number arithmetic, using a table of
 * days before each month and a formula for leap days. ToTicks gives nothing for a part out of
 * range, while FromTicks clamps its count, so it has a date for any input. Within the calendar the
 * two undo each other. The span and hour helpers split counts without going through a date.
 */
#include "platform/sky/DateTime.h"

#include <ctime>

namespace platform {

namespace {
// Row 1 is for leap years. Entry m - 1 is the days before month m and entry m the days to its end,
// so December needs the 13th entry: 365 - 334 = 31.
constexpr int kDaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// Days from 1 January of year 1 to 1 January of `year`.
int64_t DaysBeforeYear(int year) {
    int64_t y = year - 1;
    // Leap days among the completed years: for 2001, y is 2000 and 500 - 20 + 5 = 485 days are
    // added.
    return y * 365 + y / 4 - y / 100 + y / 400;
}
} // namespace

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    const int* table = kDaysBeforeMonth[IsLeapYear(year) ? 1 : 0];
    return table[month] - table[month - 1];
}

std::optional<int64_t> DateTime::ToTicks(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    // The month has to be checked first, as it also indexes the table below.
    if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    int64_t days = DaysBeforeYear(year) + kDaysBeforeMonth[IsLeapYear(year) ? 1 : 0][month - 1] + (day - 1);
    return days * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute + second * kTicksPerSecond;
}

std::optional<int64_t> DateTime::Ticks() const {
    // ToTicks never sees the fraction, so a full second or more is refused here instead of
    // carrying into the next second.
    if (fraction < 0 || fraction >= kTicksPerSecond) return std::nullopt;
    auto t = ToTicks(year, month, day, hour, minute, second);
    if (!t) return std::nullopt;
    return *t + fraction;
}

DateTime DateTime::FromTicks(int64_t ticks) {
    if (ticks < 0) ticks = 0;
    if (ticks > kMaxTicks) ticks = kMaxTicks;
    int64_t n = ticks / kTicksPerDay;
    int64_t timeOfDay = ticks % kTicksPerDay;

    // Whole 400-, 100-, 4- and 1-year cycles; the last year of a 100- or 4-year cycle
    // run is the one that holds the extra day, hence the caps at 3.
    int64_t y400 = n / 146097;
    n %= 146097;
    int64_t y100 = n / 36524;
    // Day 146096, 31 December of year 400, divides to 4 here and again at y1; uncapped it would
    // land in year 401.
    if (y100 == 4) y100 = 3;
    n -= y100 * 36524;
    int64_t y4 = n / 1461;
    n %= 1461;
    int64_t y1 = n / 365;
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;

    DateTime d;
    d.year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    const int* table = kDaysBeforeMonth[IsLeapYear(d.year) ? 1 : 0];
    // Stops at the first month that ends after day n: in a leap year n = 59 is not below 31 but is
    // below 60, giving 29 February.
    int m = 1;
    while (m < 12 && n >= table[m]) ++m;
    d.month = m;
    d.day = static_cast<int>(n - table[m - 1]) + 1;
    d.hour = static_cast<int>(timeOfDay / kTicksPerHour);
    d.minute = static_cast<int>(timeOfDay % kTicksPerHour / kTicksPerMinute);
    d.second = static_cast<int>(timeOfDay % kTicksPerMinute / kTicksPerSecond);
    d.fraction = timeOfDay % kTicksPerSecond;
    return d;
}

int DateTime::DayOfYear() const {
    // The clamp keeps the table index in range for a hand-filled date; the day is added as it is.
    int m = month < 1 ? 1 : (month > 12 ? 12 : month);
    return kDaysBeforeMonth[IsLeapYear(year) ? 1 : 0][m - 1] + day;
}

int64_t DateTime::TodayAtNoon() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // tm counts years from 1900 and months from 0.
    auto t = ToTicks(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 12, 0, 0);
    // A device clock outside the calendar's years is not worth failing over.
    return t ? *t : *ToTicks(2000, 1, 1, 12);
}

double HourOfDay(int64_t ticks) {
    int64_t r = ticks % kTicksPerDay;
    // The remainder takes the sign of the count, so one hour before tick 0 becomes 23, not -1.
    if (r < 0) r += kTicksPerDay;
    return static_cast<double>(r) / static_cast<double>(kTicksPerHour);
}

TimeSpan TimeSpan::FromTicks(int64_t ticks) {
    TimeSpan s;
    s.days = ticks / kTicksPerDay; // truncates toward zero, so every part keeps the sign
    // Each part is the whole count in that unit less what the larger unit holds: -90 minutes gives
    // -1 hour and -30 minutes.
    s.hours = static_cast<int>(ticks / kTicksPerHour % 24);
    s.minutes = static_cast<int>(ticks / kTicksPerMinute % 60);
    s.seconds = static_cast<int>(ticks / kTicksPerSecond % 60);
    s.milliseconds = static_cast<int>(ticks / kTicksPerMillisecond % 1000);
    return s;
}

} // namespace platform
