// The text page object: scaling, its XML forms, properties and creation
// by pointer.
#include "annotations/AnnotationText.h"
#include "PageXml.h"
#include "TestAnnotation.h"
#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/TestSupport/PictureFiles.h"
#include "annotations/TextHelper.h"
#include "annotations/TextShape.h"
#include "foundation/Base64.h"
#include "foundation/XMLElementReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

// Lets EXPECT_EQ compare rectangles and points through their Equals.
inline bool operator==(const RectF& a, const RectF& b)
{
    return a.Equals(b);
}
inline bool operator==(const PointF& a, const PointF& b)
{
    return a.Equals(b);
}

namespace {

CComPtr<CoAnnotationText> MakeText()
{
    CComPtr<CoAnnotationText> text;
    // Attach takes over the reference of the new object without calling AddRef.
    text.Attach(new CoAnnotationText(nullptr));
    return text;
}

// A model of the given layout size holding one run.
std::unique_ptr<CTextProperties> Model(float width, float height, const char16_t* words = u"Hello")
{
    auto model = std::make_unique<CTextProperties>();
    auto* paragraph = new CParagraph();
    auto* line = new CSpanLines();
    auto* span = new CTSpan();
    span->m_text = CAtlString(words);
    span->m_font = CFontInfo(CAtlString(u"Liberation Sans"), 0, 20, false, false, false, 0x00FF00);
    span->m_y = 18;
    span->m_textLength = 50;
    line->m_spans.Add(span);
    paragraph->m_lines.Add(line);
    model->m_paragraphs.Add(paragraph);
    // SampleText divides the placed box by this layout size to get its scaling.
    model->m_width = width;
    model->m_height = height;
    model->m_fixedWidth = true;
    model->GenerateCachedFontInfo();
    return model;
}

CComPtr<CoAnnotationText> SampleText(bool mirrored)
{
    // The 400x160 model, placed in the 200x80 box from (100,50) to (300,130), gives the scaling
    // 0.5 that the transform test expects. The text is then turned 30 degrees and, if asked,
    // mirrored.
    CComPtr<CoAnnotationText> text = MakeText();
    const auto model = Model(400, 160);
    EXPECT_EQ(text->PutProperty(CTextPropertiesPtr(model.get())), S_OK);
    EXPECT_EQ(text->put_RawPosition(100, 50, 300, 130), S_OK);
    EXPECT_EQ(text->put_Rotation(30), S_OK);
    if (mirrored) {
        EXPECT_EQ(text->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, true)), S_OK);
    }
    return text;
}

HRESULT Load(IAnnotation4Base* object, const std::string& xml)
{
    TiXmlDocument document;
    // A parse failure returns its own HRESULT before any load is tried.
    const HRESULT hr = InitializeTiXmlDocumentFromText(&document, xml.c_str());
    if (FAILED(hr))
        return hr;
    return object->LoadFromXML(document.RootElement());
}

RectF Raw(IAnnotation4Base* object)
{
    // The result of get_RawPosition is ignored, so zeros remain if it fails; the corners are
    // turned into x, y, width and height.
    float l = 0, t = 0, r = 0, b = 0;
    (void)object->get_RawPosition(&l, &t, &r, &b);
    return RectF(l, t, r - l, b - t);
}

} // namespace

TEST(AnnotationTextTest, TransformExamples)
{
    const struct
    {
        bool mirrored;
        const char* transform;
    } cases[] = {
        {false, "translate(100,50) rotate(30,100,40) scale(0.500,0.500)"},
        {true, "translate(300,50) rotate(30,-100,40) scale(-0.500,0.500)"},
    };
    for (const auto& c : cases) {
        CComPtr<CoAnnotationText> text = SampleText(c.mirrored);
        EXPECT_FLOAT_EQ(text->GetScaling(), 0.5f);
        EXPECT_EQ(std::string(text->FormatTextTransform().GetString()), c.transform);
        const std::string xml = SaveText(text, XSAVE_CURRENT);
        EXPECT_NE(xml.find(std::string("transform=\"") + c.transform + "\""), std::string::npos) << xml;
        // editwidth keeps the model's width of 400, not the scaled 200.
        EXPECT_NE(xml.find("editwidth=\"400.00\""), std::string::npos) << xml;
    }
}

TEST(AnnotationTextTest, MirroredTextReadsBackMirrored)
{
    CComPtr<CoAnnotationText> text = SampleText(true);
    const std::string xml = SaveText(text, XSAVE_CURRENT);
    CComPtr<CoAnnotationText> back = MakeText();
    // Reading the mirrored form must give back the same box, angle and flip, and the copy must
    // save to the same text.
    ASSERT_EQ(Load(back, xml), S_OK) << xml;
    const RectF rect = Raw(back);
    EXPECT_FLOAT_EQ(rect.X, 100.0f);
    EXPECT_FLOAT_EQ(rect.Y, 50.0f);
    EXPECT_FLOAT_EQ(rect.Width, 200.0f);
    EXPECT_FLOAT_EQ(rect.Height, 80.0f);
    EXPECT_FLOAT_EQ(back->get_Rotation(), 30.0f);
    CBoolProp flip(PROP_FLIP_HORIZONTAL, false);
    ASSERT_EQ(back->GetProperty(&flip), S_OK);
    EXPECT_TRUE(flip.m_value);
    EXPECT_EQ(SaveText(back, XSAVE_CURRENT), xml);
    CStringProp plain(PROP_PLAIN_TEXT, CAtlString());
    ASSERT_EQ(back->GetProperty(&plain), S_OK);
    // The plain text is the single word of the model.
    EXPECT_EQ(std::u16string(plain.m_value.GetString()), u"Hello");
}

TEST(AnnotationTextTest, EmptyModelScalesByOneAndHasNoHeight)
{
    CComPtr<CoAnnotationText> text = MakeText();
    EXPECT_EQ(text->GetScaling(), 1.0f);
    EXPECT_EQ(text->put_RawPosition(10, 20, 110, 220), S_OK);
    // The height of 200 given here is not kept: with no text, the height is 0.
    EXPECT_EQ(Raw(text).Height, 0.0f);
    EXPECT_EQ(text->GetAnnotationType(), ANNOTATION_TEXT);
    EXPECT_EQ(text->DrawToPDF(nullptr, CAtlString(), 0), E_NOTIMPL);
    CBoolProp sizeFlag(PROP_SIZE_FLAG, false);
    ASSERT_EQ(text->GetProperty(&sizeFlag), S_OK);
    // A free text reports the size flag on; texts inside a shape report it off in the tests below.
    EXPECT_TRUE(sizeFlag.m_value);
}

TEST(AnnotationTextTest, MalformedForms)
{
    // A text shape needs its shape and its text element.
    CComPtr<CoAnnotationText> shaped = MakeText();
    // The group has no shape before its text element, so the load fails.
    EXPECT_EQ(Load(shaped, "<g class=\"textshape\" layoutx=\"0.2\" layoutwidth=\"0.05\"><text editwidth=\"10\"/></g>"),
              E_INVALIDARG);
    EXPECT_EQ(shaped->GetLayoutRect().X, 0.0f) << "a layout width below 0.1 resets the layout";
    EXPECT_EQ(shaped->GetLayoutRect().Width, 1.0f);
    EXPECT_EQ(shaped->GetModel().m_paragraphs.GetCount(), 0u);
    CBoolProp sizeFlag(PROP_SIZE_FLAG, true);
    ASSERT_EQ(shaped->GetProperty(&sizeFlag), S_OK);
    // Even after the failed group load, the object reports the size flag off.
    EXPECT_FALSE(sizeFlag.m_value);

    // A text without its width is an empty text at the transform's place.
    CComPtr<CoAnnotationText> plain = MakeText();
    EXPECT_EQ(Load(plain, "<text transform=\"translate(40,60) rotate(0,25,0) scale(1.000,1.000)\">"
                          "<tspan><tspan><tspan>lost</tspan></tspan></tspan></text>"),
              S_OK);
    EXPECT_EQ(plain->GetModel().m_paragraphs.GetCount(), 0u);
    // The width of 50 is twice the rotation centre's x of 25. The three nested tspans give no
    // paragraph, so the text stays empty.
    EXPECT_EQ(Raw(plain).X, 40.0f);
    EXPECT_EQ(Raw(plain).Y, 60.0f);
    EXPECT_EQ(Raw(plain).Width, 50.0f);

    // A transform cut short keeps the defaults of the values after it.
    CComPtr<CoAnnotationText> cut = MakeText();
    EXPECT_EQ(Load(cut, "<text transform=\"translate(7,x\"/>"), S_OK);
    EXPECT_EQ(Raw(cut).X, 7.0f);
    // Only the first number of the translate parses, so Y keeps the -1 the test expects.
    EXPECT_EQ(Raw(cut).Y, -1.0f);
}

TEST(AnnotationTextTest, ClickFixesWidthAtTheRightPageEdge)
{
    CComPtr<CoAnnotationText> text = MakeText();
    CComPtr<CTestAnnotation> shape = CTestAnnotation::Make();
    // A press and release at (700,100) without a drag make a text 100 wide and, while it is empty,
    // 0 high.
    ASSERT_EQ(text->OnCreateButtonDown(nullptr, 700, 100, 0, 1), S_OK);
    ASSERT_EQ(text->OnCreateButtonUp(nullptr, 700, 100, 1), S_OK);
    EXPECT_EQ(text->GetModel().GetControlWidth(), 100.0f);
    EXPECT_EQ(Raw(text), RectF(700, 100, 100, 0));

    CComPtr<CoAnnotationText> inShape = MakeText();
    ASSERT_EQ(inShape->PutProperty(CTextShape(PROP_TEXT_SHAPE, shape, RectF(0, 0, 1, 1))), S_OK);
    ASSERT_EQ(inShape->OnCreateButtonDown(nullptr, 700, 100, 0, 1), S_OK);
    ASSERT_EQ(inShape->OnCreateButtonUp(nullptr, 700, 100, 1), S_OK);
    // Inside a shape, the same click sizes the shape instead, to 100 by 60 at the press point.
    EXPECT_EQ(Raw(shape), RectF(700, 100, 100, 60));
}

TEST(AnnotationTextTest, AskingForTheShapeKeepsItsCount)
{
    CComPtr<CTestAnnotation> shape = CTestAnnotation::Make();
    CComPtr<CoAnnotationText> text = MakeText();
    ASSERT_EQ(text->PutProperty(CTextShape(PROP_TEXT_SHAPE, shape, RectF(0.1f, 0.1f, 0.8f, 0.8f))), S_OK);
    shape->AddRef();
    // AddRef followed by Release returns the current count without changing it.
    const ULONG before = shape->Release();
    {
        CTextShape first, second;
        ASSERT_EQ(text->GetProperty(&first), S_OK);
        ASSERT_EQ(text->GetProperty(&second), S_OK);
        EXPECT_EQ(first.m_shape, static_cast<IAnnotation4Base*>(shape));
        // Both reads must hand back the shape and its layout.
        EXPECT_EQ(second.m_layout, RectF(0.1f, 0.1f, 0.8f, 0.8f));
    }
    shape->AddRef();
    // The count is the same once both properties have gone out of scope, so reading the shape
    // leaves no extra reference behind.
    EXPECT_EQ(shape->Release(), before);
    CBoolProp sizeFlag(PROP_SIZE_FLAG, true);
    ASSERT_EQ(text->GetProperty(&sizeFlag), S_OK);
    EXPECT_FALSE(sizeFlag.m_value);
    CColorProp fill(PROP_FILL_COLOR, 0);
    // A text without a shape has no fill colour to report.
    EXPECT_EQ(MakeText()->GetProperty(&fill), E_NOTIMPL);
}

TEST(AnnotationTextTest, TextShapeWritesTheGroup)
{
    CComPtr<CTestAnnotation> shape = CTestAnnotation::Make();
    CComPtr<CoAnnotationText> text = MakeText();
    ASSERT_EQ(text->PutProperty(CTextShape(PROP_TEXT_SHAPE, shape, RectF(0.1f, 0.2f, 0.8f, 0.6f))), S_OK);
    const std::string xml = SaveText(text, XSAVE_CURRENT);
    // The group opens with the layout values at two decimals, and the shape's rect comes right
    // after it.
    EXPECT_EQ(xml.find("<g class=\"textshape\" layoutx=\"0.10\" layouty=\"0.20\" layoutwidth=\"0.80\" "
                       "layoutheight=\"0.60\"><rect"),
              0u)
        << xml;
    EXPECT_GT(xml.find("<text"), xml.find("<rect")) << xml;
    EXPECT_EQ(xml.substr(xml.size() - 4), "</g>") << xml;
}

TEST(AnnotationTextTest, ColourAndFontReformatTheWholeText)
{
    CComPtr<CoAnnotationText> text = MakeText();
    const auto model = Model(300, 30);
    ASSERT_EQ(text->PutProperty(CTextPropertiesPtr(model.get())), S_OK);
    // The colour applies to the whole text and reads back as set.
    ASSERT_EQ(text->PutProperty(CColorProp(PROP_COLOR, 0x0000FF)), S_OK);
    CColorProp colour(PROP_COLOR, 0);
    ASSERT_EQ(text->GetProperty(&colour), S_OK);
    EXPECT_EQ(colour.m_value, 0x0000FFu);
    CFontInfo bigger;
    // Only size and bold are in the mask, so the font keeps the blue colour set above.
    bigger.m_mask = CFM_SIZE | CFM_BOLD;
    bigger.m_size = 40;
    bigger.m_bold = true;
    ASSERT_EQ(text->PutProperty(CFontInfoProp(&bigger)), S_OK);
    CFontInfoProp font;
    ASSERT_EQ(text->GetProperty(&font), S_OK);
    EXPECT_EQ(font.m_value.m_size, 40.0f);
    EXPECT_TRUE(font.m_value.m_bold);
    EXPECT_EQ(font.m_value.GetFontColor(), 0x0000FFu);
    CTextPropertiesPtr copy;
    ASSERT_EQ(text->GetProperty(&copy), S_OK);
    // The model handed out by GetProperty belongs to the test from here on and is freed by the
    // unique_ptr.
    const std::unique_ptr<CTextProperties> owned(copy.m_value);
    EXPECT_EQ(std::u16string(owned->GetPlainText().GetString()), u"Hello");
}

TEST(AnnotationTextTest, SelectionMarginAndBodyTest)
{
    CComPtr<CoAnnotationText> text = SampleText(false);
    RectF rect(100, 50, 200, 80);
    text->AdjustBoundingRectToSelectionRect(rect, 1);
    // At scale 1, the selection adds 8 on each side: 100-8 = 92 and 200+16 = 216. The reverse call
    // restores the box.
    EXPECT_EQ(rect, RectF(92, 42, 216, 96));
    text->AdjustSelectionRectToBoundingRect(rect, 1);
    EXPECT_EQ(rect, RectF(100, 50, 200, 80));
    EXPECT_EQ(text->HitTestBody(PointF(100, 50), 1, 0), HITTEST_BODY);
    EXPECT_EQ(text->HitTestBody(PointF(300, 50), 1, 0), HITTEST_NONE);
    PointF from, to;
    ASSERT_EQ(text->GetPDFLinkCoords(from, to), S_OK);
    EXPECT_EQ(from, PointF(100, 146));
    EXPECT_EQ(to, PointF(116, 130));
}

namespace {

// Every text that TextOf makes uses this black sans font at size 24.
const CFontInfo kBlackSans(CAtlString(u"Liberation Sans"), 0, 24, false, false, false, 0x000000);

CComPtr<IAnnotation4Base> TextOf(const char16_t* words, float width = 300)
{
    CComPtr<IAnnotation4Base> object;
    // Builds the text through the helper and fails the test unless it answers S_OK.
    EXPECT_EQ(CTextHelper::CreateTextAnnotation(CAtlString(words), kBlackSans, nullptr, width, 400, false, object),
              S_OK);
    return object;
}

std::u16string Plain(IAnnotation4Base* object)
{
    CStringProp plain(PROP_PLAIN_TEXT, CAtlString());
    EXPECT_EQ(object->GetProperty(&plain), S_OK);
    // Returns the text as UTF-16 so tests can compare it with u"" literals.
    return std::u16string(plain.m_value.GetString());
}

// A text placed inside a red rectangle that the page reader made.
CComPtr<IAnnotation4Base> TextInShape(const RectF& layout)
{
    CComPtr<IAnnotation4Base> shape = MakeFromXml("<rect x=\"40\" y=\"30\" width=\"200\" height=\"120\" "
                                                  "fill=\"#ff0000\" stroke=\"#000000\" stroke-width=\"2\"/>");
    CComPtr<IAnnotation4Base> text = TextOf(u"Inside a box");
    EXPECT_TRUE(shape && text);
    // If either part is missing, this returns an empty pointer, so callers stop at their
    // ASSERT_TRUE.
    if (!shape || !text)
        return CComPtr<IAnnotation4Base>();
    EXPECT_EQ(text->PutProperty(CTextShape(PROP_TEXT_SHAPE, shape, layout)), S_OK);
    // The text takes the shape's box, 40,30 to 240,150, which the group test later reads back for
    // both.
    EXPECT_EQ(text->put_RawPosition(40, 30, 240, 150), S_OK);
    return text;
}

} // namespace

TEST(AnnotationTextTest, TheFactoryMakesTextObjects)
{
    CComPtr<IAnnotation4Base> object = CreateAnnotationObject(ANNOTATION_TEXT, nullptr);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetAnnotationType(), ANNOTATION_TEXT);
    // The factory's object must really be a CoAnnotationText, and it has no text yet.
    EXPECT_NE(dynamic_cast<CoAnnotationText*>(static_cast<IAnnotation4Base*>(object)), nullptr);
    EXPECT_EQ(Plain(object), u"");
    // The text functions of the helper make theirs through the factory too.
    CComPtr<IAnnotation4Base> helped = TextOf(u"Made by the helper");
    ASSERT_TRUE(helped);
    EXPECT_EQ(helped->GetAnnotationType(), ANNOTATION_TEXT);
}

TEST(AnnotationTextTest, TextElementGoesThroughTheFactoryAndBack)
{
    // A newline and non-ASCII letters check that the text survives being written and read.
    CComPtr<IAnnotation4Base> text = TextOf(u"First line\nSecond \u00e9\u0645");
    ASSERT_TRUE(text);
    ASSERT_EQ(text->put_RawPosition(120, 80, 420, 0), S_OK);
    ASSERT_EQ(text->put_Rotation(15), S_OK);
    const std::string xml = SaveText(text, XSAVE_CURRENT);
    ASSERT_EQ(xml.rfind("<text ", 0), 0u) << xml;

    CComPtr<IAnnotation4Base> back = MakeFromXml(xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetAnnotationType(), ANNOTATION_TEXT);
    EXPECT_EQ(Plain(back), u"First line\nSecond \u00e9\u0645");
    const RectF rect = Raw(back);
    // Positions come back within half a unit, and the width is compared with the original text's
    // own width.
    EXPECT_NEAR(rect.X, 120.0f, 0.5f);
    EXPECT_NEAR(rect.Y, 80.0f, 0.5f);
    EXPECT_NEAR(rect.Width, Raw(text).Width, 0.5f);
    EXPECT_FLOAT_EQ(back->get_Rotation(), 15.0f);
    EXPECT_EQ(SaveText(back, XSAVE_CURRENT), xml);
}

TEST(AnnotationTextTest, TextShapeGroupGoesThroughTheFactoryAndBack)
{
    CComPtr<IAnnotation4Base> text = TextInShape(RectF(0.1f, 0.2f, 0.8f, 0.6f));
    ASSERT_TRUE(text);
    const std::string xml = SaveText(text, XSAVE_CURRENT);
    // A text in a shape saves as a textshape group, not as a bare text element.
    ASSERT_EQ(xml.rfind("<g class=\"textshape\"", 0), 0u) << xml;

    CComPtr<CoAnnotationText> back = MakeFromXml<CoAnnotationText>(xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetAnnotationType(), ANNOTATION_TEXT);
    ASSERT_NE(back->GetShape(), nullptr);
    // The rect inside the group reads back as a shape object with the same box as the text.
    EXPECT_EQ(back->GetShape()->GetAnnotationType(), ANNOTATION_SHAPE);
    EXPECT_EQ(back->GetLayoutRect(), RectF(0.1f, 0.2f, 0.8f, 0.6f));
    EXPECT_EQ(Raw(back), RectF(40, 30, 200, 120));
    EXPECT_EQ(Raw(back->GetShape()), RectF(40, 30, 200, 120));
    EXPECT_EQ(Plain(back), u"Inside a box");
    CColorProp fill(PROP_FILL_COLOR, 0);
    ASSERT_EQ(back->GetProperty(&fill), S_OK);
    // The fill is the shape's #ff0000, stored with red in the lowest byte, so the low 24 bits are
    // 0x0000FF.
    EXPECT_EQ(fill.m_value & 0xFFFFFFu, 0x0000FFu) << std::hex << fill.m_value;
    CBoolProp sizeFlag(PROP_SIZE_FLAG, true);
    ASSERT_EQ(back->GetProperty(&sizeFlag), S_OK);
    EXPECT_FALSE(sizeFlag.m_value);
    EXPECT_EQ(SaveText(back, XSAVE_CURRENT), xml);

    // A page reads the group among its other objects.
    TiXmlDocument page;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(
                  &page, ("<page>" + xml + SaveText(TextOf(u"alone"), XSAVE_CURRENT) + "</page>").c_str()),
              S_OK);
    CAnnotationArray objects;
    // The group loads as one object, so the page holds two, in their saved order.
    ASSERT_EQ(CXMLAnnotationHelper::LoadSubAnnotationsFromNode(objects, page.RootElement(), nullptr), S_OK);
    ASSERT_EQ(objects.GetCount(), 2u);
    EXPECT_EQ(Plain(objects[0]), u"Inside a box");
    EXPECT_EQ(Plain(objects[1]), u"alone");
}

TEST(AnnotationTextTest, ShapeElementsTheFactoryRefuses)
{
    const std::string text = SaveText(TextOf(u"words"), XSAVE_CURRENT);
    const struct
    {
        const char* shape;
        HRESULT result;
    } cases[] = {
        {"<bogus/>", E_INVALIDARG},                         // no kind of object
        {"<g class=\"group\"/>", E_INVALIDARG},             // a group without members
        {"<ellipse cx=\"1\" stroke-width=\"2\"/>", E_FAIL}, // an object that did not read
        {"<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" stroke-width=\"1\"/>", S_OK},
    };
    for (const auto& c : cases) {
        const std::string xml = std::string("<g class=\"textshape\">") + c.shape + text + "</g>";
        CComPtr<CoAnnotationText> object = MakeText();
        EXPECT_EQ(Load(object, xml), c.result) << c.shape;
        EXPECT_EQ(object->GetShape() != nullptr, c.result == S_OK) << c.shape;
        // Built through the factory, a group that fails to load gives no object at all.
        EXPECT_EQ(MakeFromXml(xml, c.result == S_OK ? S_OK : E_FAIL) != nullptr, c.result == S_OK) << c.shape;
    }
}

TEST(AnnotationTextTest, OlderFormsHoldAPictureOfTheText)
{
    CComPtr<IAnnotation4Base> text = TextInShape(RectF(0.1f, 0.2f, 0.8f, 0.6f));
    ASSERT_TRUE(text);
    // The current export still writes the group; only the older forms below replace it with a
    // picture.
    EXPECT_EQ(SaveText(text, XSAVE_EXPORT).rfind("<g class=\"textshape\"", 0), 0u);
    const CRect redraw = text->get_RedrawRect(false, 1.0f);
    for (XSAVE mode : {XSAVE_VERSION_90, XSAVE_VERSION_8X}) {
        const std::string legacy = SaveText(text, mode);
        // Each older form writes a single image element and no text element.
        ASSERT_EQ(legacy.rfind("<image ", 0), 0u) << legacy.substr(0, 200);
        EXPECT_EQ(legacy.find("<text"), std::string::npos);
        EXPECT_EQ(AttributeOf(legacy, "xmlns:xlink"), "http://www.w3.org/1999/xlink");
        EXPECT_EQ(AttributeOf(legacy, "x"), std::to_string(redraw.left) + ".00");
        EXPECT_EQ(AttributeOf(legacy, "y"), std::to_string(redraw.top) + ".00");
        EXPECT_EQ(AttributeOf(legacy, "width"), std::to_string(redraw.Width()) + ".00");
        EXPECT_EQ(AttributeOf(legacy, "height"), std::to_string(redraw.Height()) + ".00");
        const std::string href = AttributeOf(legacy, "xlink:href");
        ASSERT_EQ(href.rfind("data:;base64,", 0), 0u);

        // The 13 characters skipped are the "data:;base64," prefix.
        const std::string encoded = href.substr(13);
        // Every 4 encoded characters give at most 3 bytes, and 3 spare bytes cover a short tail.
        // The buffer is cut to the decoded count afterwards.
        std::string bytes(encoded.size() / 4 * 3 + 3, '\0');
        DWORD count = 0;
        ASSERT_EQ(
            decode64(encoded.data(), static_cast<DWORD>(encoded.size()), reinterpret_cast<BYTE*>(bytes.data()), &count),
            1);
        bytes.resize(count);
        ScratchFolder folder;
        ASSERT_TRUE(folder.Write("legacy.png", bytes));
        std::unique_ptr<KXImage> picture(KXImage::FromFile(CAtlString(folder.U16("legacy.png").c_str())));
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(static_cast<LONG>(picture->GetWidth()), redraw.Width());
        ASSERT_EQ(static_cast<LONG>(picture->GetHeight()), redraw.Height());
        // The picture shows the red shape, with the text's dark ink in the
        // middle of it, on the opaque white a text picture starts from.
        const int dx = 40 - redraw.left;
        const int dy = 30 - redraw.top;
        EXPECT_EQ(PixelAt(*picture, dx + 10, dy + 10), 0xFFFF0000u) << std::hex << PixelAt(*picture, dx + 10, dy + 10);
        int dark = 0;
        // The window from x 20 to 180 and y 24 to 96 is the layout 0.1, 0.2, 0.8, 0.6 of the
        // 200x120 shape. A pixel counts as dark when both its low byte and bits 16 to 23 are below
        // 0x80, which the red fill never meets.
        for (int y = dy + 24; y < dy + 96; ++y)
            for (int x = dx + 20; x < dx + 180; ++x)
                dark += (PixelAt(*picture, x, y) & 0xFFu) < 0x80u && (PixelAt(*picture, x, y) >> 16 & 0xFFu) < 0x80u;
        EXPECT_GT(dark, 20);
    }

    // A free text is a picture in the older forms too, and its picture
    // starts from opaque white.
    CComPtr<IAnnotation4Base> free = TextOf(u"free");
    ASSERT_TRUE(free);
    const std::string own = SaveText(free, XSAVE_VERSION_90);
    EXPECT_EQ(own.rfind("<image ", 0), 0u);
    // The picture of the free text is made directly, to check its first pixel.
    std::unique_ptr<KXBitmap> white(CAnnotationManipulator::CreateImageForAnnotation(free, 0, 0, true));
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(PixelAt(*white, 0, 0), 0xFFFFFFFFu);
}
