// The labels of the properties windows, the converters the dialogs share
// and the shortening of a label to its box.
#include "dialogs/DialogConverters.h"
#include "dialogs/MacPropertyDialog.h"
#include "dialogs/PropertyDialogStrings.h"
#include "drawing/KXFont.h"
#include "foundation/TestSupport/GermanTestCatalogue.h"
#include "pageview/ColorPanel.h"
#include "shell/QtText.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

// One row per dialog label: which field of the strings record it checks, and the text expected
// with and without the German catalogue.
struct LabelCase
{
    // Pointer to a member of the strings record, so that the loops below can read every field
    // through the same code.
    CAtlString tagPROPERTYDIALOG_STRINGS::*field;
    const char* english;
    const char* german; // null: the catalogue has no translation
};

// The static_assert in the first test ties this table's length to the size of the record, so a
// field without a row stops the build.
const LabelCase kLabels[] = {
    {&tagPROPERTYDIALOG_STRINGS::sOutlineName, "Outline Color", "Linienfarbe"},
    {&tagPROPERTYDIALOG_STRINGS::sFillName, "Fill Color", "Füllfarbe"},
    {&tagPROPERTYDIALOG_STRINGS::sMoreName, "More...", "Weitere..."},
    {&tagPROPERTYDIALOG_STRINGS::sNoFillName, "No Fill", "Überhaupt keine Füllung verwenden"},
    {&tagPROPERTYDIALOG_STRINGS::sThicknessName, "Line Thickness", "Linienstärke"},
    {&tagPROPERTYDIALOG_STRINGS::sLineEndsName, "Line Ends", nullptr},
    {&tagPROPERTYDIALOG_STRINGS::sLineStyleName, "Line Style:", nullptr},
    {&tagPROPERTYDIALOG_STRINGS::sTransparencyName, "Transparency", nullptr},
    {&tagPROPERTYDIALOG_STRINGS::sLineendStartName, "Start:", nullptr},
    {&tagPROPERTYDIALOG_STRINGS::sLineendEndName, "End:", nullptr},
    {&tagPROPERTYDIALOG_STRINGS::sLinePropertyName, "Line Properties", nullptr},
    {&tagPROPERTYDIALOG_STRINGS::sFontName, "Font Name:", nullptr},
    {&tagPROPERTYDIALOG_STRINGS::sFontSizeName, "Font Size:", nullptr},
    {&tagPROPERTYDIALOG_STRINGS::sBoldName, "Bold", "Fett"},
    {&tagPROPERTYDIALOG_STRINGS::sItalicName, "Italic", nullptr},
    {&tagPROPERTYDIALOG_STRINGS::sUnderlineName, "Underline", nullptr},
    {&tagPROPERTYDIALOG_STRINGS::sFontPropertyName, "Font", nullptr},
    {&tagPROPERTYDIALOG_STRINGS::sFontStyleName, "Font Style", nullptr},
    {&tagPROPERTYDIALOG_STRINGS::sOKString, "OK", "Übernehmen"},
    {&tagPROPERTYDIALOG_STRINGS::sCancelString, "Cancel", "Abbrechen"},
    {&tagPROPERTYDIALOG_STRINGS::sAddToolString, "Add Tool", nullptr},
    {&tagPROPERTYDIALOG_STRINGS::sRemoveToolString, "Remove", nullptr},
    {&tagPROPERTYDIALOG_STRINGS::sHelpString, "Help", nullptr},
    {&tagPROPERTYDIALOG_STRINGS::sSampleString, "Sample", nullptr},
};

QString Label(const tagPROPERTYDIALOG_STRINGS& strings, const LabelCase& label)
{
    // Applies the row's member pointer to the record and converts the result to a QString for
    // comparison.
    return QStringFromAtl(strings.*label.field);
}

TEST(DialogStrings, EveryLabelIsItsEnglishTextWithoutACatalogue)
{
    // Holds only while the record consists of CAtlString fields alone: 24 rows of one CAtlString
    // each must fill it exactly.
    static_assert(std::size(kLabels) * sizeof(CAtlString) == sizeof(tagPROPERTYDIALOG_STRINGS));
    tagPROPERTYDIALOG_STRINGS strings;
    CreateDialogStrings(strings);
    for (const LabelCase& label : kLabels)
        EXPECT_EQ(Label(strings, label), QString::fromUtf8(label.english));
}

TEST(DialogStrings, LabelsAreTranslatedUnderTheCatalogue)
{
    // The catalogue is loaded from the test locale folder; when it cannot be activated, the test
    // is skipped rather than failed.
    GermanTestCatalogue catalogue("dialogs_test", VANTRICA_TEST_LOCALE_DIR);
    if (!catalogue.IsActive())
        GTEST_SKIP() << GermanTestCatalogue::kMissing;
    tagPROPERTYDIALOG_STRINGS strings;
    CreateDialogStrings(strings);
    // Rows with no German text expect the English one, because an untranslated label keeps its
    // source text.
    for (const LabelCase& label : kLabels)
        EXPECT_EQ(Label(strings, label), QString::fromUtf8(label.german != nullptr ? label.german : label.english))
            << label.english;
    // Handed on by value, the labels stay.
    const tagPROPERTYDIALOG_STRINGS copy = strings;
    // A copy made after CreateDialogStrings still reads the translated fill label.
    EXPECT_EQ(QStringFromAtl(copy.sFillName), QStringLiteral("Füllfarbe"));
}

// One conversion case: the COLORREF passed in, and the QColor expected back, or none.
struct ColourCase
{
    COLORREF colour;
    std::optional<QColor> expected; // nullopt: no colour
};

// gtest calls this to name a failing parameter, so the case is shown as its COLORREF in hex.
void PrintTo(const ColourCase& c, std::ostream* out)
{
    *out << std::hex << c.colour;
}

class COLORREFConversion : public testing::TestWithParam<ColourCase>
{};

TEST_P(COLORREFConversion, GivesTheColourOrNone)
{
    // The rows below read the low byte as red, the next as green and the third as blue: 0x00123456
    // gives red 0x56, green 0x34 and blue 0x12.
    const QColor colour = ConvertFromCOLORREFToNSColor(GetParam().colour);
    // Only 0xFFFFFFFF and 0xFFFFFFFE give no colour; any other top byte is dropped.
    if (!GetParam().expected) {
        EXPECT_FALSE(colour.isValid());
        return;
    }
    EXPECT_EQ(colour.toRgb(), *GetParam().expected);
    // Every colour that is given is fully opaque.
    EXPECT_EQ(colour.alphaF(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    DialogConverters, COLORREFConversion,
    testing::Values(ColourCase{0x000000FF, QColor(255, 0, 0)}, ColourCase{0x0000FF00, QColor(0, 255, 0)},
                    ColourCase{0x00FF0000, QColor(0, 0, 255)}, ColourCase{0x00000000, QColor(0, 0, 0)},
                    ColourCase{0x00FFFFFF, QColor(255, 255, 255)}, ColourCase{0x00123456, QColor(0x56, 0x34, 0x12)},
                    // The top byte is ignored.
                    ColourCase{0x01000000, QColor(0, 0, 0)}, ColourCase{0xFE123456, QColor(0x56, 0x34, 0x12)},
                    ColourCase{0xFFFFFFFF, std::nullopt}, ColourCase{0xFFFFFFFE, std::nullopt}));

TEST(DialogConverters, TextKeepsEveryUnit)
{
    // A valid surrogate pair, a lone high surrogate and a NUL: each UTF-16 unit must survive the
    // round trip, and the length is counted in units.
    const QString text = QStringLiteral("Füll ") + QChar(0xD834) + QChar(0xDD1E) + QChar(0xD800) + QChar(0);
    const CAtlString engine = ConvertFromNSStringToCAtlString(text);
    EXPECT_EQ(engine.GetLength(), text.size());
    EXPECT_EQ(ConvertFromCAtlStringToNSString(engine), text);
    // An empty engine string comes back as an empty QString.
    EXPECT_EQ(ConvertFromCAtlStringToNSString(CAtlString()), QString());
}

// Liberation Mono at 10 points: every character 6 points wide (6.001,
// truncated), "..." 18.
class StringFit : public testing::Test
{
protected:
    void SetUp() override
    {
        // The expected cuts depend on this font's fixed widths, so without it the fixture skips
        // instead of failing.
        if (!KXIsFontFamilyInstalled(CAtlString(u"Liberation Mono")))
            GTEST_SKIP() << "Liberation Mono is not installed (scripts/install-deps installs it)";
    }

    QString Fit(const QString& text, double width) const
    {
        // The box is 20 points high; only its width matters in these cases.
        return CMacPropertyDialog::makeStringFit(text, m_font, QRectF(0.0, 0.0, width, 20.0));
    }

    KXFont m_font{CAtlString(u"Liberation Mono"), 10.0f};
};

TEST_F(StringFit, TextThatFitsComesBackWhole)
{
    EXPECT_EQ(Fit(QStringLiteral("Fill"), 100.0), QStringLiteral("Fill"));
    // Exactly the box's width.
    EXPECT_EQ(Fit(QStringLiteral("Outline"), 42.0), QStringLiteral("Outline"));
    // An empty text fits even a box of no width.
    EXPECT_EQ(Fit(QString(), 0.0), QString());
}

TEST_F(StringFit, TooLongTextIsCutAsIfEveryCharacterWereTheFirst)
{
    struct
    {
        double width;
        const char* expected;
    } const cases[] = {
        // (41 - 5 - 18) / 6 = 3
        {41.0, "Out..."},
        {40.0, "Ou..."},
        {29.0, "O..."},
        // Room for less than one character.
        {28.0, "..."},
        {23.0, "..."},
    };
    // Worked for 40 points: (40 − 5 − 18) / 6 = 2 characters, so "Ou...". At 28 points, 5 / 6
    // rounds down to 0, leaving the ellipsis alone.
    for (const auto& c : cases)
        EXPECT_EQ(Fit(QStringLiteral("Outline"), c.width), QString::fromUtf8(c.expected)) << c.width;
}

TEST_F(StringFit, OpenCasesGiveTheEllipsisAlone)
{
    // A box narrower than 5 points and "...".
    EXPECT_EQ(Fit(QStringLiteral("Outline"), 22.0), QStringLiteral("..."));
    // A negative room, as here, also yields the ellipsis alone rather than an error.
    EXPECT_EQ(Fit(QStringLiteral("Outline"), 0.0), QStringLiteral("..."));
    // A first character of no width.
    EXPECT_EQ(Fit(QChar(0x200B) + QStringLiteral("Outline"), 30.0), QStringLiteral("..."));
}

TEST_F(StringFit, CutNeverSplitsASurrogatePair)
{
    // Both units of a surrogate pair stand at the third and fourth places; at 41 points the room
    // is 3 units, which would split the pair.
    const QString text = QStringLiteral("ab") + QChar(0xD83D) + QChar(0xDE00) + QStringLiteral("cdefgh");
    // Three characters' room ends inside the pair, which is dropped whole.
    EXPECT_EQ(Fit(text, 41.0), QStringLiteral("ab..."));
}

} // namespace
