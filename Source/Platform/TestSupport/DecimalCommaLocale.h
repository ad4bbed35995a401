// Runs a test under a decimal-comma C locale, so that any dependence of
// number reading or writing on the C locale shows up. The test is skipped
// when the locale is not installed (scripts/install-deps generates it).
#pragma once

#include "TestSupport/ProcessGuards.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>

inline constexpr const char* kDecimalCommaLocaleMissing =
    "locale de_DE.UTF-8 is not installed (scripts/install-deps generates it)";

// The guard form, for a test that switches the locale for part of its body:
//     DecimalCommaLocale locale;
//     if (!locale.IsActive()) GTEST_SKIP() << kDecimalCommaLocaleMissing;
class DecimalCommaLocale : public LocaleGuard
{
public:
    explicit DecimalCommaLocale(int category = LC_ALL) : LocaleGuard(category, "de_DE.UTF-8") {}
    bool Active() const { return IsActive(); }
};

// The fixture form: the whole test runs under the locale.
class DecimalCommaLocaleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_locale.emplace();
        if (!m_locale->IsActive())
            GTEST_SKIP() << kDecimalCommaLocaleMissing;
    }
    void TearDown() override { m_locale.reset(); }

private:
    std::optional<DecimalCommaLocale> m_locale;
};
