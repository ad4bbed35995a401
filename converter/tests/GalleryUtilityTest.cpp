// The older gallery files turned into one-page 9.x documents: the exact
// document text, page sizes, the defs block, templates' protected layer and
// the collection's items and kinds.
#include "converter/GalleryUtility.h"

#include "TestSupport/ScratchFolder.h"
#include "foundation/CompressedFile.h"
#include "foundation/XMLElementReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

using namespace ZRK;

namespace {

// Copies by explicit length so EXPECT_EQ can compare and print ATL strings, keeping any embedded
// NUL bytes.
std::string S(const CAtlStringA& text)
{
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

// A parse failure is recorded by EXPECT_EQ in the constructor but does not end the test, so Root
// can then return null.
struct Parsed
{
    explicit Parsed(const std::string& text) { EXPECT_EQ(InitializeTiXmlDocumentFromText(&document, text.c_str()), S_OK); }
    TiXmlElement* Root() { return document.RootElement(); }
    TiXmlDocument document;
};

// An absent attribute yields "(none)" instead of building a std::string from a null pointer, and
// compares unequal to any real value.
std::string Attr(TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value != nullptr ? value : "(none)";
}

class GalleryUtility : public testing::Test
{
protected:
    // The ASSERT in SetUp skips the test body when the scratch folder could not be prepared.
    void SetUp() override { ASSERT_TRUE(m_scratch.IsReady()); }
    // Maps a name inside the scratch folder to the path type the gallery utility takes.
    COrvelFilePath File(const std::string& name) const { return COrvelFilePath(CAtlString(m_scratch.U16(name).c_str())); }

    ScratchFolder m_scratch;
};

TEST_F(GalleryUtility, WritesTheOnePageDocumentExactly)
{
    // With an empty defs argument an empty defs element is still written. With a defs block, that
    // block is inserted verbatim in the same place, between FileSource and Whiteboard.
    ASSERT_EQ(CGalleryUtility::WritePWLToFile(File("a.pwl"), CAtlStringA("<svg/>"), CAtlStringA()), S_OK);
    EXPECT_EQ(m_scratch.Read("a.pwl"), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><pwl><FileSource/>"
                                       "<defs></defs><Whiteboard><svg/></Whiteboard><files/></pwl>");
    ASSERT_EQ(CGalleryUtility::WritePWLToFile(File("b.pwl"), CAtlStringA("<svg/>"), CAtlStringA("<defs><x/></defs>")),
              S_OK);
    EXPECT_EQ(m_scratch.Read("b.pwl"), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><pwl><FileSource/>"
                                       "<defs><x/></defs><Whiteboard><svg/></Whiteboard><files/></pwl>");
}

TEST_F(GalleryUtility, WritesTheProtectedLayerExactly)
{
    CAtlStringA out("<svg>");
    // GetProtectedLayer appends to out rather than replacing it ("<svg>" stays first, unclosed).
    // The given group becomes a pattern tile of width by height at 0,0, filled into a rect of the
    // same size.
    CGalleryUtility::GetProtectedLayer(out, CAtlStringA("<g class=\"group\"/>"), CAtlStringA("640"), CAtlStringA("480"));
    EXPECT_EQ(S(out), "<svg><g class=\"protected\"><defs><pattern id=\"TopLeftPattern\" patternUnits=\"userSpaceOnUse\" "
                      "x=\"0\" y=\"0\" width=\"640\" height=\"480\"><g class=\"group\"/></pattern></defs>"
                      "<rect fill=\"url(#TopLeftPattern)\" stroke=\"none\" x=\"0\" y=\"0\" width=\"640\" "
                      "height=\"480\" /></g>");
}

TEST_F(GalleryUtility, TurnsATemplatesBackgroundIntoAProtectedLayer)
{
    Parsed page("<svg><rect id=\"a\"/><title>T</title><g class=\"background\"><rect id=\"b\"/></g><snapto x=\"1\"/></svg>");
    // Called before ConvertToTemplateSVG; with several children and no size, the root gets 800 by
    // 600, as the expected text below shows.
    EXPECT_TRUE(CGalleryUtility::CorrectSVGSizeForTemplate(page.Root()));
    CAtlStringA out;
    ASSERT_TRUE(CGalleryUtility::ConvertToTemplateSVG(page.Root(), out));
    // Several children: the default size; title and snap settings first.
    CAtlStringA layer;
    // The background group's child is rewrapped in a "group"-class group, and that group becomes
    // the pattern content.
    CGalleryUtility::GetProtectedLayer(layer, CAtlStringA("<g class=\"group\"><rect id=\"b\"/></g>"),
                                       CAtlStringA("800"), CAtlStringA("600"));
    // Title and snapto come first, the remaining children next, and the protected layer built from
    // the background last; the background group no longer appears in its own place.
    EXPECT_EQ(S(out), "<svg width=\"800\" height=\"600\"><title>T</title><snapto x=\"1\"/><rect id=\"a\"/>" + S(layer) +
                          "</svg>");
}

TEST_F(GalleryUtility, SizesATemplateFromItsOnlyChild)
{
    // A single sized child lends its 320 by 240 to the root and is moved so that x becomes 0.
    Parsed page("<svg><image x=\"5\" y=\"6\" width=\"320\" height=\"240\"/></svg>");
    EXPECT_TRUE(CGalleryUtility::CorrectSVGSizeForTemplate(page.Root()));
    EXPECT_EQ(Attr(page.Root(), "width"), "320");
    EXPECT_EQ(Attr(page.Root(), "height"), "240");
    EXPECT_EQ(Attr(page.Root()->FirstChildElement(), "x"), "0");

    // Each dimension falls back on its own: width 50 comes from the child, height takes the
    // default 600.
    Parsed half("<svg><rect width=\"50\"/></svg>");
    EXPECT_TRUE(CGalleryUtility::CorrectSVGSizeForTemplate(half.Root()));
    EXPECT_EQ(Attr(half.Root(), "width"), "50");
    EXPECT_EQ(Attr(half.Root(), "height"), "600");

    // A root that already has a size keeps it, even with several children.
    Parsed sized("<svg width=\"1\" height=\"2\"><rect/><rect/></svg>");
    EXPECT_TRUE(CGalleryUtility::CorrectSVGSizeForTemplate(sized.Root()));
    EXPECT_EQ(Attr(sized.Root(), "width"), "1");
}

TEST_F(GalleryUtility, EscapesAPageSizeThatIsNoNumber)
{
    // After XML unescaping the width holds a quote, a ">" and a "<". The output must escape them
    // again, so rereading it gives back the same value.
    Parsed page("<svg width=\"1&quot;&gt;&lt;x\" height=\"2\"><rect/></svg>");
    CAtlStringA out;
    ASSERT_TRUE(CGalleryUtility::ConvertToTemplateSVG(page.Root(), out));
    Parsed reread(S(out));
    EXPECT_EQ(Attr(reread.Root(), "width"), "1\"><x");
}

TEST_F(GalleryUtility, SizesTheSingleObjectsPage)
{
    // A page with its size keeps it.
    Parsed sized("<svg width=\"10\" height=\"20\"><image x=\"3\" width=\"1\" height=\"1\"/></svg>");
    // Root size kept, child's x left at 3.
    EXPECT_TRUE(CGalleryUtility::CorrectSVGSizeForAnnotation(sized.Root()));
    EXPECT_EQ(Attr(sized.Root(), "width"), "10");
    EXPECT_EQ(Attr(sized.Root()->FirstChildElement(), "x"), "3");

    // Without a root size, the image's 64 by 48 becomes the page size and the image moves to 0,0.
    Parsed picture("<svg><image x=\"3\" y=\"4\" width=\"64\" height=\"48\"/></svg>");
    EXPECT_TRUE(CGalleryUtility::CorrectSVGSizeForAnnotation(picture.Root()));
    EXPECT_EQ(Attr(picture.Root(), "width"), "64");
    EXPECT_EQ(Attr(picture.Root(), "height"), "48");
    EXPECT_EQ(Attr(picture.Root()->FirstChildElement(), "x"), "0");
    EXPECT_EQ(Attr(picture.Root()->FirstChildElement(), "y"), "0");

    // A plain text is not moved; an object without a size gets the default.
    Parsed text("<svg><text x=\"3\" width=\"70\" height=\"20\"/></svg>");
    // The root still takes the text's width of 70, but the text keeps x at 3.
    EXPECT_TRUE(CGalleryUtility::CorrectSVGSizeForAnnotation(text.Root()));
    EXPECT_EQ(Attr(text.Root(), "width"), "70");
    EXPECT_EQ(Attr(text.Root()->FirstChildElement(), "x"), "3");
    Parsed sound("<svg><sound/></svg>");
    EXPECT_TRUE(CGalleryUtility::CorrectSVGSizeForAnnotation(sound.Root()));
    EXPECT_EQ(Attr(sound.Root(), "width"), "800");
    EXPECT_EQ(Attr(sound.Root(), "height"), "600");

    Parsed empty("<svg></svg>");
    // An svg with no child at all is refused.
    EXPECT_FALSE(CGalleryUtility::CorrectSVGSizeForAnnotation(empty.Root()));
}

TEST_F(GalleryUtility, MovesAShapeToTheOriginKeepingItsSound)
{
    // The rect, not the 1 by 1 image, decides the 50 by 20 page size. It is rebuilt with a "d"
    // path starting at 0,0, and its sound attributes are copied onto the rebuilt element.
    Parsed page("<svg><rect x=\"30\" y=\"40\" width=\"50\" height=\"20\" stroke=\"#000000\" fill=\"#ff0000\" "
                "soundlaunch=\"1\" mp3bytes=\"tune\"/><image width=\"1\" height=\"1\"/></svg>");
    ASSERT_TRUE(CGalleryUtility::CorrectSVGSizeForAnnotation(page.Root()));
    EXPECT_EQ(Attr(page.Root(), "width"), "50");
    EXPECT_EQ(Attr(page.Root(), "height"), "20");
    // The rebuilt object comes last, the other children stay before it.
    TiXmlElement* first = page.Root()->FirstChildElement();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->Value(), "image");
    TiXmlElement* moved = first->NextSiblingElement();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(Attr(moved, "soundlaunch"), "1");
    EXPECT_EQ(Attr(moved, "mp3bytes"), "tune");
    // On failure the streamed message prints the whole "d" value.
    EXPECT_NE(Attr(moved, "d").find("M0.00 0.00"), std::string::npos) << Attr(moved, "d");
}

TEST_F(GalleryUtility, RefusesAnObjectTheEngineCannotBuild)
{
    Parsed page("<svg><nothing-known/></svg>");
    // An element name the engine cannot build makes the sizing fail.
    EXPECT_FALSE(CGalleryUtility::CorrectSVGSizeForAnnotation(page.Root()));
}

TEST_F(GalleryUtility, MovesNamedFlashBlocksIntoTheDefs)
{
    // The first flash's inner flash names a file, so its pwf block moves into the defs and the
    // outer flash gains that xlink:href. The second's inner flash has none, so nothing of it
    // moves.
    Parsed page("<svg><g><flash id=\"1\"><pwf><flash xlink:href=\"movie\"/></pwf></flash>"
                "<flash id=\"2\"><pwf><flash/></pwf></flash></g></svg>");
    CAtlStringA defs;
    ASSERT_TRUE(CGalleryUtility::GetDefsBlock(page.Root(), defs));
    EXPECT_EQ(S(defs), "<defs><pwf><flash xlink:href=\"movie\"/></pwf></defs>");
    TiXmlElement* first = page.Root()->FirstChildElement("g")->FirstChildElement("flash");
    EXPECT_EQ(Attr(first, "xlink:href"), "movie");
    EXPECT_EQ(first->FirstChildElement("pwf"), nullptr);
    // A block whose Flash names no file stays in place.
    EXPECT_NE(first->NextSiblingElement("flash")->FirstChildElement("pwf"), nullptr);

    Parsed plain("<svg><rect/></svg>");
    CAtlStringA untouched("kept");
    // With no such block the call still succeeds and leaves the string as it was, so the caller's
    // initial value is what remains.
    ASSERT_TRUE(CGalleryUtility::GetDefsBlock(plain.Root(), untouched));
    EXPECT_EQ(S(untouched), "kept");
}

TEST_F(GalleryUtility, ReadsACompressedItem)
{
    // The svg sits one level down, inside the item's root element. Compress returns 0 on success,
    // and CreatePWLFromPWG must decompress before placing the svg under Whiteboard.
    const std::string item = "<?xml version=\"1.0\"?><i><svg width=\"7\" height=\"8\"><rect/></svg></i>";
    ASSERT_TRUE(m_scratch.Write("plain.pwg", item));
    ASSERT_EQ(CompressedFileUtf8::Compress(m_scratch.U8("plain.pwg"), m_scratch.U8("packed.pwg")), 0);
    ASSERT_TRUE(CGalleryUtility::CreatePWLFromPWG(File("packed.pwg"), File("out.pwl")));
    EXPECT_NE(m_scratch.Read("out.pwl").find("<Whiteboard><svg width=\"7\" height=\"8\"><rect/></svg></Whiteboard>"),
              std::string::npos);
}

TEST_F(GalleryUtility, TakesATemplatesPageFromEitherPlace)
{
    // The four sources hold an svg directly under the root, one under a Whiteboard, no svg at all,
    // and an unclosed document.
    ASSERT_TRUE(m_scratch.Write("a.pwt", "<t><svg><rect/></svg></t>"));
    ASSERT_TRUE(m_scratch.Write("b.pwt", "<t><Whiteboard><svg><rect/></svg></Whiteboard></t>"));
    ASSERT_TRUE(m_scratch.Write("c.pwt", "<t><page/></t>"));
    ASSERT_TRUE(m_scratch.Write("d.pwt", "<t><svg>"));
    EXPECT_TRUE(CGalleryUtility::CreatePWLFromPWT(File("a.pwt"), File("a.pwl")));
    EXPECT_TRUE(CGalleryUtility::CreatePWLFromPWT(File("b.pwt"), File("b.pwl")));
    EXPECT_NE(m_scratch.Read("b.pwl").find("<Whiteboard><svg><rect/></svg></Whiteboard>"), std::string::npos);
    EXPECT_FALSE(CGalleryUtility::CreatePWLFromPWT(File("c.pwt"), File("c.pwl")));
    EXPECT_FALSE(CGalleryUtility::CreatePWLFromPWT(File("d.pwt"), File("d.pwl")));
    // A refused template leaves no output document behind.
    EXPECT_FALSE(m_scratch.Exists("c.pwl"));
}

TEST_F(GalleryUtility, ListsACollectionsItemsThenTemplates)
{
    // Two annotation images and one template. Each becomes its own .pwl, with a matching
    // .galleryitem path and a kind, numbered from 0 separately per kind.
    ASSERT_TRUE(m_scratch.Write(".pwc", "<c><annotations><image width=\"1\" height=\"2\"/><image width=\"3\" height=\"4\"/>"
                                        "</annotations><templates><Whiteboard><svg/></Whiteboard></templates></c>"));
    CAtlArray<COrvelFilePath> documents, items;
    CAtlArray<eLegacyFileType> kinds;
    ASSERT_TRUE(CGalleryUtility::CreatePWLFromPWC(File(".pwc"), documents, items, kinds));
    ASSERT_EQ(documents.GetCount(), 3u);
    ASSERT_EQ(items.GetCount(), 3u);
    ASSERT_EQ(kinds.GetCount(), 3u);
    EXPECT_EQ(documents[0].GetFileName(), CAtlString(u"_annotation_galleryitem_0.pwl"));
    EXPECT_EQ(documents[1].GetFileName(), CAtlString(u"_annotation_galleryitem_1.pwl"));
    EXPECT_EQ(documents[2].GetFileName(), CAtlString(u"_template_galleryitem_0.pwl"));
    EXPECT_EQ(items[2].GetFileName(), CAtlString(u"_template_galleryitem_0.galleryitem"));
    EXPECT_EQ(kinds[0], eLegacyGalleryItem);
    EXPECT_EQ(kinds[2], eLegacyTemplate);
    // A working folder of its own, not one named after the source; the
    // source's folder is untouched.
    EXPECT_TRUE(documents[0].GetDirectoryPath().IsEqualPath(documents[2].GetDirectoryPath()));
    // The shared working folder is not the bare temp directory itself.
    EXPECT_FALSE(documents[0].GetDirectoryPath().IsEqualPath(COrvelDirectoryPath::GetTempDirectoryPath()));
    EXPECT_TRUE(m_scratch.Exists(".pwc"));
    for (size_t i = 0; i < documents.GetCount(); ++i)
        EXPECT_TRUE(documents[i].FileExists());
    // The source file still has content after the conversion.
    EXPECT_NE(m_scratch.Read(".pwc").size(), 0u);
}

TEST_F(GalleryUtility, StopsACollectionWithoutTemplatesAfterItsItems)
{
    ASSERT_TRUE(m_scratch.Write("c.pwc", "<c><annotations><image width=\"1\" height=\"2\"/></annotations></c>"));
    CAtlArray<COrvelFilePath> documents, items;
    CAtlArray<eLegacyFileType> kinds;
    // With no templates section the call returns false, yet the one converted item stays listed
    // and its document exists, so a caller gets partial results alongside the failure.
    EXPECT_FALSE(CGalleryUtility::CreatePWLFromPWC(File("c.pwc"), documents, items, kinds));
    ASSERT_EQ(documents.GetCount(), 1u);
    EXPECT_TRUE(documents[0].FileExists());
}

} // namespace
