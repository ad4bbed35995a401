#include "foundation/Base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string Encode(const std::string& raw)
{
    DWORD needed = 0;
    encode64(reinterpret_cast<const BYTE*>(raw.data()), DWORD(raw.size()), nullptr, 0, &needed);
    std::string out(needed, '\0');
    EXPECT_EQ(encode64(reinterpret_cast<const BYTE*>(raw.data()), DWORD(raw.size()), out.data(), needed, nullptr), 1);
    return out;
}

// Decodes; returns false when decode64 refuses the text.
bool Decode(const std::string& text, std::string* raw)
{
    std::vector<BYTE> buf(text.size() / 4 * 3 + 3);
    DWORD count = 0;
    if (!decode64(text.c_str(), DWORD(text.size()), buf.data(), &count))
        return false;
    raw->assign(reinterpret_cast<const char*>(buf.data()), count);
    return true;
}

TEST(Base64Test, EncodesKnownValues)
{
    struct Case
    {
        const char* raw;
        const char* text;
    } cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"abcd", "YWJjZA=="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\xfd", "//79"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Encode(c.raw), c.text) << c.raw;
}

TEST(Base64Test, NeededLengthIsStoredBeforeCapacityIsChecked)
{
    DWORD needed = 0;
    char small[3];
    const BYTE raw[] = {1, 2, 3, 4};
    EXPECT_EQ(encode64(raw, 4, small, sizeof small, &needed), 0);
    EXPECT_EQ(needed, 8u);
}

TEST(Base64Test, RoundTripsEveryLength)
{
    std::mt19937 rng(3);
    for (int len = 0; len < 200; ++len) {
        std::string raw(len, '\0');
        for (auto& ch : raw)
            ch = static_cast<char>(rng());
        std::string back;
        const std::string text = Encode(raw);
        if (len == 0) {
            EXPECT_FALSE(Decode(text, &back)); // an empty text is refused
            continue;
        }
        ASSERT_TRUE(Decode(text, &back)) << len;
        EXPECT_EQ(back, raw) << len;
    }
}

TEST(Base64Test, RejectsWhatIsNotAlphabet)
{
    std::string out;
    const char* bad[] = {
        "YW\nJj",       // line break inside
        "YW Jj",        // blank
        "YWJj\r\nYQ==", // line break between groups
        "=WJj",         // padding in the first place
        "Y=Jj",         // padding in the second place
        "YW*j",         // character outside the alphabet
        "\xc3\xa9WJj",  // byte of 128 and above
        "",
    };
    for (const char* text : bad)
        EXPECT_FALSE(Decode(text, &out)) << text;
}

TEST(Base64Test, KeepsWhatWasDecodedBeforeAFailure)
{
    BYTE buf[16] = {};
    DWORD count = 99;
    EXPECT_EQ(decode64("YWJj!!!!", 8, buf, &count), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "abc");
    EXPECT_EQ(count, 99u);
}

TEST(Base64Test, EmptyTextFailsWithoutLookingPastItsLength)
{
    // The text is not terminated at its length: what follows must not decide.
    const char text[] = "+ YWJj";
    BYTE buf[16] = {};
    DWORD count = 99;
    EXPECT_EQ(decode64(text + 2, 0, buf, &count), 0);
    EXPECT_EQ(decode64(text, 2, buf, &count), 0);
    EXPECT_EQ(count, 99u);
}

TEST(Base64Test, SkipsLeadingPlusAndBlank)
{
    std::string out;
    ASSERT_TRUE(Decode("+ YWJj", &out));
    EXPECT_EQ(out, "abc");
}

TEST(Base64Test, PrefixOnWholeGroupsNeverReadsPastTheLength)
{
    // Eight characters of which two are the prefix: only one whole group
    // follows, the trailing two characters are not a group.
    std::string out;
    ASSERT_TRUE(Decode("+ YWJjYQ", &out));
    EXPECT_EQ(out, "abc");
}

TEST(Base64Test, GoesOnAfterAPaddedGroup)
{
    std::string out;
    ASSERT_TRUE(Decode("YQ==YWJj", &out));
    EXPECT_EQ(out, "aabc");
    ASSERT_TRUE(Decode("YWI=", &out));
    EXPECT_EQ(out, "ab");
}

} // namespace
