#include "platform/core/NumberConventions.h"

#include <cctype>
#include <clocale>
#include <cstdlib>

namespace platform {
namespace {

NumberConventions& CurrentConventions() {
    static NumberConventions conventions;
    return conventions;
}

const char* LocaleNameFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "C";
}

bool IsPosixLocale(std::string_view name) {
    return name == "C" || name == "POSIX" || name.starts_with("C.") || name.starts_with("C@");
}

constexpr const char* NoBreakSpace = "\xC2\xA0";     // U+00A0
constexpr const char* RightQuote = "\xE2\x80\x99";   // U+2019, Swiss grouping

} // namespace

NumberConventions NumberConventions::FromLocaleName(std::string_view name) {
    // "ll_TT.codeset@modifier" or "ll-TT"
    std::string language, territory;
    std::size_t i = 0;
    while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])))
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(name[i++])));
    if (i < name.size() && (name[i] == '_' || name[i] == '-')) {
        ++i;
        while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])))
            territory += static_cast<char>(std::toupper(static_cast<unsigned char>(name[i++])));
    }
    const auto in = [&](std::initializer_list<std::string_view> set) {
        for (std::string_view s : set)
            if (s == language) return true;
        return false;
    };
    if ((language == "de" || language == "it" || language == "fr" || language == "rm") && territory == "CH")
        return {RightQuote, "."};
    if (language == "es" && (territory == "MX" || territory == "US")) return {",", "."};
    if (in({"de", "nl", "it", "es", "pt", "da", "id", "tr", "el", "ro", "hr", "sl", "sr", "is", "vi"}))
        return {".", ","};
    if (in({"fr", "ru", "uk", "be", "pl", "cs", "sk", "sv", "fi", "nb", "nn", "no", "hu", "bg", "lt", "lv", "et",
            "kk"}))
        return {NoBreakSpace, ","};
    return {",", "."};
}

NumberConventions NumberConventions::FromSystem() {
    const std::string name = LocaleNameFromEnvironment();
    if (IsPosixLocale(name)) return {",", "."};
    // Ask the C library, then put the numeric locale back: the rest of the program (JSON,
    // play scripts) reads and writes numbers with a decimal point.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    NumberConventions result = FromLocaleName(name);
    if (std::setlocale(LC_NUMERIC, "")) {
        const std::lconv* lc = std::localeconv();
        // A locale without a group separator still gets the one its language uses,
        // since amounts are always shown grouped.
        if (lc && lc->decimal_point && *lc->decimal_point) result.decimalSeparator = lc->decimal_point;
        if (lc && lc->thousands_sep && *lc->thousands_sep) result.groupSeparator = lc->thousands_sep;
        std::setlocale(LC_NUMERIC, saved.c_str());
    }
    // A mix of locale data and name must not make "1,234" ambiguous.
    if (result.groupSeparator == result.decimalSeparator)
        result.groupSeparator.assign(1, result.decimalSeparator == "," ? '.' : ',');
    return result;
}

const NumberConventions& NumberConventions::Current() { return CurrentConventions(); }
void NumberConventions::SetCurrent(NumberConventions conventions) { CurrentConventions() = std::move(conventions); }

} // namespace platform
