/*
 * Tests the page model's SVG page format by writing pages to strings or files, reading them back,
 * and comparing the bytes, attributes and objects that result. Written and Read are the round-trip
 * helpers most tests use: Written serialises a page in a save mode through a string writer, and
 * Read parses text with TinyXML and hands the root element to the page reader. EveryKindPage owns
 * a scratch working folder and a temp file manager, so pages there can hold images, movies and
 * videos whose files must exist on disk. Other tests cover clamping on read, scaling, links,
 * compressed files, a size limit, the protected pattern layer and page id suggestion.
 */
#include "libVantricaDocument/TemplateInfo.h"

#include "libVantricaDocument/CrashRecovery.h"
#include "libVantricaDocument/TempFileManager.h"

#include "ObjectFromXml.h"
#include "TestSupport/ScratchFolder.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/TestSupport/PictureFiles.h"
#include "annotations/TextHelper.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/ComPtr.h"
#include "foundation/CompressedFile.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// XML declaration that the current, gallery and file writes put before the page element; version
// 9.0 and export output omit it.
const std::string kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";

// Shapes and lines: objects the page reads without a working folder.
const char* const kObjects[] = {
    "<rect x=\"10\" y=\"20\" width=\"100\" height=\"50\" fill=\"#ff0000\" stroke=\"#000000\" stroke-width=\"2\"/>",
    "<ellipse cx=\"300\" cy=\"300\" rx=\"40\" ry=\"20\" fill=\"none\" stroke=\"#0000ff\" stroke-width=\"3\"/>",
    "<line x1=\"500\" y1=\"100\" x2=\"700\" y2=\"150\" stroke=\"#00ff00\" stroke-width=\"4\"/>",
};

// Checks each step with EXPECT rather than ASSERT, so on failure the test continues and the output
// compared is whatever the writer holds; number is the page number, which export mode writes as
// the id, as in page7.
std::string Written(CTemplateInfo& page, XSAVE mode, LONG number = 1)
{
    CComPtr<IORVELXMLWriter> writer;
    EXPECT_EQ(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer), S_OK);
    EXPECT_EQ(page.WritePageToXML(writer, mode, number), S_OK);
    const CAtlStringA text = writer->get_output();
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

// Returns the parse error unchanged when the text is not well-formed, so a broken document never
// reaches ReadPageFromXML.
HRESULT Read(CTemplateInfo& page, const std::string& text)
{
    TiXmlDocument document;
    const HRESULT hr = InitializeTiXmlDocumentFromText(&document, text.c_str());
    if (FAILED(hr))
        return hr;
    return page.ReadPageFromXML(document.RootElement());
}

// Turns raw edges into left, top, width and height; for example edges 10, 20, 110, 70 give a rect
// at 10, 20 of size 100 by 50.
RectF Raw(IAnnotation4Base* object)
{
    float l = 0, t = 0, r = 0, b = 0;
    (void)object->get_RawPosition(&l, &t, &r, &b);
    return RectF(l, t, r - l, b - t);
}

// A page with no title, background, shade or objects becomes a single empty svg element holding
// only the default 800 by 600 size.
TEST(PageFile, EmptyPageIsWrittenAsTheBarePageElement)
{
    CTemplateInfo page(nullptr);
    EXPECT_EQ(Written(page, XSAVE_CURRENT), kHeader + "<svg width=\"800\" height=\"600\"/>");
    EXPECT_EQ(Written(page, XSAVE_VERSION_90), "<svg width=\"800\" height=\"600\"/>");
    // A height of zero is still written as 600, so the gallery output equals the current one apart
    // from mode.
    page.m_nPageHeight = 0;
    EXPECT_EQ(Written(page, XSAVE_GALLERY), kHeader + "<svg width=\"800\" height=\"600\"/>");
}

// Sets every page-level field and checks that the attributes appear in a fixed order and that the
// title precedes the background rect.
TEST(PageFile, PageAttributesAndElementsInOrder)
{
    CTemplateInfo page(nullptr);
    page.m_nPageHeight = 900;
    page.m_nShadeType = 15;
    page.m_ShadeRect = CRect(1, 2, 3, 4);
    page.m_strTitle = u"Caf\u00e9 & <friends>";
    page.m_BackgroundColor = 0x00332211;
    // The background colour is a COLORREF with red in the low byte, so 0x00332211 is written as
    // fill #112233; the title is written as UTF-8 with the ampersand and angle brackets escaped.
    EXPECT_EQ(Written(page, XSAVE_CURRENT),
              kHeader +
                  "<svg width=\"800\" height=\"900\" shadetype=\"15\" shadeleft=\"1\" shadetop=\"2\" shaderight=\"3\" "
                  "shadebottom=\"4\"><title>Caf\xC3\xA9 &amp; &lt;friends&gt;</title>"
                  "<rect x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" fill=\"#112233\"/></svg>");
    // Export adds an id built from the page number, x and y attributes, preserveAspectRatio and a
    // viewBox matching the 800 by 900 page, and writes no XML declaration.
    EXPECT_EQ(Written(page, XSAVE_EXPORT, 7),
              "<svg width=\"800\" height=\"900\" id=\"page7\" x=\"130\" y=\"90\" shadetype=\"15\" shadeleft=\"1\" "
              "shadetop=\"2\" shaderight=\"3\" shadebottom=\"4\" preserveAspectRatio=\"xMinYMin meet\" "
              "viewBox=\"0 0 800 900\"><title>Caf\xC3\xA9 &amp; &lt;friends&gt;</title>"
              "<rect x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" fill=\"#112233\"/></svg>");
    // After the writes above, _getPageSize reports the 800 by 900 size of this page.
    int width = 0, height = 0;
    _getPageSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 900);

    // Reading the current-mode output restores each field set above, including the unescaped title
    // and the raw colour value.
    CTemplateInfo again(nullptr);
    ASSERT_EQ(Read(again, Written(page, XSAVE_CURRENT)), S_OK);
    EXPECT_EQ(again.m_nPageHeight, 900);
    EXPECT_EQ(again.m_nShadeType, 15u);
    EXPECT_EQ(again.m_ShadeRect, CRect(1, 2, 3, 4));
    EXPECT_EQ(std::u16string(again.m_strTitle.GetString()), u"Caf\u00e9 & <friends>");
    EXPECT_EQ(again.m_BackgroundColor, 0x00332211u);
}

// Writes three plain shapes, one carrying a link, then checks that a read-and-rewrite reproduces
// the first output byte for byte.
TEST(PageFile, ObjectsRoundTripToTheSameBytes)
{
    CTemplateInfo page(nullptr);
    for (const char* xml : kObjects)
        page.m_Annotations.Add(ObjectFromXml(xml));
    (void)page.m_Annotations[1]->PutProperty(CStringProp(PROP_LINK, CAtlString(u"page://page3.svg")));
    // Objects are written inside a foreground group; the reader later looks for that group to find
    // them.
    const std::string first = Written(page, XSAVE_CURRENT);
    EXPECT_NE(first.find("<g class=\"foreground\">"), std::string::npos);

    CTemplateInfo again(nullptr);
    ASSERT_EQ(Read(again, first), S_OK);
    ASSERT_EQ(again.m_Annotations.GetCount(), 3u);
    EXPECT_EQ(Written(again, XSAVE_CURRENT), first);
    // The other modes are only required to produce XML that TinyXML can parse; their bytes are not
    // compared.
    for (XSAVE mode : {XSAVE_VERSION_90, XSAVE_VERSION_8X, XSAVE_EXPORT, XSAVE_GALLERY}) {
        TiXmlDocument document;
        EXPECT_EQ(InitializeTiXmlDocumentFromText(&document, Written(again, mode).c_str()), S_OK) << mode;
    }
}

// A page holding every kind of object the factory makes, its media in a
// working folder of its own.
class EveryKindPage : public ::testing::Test
{
protected:
    // Builds the working folder layout the media objects refer to, with image, flash and video
    // files at the paths Fill uses; the manager is initialised only after the files exist.
    void SetUp() override
    {
        (void)std::filesystem::create_directories(scratch.U8("doc/flash/flash1"));
        (void)std::filesystem::create_directories(scratch.U8("doc/videos"));
        (void)std::filesystem::create_directories(scratch.U8("doc/images"));
        WritePng(scratch, "doc/images/photo.png", 8, 6, 0xFF00FF00u);
        // The movie file is fixed header bytes padded with zeros, and the video file is three
        // letters; they only need to exist for the annotations to be created.
        ASSERT_TRUE(scratch.Write("doc/flash/flash1/quiz.swf",
                                  std::string("FWS\x09\x20\x00\x00\x00", 8) + std::string(24, '\0')));
        ASSERT_TRUE(scratch.Write("doc/videos/clip.flv", "FLV"));
        manager.InitializeFrom95ZipFile();
    }

    // Attach adopts the reference the helper returned without adding another, so the returned
    // pointer holds the only count this fixture takes.
    CComPtr<IAnnotation4Base> FromXml(const char* xml)
    {
        IAnnotation4Base* made = nullptr;
        EXPECT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml, &manager, &made), S_OK) << xml;
        CComPtr<IAnnotation4Base> object;
        object.Attach(made);
        return object;
    }
    // Builds a freehand-style object of the given kind from points, then sets its line width and
    // colour; each step is checked but a failure does not stop the test.
    CComPtr<IAnnotation4Base> Stroke(ANNOTATION_TYPE kind, std::initializer_list<PointF> points, LONG width,
                                     COLORREF colour)
    {
        CComPtr<IAnnotation4Base> object = CreateAnnotationObject(kind, &manager);
        EXPECT_NE(object, nullptr);
        CAtlArray<PointF> list;
        for (const PointF& p : points)
            list.Add(p);
        EXPECT_EQ(object->InitializeAnnotationFromVectorList(list), S_OK);
        EXPECT_EQ(object->PutProperty(CLongProp(PROP_LINE_WIDTH, width)), S_OK);
        EXPECT_EQ(object->PutProperty(CColorProp(PROP_COLOR, colour)), S_OK);
        return object;
    }
    // A text laid out in the font, as wide as its words.
    CComPtr<IAnnotation4Base> Text(const char16_t* text)
    {
        // The font is fixed for every text here, so layout differences between texts come only
        // from their words.
        const CFontInfo font(CAtlString(u"Liberation Serif"), 0, 24, true, false, false, 0x0000FF);
        CComPtr<IAnnotation4Base> object;
        EXPECT_EQ(CTextHelper::CreateTextAnnotation(CAtlString(text), font, &manager, 300, 400, false, object), S_OK);
        return object;
    }
    // A text box placed at whole page units: the page file keeps a text's
    // place and width only to whole units (its transform), so only such a
    // box reads back exactly.
    CComPtr<IAnnotation4Base> PlacedText(const char16_t* text, float left, float top, float width)
    {
        CComPtr<IAnnotation4Base> object = Text(text);
        // Fixes the box to whole units with a height of 100; only the width passed in comes from
        // the caller.
        EXPECT_EQ(object->put_RawPosition(left, top, left + width, top + 100), S_OK);
        return object;
    }
    // Members are inserted in order, and the rotation is set after all are in, so it applies to
    // the finished group.
    CComPtr<IAnnotation4Base> Group(std::initializer_list<CComPtr<IAnnotation4Base>> members, float rotation)
    {
        CComPtr<IAnnotation4Base> group = CreateCollectionObject(&manager);
        CComPtr<IAnnotation4List> list;
        EXPECT_EQ(group->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&list)), S_OK);
        for (const CComPtr<IAnnotation4Base>& member : members)
            EXPECT_EQ(list->InsertAnnotation(member, -1), S_OK);
        EXPECT_EQ(group->put_Rotation(rotation), S_OK);
        return group;
    }

    // The page's objects, bottom first.
    void Fill(CTemplateInfo& page)
    {
        // Order matters: Kinds and the round-trip test compare the object types position by
        // position, so the page must read back in the same bottom-to-top order.
        for (const char* xml : kObjects)
            page.m_Annotations.Add(FromXml(xml));
        page.m_Annotations.Add(FromXml("<polygon points=\"10,400 90,400 50,480\" fill=\"#ffcc00\" "
                                       "stroke=\"#000000\" stroke-width=\"2\"/>"));
        // The fractional points 40.5 and 12.25 check that pen coordinates survive the round trip.
        page.m_Annotations.Add(
            Stroke(ANNOTATION_PEN, {PointF(10, 10), PointF(40.5f, 12.25f), PointF(80, 60)}, 3, 0x0000FF));
        page.m_Annotations.Add(Stroke(ANNOTATION_HILIGHTER, {PointF(0, 40), PointF(60, 40)}, 20, 0x00FFFF));
        page.m_Annotations.Add(FromXml("<g class=\"fancypen\" pentype=\"1\" stroke-width=\"4\" "
                                       "points=\"0,0 50,0 50,50 \"><g class=\"penink\" inkstyle=\"1\" "
                                       "order=\"0\"><polyline points=\"0,0 1,1 \" stroke=\"#0000ff\" "
                                       "stroke-width=\"2\"/></g></g>"));
        // Placed at whole units and turned 15 degrees, so unlike a free text it reads back exactly
        // on the first read.
        CComPtr<IAnnotation4Base> text = PlacedText(u"Caf\u00e9 & <friends>\nsecond line", 100, 200, 240);
        EXPECT_EQ(text->put_Rotation(15), S_OK);
        page.m_Annotations.Add(text);
        // A group of a pen stroke, a text and a turned group inside it.
        page.m_Annotations.Add(
            Group({Stroke(ANNOTATION_PEN, {PointF(500, 500), PointF(600, 520)}, 5, 0x00FF00),
                   PlacedText(u"in a group", 520, 540, 130), Group({FromXml(kObjects[0]), FromXml(kObjects[2])}, 90)},
                  0));
        // The metafile class makes the group one metafile object, not a group of shapes.
        page.m_Annotations.Add(FromXml("<g class=\"metafile\"><rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" "
                                       "fill=\"#ff0000\" stroke-width=\"1\"/><polygon points=\"10,10 90,10 50,90\" "
                                       "stroke-width=\"2\"/></g>"));
        page.m_Annotations.Add(
            FromXml("<image x=\"600\" y=\"50\" width=\"80\" height=\"60\" xlink:href=\"images/photo.png\"/>"));
        // The flash movie is created from the file path the manager resolves for the token, plus
        // the token itself, which is what a page file refers to.
        CComPtr<IAnnotation4Base> movie;
        const CAtlString movieToken(u"flash/flash1/quiz.swf");
        EXPECT_EQ(CAnnotationManipulator::CreateAnnotationForFlashFile(manager.GetPathNameForToken(movieToken),
                                                                       movieToken, &manager, &movie),
                  S_OK);
        page.m_Annotations.Add(movie);
        // The video is created from a token relative to the working folder, with no resolved path.
        CComPtr<IAnnotation4Base> video;
        EXPECT_EQ(
            CAnnotationManipulator::CreateAnnotationForFlashVideo(CAtlString(u"videos/clip.flv"), &manager, &video),
            S_OK);
        page.m_Annotations.Add(video);
    }

    // Lists object types in page order, so equal vectors mean the same kinds in the same stacking
    // order.
    static std::vector<ANNOTATION_TYPE> Kinds(CTemplateInfo& page)
    {
        std::vector<ANNOTATION_TYPE> kinds;
        for (UINT i = 0; i < page.m_Annotations.GetCount(); i++)
            kinds.push_back(page.m_Annotations[i]->GetAnnotationType());
        return kinds;
    }

    ScratchFolder scratch;
    // Declared after scratch so that the folder exists before the manager is built on its doc
    // subfolder; swapping the two members would hand the manager an unbuilt path.
    CTempFileManager manager{nullptr, COrvelDirectoryPath(CAtlString(scratch.U16("doc").c_str())), COrvelFilePath(),
                             COrvelFilePath()};
};

// The only byte-exact round trip covering every annotation kind, with media resolved through the
// shared manager.
TEST_F(EveryKindPage, WrittenReadAndWrittenAgainGivesTheSameBytes)
{
    CTemplateInfo page(&manager);
    Fill(page);
    page.m_strTitle = u"Every kind";
    const std::vector<ANNOTATION_TYPE> kinds = Kinds(page);
    // Guards Fill itself: if a helper stops producing a kind, this reports it by number instead of
    // letting the round trip pass with fewer kinds.
    for (ANNOTATION_TYPE kind : {ANNOTATION_TEXT, ANNOTATION_PEN, ANNOTATION_SHAPE, ANNOTATION_STRAIGHT_LINE,
                                 ANNOTATION_GROUP, ANNOTATION_RASTER_IMAGE, ANNOTATION_METAFILE, ANNOTATION_FLASH_MOVIE,
                                 ANNOTATION_HILIGHTER, ANNOTATION_FANCY_PEN, ANNOTATION_FLASH_VIDEO})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << "kind " << kind;

    // Reading with the same manager lets media tokens resolve to the same files, so the rewrite
    // can match the first output.
    const std::string first = Written(page, XSAVE_CURRENT);
    CTemplateInfo again(&manager);
    ASSERT_EQ(Read(again, first), S_OK);
    EXPECT_EQ(Kinds(again), kinds);
    EXPECT_EQ(Written(again, XSAVE_CURRENT), first);
}

// A text as wide as its words and a turned group of a pen stroke and a text
// lose their fractions of a unit on the first read (texts keep whole units,
// pen points tenths); from then on the page reads back exactly.
TEST_F(EveryKindPage, FreeTextsAndTurnedGroupsSettleAfterTheFirstRead)
{
    CTemplateInfo page(&manager);
    CComPtr<IAnnotation4Base> text = Text(u"Caf\u00e9 & <friends>\nsecond line");
    EXPECT_EQ(text->put_Rotation(15), S_OK);
    page.m_Annotations.Add(text);
    page.m_Annotations.Add(
        Group({Stroke(ANNOTATION_PEN, {PointF(500, 500), PointF(600, 520)}, 5, 0x00FF00), Text(u"in a group")}, 30));

    // The first output keeps the fractions, so only the rewrites are compared with one another.
    std::string written = Written(page, XSAVE_CURRENT);
    std::vector<std::string> rounds;
    // Each round reads the previous round's output into a fresh page, so any loss that kept
    // growing would show up as differing rounds.
    for (int round = 0; round < 3; round++) {
        CTemplateInfo again(&manager);
        ASSERT_EQ(Read(again, written), S_OK);
        ASSERT_EQ(Kinds(again), Kinds(page));
        written = Written(again, XSAVE_CURRENT);
        rounds.push_back(written);
    }
    // Rounds 1 and 2 must equal round 0, the first rewrite; equality shows that after one read the
    // output is a fixed point.
    EXPECT_EQ(rounds[1], rounds[0]);
    EXPECT_EQ(rounds[2], rounds[0]);
}

TEST_F(EveryKindPage, WrittenPagesPassXmllintInEveryMode)
{
    // std::system returns non-zero when the shell finds no xmllint, and the test is then skipped
    // rather than failed.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is not installed";
    CTemplateInfo page(&manager);
    Fill(page);
    int index = 0;
    for (XSAVE mode : {XSAVE_CURRENT, XSAVE_VERSION_90, XSAVE_VERSION_8X, XSAVE_EXPORT, XSAVE_GALLERY}) {
        const std::string name = "page" + std::to_string(index++) + ".svg";
        ASSERT_EQ(page.WritePageToSVGFile(COrvelFilePath(CAtlString(scratch.U16(name).c_str())), mode, 1), S_OK);
        // The path is single-quoted for the shell, and xmllint exits with zero only when the file
        // is well-formed.
        const std::string command = "xmllint --noout '" + scratch.U8(name) + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << mode << ": " << scratch.Read(name);
    }
}

// The same check without a working folder, on a page with a title, background, shade band and
// plain shapes in every mode.
TEST(PageFile, WrittenPagesPassXmllint)
{
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is not installed";
    ScratchFolder folder;
    CTemplateInfo page(nullptr);
    page.m_strTitle = u"Title & more";
    page.m_BackgroundColor = 0x00FF0000;
    page.m_nShadeType = 1;
    page.m_ShadeRect = CRect(0, 0, 800, 100);
    for (const char* xml : kObjects)
        page.m_Annotations.Add(ObjectFromXml(xml));
    int index = 0;
    for (XSAVE mode : {XSAVE_CURRENT, XSAVE_VERSION_90, XSAVE_VERSION_8X, XSAVE_EXPORT, XSAVE_GALLERY}) {
        const std::string name = "page" + std::to_string(index++) + ".svg";
        ASSERT_EQ(page.WritePageToSVGFile(COrvelFilePath(CAtlString(folder.U16(name).c_str())), mode, 1), S_OK);
        const std::string command = "xmllint --noout '" + folder.U8(name) + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << folder.Read(name);
    }
}

// A successful write replaces the old bytes entirely, and a failed write into an absent folder
// returns a failure code and does not create that folder.
TEST(PageFile, WritingToAFileIsAtomicAndReportsFailure)
{
    ScratchFolder folder;
    folder.Write("page0.svg", "old page");
    CTemplateInfo page(nullptr);
    const COrvelFilePath path(CAtlString(folder.U16("page0.svg").c_str()));
    ASSERT_EQ(page.WritePageToSVGFile(path, XSAVE_CURRENT, 1), S_OK);
    // Nothing of the earlier contents remains; the file holds exactly the bare page.
    EXPECT_EQ(folder.Read("page0.svg"), kHeader + "<svg width=\"800\" height=\"600\"/>");
    const COrvelFilePath nowhere(CAtlString(folder.U16("missing/page1.svg").c_str()));
    EXPECT_TRUE(FAILED(page.WritePageToSVGFile(nowhere, XSAVE_CURRENT, 1)));
    EXPECT_FALSE(folder.Exists("missing"));
}

// One row of the read table: input SVG and the height, shade rectangle and shade type the page
// must end with.
struct ReadCase
{
    const char* name;
    std::string svg;
    int height;
    CRect shade;
    DWORD shadeType;
};

TEST(PageFile, ReadingAsATable)
{
    // Heights under the minimum fall back to 600, and very large ones are capped at 2200; shade
    // edges are clamped to the page, so -20, -5, 900, 800 on a 700-high page become 0, 0, 800,
    // 700; edges are ignored without a shade type, and absent edges read as zero.
    const ReadCase cases[] = {
        {"defaults", "<svg/>", 600, CRect(0, 0, 0, 0), 0},
        {"too small", "<svg width=\"800\" height=\"150\"/>", 600, CRect(0, 0, 0, 0), 0},
        {"tall", "<svg height=\"1500\"/>", 1500, CRect(0, 0, 0, 0), 0},
        {"taller than any page", "<svg height=\"99999999\"/>", 2200, CRect(0, 0, 0, 0), 0},
        {"shade clamped",
         "<svg height=\"700\" shadetype=\"3\" shadeleft=\"-20\" shadetop=\"-5\" shaderight=\"900\" "
         "shadebottom=\"800\"/>",
         700, CRect(0, 0, 800, 700), 3},
        {"shade without type ignored", "<svg shadeleft=\"10\"/>", 600, CRect(0, 0, 0, 0), 0},
        {"shade edges missing", "<svg shadetype=\"1\" shadebottom=\"100\"/>", 600, CRect(0, 0, 0, 100), 1},
    };
    for (const ReadCase& c : cases) {
        CTemplateInfo page(nullptr);
        ASSERT_EQ(Read(page, c.svg), S_OK) << c.name;
        EXPECT_EQ(page.m_nPageHeight, c.height) << c.name;
        EXPECT_EQ(page.m_ShadeRect, c.shade) << c.name;
        EXPECT_EQ(page.m_nShadeType, c.shadeType) << c.name;
    }
}

// Width 1600 is twice the standard 800, so every coordinate is halved: the rect at 10, 20 of size
// 100 by 50 reads as 5, 10 of size 25 by 50 height 25, width 50.
TEST(PageFile, WiderPageIsScaledToTheStandardWidth)
{
    CTemplateInfo page(nullptr);
    ASSERT_EQ(Read(page, std::string("<svg width=\"1600\" height=\"1200\"><g class=\"foreground\">") + kObjects[0] +
                             "</g></svg>"),
              S_OK);
    ASSERT_EQ(page.m_Annotations.GetCount(), 1u);
    const RectF raw = Raw(page.m_Annotations[0]);
    EXPECT_FLOAT_EQ(raw.X, 5.0f);
    EXPECT_FLOAT_EQ(raw.Y, 10.0f);
    EXPECT_FLOAT_EQ(raw.Width, 50.0f);
    EXPECT_FLOAT_EQ(raw.Height, 25.0f);
}

// A link element applies to the object read just before it, so the leading link, which has none
// before it, is dropped, and the comment, the text node and the unknown element create no objects.
TEST(PageFile, LinksGoToTheObjectBeforeThem)
{
    CTemplateInfo page(nullptr);
    const std::string svg = std::string("<svg><g class=\"foreground\"><a xlink:href=\"page://page9.svg\"/>") +
                            kObjects[0] + "<a xlink:href=\"http://example.org/\"/><!-- note -->text" + kObjects[1] +
                            "<unknown/><a xlink:href=\"\"/></g></svg>";
    ASSERT_EQ(Read(page, svg), S_OK);
    ASSERT_EQ(page.m_Annotations.GetCount(), 2u);
    CStringProp link(PROP_LINK, CAtlString());
    ASSERT_EQ(page.m_Annotations[0]->GetProperty(&link), S_OK);
    EXPECT_EQ(std::u16string(link.m_value.GetString()), u"http://example.org/");
    CStringProp second(PROP_LINK, CAtlString());
    (void)page.m_Annotations[1]->GetProperty(&second);
    // The link with an empty href after the second object leaves that object without a link.
    EXPECT_TRUE(second.m_value.IsEmpty());
}

// Reading takes the compressed file as readily as the plain one, and both give identical rewritten
// pages.
TEST(PageFile, CompressedPageReadsLikeThePlainOne)
{
    ScratchFolder folder;
    CTemplateInfo page(nullptr);
    page.m_strTitle = u"compressed";
    for (const char* xml : kObjects)
        page.m_Annotations.Add(ObjectFromXml(xml));
    const COrvelFilePath plain(CAtlString(folder.U16("page0.svg").c_str()));
    const COrvelFilePath packed(CAtlString(folder.U16("page1.svg").c_str()));
    ASSERT_EQ(page.WritePageToSVGFile(plain, XSAVE_CURRENT, 1), S_OK);
    // Level 9 is passed to compressFile, and the differing bytes confirm the second file really is
    // compressed before it is read.
    ASSERT_EQ(compressFile(plain, packed, 9), 0);
    ASSERT_NE(folder.Read("page0.svg"), folder.Read("page1.svg"));

    CTemplateInfo fromPlain(nullptr);
    CTemplateInfo fromPacked(nullptr);
    ASSERT_EQ(fromPlain.ReadPageFromSVGFile(plain), S_OK);
    ASSERT_EQ(fromPacked.ReadPageFromSVGFile(packed), S_OK);
    EXPECT_EQ(Written(fromPacked, XSAVE_CURRENT), Written(fromPlain, XSAVE_CURRENT));
    EXPECT_EQ(fromPacked.m_Annotations.GetCount(), 3u);

    // An unclosed document, an empty file and a file that does not exist must each make the read
    // fail.
    folder.Write("broken.svg", "<svg><g>");
    folder.Write("empty.svg", "");
    CTemplateInfo broken(nullptr);
    EXPECT_TRUE(FAILED(broken.ReadPageFromSVGFile(COrvelFilePath(CAtlString(folder.U16("broken.svg").c_str())))));
    EXPECT_TRUE(FAILED(broken.ReadPageFromSVGFile(COrvelFilePath(CAtlString(folder.U16("empty.svg").c_str())))));
    EXPECT_TRUE(FAILED(broken.ReadPageFromSVGFile(COrvelFilePath(CAtlString(folder.U16("none.svg").c_str())))));
}

// A page file over the limit, however large, is refused without being held.
TEST(PageFile, PagesOverTheLimitAreRefusedBeforeTheyAreRead)
{
    // The size check applies to the file on disk; a file one byte over the limit fails before any
    // parsing, while one exactly at the limit is read.
    ScratchFolder folder;
    const COrvelFilePath path(CAtlString(folder.U16("page0.svg").c_str()));
    std::string padded = "<svg><title>padded</title></svg>";
    // Padding with spaces after the root element keeps the XML valid, so only the size differs
    // between the two cases.
    padded.resize(kMaxPageFileSize + 1, ' ');
    ASSERT_TRUE(folder.Write("page0.svg", padded));
    CTemplateInfo page(nullptr);
    // The refusal is reported as E_OUTOFMEMORY.
    EXPECT_EQ(page.ReadPageFromSVGFile(path), E_OUTOFMEMORY);
    padded.resize(kMaxPageFileSize);
    ASSERT_TRUE(folder.Write("page0.svg", padded));
    EXPECT_EQ(page.ReadPageFromSVGFile(path), S_OK);
}

// Reads a page of one foreground object and checks whether both protected
// patterns were kept.
void ReadExpectingPatterns(CTemplateInfo& page, const std::string& svg, bool kept)
{
    // Patterns are kept or dropped together, so both pointers are checked against the same flag;
    // the foreground object is read either way.
    ASSERT_EQ(Read(page, svg), S_OK);
    EXPECT_EQ(page.m_pProtectedNonRepeatingPattern != nullptr, kept);
    EXPECT_EQ(page.m_pProtectedRepeatingPattern != nullptr, kept);
    EXPECT_EQ(page.m_Annotations.GetCount(), 1u);
}

// The three known pattern ids in the protected layer's defs are read into the two protected
// patterns and are written back under fixed ids.
TEST(PageFile, ProtectedLayerIsReadAndWritten)
{
    const std::string svg = std::string("<svg height=\"600\"><g class=\"protected\"><defs>") +
                            "<pattern id=\"TopLeftPattern\">" + kObjects[0] + "</pattern>" +
                            "<pattern id=\"TopPattern\">" + kObjects[1] + "</pattern>" +
                            "<pattern id=\"repeatingpattern\">" + kObjects[2] + "</pattern>" +
                            "</defs></g><g class=\"foreground\">" + kObjects[1] + "</g></svg>";
    CTemplateInfo page(nullptr);
    ASSERT_NO_FATAL_FAILURE(ReadExpectingPatterns(page, svg, true));
    const std::string written = Written(page, XSAVE_CURRENT);
    EXPECT_NE(written.find("<pattern id=\"TopLeftPattern\""), std::string::npos);
    // The current mode fills a rect with the repeating pattern; version 8.x output refers to
    // MainPattern instead.
    EXPECT_NE(written.find("<rect fill=\"url(#RepeatingPattern)\" stroke=\"none\""), std::string::npos);
    EXPECT_NE(Written(page, XSAVE_VERSION_8X).find("url(#MainPattern)"), std::string::npos);

    // A pattern with an unknown id makes the reader drop both protected patterns, even the known
    // TopLeftPattern.
    const std::string unknown = std::string("<svg><g class=\"protected\"><defs><pattern id=\"TopLeftPattern\">") +
                                kObjects[0] + "</pattern><pattern id=\"Other\">" + kObjects[1] +
                                "</pattern></defs></g><g class=\"foreground\">" + kObjects[2] + "</g></svg>";
    CTemplateInfo dropped(nullptr);
    ReadExpectingPatterns(dropped, unknown, false);
}

// Moving objects to the protected layer folds the old top pattern, copies of the repeating tile
// and the locked object into one list.
TEST(PageFile, RepeatingPatternIsCopiedDownATallPage)
{
    CTemplateInfo page(nullptr);
    page.m_nPageHeight = 1000;
    const CComPtr<IAnnotation4Base> top = ObjectFromXml(kObjects[0]); // 50 high
    const CComPtr<IAnnotation4Base> tile = ObjectFromXml(
        "<rect x=\"0\" y=\"0\" width=\"800\" height=\"300\" fill=\"#00ff00\" stroke=\"#000000\" stroke-width=\"1\"/>");
    page.m_pProtectedNonRepeatingPattern = top;
    page.m_pProtectedRepeatingPattern = tile;
    CComPtr<IAnnotation4Base> locked = ObjectFromXml(kObjects[1]);
    (void)locked->PutProperty(CLongProp(PROP_LOCK_FLAGS, 30));
    (void)locked->PutProperty(CBoolProp(PROP_GROUPABLE, true));
    page.m_Annotations.Add(locked);
    page.m_Annotations.Add(ObjectFromXml(kObjects[2]));
    // Only the object with lock flags 30 is moved; the unlocked line stays in the page's own
    // objects.
    ASSERT_EQ(page.MoveAnnotationsToProtectedLayer(), S_OK);

    CComPtr<IAnnotation4List> folded;
    ASSERT_EQ(
        page.m_pProtectedNonRepeatingPattern->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&folded)),
        S_OK);
    LONG count = 0;
    ASSERT_EQ(folded->GetCount(&count), S_OK);
    // The old pattern, copies at 50, 350, 650 and 950 (each start below the
    // page height gets one), and the locked object.
    EXPECT_EQ(count, 6);
    // The tile is 300 high and the top pattern 50, so copies start at 50, 350, 650 and 950; the
    // next start, 1250, is past the 1000-high page.
    const float starts[] = {50, 350, 650, 950};
    for (LONG i = 0; i < count; ++i) {
        CComPtr<IAnnotation4Base> member;
        ASSERT_EQ(folded->GetSubAnnotationByIndex(i, &member), S_OK);
        if (i == 0)
            EXPECT_EQ(member, top);
        else if (i == count - 1)
            EXPECT_EQ(member, locked);
        else
            EXPECT_FLOAT_EQ(Raw(member).Y, starts[i - 1]) << i;
    }
    EXPECT_EQ(page.m_Annotations.GetCount(), 1u);
    // The repeating pattern itself ends at or below the page height afterwards.
    EXPECT_GE(Raw(page.m_pProtectedRepeatingPattern).Y, 1000.0f);
}

// With no other content, export repeats the 100 by 150 tile over 800 by 600: 800 / 100 = 8 columns
// and 600 / 150 = 4 rows.
TEST(PageFile, ExportTilesTheRepeatingPattern)
{
    CTemplateInfo page(nullptr);
    const CComPtr<IAnnotation4Base> tile = ObjectFromXml(
        "<rect x=\"0\" y=\"0\" width=\"100\" height=\"150\" fill=\"#00ff00\" stroke=\"#000000\" stroke-width=\"1\"/>");
    page.m_pProtectedRepeatingPattern = tile;
    const std::string written = Written(page, XSAVE_EXPORT);
    // The tile is a shape, which an export writes as a "path": 8 columns of
    // 4 rows, each column top to bottom before the next.
    size_t tiles = 0;
    // Each search resumes one past the previous match, so every path element is counted once.
    for (size_t at = written.find("<path "); at != std::string::npos; at = written.find("<path ", at + 1))
        ++tiles;
    EXPECT_EQ(tiles, 32u) << written;
    // The second tile of the first column starts at y 150; finding it before the first tile at x
    // 100 shows the order is column by column.
    const size_t second = written.find("d=\"M0.00 150.00 ");
    const size_t nextColumn = written.find("d=\"M100.00 0.00 ");
    EXPECT_NE(second, std::string::npos);
    EXPECT_LT(second, nextColumn);
    EXPECT_NE(written.find("fill=\"url(#RepeatingPattern)\""), std::string::npos);
    EXPECT_EQ(Raw(page.m_pProtectedRepeatingPattern).X, 0.0f);
}

// Page ids use the lowest number with no page file in the folder, and the folder is checked again
// on each call.
TEST(PageIds, FillTheFirstGapAmongThePageFiles)
{
    ScratchFolder folder;
    CCrashRecovery recovery(nullptr, COrvelDirectoryPath(CAtlString(folder.U16().c_str())));
    EXPECT_EQ(std::u16string(recovery.SuggestUniquePageID().GetString()), u"page0.svg");
    folder.Write("page0.svg", "p");
    folder.Write("page1.svg", "p");
    folder.Write("page3.svg", "p");
    // page0, page1 and page3 exist, so the gap at 2 is suggested before any number past the
    // highest.
    EXPECT_EQ(std::u16string(recovery.SuggestUniquePageID().GetString()), u"page2.svg");
    folder.Write("page2.svg", "p");
    // With 0 to 3 all present, the next free number is 4.
    EXPECT_EQ(std::u16string(recovery.SuggestUniquePageID().GetString()), u"page4.svg");
}

} // namespace
