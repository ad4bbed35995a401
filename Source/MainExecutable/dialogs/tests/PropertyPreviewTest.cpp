// The properties window's preview: which object it edits (a copy of one, a
// group of copies, the window's own copies of tool variants), how edits
// are remembered and put on it, a text's colour going into its font, and a
// sheet's edits carried over to another variant.
#include "dialogs/PropertyPreview.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationTypes.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/TextProperties.h"
#include "foundation/ComPtr.h"
#include "pageengine/PenTool.h"
#include "pageengine/TextTool.h"

#include "XmlObjects.h"

#include <gtest/gtest.h>

namespace {

// Builds a picture object from XML text. The last test relies on it having a transparency property
// but no line width.
CComPtr<IAnnotation4Base> PictureWithoutLine()
{
    return ObjectFromXml(R"(<image x="0" y="0" width="6" height="4" xlink:href="images/pic.png"/>)");
}

// Returns the prototype object of a solid pen tool with the given colour and width and no line-end
// caps. The tests below use two of these as the tool variants.
CComPtr<IAnnotation4Base> PenVariant(COLORREF colour, int width)
{
    CPenTool tool(colour, width, 255, DashStyleSolid, LineCapNoAnchor, LineCapNoAnchor, nullptr);
    return tool.CreateToolPrototype(nullptr);
}

// Reads an object's outline colour through CPropertyPreview::AskFor. The record starts as kMixed,
// so if the ask fails, that value comes back and the colour checks fail as well as the EXPECT.
COLORREF OutlineOf(IAnnotation4Base* object)
{
    CColorProp record(PROP_COLOR, CColorProp::kMixed);
    EXPECT_TRUE(CPropertyPreview::AskFor(object, record));
    return record.m_value;
}

// Reads an object's line width through AskFor, starting from 0.
long LineWidthOf(IAnnotation4Base* object)
{
    CLongProp record(PROP_LINE_WIDTH, 0);
    EXPECT_TRUE(CPropertyPreview::AskFor(object, record));
    return record.m_value;
}

} // namespace

// With one object, ShowObjects shows a copy of it rather than the object itself. Edits change the
// copy's outline and width, while the ellipse keeps its own outline, 0x800000.
TEST(PropertyPreviewTest, OneObjectIsEditedThroughACopy)
{
    const CComPtr<IAnnotation4Base> ellipse = FilledEllipseObject();
    CAnnotationArray objects;
    objects.Add(ellipse);
    CPropertyPreview preview;
    preview.ShowObjects(objects);
    ASSERT_NE(preview.Object(), nullptr);
    EXPECT_NE(preview.Object(), ellipse.p());

    preview.SetOutlineColour(0x0000FF);
    preview.SetLineWidth(9);
    EXPECT_EQ(OutlineOf(preview.Object()), 0x0000FFu);
    EXPECT_EQ(LineWidthOf(preview.Object()), 9);
    EXPECT_EQ(OutlineOf(ellipse), 0x800000u);
    // Only what was edited is remembered.
    EXPECT_EQ(preview.Edits().m_outlineColour, 0x0000FFu);
    EXPECT_EQ(preview.Edits().m_lineWidth, 9);
    // Fill and transparency were never set, so their optional fields stay empty.
    EXPECT_FALSE(preview.Edits().m_fillColour.has_value());
    EXPECT_FALSE(preview.Edits().m_transparency.has_value());
}

// Runs with no objects and with two; SCOPED_TRACE tags each failure with its count. Either way the
// preview gets a group object, and that group is none of the objects passed in.
TEST(PropertyPreviewTest, SeveralObjectsOrNoneArePreviewedAsAGroup)
{
    for (const size_t count : {size_t{0}, size_t{2}}) {
        SCOPED_TRACE(count);
        CAnnotationArray objects;
        for (size_t i = 0; i < count; ++i)
            objects.Add(FilledEllipseObject());
        CPropertyPreview preview;
        preview.ShowObjects(objects);
        ASSERT_NE(preview.Object(), nullptr);
        EXPECT_EQ(preview.Object()->GetAnnotationType(), ANNOTATION_GROUP);
        for (size_t i = 0; i < count; ++i)
            EXPECT_NE(preview.Object(), objects[static_cast<UINT>(i)].p());
    }
}

// Builds a text tool prototype in 24-point bold Arial with colour 0x000000. FontWithoutColour
// hands back its font with CFM_COLOR cleared from the mask. After SetOutlineColour, that colour is
// in the remembered font, the font is marked changed, and the shown object's font reports it.
TEST(PropertyPreviewTest, ATextsOutlineColourGoesIntoItsFont)
{
    CTextTool tool(CFontInfo(CAtlString(u"Arial"), 0, 24.0f, true, false, false, 0x000000), 255);
    CAnnotationArray objects;
    objects.Add(tool.CreateToolPrototype(nullptr));
    CPropertyPreview preview;
    preview.ShowObjects(objects);
    preview.Edits().m_font = CPropertyPreview::FontWithoutColour(preview.Object());
    ASSERT_NE(preview.Edits().m_font, nullptr);
    EXPECT_EQ(preview.Edits().m_font->m_mask & CFM_COLOR, 0u);

    preview.SetOutlineColour(0x00AA00);
    EXPECT_TRUE(preview.Edits().m_bFontChanged);
    EXPECT_EQ(preview.Edits().m_font->m_colour, 0x00AA00u);
    CFontInfoProp shown;
    ASSERT_EQ(preview.Object()->GetProperty(&shown), S_OK);
    EXPECT_EQ(shown.m_value.GetFontColor(), 0x00AA00u);
}

// An ellipse has no font. So TakeFontEdit reports false and leaves m_bFontChanged unset.
TEST(PropertyPreviewTest, AFontEditNeedsAWorkingFont)
{
    CAnnotationArray objects;
    objects.Add(FilledEllipseObject());
    CPropertyPreview preview;
    preview.ShowObjects(objects);
    EXPECT_FALSE(preview.TakeFontEdit());
    EXPECT_FALSE(preview.Edits().m_bFontChanged);
    // An object without a font keeps the outline out of any font.
    preview.SetOutlineColour(0x112233);
    EXPECT_FALSE(preview.Edits().m_bFontChanged);
}

// CopyVariants keeps copies of the tool variants, and ShowFirstVariant shows kept copy 0 itself,
// not the caller's variant. SelectVariant rejects 2 (one past the last of two) and -1 and leaves
// the index at 0. After selecting 1, edits reach only kept copy 1: copy 0 and the caller's variant
// 1 keep their colours.
TEST(PropertyPreviewTest, VariantsAreEditedInTheCopiesKept)
{
    CAnnotationArray variants;
    variants.Add(PenVariant(0x000000, 4));
    variants.Add(PenVariant(0x0000FF, 8));
    CPropertyPreview preview;
    preview.CopyVariants(variants);
    preview.ShowFirstVariant();
    ASSERT_NE(preview.Variants(), nullptr);
    ASSERT_EQ(preview.Variants()->GetCount(), 2u);
    EXPECT_EQ(preview.Object(), preview.Variants()->GetAt(0).p());
    EXPECT_NE(preview.Object(), variants[0].p());

    EXPECT_FALSE(preview.SelectVariant(2));
    EXPECT_FALSE(preview.SelectVariant(-1));
    EXPECT_EQ(preview.CurrentVariantIndex(), 0);
    ASSERT_TRUE(preview.SelectVariant(1));
    preview.ShowCurrentVariant();
    preview.SetOutlineColour(0x00FF00);
    EXPECT_EQ(OutlineOf(preview.Variants()->GetAt(1)), 0x00FF00u);
    EXPECT_EQ(OutlineOf(preview.Variants()->GetAt(0)), 0x000000u);
    EXPECT_EQ(OutlineOf(variants[1]), 0x0000FFu);
}

// The sheet starts on a copy of a display object, outside the kept variants.
// CarryEditsToCurrentVariant then swaps in a fresh copy of variant 1 and applies the remembered
// outline and width, 12, to it.
TEST(PropertyPreviewTest, ASheetCarriesItsEditsToACopyOfTheVariantPicked)
{
    CAnnotationArray variants;
    variants.Add(PenVariant(0x000000, 4));
    variants.Add(PenVariant(0x0000FF, 8));
    CAnnotationArray display;
    display.Add(PenVariant(0x000000, 4));
    CPropertyPreview preview;
    preview.CopyVariants(variants);
    preview.ShowCopyOf(display[0]);
    preview.SetOutlineColour(0x00FF00);
    preview.SetLineWidth(12);

    ASSERT_TRUE(preview.SelectVariant(1));
    preview.CarryEditsToCurrentVariant();
    ASSERT_NE(preview.Object(), nullptr);
    EXPECT_NE(preview.Object(), preview.Variants()->GetAt(1).p());
    EXPECT_EQ(OutlineOf(preview.Object()), 0x00FF00u);
    EXPECT_EQ(LineWidthOf(preview.Object()), 12);
    // The variant kept is not touched.
    EXPECT_EQ(OutlineOf(preview.Variants()->GetAt(1)), 0x0000FFu);
    EXPECT_EQ(LineWidthOf(preview.Variants()->GetAt(1)), 8);
}

// HasProperty answers per object. An ellipse has fill and line width but no font, a picture has
// transparency but no line width, and a null object has nothing. FontWithoutColour gives null for
// an object with no font.
TEST(PropertyPreviewTest, PropertiesAreAskedOfTheObject)
{
    const CComPtr<IAnnotation4Base> ellipse = FilledEllipseObject();
    const CComPtr<IAnnotation4Base> picture = PictureWithoutLine();
    EXPECT_TRUE(CPropertyPreview::HasProperty(ellipse, PROP_FILL_COLOR));
    EXPECT_TRUE(CPropertyPreview::HasProperty(ellipse, PROP_LINE_WIDTH));
    EXPECT_FALSE(CPropertyPreview::HasProperty(ellipse, PROP_FONT));
    EXPECT_FALSE(CPropertyPreview::HasProperty(picture, PROP_LINE_WIDTH));
    EXPECT_TRUE(CPropertyPreview::HasProperty(picture, PROP_ALPHA));
    EXPECT_FALSE(CPropertyPreview::HasProperty(nullptr, PROP_ALPHA));
    EXPECT_EQ(CPropertyPreview::FontWithoutColour(ellipse), nullptr);
}
