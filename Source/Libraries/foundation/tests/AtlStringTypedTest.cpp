// The behaviour the two string classes share, run on both: the UTF-16
// CAtlString and the byte CAtlStringA. Cases only one class has stay in its
// own test file.
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

namespace {

template <typename S>
struct StringUnit;
template <>
struct StringUnit<CAtlString>
{
    using Type = char16_t;
};
template <>
struct StringUnit<CAtlStringA>
{
    using Type = char;
};

// ASCII text in the string's own units, so one case reads the same for both.
template <typename S>
std::basic_string<typename StringUnit<S>::Type> Units(const char* ascii)
{
    const std::string text(ascii);
    return std::basic_string<typename StringUnit<S>::Type>(text.begin(), text.end());
}

// The string's units as ASCII; any other unit shows as '?'.
template <typename S>
std::string Ascii(const S& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i) {
        const auto unit =
            static_cast<uint32_t>(static_cast<std::make_unsigned_t<typename StringUnit<S>::Type>>(s.GetString()[i]));
        out += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return out;
}

template <typename S>
int Refs(const S& s)
{
    return s.GetData()->nRefs;
}

template <typename S>
class AtlStrings : public ::testing::Test
{};

using StringClasses = ::testing::Types<CAtlString, CAtlStringA>;
TYPED_TEST_SUITE(AtlStrings, StringClasses);

} // namespace

TYPED_TEST(AtlStrings, TrimByEmptySetChangesNothingAndDoesNotUnshare)
{
    using Unit = typename StringUnit<TypeParam>::Type;
    const TypeParam source(Units<TypeParam>("word.;").c_str());
    TypeParam s(source);
    s.TrimRight(Units<TypeParam>("").c_str());
    s.TrimLeft(static_cast<const Unit*>(nullptr));
    s.TrimRight(Units<TypeParam>("xyz").c_str());
    EXPECT_EQ(Ascii(s), "word.;");
    EXPECT_EQ(s.GetString(), source.GetString());
    EXPECT_EQ(Refs(source), 2);

    s.TrimRight(Units<TypeParam>(";").c_str());
    EXPECT_EQ(Ascii(s), "word.");
    EXPECT_EQ(Ascii(source), "word.;");
}

TYPED_TEST(AtlStrings, InsertOfEmptyTextDoesNotUnshare)
{
    const TypeParam source(Units<TypeParam>("abc").c_str());
    TypeParam s(source);
    EXPECT_EQ(s.Insert(0, Units<TypeParam>("").c_str()), 3);
    EXPECT_EQ(s.GetString(), source.GetString());
    EXPECT_EQ(Refs(source), 2);
    EXPECT_EQ(s.Insert(0, Units<TypeParam>("z").c_str()), 4);
    EXPECT_EQ(Refs(source), 1);
    EXPECT_EQ(Ascii(s), "zabc");
    EXPECT_EQ(Ascii(source), "abc");
}

TYPED_TEST(AtlStrings, InsertOfItsOwnText)
{
    TypeParam s(Units<TypeParam>("abc").c_str());
    s.Insert(1, s.GetString());
    EXPECT_EQ(Ascii(s), "aabcbc");

    TypeParam roomy(Units<TypeParam>("abc").c_str());
    roomy.GetBuffer(20);
    roomy.Insert(1, roomy.GetString());
    EXPECT_EQ(Ascii(roomy), "aabcbc");

    TypeParam suffix(Units<TypeParam>("xyz").c_str());
    suffix.GetBuffer(20);
    suffix.Insert(0, suffix.GetString() + 1);
    EXPECT_EQ(Ascii(suffix), "yzxyz");
}

TYPED_TEST(AtlStrings, Delete)
{
    struct Case
    {
        const char* input;
        int index, count;
        const char* expected;
        int result;
    };
    const Case cases[] = {
        {"abcde", 1, 2, "ade", 5},
        {"01234", 1, 2, "034", 5},
        {"abc", 9, 1, "abc", 3},
        {"abc", 3, 1, "abc", 3},
        {"abc", -4, 1, "bc", 3},
        {"abc", -2, 1, "bc", 3},
        {"abc", 0, 0, "abc", 3},
        {"bc", 0, 0, "bc", 2},
        {"abc", 1, -2, "abc", 3},
        {"abc", 0, 3, "", 3},
        // A count past the end deletes up to the end.
        {"abc", 1, 50, "a", 3},
        {"abcdef", 4, 50, "abcd", 6},
        {"", 0, 1, "", 0},
    };
    for (const Case& c : cases) {
        TypeParam s(Units<TypeParam>(c.input).c_str());
        EXPECT_EQ(s.Delete(c.index, c.count), c.result);
        EXPECT_EQ(Ascii(s), c.expected) << c.input << " index " << c.index << " count " << c.count;
    }
    TypeParam s(Units<TypeParam>("abc").c_str());
    s.Delete(1);
    EXPECT_EQ(Ascii(s), "ac");
}
