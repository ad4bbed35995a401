// The gallery's languages: Windows language ids of codes, the matching of two
// codes, the current language and the comparison of gallery texts.
#include "GalleryTestSupport.h"
#include "TestSupport/ProcessGuards.h"
#include "gallery/model/Gallery.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GalleryLanguage : public testing::Test
{
protected:
    ProcessStateGuard m_language{CGalleryLanguage::ResetCurrentLanguage};
};

} // namespace

// Case, the "-" or "_" separator and a middle subtag are ignored: zh-Hant-TW gives the same id as
// zh-TW. A bare "zh" gives zh-CN's id and a bare "EN" gives en-GB's id. Unknown, empty, null,
// BOM-only and separator-only codes all fall back to en-GB's id, while "-de" still reads "de".
TEST_F(GalleryLanguage, DecodeGalleryLanguageId)
{
    struct IdCase
    {
        const char16_t* code;
        uint32_t id;
    };
    const IdCase cases[] = {
        {u"zh-TW", 0x0404},  {u"zh-CN", 0x0804},  {u"zh", 0x0804},       {u"zh-Hant-TW", 0x0404},
        {u"en-US", 0x0409},  {u"EN_us", 0x0409},  {u"en-GB", 0x0809},    {u"EN", 0x0809},
        {u"pt-BR", 0x0416},  {u"pt_PT", 0x0816},  {u"es-MX", 0x080A},    {u"es-ES", 0x0C0A},
        {u"ga", 0x083C},     {u"gd", 0x043C},     {u"fr-CA", 0x040C},    {u"de", 0x0407},
        {u"xx", 0x0809},     {u"e", 0x0809},      {u"", 0x0809},         {nullptr, 0x0809},
        {u"\uFEFF", 0x0809}, {u"-", 0x0809},      {u"_-_", 0x0809},      {u"-de", 0x0407},
    };
    for (const IdCase& c : cases)
        EXPECT_EQ(CGallery::DecodeGalleryLanguageId(c.code), c.id) << Narrow(c.code);
}

// The results are 3 for an exact match, 2 when only one side has a region and 1 for the same
// language with different regions. A result of 0 means different languages or an empty or null
// side. Trace for zh-Hans-CN against zh-TW: the languages agree, the middle subtag is skipped and
// CN differs from TW, giving 1.
TEST_F(GalleryLanguage, MatchLanguages)
{
    struct MatchCase
    {
        const char16_t* a;
        const char16_t* b;
        int result;
    };
    const MatchCase cases[] = {
        {u"en", u"en", 3},
        {u"en", u"en-GB", 2},
        {u"en-GB", u"en", 2},
        {u"en-US", u"en-GB", 1},
        {u"en-GB", u"en_gb", 3},
        {u"EN_us", u"en-US", 3},
        {u"fr", u"en", 0},
        {u"fr-FR", u"en-FR", 0},
        {u"en", u"", 0},
        {u"", u"en", 0},
        {nullptr, u"en", 0},
        {u"en", CGallery::EmptyXmlString, 0},
        // Language parts are compared over the shorter one's length.
        {u"e", u"en", 3},
        {u"en", u"e-GB", 2},
        {u"eng", u"en-GB", 2},
        {u"zh-Hant-TW", u"zh-TW", 3},
        {u"zh-Hans-CN", u"zh-TW", 1},
        // Codes of separators only: an empty language part matches any, an
        // empty subtag any subtag.
        {u"-", u"en", 2},
        {u"-", u"_", 3},
        {u"en-", u"en-US", 3},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(CGallery::MatchLanguages(c.a, c.b), c.result) << Narrow(c.a) << " / " << Narrow(c.b);
}

// The current language starts as "en" with en-GB's id. Setting null leaves an empty language whose
// id falls back to en-GB's. ClearCurrentLanguage also empties it, and only ResetCurrentLanguage
// restores "en".
TEST_F(GalleryLanguage, TheCurrentLanguageFromStartToRelease)
{
    EXPECT_EQ(std::u16string(CGallery::GetCurrentLanguage()), u"en");
    EXPECT_EQ(CGallery::GetCurrentLanguageId(), 0x0809u);
    ASSERT_EQ(CGallery::SetCurrentLanguage(u"pt-BR", false), S_OK);
    const char16_t* brazilian = CGallery::GetCurrentLanguage();
    EXPECT_EQ(std::u16string(brazilian), u"pt-BR");
    EXPECT_EQ(CGallery::GetCurrentLanguageId(), 0x0416u);
    ASSERT_EQ(CGallery::SetCurrentLanguage(u"sv", false), S_OK);
    EXPECT_EQ(CGallery::GetCurrentLanguageId(), 0x041Du);
    // A text read before stays valid after the language changed.
    EXPECT_EQ(std::u16string(brazilian), u"pt-BR");
    ASSERT_EQ(CGallery::SetCurrentLanguage(nullptr, false), S_OK);
    EXPECT_EQ(std::u16string(CGallery::GetCurrentLanguage()), u"");
    EXPECT_EQ(CGallery::GetCurrentLanguageId(), 0x0809u);
    ASSERT_EQ(CGallery::SetCurrentLanguage(u"de", false), S_OK);
    CGallery::ClearCurrentLanguage();
    EXPECT_EQ(std::u16string(CGallery::GetCurrentLanguage()), u"");
    CGallery::ResetCurrentLanguage();
    EXPECT_EQ(std::u16string(CGallery::GetCurrentLanguage()), u"en");
}

// Results are -1, 0 or 1, and an empty text sorts after any non-empty one. Null, "" and a lone BOM
// are equal to each other. Case, accents, composed against decomposed forms and full-width letters
// are ignored. "10" sorts before "9", so digits are not compared as numbers.
TEST_F(GalleryLanguage, CompareStringsPutsEmptyTextsLast)
{
    struct CompareCase
    {
        const char16_t* a;
        const char16_t* b;
        int result;
    };
    const CompareCase cases[] = {
        {u"", u"a", 1},         {u"a", u"", -1},          {u"\uFEFF", nullptr, 0},  {nullptr, u"", 0},
        {u"a", u"b", -1},       {u"b", u"a", 1},          {u"a", u"A", 0},          {u"e", u"\u00E9", 0},
        {u"cafe\u0301", u"caf\u00E9", 0}, {u"\uFF21", u"a", 0}, {u"a", u"\uFEFF", -1}, {u"10", u"9", -1},
    };
    // The same table must hold for a known language, an unknown code and text that is no language
    // at all, so comparison does not depend on the current language.
    for (const char16_t* language : {u"en", u"de", u"xx-unknown", u"not a language at all"}) {
        ASSERT_EQ(CGallery::SetCurrentLanguage(language, false), S_OK);
        for (const CompareCase& c : cases)
            EXPECT_EQ(CGallery::CompareStrings(c.a, c.b), c.result)
                << Narrow(c.a) << " / " << Narrow(c.b) << " in " << Narrow(language);
    }
    // Before any language was set, the same rules.
    CGallery::ResetCurrentLanguage();
    EXPECT_EQ(CGallery::CompareStrings(u"A", u"a"), 0);
    EXPECT_EQ(CGallery::CompareStrings(u"a", u"b"), -1);
}
