// The rich-text conversion on a bare document: character formats in,
// formats read back, and bulleted lists on and off.
#include "RichTextDocumentView.h"
#include "RichTextTestSupport.h"

#include "drawing/TextProperties.h"
#include "pageview/RichEditAttributes.h"
#include "pageview/VantricaRichEditHelper.h"

#include <QTextBlock>

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

using namespace RichTextTest;

namespace {

// Builds a zeroed CHARFORMAT2 with its size, mask and effects set, so every field not set here,
// the face name included, is zero.
CHARFORMAT2 Record(uint32_t mask, uint32_t effects = 0)
{
    CHARFORMAT2 format;
    std::memset(&format, 0, sizeof format);
    format.cbSize = sizeof format;
    format.dwMask = mask;
    format.dwEffects = effects;
    return format;
}

CHARFORMAT2 FaceRecord(const char16_t* face)
{
    CHARFORMAT2 format = Record(CFM_FACE);
    // Copies at most kCharFormatFaceSize - 1 characters, so the zero left by Record stays as the
    // terminator.
    std::u16string(face).copy(format.szFaceName, kCharFormatFaceSize - 1);
    return format;
}

// Character format at index, read through the document's storage.
QTextCharFormat At(CRichTextDocumentView& view, int32_t index)
{
    return CRichTextStorage(view.GetTextDocument()).AttributesAt(index);
}

// The defaults, -1 and true, are values the helper is expected to overwrite, so a test can see
// whether a field was written.
struct CFormatting
{
    CFontInfo font;
    int32_t alignment = -1;
    bool alignmentMixed = true;
    int32_t listStyle = -1;
    bool listStyleMixed = true;
};

CFormatting Read(CRichTextDocumentView& view, CRichTextRange range)
{
    CFormatting read;
    // Fails the test if the helper reports failure.
    EXPECT_TRUE(CVantricaRichEditHelper::GetFormattingFromRange(
        &view, range, &read.font, &read.alignment, &read.alignmentMixed, &read.listStyle, &read.listStyleMixed));
    return read;
}

std::u16string Face(const CFontInfo& font)
{
    // Builds the face from the string's length, not from a terminator.
    return std::u16string(font.m_face.GetString(), static_cast<size_t>(font.m_face.GetLength()));
}

CRichTextRange Bullets(CRichTextDocumentView& view, CRichTextRange range, int32_t listStyle)
{
    // Starts as {-1, -1} so an unwritten result stays visible.
    CRichTextRange replaced{-1, -1};
    CVantricaRichEditHelper::ApplyBulletingToRange(&view, range, listStyle, replaced, false);
    return replaced;
}

} // namespace

// Character formats in ----------------------------------------------------------

struct TwipsCase
{
    // Input height in twips; 20 twips make a point.
    int32_t twips;
    qreal points; // 0: the size stays as it was
};

void PrintTo(const TwipsCase& c, std::ostream* out)
{
    *out << c.twips << " twips";
}

class ApplyFormattingSize : public ::testing::TestWithParam<TwipsCase>
{};

TEST_P(ApplyFormattingSize, TakesWholePointsTruncated)
{
    CRichTextDocumentView view;
    // The text starts at 30 points, so an unchanged size can be told apart from any applied one.
    SetLines(view.GetTextDocument(), {"ab"}, 30.0);
    CHARFORMAT2 format = Record(CFM_SIZE);
    format.yHeight = GetParam().twips;
    CVantricaRichEditHelper::ApplyFormattingToRange(&view, {0, 2}, format);
    // Twips are divided by 20 and truncated: 239 gives 11.95, taken as 11. Heights of 19, 0 and
    // -40 are below one point, so the 30 points stay as they were.
    const qreal expected = GetParam().points > 0 ? GetParam().points : 30.0;
    EXPECT_EQ(At(view, 0).fontPointSize(), expected);
    EXPECT_EQ(At(view, 1).fontPointSize(), expected);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, ApplyFormattingSize,
                         ::testing::Values(TwipsCase{239, 11}, TwipsCase{240, 12}, TwipsCase{241, 12}, TwipsCase{20, 1},
                                           TwipsCase{19, 0}, TwipsCase{0, 0}, TwipsCase{-40, 0}));

struct ColourCase
{
    COLORREF colour;
    QRgb expected;
};

void PrintTo(const ColourCase& c, std::ostream* out)
{
    *out << std::hex << "0x" << c.colour;
}

class ApplyFormattingColour : public ::testing::TestWithParam<ColourCase>
{};

TEST_P(ApplyFormattingColour, ReadsTheBytesAsRedGreenBlue)
{
    CRichTextDocumentView view;
    SetLines(view.GetTextDocument(), {"ab"});
    CHARFORMAT2 format = Record(CFM_COLOR);
    // COLORREF keeps red in its low byte: 0x00123456 has red 0x56, green 0x34 and blue 0x12, which
    // Qt writes as 0xFF563412.
    format.crTextColor = GetParam().colour;
    CVantricaRichEditHelper::ApplyFormattingToRange(&view, {0, 2}, format);
    const QColor colour = At(view, 1).foreground().color();
    EXPECT_EQ(colour.rgba(), GetParam().expected);
    // Every applied colour comes out opaque.
    EXPECT_EQ(colour.alphaF(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Values, ApplyFormattingColour,
                         ::testing::Values(ColourCase{0x000000FF, 0xFFFF0000}, ColourCase{0x00FF0000, 0xFF0000FF},
                                           ColourCase{0x00123456, 0xFF563412},
                                           // The two values that mean "no colour".
                                           ColourCase{0xFFFFFFFF, 0xFF000000}, ColourCase{0xFFFFFFFE, 0xFF000000}));

struct ScriptCase
{
    // Mask and effect bits passed to the helper.
    uint32_t mask;
    uint32_t effects;
    int32_t level; // after, starting from superscript
};

void PrintTo(const ScriptCase& c, std::ostream* out)
{
    *out << std::hex << "mask 0x" << c.mask << " effects 0x" << c.effects;
}

class ApplyFormattingScript : public ::testing::TestWithParam<ScriptCase>
{};

TEST_P(ApplyFormattingScript, NeedsBothMaskBits)
{
    CRichTextDocumentView view;
    SetLines(view.GetTextDocument(), {"ab"});
    // Every case starts from superscript, level 1, so a record that is ignored shows as 1.
    CRichTextStorage(view.GetTextDocument()).ModifyAttributes({0, 2}, [](QTextCharFormat& format) {
        CRichEditAttributes::SetSuperscriptLevel(format, 1);
    });
    CVantricaRichEditHelper::ApplyFormattingToRange(&view, {0, 2}, Record(GetParam().mask, GetParam().effects));
    const QTextCharFormat after = At(view, 0);
    EXPECT_EQ(CRichEditAttributes::SuperscriptLevelOf(after), GetParam().level);
    // The drawn vertical alignment must follow the sign of the stored level.
    const auto drawn = GetParam().level > 0   ? QTextCharFormat::AlignSuperScript
                       : GetParam().level < 0 ? QTextCharFormat::AlignSubScript
                                              : QTextCharFormat::AlignNormal;
    EXPECT_EQ(after.verticalAlignment(), drawn);
}

// A single mask bit changes nothing, even with its effect set. With both bits, no effect gives 0,
// subscript gives -1, superscript gives 1, and both effects give -1.
INSTANTIATE_TEST_SUITE_P(
    Bits, ApplyFormattingScript,
    ::testing::Values(ScriptCase{CFM_SUBSCRIPT, CFE_SUBSCRIPT, 1}, ScriptCase{CFM_SUPERSCRIPT, 0, 1},
                      ScriptCase{CFM_SUBSCRIPT | CFM_SUPERSCRIPT, 0, 0},
                      ScriptCase{CFM_SUBSCRIPT | CFM_SUPERSCRIPT, CFE_SUBSCRIPT, -1},
                      ScriptCase{CFM_SUBSCRIPT | CFM_SUPERSCRIPT, CFE_SUPERSCRIPT, 1},
                      ScriptCase{CFM_SUBSCRIPT | CFM_SUPERSCRIPT, CFE_SUBSCRIPT | CFE_SUPERSCRIPT, -1}));

TEST(ApplyFormatting, SeveralFieldsAreOneUndoableChange)
{
    CRichTextDocumentView view;
    SetLines(view.GetTextDocument(), {"abc"});
    CHARFORMAT2 format =
        Record(CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR | CFM_SIZE, CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE);
    // 0x0000FF00 is green in COLORREF order, and 600 twips is 30 points.
    format.crTextColor = 0x0000FF00;
    format.yHeight = 600;
    CVantricaRichEditHelper::ApplyFormattingToRange(&view, {0, 3}, format);
    const QFont font = FontAt(view.GetTextDocument(), 1);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(font.pointSizeF(), 30.0);
    EXPECT_EQ(At(view, 1).underlineStyle(), QTextCharFormat::SingleUnderline);
    // The view double counts one request and one change for five fields, and the single undo below
    // must restore all five at once.
    EXPECT_EQ(view.m_asked, 1);
    EXPECT_EQ(view.m_changes, 1);

    view.GetTextDocument()->undo();
    const QFont before = FontAt(view.GetTextDocument(), 1);
    EXPECT_FALSE(before.bold());
    EXPECT_FALSE(before.italic());
    // 20 points is the size before the change; isUndoAvailable being false shows the change was
    // one step.
    EXPECT_EQ(before.pointSizeF(), 20.0);
    EXPECT_EQ(At(view, 1).foreground().color(), QColor(Qt::black));
    EXPECT_FALSE(view.GetTextDocument()->isUndoAvailable());
}

TEST(ApplyFormatting, BoldOffAndItalicOffRemoveTheTraits)
{
    CRichTextDocumentView view;
    SetLines(view.GetTextDocument(), {"ab"});
    CVantricaRichEditHelper::ApplyFormattingToRange(&view, {0, 2},
                                                    Record(CFM_BOLD | CFM_ITALIC, CFE_BOLD | CFE_ITALIC));
    // A mask with no effects turns bold and italic off, here only for "a"; "b" keeps them.
    CVantricaRichEditHelper::ApplyFormattingToRange(&view, {0, 1}, Record(CFM_BOLD | CFM_ITALIC));
    EXPECT_EQ(FontAt(view.GetTextDocument(), 0).weight(), QFont::Normal);
    EXPECT_FALSE(FontAt(view.GetTextDocument(), 0).italic());
    EXPECT_TRUE(FontAt(view.GetTextDocument(), 1).bold());
}

TEST(ApplyFormatting, ARefusedChangeChangesNothing)
{
    CRichTextDocumentView view;
    SetLines(view.GetTextDocument(), {"· ab"});
    // With m_readOnly set, both formatting and bulleting must leave the HTML, the change count and
    // the undo stack as they were.
    view.m_readOnly = true;
    const QString html = view.GetTextDocument()->toHtml();
    CHARFORMAT2 format = Record(CFM_BOLD | CFM_UNDERLINE | CFM_COLOR | CFM_SIZE | CFM_SUBSCRIPT | CFM_SUPERSCRIPT,
                                CFE_BOLD | CFE_UNDERLINE | CFE_SUBSCRIPT);
    format.yHeight = 400;
    CVantricaRichEditHelper::ApplyFormattingToRange(&view, {0, 4}, format);
    CRichTextRange replaced;
    CVantricaRichEditHelper::ApplyBulletingToRange(&view, {0, 4}, 0, replaced, false);
    EXPECT_EQ(view.GetTextDocument()->toHtml(), html);
    EXPECT_EQ(view.m_changes, 0);
    EXPECT_FALSE(view.GetTextDocument()->isUndoAvailable());
}

TEST(ApplyFormatting, ACaretChangesTheTypingAttributes)
{
    CRichTextDocumentView view;
    SetLines(view.GetTextDocument(), {"ab"});
    view.SetSelectedRange({1, 0});
    CHARFORMAT2 format =
        Record(CFM_SIZE | CFM_UNDERLINE | CFM_SUBSCRIPT | CFM_SUPERSCRIPT, CFE_UNDERLINE | CFE_SUPERSCRIPT);
    format.yHeight = 500;
    // With an empty range at the caret, only the typing attributes change: 500 twips gives 25
    // points, while the text and its first character keep 20 points.
    CVantricaRichEditHelper::ApplyFormattingToRange(&view, {1, 0}, format);
    const QTextCharFormat typing = view.GetTypingAttributes();
    EXPECT_EQ(typing.fontPointSize(), 25.0);
    EXPECT_EQ(typing.underlineStyle(), QTextCharFormat::SingleUnderline);
    EXPECT_EQ(CRichEditAttributes::SuperscriptLevelOf(typing), 1);
    EXPECT_EQ(Text(view.GetTextDocument()), "ab");
    EXPECT_EQ(At(view, 0).fontPointSize(), 20.0);
}

TEST(ApplyFormatting, AFaceThatIsMissingLeavesTheFont)
{
    CRichTextDocumentView view;
    SetLines(view.GetTextDocument(), {"ab"});
    // An unknown family leaves Arial in place.
    CVantricaRichEditHelper::ApplyFormattingToRange(&view, {0, 2}, FaceRecord(u"No Such Family 4711"));
    EXPECT_EQ(FontAt(view.GetTextDocument(), 0).family(), "Arial");
    // A face filling its field without a terminator is read to the field's end.
    CHARFORMAT2 full = Record(CFM_FACE);
    // Fills every unit with 'x' and no terminator; the field is read to its end, and that family
    // is unknown too.
    std::fill(std::begin(full.szFaceName), std::end(full.szFaceName), u'x');
    CVantricaRichEditHelper::ApplyFormattingToRange(&view, {0, 2}, full);
    EXPECT_EQ(FontAt(view.GetTextDocument(), 0).family(), "Arial");
}

// Formats and list markers ----------------------------------------------------------

TEST(ApplyFormattingBullets, UnderlineSkipsTheDotWhileColourReachesIt)
{
    CRichTextDocumentView view;
    SetLines(view.GetTextDocument(), {"· ab", "· cd"});
    // 0x000000FF is red in COLORREF order. The dots are at 0 and 5; the checked text offsets
    // include 1, the space after the first dot, which does get the underline.
    CHARFORMAT2 format = Record(CFM_UNDERLINE | CFM_COLOR, CFE_UNDERLINE);
    format.crTextColor = 0x000000FF;
    CVantricaRichEditHelper::ApplyFormattingToRange(&view, {0, 9}, format);
    for (const int32_t dot : {0, 5}) {
        EXPECT_FALSE(CRichEditAttributes::UnderlineOf(At(view, dot)).value_or(false)) << dot;
        EXPECT_EQ(At(view, dot).foreground().color(), QColor(Qt::red)) << dot;
    }
    for (const int32_t text : {1, 2, 3, 6, 8}) {
        EXPECT_EQ(At(view, text).underlineStyle(), QTextCharFormat::SingleUnderline) << text;
        EXPECT_EQ(At(view, text).foreground().color(), QColor(Qt::red)) << text;
    }
}

TEST(ApplyFormattingBullets, ASizeChangeAfterADotResizesOnlyThatMarker)
{
    CRichTextDocumentView view;
    SetLines(view.GetTextDocument(), {"· ab", "· cd"});
    CHARFORMAT2 format = Record(CFM_SIZE);
    format.yHeight = 600;
    // {2, 7} starts just after the first marker and ends at 8. That marker, dot 0 and space 1,
    // takes 30 points too, while the dot keeps Times New Roman; the dot at 5, inside the range,
    // keeps 20.
    CVantricaRichEditHelper::ApplyFormattingToRange(&view, {2, 7}, format);
    QTextDocument* document = view.GetTextDocument();
    EXPECT_EQ(FontAt(document, 0).pointSizeF(), 30.0);
    EXPECT_EQ(FontAt(document, 0).family(), "Times New Roman");
    EXPECT_EQ(FontAt(document, 1).pointSizeF(), 30.0);
    EXPECT_EQ(FontAt(document, 1).family(), "Arial");
    EXPECT_EQ(FontAt(document, 2).pointSizeF(), 30.0);
    // The dot of the next line lies inside the range and keeps its font.
    EXPECT_EQ(FontAt(document, 5).pointSizeF(), 20.0);
    EXPECT_EQ(FontAt(document, 6).pointSizeF(), 30.0);
    EXPECT_EQ(FontAt(document, 8).pointSizeF(), 30.0);
}

TEST(ApplyFormattingBullets, AFamilyChangeNeverReachesTheDot)
{
    CRichTextDocumentView view;
    SetLines(view.GetTextDocument(), {"· ab", "· cd"});
    // Applies a family, then bold and italic, over all nine characters; the dots at 0 and 5 keep
    // Times New Roman and get neither trait.
    CVantricaRichEditHelper::ApplyFormattingToRange(&view, {0, 9}, FaceRecord(u"Liberation Mono"));
    CHARFORMAT2 bold = Record(CFM_BOLD | CFM_ITALIC, CFE_BOLD | CFE_ITALIC);
    CVantricaRichEditHelper::ApplyFormattingToRange(&view, {0, 9}, bold);
    QTextDocument* document = view.GetTextDocument();
    for (const int32_t dot : {0, 5}) {
        EXPECT_EQ(FontAt(document, dot).family(), "Times New Roman") << dot;
        EXPECT_FALSE(FontAt(document, dot).bold()) << dot;
        EXPECT_FALSE(FontAt(document, dot).italic()) << dot;
    }
    for (const int32_t text : {1, 2, 4, 6, 8}) {
        EXPECT_EQ(FontAt(document, text).family(), "Liberation Mono") << text;
        EXPECT_TRUE(FontAt(document, text).bold()) << text;
    }
}

TEST(ApplyBullets, OnOverThreeLinesAddsTheMissingMarkersAndOffRemovesAll)
{
    CRichTextDocumentView view;
    QTextDocument* document = view.GetTextDocument();
    SetLines(document, {"ab", "· cd", "ef"});
    // In "ab\n· cd\nef" the range {1, 8} runs from "b" to "e"; the result {0, 10} covers the three
    // paragraphs as they were.
    view.SetSelectedRange({1, 8});
    EXPECT_EQ(Bullets(view, {1, 8}, 1), (CRichTextRange{0, 10}));
    EXPECT_EQ(Text(document), "· ab\n· cd\n· ef");
    EXPECT_EQ(ListStyles(document), "111");
    // Offset 10 is the third line's new dot, which takes Times New Roman at the text's 20 points.
    EXPECT_EQ(FontAt(document, 10).family(), "Times New Roman");
    EXPECT_EQ(FontAt(document, 10).pointSizeF(), 20.0);
    EXPECT_EQ(view.m_asked, 1);
    // The selection stays on the same text.
    EXPECT_EQ(view.GetSelectedRange(), (CRichTextRange{3, 10}));

    // Turning bullets off over the whole selection replaces all 14 characters and removes all
    // three markers.
    EXPECT_EQ(Bullets(view, view.GetSelectedRange(), 0), (CRichTextRange{0, 14}));
    EXPECT_EQ(Text(document), "ab\ncd\nef");
    EXPECT_EQ(ListStyles(document), "---");

    // Each is one undo step.
    document->undo();
    EXPECT_EQ(Text(document), "· ab\n· cd\n· ef");
    // The second undo brings back the text from before bulleting, where only the middle line had a
    // marker.
    document->undo();
    EXPECT_EQ(Text(document), "ab\n· cd\nef");
}

TEST(ApplyBullets, TheLineAfterTheRangeIsNotTouched)
{
    CRichTextDocumentView view;
    QTextDocument* document = view.GetTextDocument();
    SetLines(document, {"ab", "cd"});
    // The range ends with the first line's break, where the second line starts.
    EXPECT_EQ(Bullets(view, {0, 3}, 1), (CRichTextRange{0, 2}));
    // The returned {0, 2} is just "ab"; "cd" stays plain.
    EXPECT_EQ(Text(document), "· ab\ncd");
    EXPECT_EQ(ListStyles(document), "1-");
}

TEST(ApplyBullets, ACaretInAnEmptyDocumentGetsAMarkerAndTheListTypingAttribute)
{
    CRichTextDocumentView view;
    QTextDocument* document = view.GetTextDocument();
    // An empty text with a caret still gets "· "; the returned {0, 0} is the empty text it
    // replaced.
    EXPECT_EQ(Bullets(view, {0, 0}, 1), (CRichTextRange{0, 0}));
    EXPECT_EQ(Text(document), QString(kDot + " "));
    EXPECT_EQ(ListStyles(document), "1");
    // No font anywhere: the marker's fallback.
    EXPECT_EQ(FontAt(document, 0).family(), "Times New Roman");
    EXPECT_EQ(FontAt(document, 0).pointSizeF(), 12.0);
    // The caret moves past the new marker, to 2, and the typing attributes carry list style 1,
    // which Read then reports as uniform.
    EXPECT_EQ(view.GetSelectedRange(), (CRichTextRange{2, 0}));
    EXPECT_EQ(CRichEditAttributes::ListStyleOf(view.GetTypingAttributes()), 1);

    CFormatting read = Read(view, view.GetSelectedRange());
    EXPECT_EQ(read.listStyle, 1);
    EXPECT_FALSE(read.listStyleMixed);
}

TEST(ApplyBullets, ACaretAtAnEmptyLineTakesSizeAndColourFromTheTypingAttributes)
{
    CRichTextDocumentView view;
    QTextDocument* document = view.GetTextDocument();
    SetLines(document, {"ab", ""});
    view.SetSelectedRange({3, 0});
    // The empty second line has no character to take a format from, so the marker takes 40 points
    // and blue from the typing attributes but keeps its own family; the space at 4 gets Arial.
    view.SetTypingAttributes(TextFormat(40.0, Qt::blue));
    Bullets(view, {3, 0}, 1);
    EXPECT_EQ(Text(document), "ab\n" + kDot + " ");
    EXPECT_EQ(FontAt(document, 3).pointSizeF(), 40.0);
    EXPECT_EQ(FontAt(document, 3).family(), "Times New Roman");
    EXPECT_EQ(CRichTextStorage(document).AttributesAt(3).foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(FontAt(document, 4).family(), "Arial");
    const QTextCharFormat typing = view.GetTypingAttributes();
    EXPECT_EQ(CRichEditAttributes::ListStyleOf(typing), 1);
    EXPECT_EQ(typing.fontPointSize(), 40.0);
}

TEST(ApplyBullets, AMarkerTakesTheLargestSizeOfItsLine)
{
    CRichTextDocumentView view;
    QTextDocument* document = view.GetTextDocument();
    SetLines(document, {"abc"});
    // Only "b" is 36 points, yet the marker takes 36, the largest size in the line.
    CRichTextStorage(document).ModifyAttributes({1, 1}, [](QTextCharFormat& format) { format.setFontPointSize(36); });
    Bullets(view, {0, 3}, 1);
    EXPECT_EQ(FontAt(document, 0).pointSizeF(), 36.0);
}

TEST(ApplyBullets, ADotWithoutItsSpaceGoesAloneAndTakesNoText)
{
    CRichTextDocumentView view;
    QTextDocument* document = view.GetTextDocument();
    // A dot directly followed by "x" counts as a marker without its space; removing it leaves the
    // "x".
    SetLines(document, {kDot + "x"});
    Bullets(view, {0, 2}, 0);
    EXPECT_EQ(Text(document), "x");
}

TEST(ApplyBullets, AParagraphWithoutAlignmentGetsTheViewsOne)
{
    CRichTextDocumentView view;
    // The paragraph has no alignment of its own, so bulleting writes the view's centred alignment
    // into it.
    view.m_alignment = Qt::AlignHCenter;
    QTextDocument* document = view.GetTextDocument();
    SetLines(document, {"ab"});
    Bullets(view, {0, 0}, 1);
    EXPECT_EQ(document->begin().blockFormat().alignment(), Qt::AlignHCenter);
}

// Formats read back -----------------------------------------------------------------

TEST(GetFormatting, PlainTextAcrossBulletedLinesHasOneFace)
{
    CRichTextDocumentView view;
    SetLines(view.GetTextDocument(), {"· ab", "· cd"});
    // {2, 7} skips the first marker but crosses the second; the reported font is the text's, Arial
    // at 20, with face, size, bold and italic uniform, and list style 1 uniform.
    const CFormatting read = Read(view, {2, 7});
    EXPECT_EQ(Face(read.font), u"Arial");
    EXPECT_EQ(read.font.m_size, 20.0f);
    EXPECT_EQ(read.font.m_mask & (CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC),
              CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC);
    EXPECT_EQ(read.listStyle, 1);
    EXPECT_FALSE(read.listStyleMixed);
    // Starting at a marker looks past it.
    EXPECT_EQ(Face(Read(view, {0, 9}).font), u"Arial");
    EXPECT_TRUE(Read(view, {0, 9}).font.m_mask & CFM_FACE);
}

TEST(GetFormatting, EachFontPropertyThatVariesLosesItsBit)
{
    CRichTextDocumentView view;
    SetLines(view.GetTextDocument(), {"abcd"});
    // Only "c" at 2 gets 33 points, bold and red, so size, bold and colour lose their bits while
    // face and italic keep theirs; the values reported are 20 points and not bold.
    CRichTextStorage(view.GetTextDocument()).ModifyAttributes({2, 1}, [](QTextCharFormat& format) {
        format.setFontPointSize(33);
        format.setFontWeight(QFont::Bold);
        CRichEditAttributes::SetColour(format, Qt::red);
    });
    const CFormatting read = Read(view, {0, 4});
    EXPECT_EQ(read.font.m_mask & (CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_COLOR), CFM_FACE | CFM_ITALIC);
    EXPECT_EQ(read.font.m_size, 20.0f);
    EXPECT_FALSE(read.font.m_bold);
    EXPECT_EQ(read.font.m_charSet, 1);
}

TEST(GetFormatting, ACaretReadsTheTypingAttributesAsUniform)
{
    CRichTextDocumentView view;
    SetLines(view.GetTextDocument(), {"ab"});
    view.SetSelectedRange({1, 0});
    // With a caret the typing attributes are read and every bit is set. QColor(0x10, 0x20, 0x30)
    // comes back as COLORREF 0x00302010, red in the low byte; level -1 reads as subscript; the
    // baseline offset, 16.5, is half of the 33-point size.
    QTextCharFormat typing = TextFormat(33.0, QColor(0x10, 0x20, 0x30));
    typing.setFontWeight(QFont::Bold);
    typing.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    CRichEditAttributes::SetSuperscriptLevel(typing, -1);
    view.SetTypingAttributes(typing);
    const CFormatting read = Read(view, {1, 0});
    EXPECT_EQ(read.font.m_mask, kFontInfoFullMask);
    EXPECT_EQ(Face(read.font), u"Arial");
    EXPECT_EQ(read.font.m_size, 33.0f);
    EXPECT_TRUE(read.font.m_bold);
    EXPECT_TRUE(read.font.m_underline);
    EXPECT_EQ(read.font.m_colour, 0x00302010u);
    EXPECT_TRUE(read.font.m_subscript);
    EXPECT_FALSE(read.font.m_superscript);
    EXPECT_EQ(read.font.m_displaySize, 33.0f);
    EXPECT_EQ(read.font.m_baselineOffset, 16.5f);
    EXPECT_FALSE(read.alignmentMixed);
    EXPECT_FALSE(read.listStyleMixed);
    EXPECT_EQ(read.listStyle, 0);
}

TEST(GetFormatting, AMissingUnderlineClearsItsBit)
{
    CRichTextDocumentView view;
    SetLines(view.GetTextDocument(), {"ab"});
    // Plain text has no underline property, so both the underline bit and the value are cleared.
    CFormatting read = Read(view, {0, 2});
    EXPECT_FALSE(read.font.m_underline);
    EXPECT_FALSE(read.font.m_mask & CFM_UNDERLINE);
    // No script at all clears both script bits.
    EXPECT_FALSE(read.font.m_mask & (CFM_SUBSCRIPT | CFM_SUPERSCRIPT));
    // No underline, said everywhere, is uniform.
    CVantricaRichEditHelper::ApplyFormattingToRange(&view, {0, 2}, Record(CFM_UNDERLINE));
    // Underline explicitly off over the whole range sets the bit, while the value stays false.
    read = Read(view, {0, 2});
    EXPECT_TRUE(read.font.m_mask & CFM_UNDERLINE);
    EXPECT_FALSE(read.font.m_underline);
    // A missing list style is style 0, and varies.
    EXPECT_EQ(read.listStyle, 0);
    EXPECT_TRUE(read.listStyleMixed);
}

TEST(GetFormatting, AlignmentOfTheParagraphs)
{
    CRichTextDocumentView view;
    view.m_alignment = Qt::AlignRight | Qt::AlignAbsolute;
    QTextDocument* document = view.GetTextDocument();
    SetLines(document, {"ab", "cd"});
    // Paragraphs without an alignment of their own show the view's.
    CFormatting read = Read(view, {0, 5});
    // RichTextAlignRight comes from the view's right and absolute alignment.
    EXPECT_EQ(read.alignment, RichTextAlignRight);
    EXPECT_FALSE(read.alignmentMixed);

    QTextCursor cursor(document);
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    // A default cursor sits at 0, so only the first paragraph becomes centred.
    cursor.mergeBlockFormat(centre);
    // Across both paragraphs, the first one's value, centre, is reported and flagged as mixed.
    read = Read(view, {0, 5});
    EXPECT_EQ(read.alignment, RichTextAlignCenter);
    EXPECT_TRUE(read.alignmentMixed);
    // {0, 3} ends where "cd" begins, so only the first paragraph counts and nothing is mixed.
    read = Read(view, {0, 3});
    EXPECT_FALSE(read.alignmentMixed);
}

TEST(GetFormatting, WithoutAViewNothingIsWritten)
{
    CFontInfo font(CAtlString(u"Keep"), 0, 7.0f, false, false, false, 0);
    int32_t alignment = 9;
    // A null view returns false and writes no output; null pointers for the mixed flags are
    // accepted here.
    EXPECT_FALSE(
        CVantricaRichEditHelper::GetFormattingFromRange(nullptr, {0, 1}, &font, &alignment, nullptr, nullptr, nullptr));
    EXPECT_EQ(Face(font), u"Keep");
    EXPECT_EQ(alignment, 9);
    CRichTextRange replaced{7, 7};
    // Bulleting and formatting with no view leave replaced at {7, 7}.
    CVantricaRichEditHelper::ApplyBulletingToRange(nullptr, {0, 1}, 1, replaced, false);
    CVantricaRichEditHelper::ApplyFormattingToRange(nullptr, {0, 1}, Record(CFM_BOLD, CFE_BOLD));
    EXPECT_EQ(replaced, (CRichTextRange{7, 7}));
}

TEST(GetFormatting, RangesOutsideTheTextAreCut)
{
    CRichTextDocumentView view;
    SetLines(view.GetTextDocument(), {"· ab"});
    // {2, 1000} and {-5, 3} are cut to the text and still read Arial.
    EXPECT_EQ(Face(Read(view, {2, 1000}).font), u"Arial");
    EXPECT_EQ(Face(Read(view, {-5, 3}).font), u"Arial");
    CVantricaRichEditHelper::ApplyFormattingToRange(&view, {3, 1000}, Record(CFM_BOLD, CFE_BOLD));
    // Bold over {3, 1000} reaches offset 3, the last character of "· ab".
    EXPECT_TRUE(FontAt(view.GetTextDocument(), 3).bold());
    CRichTextRange replaced;
    // A range starting at 100, past the end, still removes the only line's marker, leaving "ab".
    CVantricaRichEditHelper::ApplyBulletingToRange(&view, {100, 5}, 0, replaced, false);
    EXPECT_EQ(Text(view.GetTextDocument()), "ab");
}
