// The locale the environment asks for, read as the C library reads it.
#include "foundation/LocaleEnvironment.h"

#include "TestSupport/ProcessGuards.h"

#include <gtest/gtest.h>

namespace {

struct LocaleCase
{
    const char* name;
    const char* all;
    const char* category;
    const char* lang;
    const char* code;
};

TEST(LocaleEnvironment, TheFirstVariableSetDecides)
{
    const LocaleCase cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, ""},
        {"only LANG", nullptr, nullptr, "de_DE.UTF-8", "de_DE"},
        {"the category before LANG", nullptr, "fr_FR@euro", "de_DE", "fr_FR"},
        {"LC_ALL before all", "sv_SE.ISO-8859-1", "fr_FR", "de_DE", "sv_SE"},
        {"an empty value is passed over", "", "", "nl_NL", "nl_NL"},
        {"the C locale means none", "C", "fr_FR", "de_DE", ""},
        {"POSIX too", nullptr, "POSIX.UTF-8", "de_DE", ""},
        {"a value of only an encoding means none", ".UTF-8", nullptr, "de_DE", ""},
    };
    for (const LocaleCase& c : cases) {
        const EnvironmentGuard environment{{"LC_ALL", c.all}, {"LC_TIME", c.category}, {"LANG", c.lang}};
        EXPECT_EQ(LocaleCodeFromEnvironment("LC_TIME"), c.code) << c.name;
    }
}

} // namespace
