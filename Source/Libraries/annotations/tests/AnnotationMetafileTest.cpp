/*
 * Checks CoAnnotationMetafile, the group read from a g element of class "metafile". When read, it
 * drops members that are only a single point. It refuses colour, passes fill only to members
 * marked PicFill, and spreads opacity to every member. It keeps its rotation on its own element,
 * switches to an image form for mirrored metafiles in older save versions, and refuses nesting
 * deeper than the reader allows. Metafile builds the XML from member text and extra attributes.
 * FillOf reads back a member's fill colour.
 */
#include "annotations/AnnotationMetafile.h"
#include "PageXml.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A plain filled 40 by 20 rectangle at the origin.
constexpr const char* kPlainRect =
    "<rect x=\"0\" y=\"0\" width=\"40\" height=\"20\" fill=\"#ff0000\" stroke-width=\"1\"/>";
// The same size of rectangle, 50 to the right; its PicFill attribute makes it the one member that
// takes the metafile's fill colour.
constexpr const char* kPictureFilledRect =
    "<rect x=\"50\" y=\"0\" width=\"40\" height=\"20\" fill=\"#00ff00\" stroke-width=\"1\" PicFill=\"1\"/>";

// The extra attributes are placed inside the opening tag after the class. The result is null when
// the text cannot be read, so callers assert on it first.
CComPtr<CoAnnotationMetafile> Metafile(const std::string& members, const char* attributes = "")
{
    return MakeFromXml<CoAnnotationMetafile>(std::string("<g class=\"metafile\" ") + attributes + ">" + members +
                                             "</g>");
}

COLORREF FillOf(IAnnotation4Base* member)
{
    CColorProp fill(PROP_FILL_COLOR, 0);
    EXPECT_EQ(member->GetProperty(&fill), S_OK);
    return fill.m_value;
}

TEST(AnnotationMetafile, DropsMembersThatAreASinglePoint)
{
    // The two lines start and end on the same point, so only the rectangle survives. The bounds
    // stay 0,0,40,20; the dropped point at 70,70 would otherwise have widened them.
    CComPtr<CoAnnotationMetafile> metafile =
        Metafile(std::string("<line x1=\"5\" y1=\"5\" x2=\"5\" y2=\"5\" stroke-width=\"1\"/>") + kPlainRect +
                 "<line x1=\"70\" y1=\"70\" x2=\"70\" y2=\"70\" stroke-width=\"1\"/>");
    ASSERT_TRUE(metafile);
    EXPECT_EQ(metafile->GetAnnotationType(), ANNOTATION_METAFILE);
    ASSERT_EQ(metafile->Members().GetCount(), 1u);
    EXPECT_EQ(metafile->Members()[0]->GetAnnotationType(), ANNOTATION_SHAPE);
    ExpectRect(metafile->GetRect(), RectF(0, 0, 40, 20));
}

TEST(AnnotationMetafile, ColourIsRefusedAndChangesNothing)
{
    CComPtr<CoAnnotationMetafile> metafile = Metafile(std::string(kPlainRect) + kPlainRect);
    ASSERT_TRUE(metafile);
    IAnnotation4Base* member = metafile->Members()[0];
    CColorProp before(PROP_COLOR, 0);
    ASSERT_EQ(member->GetProperty(&before), S_OK);
    // Every member shares one colour, and still none is answered.
    CColorProp color(PROP_COLOR, 0x123456u);
    EXPECT_EQ(metafile->GetProperty(&color), E_NOTIMPL);
    EXPECT_EQ(color.m_value, 0x123456u);
    EXPECT_EQ(metafile->PutProperty(CColorProp(PROP_COLOR, 0x00FF00u)), E_NOTIMPL);
    CColorProp after(PROP_COLOR, 0);
    ASSERT_EQ(member->GetProperty(&after), S_OK);
    EXPECT_EQ(after.m_value, before.m_value);
}

TEST(AnnotationMetafile, FillColourReachesOnlyPictureFilledMembers)
{
    CComPtr<CoAnnotationMetafile> plain = Metafile(kPlainRect);
    ASSERT_TRUE(plain);
    const COLORREF before = FillOf(plain->Members()[0]);
    // The put succeeds but leaves a plain member's fill alone. With no picture-filled member,
    // reading the fill is refused and the preset 7 is left in place.
    EXPECT_EQ(plain->PutProperty(CColorProp(PROP_FILL_COLOR, 0x00ABCDEFu)), S_OK);
    EXPECT_EQ(FillOf(plain->Members()[0]), before);
    CColorProp fill(PROP_FILL_COLOR, 7);
    EXPECT_EQ(plain->GetProperty(&fill), E_NOTIMPL);
    EXPECT_EQ(fill.m_value, 7u);

    CComPtr<CoAnnotationMetafile> mixed = Metafile(std::string(kPlainRect) + kPictureFilledRect);
    ASSERT_TRUE(mixed);
    const COLORREF plainBefore = FillOf(mixed->Members()[0]);
    // Only the second, PicFill member takes the new fill, and the metafile then answers reads with
    // that fill.
    EXPECT_EQ(mixed->PutProperty(CColorProp(PROP_FILL_COLOR, 0x00ABCDEFu)), S_OK);
    EXPECT_EQ(FillOf(mixed->Members()[0]), plainBefore);
    EXPECT_EQ(FillOf(mixed->Members()[1]), 0x00ABCDEFu);
    ASSERT_EQ(mixed->GetProperty(&fill), S_OK);
    EXPECT_EQ(fill.m_value, 0x00ABCDEFu);
}

TEST(AnnotationMetafile, OpacityGoesToEveryMember)
{
    CComPtr<CoAnnotationMetafile> metafile = Metafile(std::string(kPlainRect) + kPictureFilledRect);
    ASSERT_TRUE(metafile);
    // An opacity of 100 is written to each member, and the metafile reports 100 back.
    ASSERT_EQ(metafile->PutProperty(CLongProp(PROP_ALPHA, 100)), S_OK);
    for (UINT i = 0; i < metafile->Members().GetCount(); ++i) {
        CLongProp alpha(PROP_ALPHA, 0);
        ASSERT_EQ(metafile->Members()[i]->GetProperty(&alpha), S_OK);
        EXPECT_EQ(alpha.m_value, 100);
    }
    CLongProp alpha(PROP_ALPHA, 0);
    ASSERT_EQ(metafile->GetProperty(&alpha), S_OK);
    EXPECT_EQ(alpha.m_value, 100);
}

TEST(AnnotationMetafile, WithoutMembersOpacityIsNotAnswered)
{
    // The only member is a single point and is dropped, leaving no member to answer for opacity.
    CComPtr<CoAnnotationMetafile> metafile = Metafile("<line x1=\"5\" y1=\"5\" x2=\"5\" y2=\"5\" stroke-width=\"1\"/>");
    ASSERT_TRUE(metafile);
    EXPECT_TRUE(metafile->Members().IsEmpty());
    CLongProp alpha(PROP_ALPHA, 17);
    EXPECT_EQ(metafile->GetProperty(&alpha), E_NOTIMPL);
    EXPECT_EQ(alpha.m_value, 17);
}

TEST(AnnotationMetafile, KeepsItsRotationOutOfItsMembers)
{
    CComPtr<CoAnnotationMetafile> metafile =
        Metafile(std::string(kPlainRect) + kPictureFilledRect, "pwl_transform=\"rotate(30,45,10)\"");
    ASSERT_TRUE(metafile);
    EXPECT_FLOAT_EQ(metafile->get_Rotation(), 30.0f);
    const std::string page = SaveText(metafile, XSAVE_CURRENT);
    EXPECT_EQ(page.rfind("<g", 0), 0u) << page;
    EXPECT_EQ(AttributeOf(page, "class"), "metafile");
    EXPECT_EQ(AttributeOf(page, "pwl_transform"), "rotate(30.00,45.00,10.00)");
    // The members are written as they lie in the metafile's frame.
    EXPECT_EQ(page.find("rotate(30.00", page.find('>')), std::string::npos) << page;
    const std::string exported = SaveText(metafile, XSAVE_EXPORT);
    // An export writes the rotation as a standard transform and leaves out pwl_transform.
    EXPECT_EQ(AttributeOf(exported, "transform"), "rotate(30.00,45.00,10.00)");
    EXPECT_EQ(AttributeOf(exported, "pwl_transform"), "<missing>");

    // Reading the saved page back gives the same rotation, both members and the same bounds.
    CComPtr<CoAnnotationMetafile> copy = MakeFromXml<CoAnnotationMetafile>(page);
    ASSERT_TRUE(copy);
    EXPECT_FLOAT_EQ(copy->get_Rotation(), 30.0f);
    ASSERT_EQ(copy->Members().GetCount(), 2u);
    ExpectRect(copy->GetRect(), metafile->GetRect());
}

TEST(AnnotationMetafile, MirroredMetafileNeedsTheLegacyFormInOlderDocuments)
{
    CComPtr<CoAnnotationMetafile> metafile = Metafile(kPlainRect);
    ASSERT_TRUE(metafile);
    // With a vertical flip, version 90 saves the metafile as an image element, while the current
    // version still writes a g element.
    ASSERT_EQ(metafile->PutProperty(CBoolProp(PROP_FLIP_VERTICAL, true)), S_OK);
    EXPECT_TRUE(metafile->NeedsLegacySave(XSAVE_VERSION_90));
    EXPECT_EQ(SaveText(metafile, XSAVE_VERSION_90).rfind("<image", 0), 0u);
    EXPECT_EQ(SaveText(metafile, XSAVE_CURRENT).rfind("<g", 0), 0u);
}

TEST(AnnotationMetafile, MetafileNestedBeyondTheReadersDepthIsRefused)
{
    std::string xml;
    // The same 3000-deep nesting is closed below. The read must fail and leave the out pointer
    // null instead of handing back a partial object.
    for (int i = 0; i < 3000; ++i)
        xml += "<g class=\"metafile\">";
    xml += kPlainRect;
    for (int i = 0; i < 3000; ++i)
        xml += "</g>";
    IAnnotation4Base* object = nullptr;
    EXPECT_TRUE(FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml.c_str(), nullptr, &object)));
    EXPECT_EQ(object, nullptr);
}

} // namespace
