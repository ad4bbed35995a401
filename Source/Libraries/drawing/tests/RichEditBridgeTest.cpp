// The model into the layout view and back.
#include "drawing/RichEditBridge.h"
#include "drawing/RichTextRTF.h"
#include "foundation/FilePathText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Builds a heap span with the given text and a font made from face and size. The other CFontInfo
// arguments are fixed, so every span made here carries colour 0x0000FF, which the first test
// expects to read back unchanged.
CTSpan* Run(const char16_t* text, float size = 20.0f, const char16_t* face = u"Liberation Sans")
{
    auto* span = new CTSpan();
    span->m_text = CAtlString(text);
    span->m_font = CFontInfo(CAtlString(face), 0, size, false, false, false, 0x0000FF);
    return span;
}

// Puts every given run on a single line, in order. The model therefore arrives unwrapped, and only
// the layout view decides line breaks on the way back. For example, {u"Hello"} gives one paragraph
// with one line and one span.
CParagraph* Paragraph(std::initializer_list<const char16_t*> runs, LINEJUSTIFICATION justification = JUSTIFY_LEFT)
{
    auto* paragraph = new CParagraph();
    auto* line = new CSpanLines();
    for (const char16_t* text : runs)
        line->m_spans.Add(Run(text));
    paragraph->m_lines.Add(line);
    paragraph->m_justification = justification;
    return paragraph;
}

// Sends the model into a fresh view of the given width and height 400, then rebuilds a separate
// CTextProperties from that view at scale 1.0f. EXPECT_EQ rather than ASSERT_EQ is used so that a
// failed send still returns something to inspect.
std::unique_ptr<CTextProperties> RoundTrip(const CTextProperties& model, float width,
                                           std::unique_ptr<ITextLayoutView>* keep = nullptr)
{
    std::unique_ptr<ITextLayoutView> view = CreateTextLayoutView(width, 400);
    EXPECT_EQ(model.SendToRichEditControl(view.get()), S_OK);
    auto back = std::make_unique<CTextProperties>();
    EXPECT_EQ(back->CreateFromRichEditControl(view.get(), 1.0f), S_OK);
    // The move has to come after the read, because the read uses view.get(). When keep is null the
    // view is destroyed on return.
    if (keep)
        *keep = std::move(view);
    return back;
}

} // namespace

// Two paragraphs become text joined by one line feed in the view, and reading back splits at that
// feed into two paragraphs again. Each paragraph keeps its justification and its font, and the
// second one lies below the first.
TEST(RichEditBridgeTest, TwoParagraphsBecomeOneLineFeedAndComeBack)
{
    CTextProperties model;
    model.m_width = 500;
    model.m_paragraphs.Add(Paragraph({u"Hello"}));
    model.m_paragraphs.Add(Paragraph({u"World"}, JUSTIFY_CENTER));
    std::unique_ptr<ITextLayoutView> view;
    const auto back = RoundTrip(model, 500, &view);
    EXPECT_EQ(view->GetText().GetText(), u"Hello\nWorld");
    ASSERT_EQ(back->m_paragraphs.GetCount(), 2u);
    EXPECT_EQ(FilePathText::ToU16(back->GetPlainText()), u"Hello\nWorld");
    EXPECT_EQ(back->m_paragraphs[1]->m_justification, JUSTIFY_CENTER);
    // No span's text may keep the '\n'. It must turn into a paragraph boundary only.
    for (size_t p = 0; p < 2; ++p)
        for (size_t l = 0; l < back->m_paragraphs[p]->m_lines.GetCount(); ++l)
            for (size_t s = 0; s < back->m_paragraphs[p]->m_lines[l]->m_spans.GetCount(); ++s)
                EXPECT_EQ(FilePathText::ToU16(back->m_paragraphs[p]->m_lines[l]->m_spans[s]->m_text).find(u'\n'),
                          std::u16string::npos);
    const CTSpan* first = back->m_paragraphs[0]->m_lines[0]->m_spans[0];
    EXPECT_EQ(FilePathText::ToU16(first->m_font.m_face), u"Liberation Sans");
    EXPECT_EQ(first->m_font.m_size, 20.0f);
    EXPECT_EQ(first->m_font.m_colour, 0x0000FFu);
    // These are loose lower bounds. Five glyphs at size 20 must measure wider than 20 units, and
    // the first line's y must be past 10.
    EXPECT_GT(first->m_textLength, 20.0f);
    EXPECT_GT(first->m_y, 10.0f);
    EXPECT_GT(back->m_paragraphs[1]->m_lines[0]->m_spans[0]->m_y, first->m_y);
    // Centred text starts right of the left edge.
    EXPECT_GT(back->m_paragraphs[1]->m_lines[0]->m_spans[0]->m_x, 100.0f);
}

// In the view the model gives "a\n\nb\n". The empty middle paragraph is the gap between two feeds.
// The empty last paragraph leaves only a trailing feed, which reads back as no paragraph, so the
// count is 3 rather than 4. The middle paragraph comes back as one line holding one empty span.
TEST(RichEditBridgeTest, EmptyMiddleParagraphKeepsOneEmptyLineAndEmptyLastIsDropped)
{
    CTextProperties model;
    model.m_paragraphs.Add(Paragraph({u"a"}));
    model.m_paragraphs.Add(new CParagraph());
    model.m_paragraphs.Add(Paragraph({u"b"}));
    model.m_paragraphs.Add(new CParagraph());
    std::unique_ptr<ITextLayoutView> view;
    const auto back = RoundTrip(model, 300, &view);
    EXPECT_EQ(view->GetText().GetText(), u"a\n\nb\n");
    ASSERT_EQ(back->m_paragraphs.GetCount(), 3u);
    ASSERT_EQ(back->m_paragraphs[1]->m_lines.GetCount(), 1u);
    ASSERT_EQ(back->m_paragraphs[1]->m_lines[0]->m_spans.GetCount(), 1u);
    EXPECT_EQ(back->m_paragraphs[1]->m_lines[0]->m_spans[0]->m_text.GetLength(), 0);
}

// One span of mixed Latin and Arabic units is split at each change of direction. "ab", the two
// right-to-left units and "cd" come back as three spans in that order.
TEST(RichEditBridgeTest, LatinAndArabicSplitIntoRuns)
{
    CTextProperties model;
    model.m_paragraphs.Add(Paragraph({u"ab\u0645\u0631cd"}));
    const auto back = RoundTrip(model, 500);
    ASSERT_EQ(back->m_paragraphs.GetCount(), 1u);
    const CSpanLines* line = back->m_paragraphs[0]->m_lines[0];
    ASSERT_EQ(line->m_spans.GetCount(), 3u);
    EXPECT_EQ(FilePathText::ToU16(line->m_spans[0]->m_text), u"ab");
    EXPECT_EQ(FilePathText::ToU16(line->m_spans[1]->m_text), u"\u0645\u0631");
    EXPECT_EQ(FilePathText::ToU16(line->m_spans[2]->m_text), u"cd");
}

// At width 120 the ten words need more than two lines. Wrapping inserts no characters, so the
// plain text is unchanged. The control width reads back as exactly the container width.
TEST(RichEditBridgeTest, LongTextWrapsAtTheContainerWidth)
{
    CTextProperties model;
    model.m_paragraphs.Add(Paragraph({u"one two three four five six seven eight nine ten"}));
    const auto back = RoundTrip(model, 120);
    ASSERT_EQ(back->m_paragraphs.GetCount(), 1u);
    EXPECT_GT(back->m_paragraphs[0]->GetLineCount(), 2);
    EXPECT_EQ(FilePathText::ToU16(back->GetPlainText()), u"one two three four five six seven eight nine ten");
    EXPECT_EQ(back->GetControlWidth(), 120.0f) << "several lines make the width important";
    EXPECT_GT(back->GetControlHeight(), 40.0f);
}

// The model's m_bullet becomes listStyle 1 at unit 0 of the view. Reading back restores m_bullet
// and puts a bullet character in the line's first span.
TEST(RichEditBridgeTest, BulletParagraphCarriesTheListStyle)
{
    CTextProperties model;
    CParagraph* paragraph = Paragraph({u"item"});
    paragraph->m_bullet = true;
    model.m_paragraphs.Add(paragraph);
    std::unique_ptr<ITextLayoutView> view;
    const auto back = RoundTrip(model, 300, &view);
    EXPECT_EQ(view->GetText().AttributesAt(0).listStyle, 1);
    ASSERT_EQ(back->m_paragraphs.GetCount(), 1u);
    EXPECT_TRUE(back->m_paragraphs[0]->m_bullet);
    EXPECT_TRUE(back->m_paragraphs[0]->m_lines[0]->m_spans[0]->IsBulletChar());
}

// A view with no text reads as success with zero paragraphs. A null view is refused with
// E_INVALIDARG.
TEST(RichEditBridgeTest, EmptyViewGivesNoParagraphs)
{
    std::unique_ptr<ITextLayoutView> view = CreateTextLayoutView(300, 400);
    CTextProperties back;
    EXPECT_EQ(back.CreateFromRichEditControl(view.get(), 1.0f), S_OK);
    EXPECT_EQ(back.m_paragraphs.GetCount(), 0u);
    EXPECT_EQ(back.CreateFromRichEditControl(nullptr, 1.0f), E_INVALIDARG);
}

// A size change over units 0 to 3 leaves the leading bullet character (unit 0) at size 10 but sets
// unit 2 to 30. A trait change over start 2, length 2 reaches unit 3. A zero-length range at 0
// changes the typing attributes instead, and those then carry a colour.
TEST(RichEditBridgeTest, ConvertFontChangesRangeButKeepsBullets)
{
    std::unique_ptr<ITextLayoutView> view = CreateTextLayoutView(300, 400);
    CRichTextAttributes a;
    a.face = u"Liberation Sans";
    a.size = 10;
    view->InsertText(0, u"\u00B7 xy", a);
    ConvertFontInTextView(view.get(), 0, 4, FontConvertSize, 30, u"");
    EXPECT_EQ(view->GetText().AttributesAt(0).size, 10.0f);
    EXPECT_EQ(view->GetText().AttributesAt(2).size, 30.0f);
    ConvertFontInTextView(view.get(), 2, 2, FontConvertAddTrait, kFontTraitBold, u"");
    EXPECT_TRUE(view->GetText().AttributesAt(3).bold);
    ConvertFontInTextView(view.get(), 2, 2, FontConvertFace, 0, u"Liberation Serif");
    EXPECT_EQ(view->GetText().AttributesAt(2).face, u"Liberation Serif");
    ConvertFontInTextView(view.get(), 0, 0, FontConvertSize, 44, u"");
    EXPECT_EQ(view->GetTypingAttributes().size, 44.0f);
    EXPECT_TRUE(view->GetTypingAttributes().hasColour);
}

// The model's RTF, read back, joins the paragraphs with '\n'. The last unit takes right alignment
// from JUSTIFY_RIGHT.
TEST(RichEditBridgeTest, ModelRTFReadsBackToTheSameWords)
{
    CTextProperties model;
    model.m_width = 400;
    model.m_paragraphs.Add(Paragraph({u"R\u00e9sum\u00e9"}));
    model.m_paragraphs.Add(Paragraph({u"\u05E9\u05DC\u05D5\u05DD"}, JUSTIFY_RIGHT));
    CRichText text;
    ASSERT_EQ(RichTextRTF::Read(model.GetRTF(), text), S_OK);
    EXPECT_EQ(text.GetText(), u"R\u00e9sum\u00e9\n\u05E9\u05DC\u05D5\u05DD");
    EXPECT_EQ(text.AttributesAt(text.GetLength() - 1).alignment, RichTextAlignRight);
}

// Each end of the right-to-left range 0x0590 through 0x06FF is checked from both sides.
TEST(RichEditBridgeTest, IsRTLCharacterCoversHebrewAndArabicBlocks)
{
    EXPECT_FALSE(IsRTLCharacter(0x058F));
    EXPECT_TRUE(IsRTLCharacter(0x0590));
    EXPECT_TRUE(IsRTLCharacter(0x06FF));
    EXPECT_FALSE(IsRTLCharacter(0x0700));
}
