#include "platform/core/NumberConventions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>

namespace platform {
namespace {

TEST(NumberConventions, FromLocaleName) {
    struct Case {
        const char* name;
        const char* group;
        const char* decimal;
    };
    const Case cases[] = {
        {"en_US.UTF-8", ",", "."},   {"en_GB", ",", "."},        {"de_DE.UTF-8", ".", ","},
        {"de_AT@euro", ".", ","},    {"pt-BR", ".", ","},        {"es_ES.utf8", ".", ","},
        {"es_MX", ",", "."},         {"fr_FR.UTF-8", "\xC2\xA0", ","},
        {"de_CH.UTF-8", "\xE2\x80\x99", "."},                    {"ja_JP", ",", "."},
        {"", ",", "."},              {"garbage!", ",", "."},
    };
    for (const Case& c : cases) {
        const NumberConventions nc = NumberConventions::FromLocaleName(c.name);
        EXPECT_EQ(nc.groupSeparator, c.group) << c.name;
        EXPECT_EQ(nc.decimalSeparator, c.decimal) << c.name;
    }
}

// Sets one environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Whether or not the machine has these locales installed, the answer is the same: from
// the C library's data when it is there, from the name when it is not.
TEST(NumberConventions, FromSystemReadsTheNumberLocaleAndLeavesTheProgramsLocaleAlone) {
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    {
        ScopedEnv all("LC_ALL", "C");
        EXPECT_EQ(NumberConventions::FromSystem(), (NumberConventions{",", "."}));
    }
    {
        ScopedEnv all("LC_ALL", "de_DE.UTF-8");
        EXPECT_EQ(NumberConventions::FromSystem(), (NumberConventions{".", ","}));
    }
    {
        ScopedEnv all("LC_ALL", "");
        ScopedEnv numeric("LC_NUMERIC", "en_US.UTF-8");
        ScopedEnv lang("LANG", "de_DE.UTF-8");
        EXPECT_EQ(NumberConventions::FromSystem(), (NumberConventions{",", "."}));
    }
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before);
}

} // namespace
} // namespace platform
