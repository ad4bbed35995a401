// Seeds of the RTF reader and the text object: RTF and text elements
// written by our own writers.
#include "targets/SeedInputs.h"

#include "annotations/AnnotationText.h"
#include "annotations/TextHelper.h"
#include "annotations/TextShape.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/RichTextRTF.h"

namespace {
// Assumes object is a CoAnnotationText, because the static_cast does no check. The XML is copied
// with its own length.
std::string Saved(IAnnotation4Base* object)
{
    const CAtlStringA xml = static_cast<CoAnnotationText*>(object)->SaveToXMLString();
    return std::string(xml.GetString(), static_cast<size_t>(xml.GetLength()));
}
} // namespace

// The attributes in a are reused and only added to between runs. The second run therefore keeps
// the first run's face and size, and the third also keeps bold, underline, colour and centring.
void AddTextSeeds(std::vector<SeedInput>& seeds)
{
    CRichText text;
    CRichTextAttributes a;
    a.face = u"Liberation Sans";
    a.size = 18;
    // Braces, a backslash, a tab and a line end are the characters the RTF writer has to escape or
    // turn into control words.
    text.Append(u"Caf\u00e9 {braces} \\ tab\there\n", a);
    a.bold = a.underline = true;
    a.hasColour = true;
    a.colour = 0x3366CC;
    a.alignment = RichTextAlignCenter;
    // Right-to-left and CJK text, and a character above U+FFFF that UTF-16 stores as a surrogate
    // pair.
    text.Append(u"\u0645\u0631\u062D\u0628\u0627 \u65E5\u672C \U0001F600", a);
    a.superscript = 1;
    a.strikethrough = a.italic = true;
    text.Append(u"2", a);
    seeds.push_back({"rtf_reader", "styles.rtf", RichTextRTF::Write(text)});

    const CFontInfo font(CAtlString(u"Liberation Serif"), 0, 24, false, true, false, 0x0000FF);
    CComPtr<IAnnotation4Base> object;
    // Seeds are added only when the text object was created. A failure simply leaves them out.
    if (CTextHelper::CreateTextAnnotation(CAtlString(u"Hello, world\nsecond paragraph \u00e9\u0645"), font, nullptr,
                                          300, 400, false, object) == S_OK) {
        (void)object->put_Rotation(30);
        seeds.push_back({"text_object", "text.xml", Saved(object)});
        (void)object->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, true));
        (void)object->PutProperty(CBoolProp(PROP_FLIP_VERTICAL, true));
        // The same object after both flips, so it still carries the 30-degree rotation.
        seeds.push_back({"text_object", "mirrored.xml", Saved(object)});
    }

    // A text inside a shape: the "textshape" group, whose shape the object
    // factory reads.
    IAnnotation4Base* shape = nullptr;
    CComPtr<IAnnotation4Base> inShape;
    // shape is a raw pointer from the factory. It is handed to the text-shape property and
    // released by hand below.
    if (CXMLAnnotationHelper::CreateAnnotationFromXMLText("<ellipse cx=\"150\" cy=\"100\" rx=\"120\" ry=\"70\" "
                                                          "fill=\"#ffcc00\" stroke=\"#000000\" stroke-width=\"3\"/>",
                                                          nullptr, &shape) == S_OK &&
        CTextHelper::CreateTextAnnotation(CAtlString(u"In a shape"), font, nullptr, 200, 400, false, inShape) == S_OK) {
        (void)inShape->PutProperty(CTextShape(PROP_TEXT_SHAPE, shape, RectF(0.15f, 0.2f, 0.7f, 0.6f)));
        (void)inShape->put_RawPosition(30, 30, 270, 170);
        seeds.push_back({"text_object", "textshape.xml", Saved(inShape)});
    }
    // Released whether or not the second creation succeeded, because the factory may have set it
    // even when the && chain stopped later.
    if (shape != nullptr)
        shape->Release();
}
