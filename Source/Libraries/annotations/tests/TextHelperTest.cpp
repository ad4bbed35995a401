// Text objects made, re-wrapped and re-formatted through the layout view.
#include "annotations/TextHelper.h"
#include "annotations/AnnotationText.h"
#include "annotations/TextShape.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::u16string Plain(IAnnotation4Base* object)
{
    // GetProperty's result is ignored, so an object without plain text gives the empty string the
    // property started with.
    CStringProp plain(PROP_PLAIN_TEXT, CAtlString());
    (void)object->GetProperty(&plain);
    return std::u16string(plain.m_value.GetString());
}

const CTextProperties& ModelOf(IAnnotation4Base* object)
{
    // A static cast with no check: it is only valid for objects made as text objects, and the
    // returned reference lives only as long as the object does.
    return static_cast<CoAnnotationText*>(object)->GetModel();
}

} // namespace

TEST(TextHelperTest, EditRectToBoundingRectInvertsBoundingRectToEditRect)
{
    const RectF bounds[] = {RectF(100, 50, 200, 80), RectF(-30, 7.5f, 12, 900)};
    const RectF layouts[] = {RectF(0, 0, 1, 1), RectF(0.1f, 0.2f, 0.8f, 0.6f), RectF(0.5f, 0.25f, 0.25f, 0.5f)};
    for (const RectF& b : bounds)
        for (const RectF& l : layouts) {
            // Edit rectangles are a layout fraction of the bounds, so mapping there and back must
            // return each bounds within 1e-3 for every layout, including the full layout and a
            // negative origin.
            const RectF back = CTextHelper::EditRectToBoundingRect(CTextHelper::BoundingRectToEditRect(b, l), l);
            EXPECT_NEAR(back.X, b.X, 1e-3);
            EXPECT_NEAR(back.Y, b.Y, 1e-3);
            EXPECT_NEAR(back.Width, b.Width, 1e-3);
            EXPECT_NEAR(back.Height, b.Height, 1e-3);
        }
    // Worked case: x = 100 + 0.125*200 = 125, y = 50 + 0.5*80 = 90, width = 0.5*200 = 100, height
    // = 0.25*80 = 20.
    EXPECT_TRUE(CTextHelper::BoundingRectToEditRect(RectF(100, 50, 200, 80), RectF(0.125f, 0.5f, 0.5f, 0.25f))
                    .Equals(RectF(125, 90, 100, 20)));
}

TEST(TextHelperTest, TextFromRTFLaysOutAtTheDefaultWidth)
{
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "word ";
    // Forty repeated words are long enough to wrap inside one paragraph, and \par splits off a
    // second paragraph.
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 " + words + "\\par second}";
    CComPtr<IAnnotation4Base> object;
    ASSERT_EQ(CTextHelper::CreateTextAnnotationFromRTF(CAtlString(std::u16string(rtf.begin(), rtf.end()).c_str()), 0,
                                                       nullptr, object),
              S_OK);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetAnnotationType(), ANNOTATION_TEXT);
    const CTextProperties& model = ModelOf(object);
    EXPECT_EQ(model.GetControlWidth(), 800.0f) << "a wrapped paragraph keeps the layout width";
    ASSERT_EQ(model.m_paragraphs.GetCount(), 2u);
    EXPECT_GT(model.m_paragraphs[0]->GetLineCount(), 1);
    // The paragraph break shows up in the plain text as a newline before the last word.
    EXPECT_EQ(Plain(object).substr(Plain(object).size() - 7), u"\nsecond");

    CComPtr<IAnnotation4Base> refused;
    // Text that is not RTF is refused and leaves the output pointer null.
    EXPECT_EQ(CTextHelper::CreateTextAnnotationFromRTF(CAtlString(u"plain"), 0, nullptr, refused), E_INVALIDARG);
    EXPECT_FALSE(refused);
}

TEST(TextHelperTest, ShortTextIsTrimmedToItsContent)
{
    CComPtr<IAnnotation4Base> object;
    const CFontInfo font(CAtlString(u"Liberation Sans"), 0, 24, true, false, false, 0xFF0000);
    ASSERT_EQ(CTextHelper::CreateTextAnnotation(CAtlString(u"Hi"), font, nullptr, 500, 400, false, object), S_OK);
    const CTextProperties& model = ModelOf(object);
    // Two letters at size 24 keep the trimmed width between these bounds, well under the 500
    // offered.
    EXPECT_LT(model.GetControlWidth(), 100.0f);
    EXPECT_GT(model.GetControlWidth(), 24.0f);
    CFontInfoProp back;
    ASSERT_EQ(object->GetProperty(&back), S_OK);
    EXPECT_TRUE(back.m_value.m_bold);
    EXPECT_EQ(back.m_value.m_size, 24.0f);
    EXPECT_EQ(back.m_value.GetFontColor(), 0xFF0000u);

    ASSERT_EQ(CTextHelper::SetTextToFont(object, 500, 400), S_OK);
    // SetTextToFont replaces the text with the font's name and size.
    EXPECT_EQ(Plain(object), u"Liberation Sans - 24");
}

TEST(TextHelperTest, RewrapFixesTheNewWidth)
{
    CComPtr<IAnnotation4Base> object;
    const CFontInfo font(CAtlString(u"Liberation Sans"), 0, 20, false, false, false, 0);
    ASSERT_EQ(CTextHelper::CreateTextAnnotation(CAtlString(u"one two three four five six"), font, nullptr, 800, 400,
                                                false, object),
              S_OK);
    // Rewrap returns a new model that the caller owns, held here by unique_ptr; the text must come
    // through unchanged from the source model.
    const std::unique_ptr<CTextProperties> narrow(CTextHelper::Rewrap(&ModelOf(object), 90));
    EXPECT_EQ(narrow->GetControlWidth(), 90.0f);
    // At width 90, six words at size 20 need more than two lines.
    EXPECT_GT(narrow->GetTotalLineCount(), 2);
    EXPECT_EQ(std::u16string(narrow->GetPlainText().GetString()), u"one two three four five six");
    EXPECT_FALSE(CTextHelper::AreTspansOverlapping(narrow.get()));
}

TEST(TextHelperTest, OverlappingRunsAreFound)
{
    CTextProperties model;
    auto* paragraph = new CParagraph();
    auto* line = new CSpanLines();
    for (float x : {0.0f, 30.0f}) {
        auto* span = new CTSpan();
        span->m_text = CAtlString(u"ab");
        span->m_x = x;
        span->m_y = 20;
        span->m_textLength = 40;
        span->m_font.m_size = 20;
        span->m_charIndex = static_cast<int32_t>(x);
        line->m_spans.Add(span);
    }
    paragraph->m_lines.Add(line);
    model.m_paragraphs.Add(paragraph);
    // Each span is 40 wide, so the first covers 0 to 40 and the second, starting at 30, overlaps
    // it.
    EXPECT_TRUE(CTextHelper::AreTspansOverlapping(&model));
    line->m_spans[1]->m_x = 40;
    // At 40 the second span starts exactly where the first ends, which does not count as
    // overlapping.
    EXPECT_FALSE(CTextHelper::AreTspansOverlapping(&model));
    line->m_spans[1]->m_x = 30;
    line->m_spans[1]->m_charIndex = -1;
    EXPECT_FALSE(CTextHelper::AreTspansOverlapping(&model)) << "runs not read from a view are skipped";
}
