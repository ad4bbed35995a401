/*
 * Checks how annotation objects are chosen and built from page XML and from kind numbers. A
 * parameter table drives GetAnnotationKindForElement one element at a time. CreateAnnotationObject
 * is then tried for each kind number, for numbers outside the kinds, and for the flash kinds,
 * which come only from a maker swapped in and out with SetFlashAnnotationMaker.
 * CXMLAnnotationHelper is exercised on single elements, on whole pages where anchors attach links,
 * and on a write-then-read round trip. The flash test removes the installed maker and later
 * restores it, and the flash test at the end of the file relies on that restore having run.
 */
#include "annotations/AnnotationFactory.h"
#include "PageXml.h"
#include "annotations/AnnotationArray.h"
#include "annotations/TestSupport/ModelFlashAnnotation.h"
#include "foundation/XMLElementReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <vector>

namespace {

// One row of the dispatch table: the element text, the status expected, and the kind expected when
// the status is S_OK. For failing rows the kind column is not checked.
struct DispatchCase
{
    const char* xml;
    HRESULT result;
    ANNOTATION_TYPE kind;
};

class ElementDispatch : public testing::TestWithParam<DispatchCase>
{};

TEST_P(ElementDispatch, PicksTheKindByNameAndClass)
{
    const DispatchCase& c = GetParam();
    TiXmlDocument document;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, c.xml), S_OK);
    // -1 is not among the kinds in the table, so it shows whether the call wrote the out value;
    // the failing rows require it to be left untouched.
    ANNOTATION_TYPE kind = static_cast<ANNOTATION_TYPE>(-1);
    EXPECT_EQ(GetAnnotationKindForElement(document.RootElement(), &kind), c.result) << c.xml;
    if (c.result == S_OK)
        EXPECT_EQ(kind, c.kind) << c.xml;
    else
        EXPECT_EQ(kind, static_cast<ANNOTATION_TYPE>(-1)) << c.xml;
}

// Per the table, element names match case-sensitively ("<Rect/>" and "<G>" fail), and a polyline
// is a highlighter only when hilighter is "1". A <g> is sorted by its class: known classes give
// their kind, and "Group" with a child or an unlisted class such as "something" give a group,
// while a missing class or lowercase "group" fail.
INSTANTIATE_TEST_SUITE_P(
    Table, ElementDispatch,
    testing::Values(DispatchCase{"<path/>", S_OK, ANNOTATION_SHAPE}, DispatchCase{"<polygon/>", S_OK, ANNOTATION_SHAPE},
                    DispatchCase{"<rect/>", S_OK, ANNOTATION_SHAPE}, DispatchCase{"<ellipse/>", S_OK, ANNOTATION_SHAPE},
                    DispatchCase{"<line/>", S_OK, ANNOTATION_STRAIGHT_LINE},
                    DispatchCase{"<polyline hilighter=\"1\"/>", S_OK, ANNOTATION_HILIGHTER},
                    DispatchCase{"<polyline hilighter=\"0\"/>", S_OK, ANNOTATION_PEN},
                    DispatchCase{"<polyline/>", S_OK, ANNOTATION_PEN}, DispatchCase{"<text/>", S_OK, ANNOTATION_TEXT},
                    DispatchCase{"<image/>", S_OK, ANNOTATION_RASTER_IMAGE},
                    DispatchCase{"<flash/>", S_OK, ANNOTATION_FLASH_MOVIE},
                    DispatchCase{"<video/>", S_OK, ANNOTATION_FLASH_VIDEO},
                    DispatchCase{"<g class=\"metafile\"/>", S_OK, ANNOTATION_METAFILE},
                    DispatchCase{"<g class=\"AnimatedGif\"/>", S_OK, ANNOTATION_RASTER_IMAGE},
                    DispatchCase{"<g class=\"textshape\"/>", S_OK, ANNOTATION_TEXT},
                    DispatchCase{"<g class=\"fancypen\"/>", S_OK, ANNOTATION_FANCY_PEN},
                    DispatchCase{"<g class=\"Group\"><path/></g>", S_OK, ANNOTATION_GROUP},
                    DispatchCase{"<g class=\"group\"/>", E_INVALIDARG, ANNOTATION_GROUP},
                    DispatchCase{"<g class=\"something\"/>", S_OK, ANNOTATION_GROUP},
                    DispatchCase{"<g/>", E_INVALIDARG, ANNOTATION_GROUP},
                    DispatchCase{"<G class=\"group\"><path/></G>", E_INVALIDARG, ANNOTATION_GROUP},
                    DispatchCase{"<Rect/>", E_INVALIDARG, ANNOTATION_SHAPE},
                    DispatchCase{"<circle/>", E_INVALIDARG, ANNOTATION_SHAPE}));

// Each kind number builds an object that reports the same kind back. The flash kinds succeed here
// only because a maker is installed at this point.
TEST(AnnotationFactory, MakesTheKindsByNumber)
{
    for (ANNOTATION_TYPE kind :
         {ANNOTATION_TEXT, ANNOTATION_SHAPE, ANNOTATION_STRAIGHT_LINE, ANNOTATION_FLASH_MOVIE, ANNOTATION_FLASH_VIDEO,
          ANNOTATION_RASTER_IMAGE, ANNOTATION_GROUP, ANNOTATION_METAFILE, ANNOTATION_PEN, ANNOTATION_HILIGHTER}) {
        CComPtr<IAnnotation4Base> object = CreateAnnotationObject(kind, nullptr);
        ASSERT_TRUE(object) << kind;
        EXPECT_EQ(object->GetAnnotationType(), kind);
    }
}

TEST(AnnotationFactory, FlashKindsComeFromTheInstalledMakerOnly)
{
    // SetFlashAnnotationMaker returns the maker it replaces, which is kept here so it can be put
    // back at the end.
    const FlashAnnotationMaker installed = SetFlashAnnotationMaker(nullptr);
    ASSERT_NE(installed, nullptr);
    EXPECT_FALSE(CreateAnnotationObject(ANNOTATION_FLASH_MOVIE, nullptr));
    EXPECT_FALSE(CreateAnnotationObject(ANNOTATION_FLASH_VIDEO, nullptr));
    // With no maker installed, a flash element read from XML gives no object either.
    EXPECT_EQ(MakeFromXml("<flash x=\"0\" y=\"0\" width=\"3\" height=\"4\"/>", E_NOTIMPL), nullptr);

    // The maker is a lambda without captures, so the kinds it is asked for are recorded through a
    // static. The static is cleared first because it outlives the test.
    static std::vector<ANNOTATION_TYPE> asked;
    asked.clear();
    EXPECT_EQ(SetFlashAnnotationMaker([](ITempFileManager*, ANNOTATION_TYPE kind) {
                  asked.push_back(kind);
                  return CComPtr<IAnnotation4Base>();
              }),
              nullptr);
    // The maker returns a null pointer, so each call still gives no object, but the kinds reach
    // the maker in call order.
    EXPECT_FALSE(CreateAnnotationObject(ANNOTATION_FLASH_VIDEO, nullptr));
    EXPECT_FALSE(CreateAnnotationObject(ANNOTATION_FLASH_MOVIE, nullptr));
    EXPECT_EQ(asked, (std::vector<ANNOTATION_TYPE>{ANNOTATION_FLASH_VIDEO, ANNOTATION_FLASH_MOVIE}));
    // Putting the saved maker back makes flash objects buildable again for the tests that follow.
    SetFlashAnnotationMaker(installed);
    EXPECT_TRUE(CreateAnnotationObject(ANNOTATION_FLASH_MOVIE, nullptr));
}

TEST(AnnotationFactory, NumbersOutsideTheKindsGiveNull)
{
    // None of these numbers is among the kinds listed above, so each call returns null.
    for (int number : {0, 12, 13, -1, 1000})
        EXPECT_FALSE(CreateAnnotationObject(static_cast<ANNOTATION_TYPE>(number), nullptr)) << number;
}

TEST(AnnotationFactory, ElementsThatMakeNoObjectLeaveTheOutPointer)
{
    // 0x1 is never dereferenced; it only proves that the out pointer is left as it was when no
    // object can be made.
    IAnnotation4Base* sentinel = reinterpret_cast<IAnnotation4Base*>(0x1);
    for (const char* xml : {"<G/>", "<g/>", "<g class=\"group\"/>", "<unknown/>"}) {
        IAnnotation4Base* object = sentinel;
        EXPECT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml, nullptr, &object), E_INVALIDARG) << xml;
        EXPECT_EQ(object, sentinel) << xml;
    }
}

// Here the ellipse kind is recognised, so an object is made, but it fails to load from this
// partial element. The call gives E_FAIL and writes null to the out pointer, unlike the refusals
// above.
TEST(AnnotationFactory, AnObjectThatFailsToLoadIsDropped)
{
    IAnnotation4Base* object = reinterpret_cast<IAnnotation4Base*>(0x1);
    EXPECT_EQ(
        CXMLAnnotationHelper::CreateAnnotationFromXMLText("<ellipse cx=\"1\" stroke-width=\"2\"/>", nullptr, &object),
        E_FAIL);
    EXPECT_EQ(object, nullptr);
}

TEST(AnnotationFactory, TextThatDoesNotParseIsRefused)
{
    IAnnotation4Base* object = nullptr;
    // The text "<line" is not well-formed XML, so parsing fails before any kind is chosen.
    EXPECT_TRUE(FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLText("<line", nullptr, &object)));
    EXPECT_EQ(object, nullptr);
}

constexpr const char* kLine = "<line x1=\"1\" y1=\"2\" x2=\"30\" y2=\"40\" stroke-width=\"3\"/>";
constexpr const char* kRect = "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" stroke-width=\"1\"/>";

// An anchor gives its link to the object just before it. The line takes the second href, and the
// first anchor, with no object before it, is dropped. The rect has no anchor after it, and the
// unknown <bogus/> element is skipped without failing the walk.
TEST(AnnotationFactory, AnAnchorAfterAnObjectGivesItsLink)
{
    const std::string page = std::string("<page><a xlink:href=\"http://first.example/\"/>") + kLine +
                             "<a xlink:href=\"http://example.com/\"/>" + kRect + "<bogus/></page>";
    TiXmlDocument document;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, page.c_str()), S_OK);
    CAnnotationArray objects;
    ASSERT_EQ(CXMLAnnotationHelper::LoadSubAnnotationsFromNode(objects, document.RootElement(), nullptr), S_OK);
    ASSERT_EQ(objects.GetCount(), 2u);
    EXPECT_EQ(objects[0]->GetAnnotationType(), ANNOTATION_STRAIGHT_LINE);
    EXPECT_EQ(objects[1]->GetAnnotationType(), ANNOTATION_SHAPE);
    CStringProp link(PROP_LINK, CAtlString());
    ASSERT_EQ(objects[0]->GetProperty(&link), S_OK);
    EXPECT_EQ(std::u16string(link.m_value.GetString()), u"http://example.com/");
    ASSERT_EQ(objects[1]->GetProperty(&link), S_OK);
    EXPECT_TRUE(link.m_value.IsEmpty());
}

// An anchor without an href fails with E_INVALIDARG, and one with an empty href fails with E_FAIL.
// In both cases the walk stops there, leaving only the line loaded and the rect after it unread.
TEST(AnnotationFactory, AnAnchorWithoutHrefEndsTheWalk)
{
    for (const auto& [anchor, failure] : {std::pair{"<a/>", E_INVALIDARG}, {"<a xlink:href=\"\"/>", E_FAIL}}) {
        const std::string page = std::string("<page>") + kLine + anchor + kRect + "</page>";
        TiXmlDocument document;
        ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, page.c_str()), S_OK);
        CAnnotationArray objects;
        EXPECT_EQ(CXMLAnnotationHelper::LoadSubAnnotationsFromNode(objects, document.RootElement(), nullptr), failure);
        EXPECT_EQ(objects.GetCount(), 1u);
    }
}

// Writing a line, reading the text back and writing it again must give the same text. A null
// object is refused with E_INVALIDARG.
TEST(AnnotationFactory, ObjectsGoToTextAndBack)
{
    CComPtr<IAnnotation4Base> line = MakeFromXml(kLine);
    ASSERT_TRUE(line);
    CAtlStringA text;
    ASSERT_EQ(CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(line, text, XSAVE_CURRENT), S_OK);
    CComPtr<IAnnotation4Base> copy = MakeFromXml(text.GetString());
    ASSERT_TRUE(copy);
    EXPECT_EQ(SaveText(copy, XSAVE_CURRENT), std::string(text.GetString()));
    EXPECT_EQ(CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(nullptr, text, XSAVE_CURRENT), E_INVALIDARG);
}

// A flash element keeps its href as the file token and answers both extra interfaces. It is
// written back as a <flash> element with its width given to two decimals.
TEST(AnnotationFactory, FlashObjectsAnswerTheActiveContentInterface)
{
    CComPtr<IAnnotation4Base> movie =
        MakeFromXml("<flash x=\"0\" y=\"0\" width=\"320\" height=\"240\" xlink:href=\"file://attachments/m.swf\"/>");
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->GetAnnotationType(), ANNOTATION_FLASH_MOVIE);
    CStringProp token(PROP_FILE_TOKEN, CAtlString());
    ASSERT_EQ(movie->GetProperty(&token), S_OK);
    EXPECT_EQ(std::u16string(token.m_value.GetString()), u"file://attachments/m.swf");
    void* active = nullptr;
    // QueryInterface hands back a counted reference, so each returned pointer is released here.
    ASSERT_EQ(movie->QueryInterface(UUID_IAnnotation4ActiveContent, &active), S_OK);
    static_cast<IAnnotation4ActiveContent*>(active)->Release();
    void* drop = nullptr;
    ASSERT_EQ(movie->QueryInterface(UUID_IDropTargetAnnotation, &drop), S_OK);
    static_cast<IDropTargetAnnotation*>(drop)->Release();
    const std::string xml = SaveText(movie, XSAVE_CURRENT);
    EXPECT_EQ(xml.rfind("<flash", 0), 0u) << xml;
    EXPECT_EQ(AttributeOf(xml, "width"), "320.00");
}

} // namespace
