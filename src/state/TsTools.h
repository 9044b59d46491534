#pragma once
// The three helpers every screen uses to show money, counts and level progress, so all
// amounts read alike. Group and decimal separators follow the device's number
// conventions; the two zero texts are fixed.
#include "platform/core/NumberConventions.h"

#include <optional>
#include <string>

namespace game {

class TsTools {
public:
    // "€ 1,234" (whole euros, halves rounded away from zero), "€ 1,234.50" when
    // showDecimal is true, and always "€ 0,00" for zero.
    static std::string MoneyStr(float val, std::optional<bool> showDecimal = std::nullopt);
    static std::string MoneyStr(float val, std::optional<bool> showDecimal,
                                const platform::NumberConventions& conventions);

    // "12,000" (whole number, grouped), and always "0,00" for zero.
    static std::string NumberStr(float val);
    static std::string NumberStr(float val, const platform::NumberConventions& conventions);

    // Experience needed to complete level lvl: 200 × lvl + 800.
    static int XpToLevelUp(int lvl);
};

} // namespace game
