// A fixture that runs its test under a decimal-comma locale, so that any
// dependence of number reading or writing on the C locale shows up. Skips
// when the locale is not installed.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

class DecimalCommaLocaleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        m_saved = current != nullptr ? current : "C";
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
            GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/install-deps generates it)";
    }
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};
