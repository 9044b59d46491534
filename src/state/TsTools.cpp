#include "state/TsTools.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace game {
namespace {

constexpr std::string_view Euro = "\xE2\x82\xAC "; // "€ "

// Decimal digits of |val| as the shortest text that reads back as the same float, so
// 1.005f rounds like the 1.005 the player would expect and not like the binary value
// just below it.
struct Decimal {
    std::string whole;
    std::string fraction;
};

Decimal ToDecimal(float val) {
    char text[160];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, std::fabs(val), std::chars_format::fixed);
    Decimal d;
    if (ec != std::errc()) { // cannot happen for a finite float and this buffer
        d.whole.assign(1, '0');
        return d;
    }
    const std::string_view digits(text, static_cast<std::size_t>(end - text));
    const std::size_t point = digits.find('.');
    d.whole = std::string(digits.substr(0, point));
    if (point != std::string_view::npos) d.fraction = std::string(digits.substr(point + 1));
    return d;
}

// Keeps `places` fraction digits; a dropped part of one half or more rounds the
// magnitude up, which is rounding halves away from zero.
void Round(Decimal& d, std::size_t places) {
    if (d.fraction.size() > places) {
        const bool up = d.fraction[places] >= '5';
        d.fraction.resize(places);
        if (up) {
            std::string all = d.whole + d.fraction;
            std::size_t i = all.size();
            while (i > 0 && all[i - 1] == '9') all[--i] = '0';
            if (i == 0) all.insert(all.begin(), '1');
            else ++all[i - 1];
            d.whole = all.substr(0, all.size() - places);
            d.fraction = all.substr(all.size() - places);
        }
    }
    d.fraction.resize(places, '0');
}

bool IsZero(const Decimal& d) {
    return d.whole.find_first_not_of('0') == std::string::npos &&
           d.fraction.find_first_not_of('0') == std::string::npos;
}

std::string Grouped(const std::string& whole, const std::string& separator) {
    std::string out;
    const std::size_t lead = whole.size() % 3 == 0 ? 3 : whole.size() % 3;
    out.append(whole, 0, lead);
    for (std::size_t i = lead; i < whole.size(); i += 3) {
        out += separator;
        out.append(whole, i, 3);
    }
    return out;
}

std::string NotFinite(float val) {
    if (std::isnan(val)) return "NaN";
    return val < 0 ? "-\xE2\x88\x9E" : "\xE2\x88\x9E"; // "∞"
}

// The whole-number pattern: grouped, leading minus when negative, no decimals. An amount
// that rounds to zero shows "0" (not an empty text, and not "-0").
std::string WholeNumber(float val, const platform::NumberConventions& nc) {
    if (!std::isfinite(val)) return NotFinite(val);
    Decimal d = ToDecimal(val);
    Round(d, 0);
    std::string out;
    if (val < 0 && !IsZero(d)) out += '-';
    out += Grouped(d.whole, nc.groupSeparator);
    return out;
}

// The grouped two-decimal number format.
std::string TwoDecimals(float val, const platform::NumberConventions& nc) {
    if (!std::isfinite(val)) return NotFinite(val);
    Decimal d = ToDecimal(val);
    Round(d, 2);
    std::string out;
    if (val < 0 && !IsZero(d)) out += '-';
    out += Grouped(d.whole, nc.groupSeparator);
    out += nc.decimalSeparator;
    out += d.fraction;
    return out;
}

} // namespace

std::string TsTools::MoneyStr(float val, std::optional<bool> showDecimal) {
    return MoneyStr(val, showDecimal, platform::NumberConventions::Current());
}

std::string TsTools::MoneyStr(float val, std::optional<bool> showDecimal,
                              const platform::NumberConventions& conventions) {
    // Fixed text whatever the device's conventions (also for -0).
    if (val == 0.0f) return "\xE2\x82\xAC 0,00";
    std::string out(Euro);
    out += showDecimal.value_or(false) ? TwoDecimals(val, conventions) : WholeNumber(val, conventions);
    return out;
}

std::string TsTools::NumberStr(float val) { return NumberStr(val, platform::NumberConventions::Current()); }

std::string TsTools::NumberStr(float val, const platform::NumberConventions& conventions) {
    if (val == 0.0f) return "0,00";
    return WholeNumber(val, conventions);
}

int TsTools::XpToLevelUp(int lvl) {
    // 32-bit arithmetic; an absurd level wraps around instead of overflowing.
    const std::uint32_t xp = 200u * static_cast<std::uint32_t>(lvl) + 800u;
    return static_cast<int>(xp);
}

} // namespace game
