// The editor's attribute conventions.
#include "pageview/RichEditAttributes.h"

#include <gtest/gtest.h>

#include <ostream>

// Each case pairs an editor alignment code with the Qt flags it must turn into and come back from,
// so one parameter checks both directions of the mapping.
struct AlignmentCase
{
    int32_t value;
    Qt::Alignment qt;
};

// Gives gtest a readable name for a failing case, "alignment N", instead of the raw bytes it would
// print for this struct.
void PrintTo(const AlignmentCase& c, std::ostream* out)
{
    *out << "alignment " << c.value;
}

class RichEditAlignment : public ::testing::TestWithParam<AlignmentCase>
{};

TEST_P(RichEditAlignment, GoesBothWays)
{
    EXPECT_EQ(CRichEditAttributes::AlignmentToQt(GetParam().value), GetParam().qt);
    EXPECT_EQ(CRichEditAttributes::AlignmentFromQt(GetParam().qt), GetParam().value);
}

// Left and right carry AlignAbsolute, while plain AlignLeft belongs to Natural; so a bare
// AlignLeft read back from Qt gives Natural, never Left.
INSTANTIATE_TEST_SUITE_P(Values, RichEditAlignment,
                         ::testing::Values(AlignmentCase{RichTextAlignLeft, Qt::AlignLeft | Qt::AlignAbsolute},
                                           AlignmentCase{RichTextAlignRight, Qt::AlignRight | Qt::AlignAbsolute},
                                           AlignmentCase{RichTextAlignCenter, Qt::AlignHCenter},
                                           AlignmentCase{RichTextAlignJustified, Qt::AlignJustify},
                                           // Natural is the leading side, which follows the text's direction.
                                           AlignmentCase{RichTextAlignNatural, Qt::AlignLeft}));

TEST(RichEditAttributes, AlignmentsFromElsewhere)
{
    // Without AlignAbsolute, AlignRight still reads as right, and the vertical bit beside
    // AlignHCenter is ignored; the unknown code 17 falls back to plain AlignLeft.
    EXPECT_EQ(CRichEditAttributes::AlignmentFromQt(Qt::AlignRight), RichTextAlignRight);
    EXPECT_EQ(CRichEditAttributes::AlignmentFromQt(Qt::AlignHCenter | Qt::AlignVCenter), RichTextAlignCenter);
    EXPECT_EQ(CRichEditAttributes::AlignmentToQt(17), Qt::AlignLeft);
}

TEST(RichEditAttributes, ScriptLevelAndItsDrawing)
{
    QTextCharFormat format;
    // Level -1 is written as Qt's subscript alignment and also reads back as -1.
    CRichEditAttributes::SetSuperscriptLevel(format, -1);
    EXPECT_EQ(format.verticalAlignment(), QTextCharFormat::AlignSubScript);
    EXPECT_EQ(CRichEditAttributes::SuperscriptLevelOf(format), -1);
    CRichEditAttributes::SetSuperscriptLevel(format, 0);
    // Level 0 removes the properties instead of storing a default, so the format is empty again.
    EXPECT_TRUE(format.properties().isEmpty());
    // Text from elsewhere has only Qt's alignment.
    format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    // With no level of the editor's own, Qt's superscript alone reads as level 1.
    EXPECT_EQ(CRichEditAttributes::SuperscriptLevelOf(format), 1);
}

TEST(RichEditAttributes, AFontLaidOverAFallback)
{
    QFont fallback(QStringLiteral("Arial"));
    fallback.setPointSizeF(14);
    QTextCharFormat format;
    EXPECT_FALSE(CRichEditAttributes::HasFont(format));
    format.setFontWeight(QFont::Bold);
    EXPECT_TRUE(CRichEditAttributes::HasFont(format));
    // Properties the format sets are laid over the fallback: family and size come from the
    // fallback, and the weight comes from the format.
    const QFont font = CRichEditAttributes::FontOf(format, fallback);
    EXPECT_EQ(font.family(), "Arial");
    EXPECT_EQ(font.pointSizeF(), 14.0);
    EXPECT_TRUE(CRichEditAttributes::IsBold(font));
    const QFont marker = CRichEditAttributes::MarkerFont(30);
    EXPECT_EQ(marker.family(), "Times New Roman");
    EXPECT_EQ(marker.weight(), QFont::Normal);
    EXPECT_EQ(CRichEditAttributes::DefaultFont().pointSizeF(), 12.0);
}
