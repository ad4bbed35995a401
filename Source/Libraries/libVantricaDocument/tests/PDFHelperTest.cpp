/*
 * Tests of the PDF export: page placement, titles, link areas, the repair of cross-reference
 * tables, and whole files written on one thread or on several. Each file is checked by outside
 * tools: pdfinfo and pdftotext report sheet counts, sizes and text; pdftoppm renders sheets to
 * pixels; qpdf checks a file's structure and lists its link annotations as JSON. The parameterised
 * tests run on one and on four threads and expect the same result from both. Further fixtures
 * build busy documents and compare the files made on several threads with the one-thread file
 * pixel for pixel, and drive the page joiner and the streaming writer directly.
 */
#include "libVantricaDocument/PDFHelper.h"

#include "PDFExportFixture.h"
#include "TestPageObject.h"
#include "annotations/AnnProp.h"
#include "annotations/AnnotationText.h"
#include "annotations/TextShape.h"
#include "drawing/KXBrush.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/TextProperties.h"
#include "foundation/FilePathText.h"
#include "foundation/SystemCalls.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/PDFPageJoiner.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <functional>
#include <initializer_list>
#include <regex>
#include <sys/stat.h>
#include <tinyxml.h>
#include <tuple>
#include <utility>
#include <zlib.h>

namespace {

// Used as a page's background so that IsRed can find the page's area on a rendered sheet.
constexpr DWORD kPdfRed = 0x000000FFu; // COLORREF: red in the low byte

// The default of -1 marks a point outside the image: it fails IsRed, IsWhite and IsFrameGrey
// alike, so a point off the sheet fails whatever expectation asks about it.
struct Rgb
{
    int r = -1, g = -1, b = -1;
};

// One sheet rendered at 72 dpi: a pixel per point, y down from the top.
class SheetPixels
{
public:
    // Renders only the asked sheet to the scratch file "sheet.ppm" and keeps the binary samples
    // after the PPM header. If the header does not parse, m_pixels stays empty and the size check
    // below fails the test.
    SheetPixels(const ScratchFolder& scratch, const std::string& pdf, int sheet)
    {
        const std::string stem = scratch.U8("sheet");
        // The first and last sheet are both the asked sheet, and -singlefile drops pdftoppm's
        // page-number suffix so the output name is fixed.
        const ToolRun run = RunTool({"pdftoppm", "-r", "72", "-f", std::to_string(sheet), "-l", std::to_string(sheet),
                                     "-singlefile", pdf, stem});
        EXPECT_EQ(run.exitStatus, 0) << "pdftoppm (poppler-utils) is needed";
        const std::string bytes = scratch.Read("sheet.ppm");
        int maxValue = 0;
        int consumed = 0;
        // The return value counts only the three numbers, because %n is not counted; %n stores the
        // header's length so the samples can be found.
        if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &m_width, &m_height, &maxValue, &consumed) == 3) {
            // The PPM format puts exactly one whitespace byte between the maximum value and the
            // binary samples, hence the +1.
            m_pixels = bytes.substr(static_cast<size_t>(consumed) + 1);
        }
        // Three bytes per pixel: a maximum value above 255, with two bytes a sample, would fail
        // here. At 792 by 612 that is 1,454,112 bytes.
        EXPECT_EQ(m_pixels.size(), static_cast<size_t>(m_width) * m_height * 3);
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Rgb At(int x, int y) const
    {
        // Rows run top to bottom: for width 792, point (2, 1) starts at byte (792 + 2) * 3 = 2382.
        const size_t at = (static_cast<size_t>(y) * m_width + x) * 3;
        // A point past the end gives the all -1 colour rather than reading outside the string.
        if (at + 2 >= m_pixels.size())
            return {};
        return {static_cast<unsigned char>(m_pixels[at]), static_cast<unsigned char>(m_pixels[at + 1]),
                static_cast<unsigned char>(m_pixels[at + 2])};
    }

private:
    int m_width = 0;
    int m_height = 0;
    std::string m_pixels;
};

bool IsRed(Rgb c)
{
    // Near-pure red; the margins leave room for the renderer's rounding of colours.
    return c.r > 230 && c.g < 30 && c.b < 30;
}
bool IsWhite(Rgb c)
{
    return c.r > 240 && c.g > 240 && c.b > 240;
}
bool IsFrameGrey(Rgb c)
{
    // A grey between white and black: the channels lie within 8 of each other and red is between
    // 150 and 230, so neither the white sheet nor the red page counts as frame.
    return c.r > 150 && c.r < 230 && std::abs(c.r - c.g) < 8 && std::abs(c.r - c.b) < 8;
}

// Points of a sheet, in points from its top left.
using SheetPoints = std::initializer_list<std::pair<int, int>>;

// Each point is of the colour its list says: the page's red, the frame's
// grey, the sheet's white.
void ExpectSheetColours(const SheetPixels& sheet, SheetPoints red, SheetPoints frame, SheetPoints white)
{
    // Each failing point is printed with its coordinates.
    for (const auto& [x, y] : red)
        EXPECT_TRUE(IsRed(sheet.At(x, y))) << x << "," << y;
    for (const auto& [x, y] : frame)
        EXPECT_TRUE(IsFrameGrey(sheet.At(x, y))) << x << "," << y;
    for (const auto& [x, y] : white)
        EXPECT_TRUE(IsWhite(sheet.At(x, y))) << x << "," << y;
}

// The link areas of the file: address and rectangle, as qpdf reads them.
struct LinkArea
{
    std::string uri;
    // The four numbers of the annotation's /Rect in the order the file writes them; the tests read
    // them as left, bottom, right and top in PDF points, with y up from the sheet's bottom.
    double rect[4];
};
// Pairs the n-th URI found in the JSON with the n-th link rectangle, so the result depends on qpdf
// writing each link's action next to its own rectangle in object order.
std::vector<LinkArea> LinkAreasOf(const std::string& pdf)
{
    // qpdf lists objects by their numbers, which a file joined as its
    // sheets come gives in any order: the file is rewritten first, its
    // objects numbered in page order.
    const std::string ordered = pdf + ".ordered.pdf";
    // A missing tool gives a non-zero exit status, which fails the test with its hint.
    EXPECT_EQ(RunTool({"qpdf", "--object-streams=disable", pdf, ordered}).exitStatus, 0) << "qpdf is needed";
    const ToolRun run = RunTool({"qpdf", "--json", ordered});
    EXPECT_EQ(run.exitStatus, 0) << "qpdf is needed";
    // Link dictionaries, with their rectangle and action in either order.
    std::vector<LinkArea> areas;
    // The lazy [^}]*? stops at the first closing brace, so a rectangle is only taken with a
    // /Subtype /Link of the same dictionary.
    const std::regex link(
        R"re("/Rect":\s*\[\s*([-0-9.e]+),\s*([-0-9.e]+),\s*([-0-9.e]+),\s*([-0-9.e]+)\s*\][^}]*?"/Subtype":\s*"/Link")re");
    // Captures the string's text with its backslash escapes as written; an escaped quote does not
    // end the match.
    const std::regex uri(R"re("/URI":\s*"((?:[^"\\]|\\.)*)")re");
    std::string json = run.out;
    // Action dictionaries are written inline in the link annotation.
    for (std::sregex_iterator it(json.begin(), json.end(), link), end; it != end; ++it) {
        LinkArea area{};
        // Groups 1 to 4 are the rectangle's numbers.
        for (int i = 0; i < 4; i++)
            area.rect[i] = std::stod((*it)[i + 1].str());
        areas.push_back(area);
    }
    size_t i = 0;
    // Stops at the shorter list: URIs beyond the links are ignored, and links without a URI keep
    // an empty one.
    for (std::sregex_iterator it(json.begin(), json.end(), uri), end; it != end && i < areas.size(); ++it, ++i) {
        // qpdf marks text strings with "u:".
        const std::string text = (*it)[1].str();
        // rfind from position 0 is a prefix test, so only a leading "u:" is removed.
        areas[i].uri = text.rfind("u:", 0) == 0 ? text.substr(2) : text;
    }
    return areas;
}

// Run once on one thread (every page into one surface) and once on
// several (pages made apart, then joined): both must give the same file.
class PDFHelperTest : public ExportDocumentTest, public ::testing::WithParamInterface<UINT>
{
protected:
    // Every test of the fixture writes the same name in its own scratch folder.
    std::string PdfPath() const { return scratch.U8("Lesson.pdf"); }
    // GetParam is the thread count given by INSTANTIATE_TEST_SUITE_P below.
    HRESULT Export()
    {
        return PDFHelper::saveVantricaToPDFFile(CAtlString(FilePathText::FromUtf8(PdfPath()).c_str()),
                                                document->GetPageListModel(), nullptr, GetParam());
    }
    void AddObject(CNotePageModel* page, CComPtr<IAnnotation4Base> object)
    {
        // ASSERT_EQ in a helper returns only from the helper; the test goes on and fails later.
        ASSERT_EQ(page->Objects().AddToForeground(page->Objects().AddToMasterList(object), 0xFFFFFFFFu), S_OK);
    }
    // The address is set as given; the tests pass empty and invalid addresses too, to see that
    // these make no link area.
    CComPtr<IAnnotation4Base> LinkedObject(float l, float t, float r, float b, const char16_t* link)
    {
        CComPtr<IAnnotation4Base> object = CTestPageObject::Make(l, t, r, b);
        EXPECT_EQ(object->PutProperty(CStringProp(PROP_LINK, CAtlString(link))), S_OK);
        return object;
    }
    std::vector<LinkArea> LinkAreas() { return LinkAreasOf(PdfPath()); }
};

TEST(PDFHelperPlacementTest, PagesFitThePictureAreaAsTheyShouldOnPaper)
{
    // The sheet's picture area is 552 points high, from y 15 to 567, and 762 points wide from x
    // 15; the expected values imply a page width of 800. A 600 high page: scale 552 / 600 = 0.92,
    // width 800 * 0.92 = 736, centred at 15 + (762 - 736) / 2 = 28. A 1200 high page: scale 0.46,
    // width 368, xoff 15 + 394 / 2 = 212.
    const struct
    {
        int height;
        double scale, width, xoff;
    } cases[] = {
        {600, 0.92, 736.0, 28.0},
        {1200, 0.46, 368.0, 212.0},
        // Shorter pages are shown as standard ones.
        {400, 0.92, 736.0, 28.0},
        {2200, 552.0 / 2200.0, 800.0 * 552.0 / 2200.0, 15.0 + (762.0 - 800.0 * 552.0 / 2200.0) / 2.0},
    };
    for (const auto& c : cases) {
        const PDFHelper::Placement p = PDFHelper::PlacementForPageHeight(c.height);
        EXPECT_NEAR(p.scale, c.scale, 1e-9) << c.height;
        EXPECT_NEAR(p.width, c.width, 1e-9) << c.height;
        EXPECT_NEAR(p.xoff, c.xoff, 1e-9) << c.height;
        // Every page fills the picture's height, so a 400 high page must come back with a height
        // of 600.
        EXPECT_NEAR(p.height * p.scale, 552.0, 1e-9) << c.height;
    }
}

TEST(PDFHelperLinkTest, AddressQuotesAndBackslashesAreEscaped)
{
    // An apostrophe becomes \' and a backslash \\, so the address cannot close its quoted value
    // early; each number is written with three decimals.
    EXPECT_EQ(PDFHelper::LinkAttributes("https://a.b/it's\\x", 1.5, 2, 3.25, 4),
              "uri='https://a.b/it\\'s\\\\x' rect=[1.500 2.000 3.250 4.000]");
}

TEST(PDFHelperLinkTest, OnlyAddressesMakeLinkAreas)
{
    // Scheme addresses with queries, fragments and apostrophes pass; empty text, spaces, non-ASCII
    // letters and angle brackets are refused.
    EXPECT_TRUE(PDFHelper::IsValidLinkAddress(u"https://example.com/a?b=c#d"));
    EXPECT_TRUE(PDFHelper::IsValidLinkAddress(u"mailto:someone@example.com"));
    EXPECT_TRUE(PDFHelper::IsValidLinkAddress(u"http://example.com/it's"));
    EXPECT_FALSE(PDFHelper::IsValidLinkAddress(u""));
    EXPECT_FALSE(PDFHelper::IsValidLinkAddress(u"http://example.com/a b"));
    EXPECT_FALSE(PDFHelper::IsValidLinkAddress(u"http://ex\u00e4mple.com"));
    EXPECT_FALSE(PDFHelper::IsValidLinkAddress(u"http://example.com/<x>"));
}

TEST(PDFHelperTitleTest, TitleNamesThePageAndItsPlace)
{
    // Matches the title that TitleLineNamesEachPage finds on sheet 2 of 3 for a page named Intro.
    EXPECT_EQ(FilePathText::ToUtf8(PDFHelper::TitleForPage(u"Intro", 2, 3)), "Title: Intro (2 of 3)");
}

// Every page gets a 792 by 612 point sheet (US Letter, landscape), whatever its own height; qpdf
// --check then checks the file's structure.
TEST_P(PDFHelperTest, OneSheetOfTheFixedSizePerPage)
{
    Pages(3);
    ASSERT_EQ(Export(), S_OK);
    const ToolRun info = RunTool({"pdfinfo", PdfPath()});
    ASSERT_EQ(info.exitStatus, 0) << "pdfinfo (poppler-utils) is needed";
    // The newline after the number makes "3" the whole count, so 30 would not match.
    EXPECT_TRUE(std::regex_search(info.out, std::regex("Pages:\\s+3\n"))) << info.out;
    const ToolRun sizes = RunTool({"pdfinfo", "-f", "1", "-l", "3", PdfPath()});
    for (int sheet = 1; sheet <= 3; sheet++)
        EXPECT_TRUE(
            std::regex_search(sizes.out, std::regex("Page\\s+" + std::to_string(sheet) + " size:\\s+792 x 612 pts")))
            << sizes.out;
    EXPECT_EQ(RunTool({"qpdf", "--check", PdfPath()}).exitStatus, 0);
}

TEST_P(PDFHelperTest, TitleLineNamesEachPage)
{
    Pages(3);
    // Page(1) is the second page, so its title is the one expected on sheet 2.
    Page(1)->SetPageName(u"Intro");
    ASSERT_EQ(Export(), S_OK);
    const ToolRun text = RunTool({"pdftotext", "-f", "2", "-l", "2", PdfPath(), "-"});
    ASSERT_EQ(text.exitStatus, 0) << "pdftotext (poppler-utils) is needed";
    EXPECT_NE(text.out.find("Title: Intro (2 of 3)"), std::string::npos) << text.out;
}

TEST_P(PDFHelperTest, StandardPageIsDrawnAtItsScaleAndOffset)
{
    Pages(2);
    // Page 0 fills sheet 1, the only sheet rendered below.
    Page(0)->SetBackgroundColor(kPdfRed);
    ASSERT_EQ(Export(), S_OK);
    SheetPixels sheet(scratch, PdfPath(), 1);
    // At 72 dpi one pixel is one point, so the sheet's points serve as pixel positions.
    ASSERT_EQ(sheet.Width(), 792);
    ASSERT_EQ(sheet.Height(), 612);
    // The picture spans x 28..764 and y 15..567 (points from the top left).
    // The frame straddles its edges; the clip keeps two points to the left
    // and below and one to the right and above.
    ExpectSheetColours(sheet, {{30, 17}, {762, 565}, {396, 300}}, {{26, 300}, {764, 300}, {396, 14}, {396, 568}},
                       {{24, 300}, {766, 300}, {396, 12}, {396, 571}});
}

// A 1200 high page is drawn at scale 0.46: 368 points wide from x 212 to 580, and still 552 high.
TEST_P(PDFHelperTest, TallPageIsDrawnAtItsOwnScaleCentred)
{
    Pages(2);
    // Only the first page is tall; the second keeps the standard height.
    Page(0)->Geometry().SetPageHeight(1200);
    Page(0)->SetBackgroundColor(kPdfRed);
    ASSERT_EQ(Export(), S_OK);
    SheetPixels sheet(scratch, PdfPath(), 1);
    // 368 points wide from x 212.
    ExpectSheetColours(sheet, {{214, 300}, {578, 300}, {396, 565}}, {{210, 300}, {580, 300}},
                       {{206, 300}, {584, 300}, {100, 300}});
}

// Of three linked objects only the one with a valid address makes a link area; the empty link and
// the text with spaces make none.
TEST_P(PDFHelperTest, WebLinkBecomesAnAreaOverTheObjectsRectangle)
{
    Pages(2);
    CComPtr<IAnnotation4Base> linked = LinkedObject(100, 200, 300, 260, u"https://example.com/page");
    AddObject(Page(1), linked);
    AddObject(Page(1), LinkedObject(400, 300, 500, 400, u""));
    AddObject(Page(0), LinkedObject(400, 300, 500, 400, u"not an address"));
    ASSERT_EQ(Export(), S_OK);
    const std::vector<LinkArea> areas = LinkAreas();
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].uri, "https://example.com/page");
    // The area follows the object's redraw rectangle at scale 1, not the position it was given.
    const CRect r = linked->get_RedrawRect(false, 1.0f);
    const double s = 0.92;
    // Page x maps to 28 + 0.92 x. PDF y runs up from the sheet's bottom, and the picture's top is
    // 15 points down a 612 point sheet, so page y maps to 597 - 0.92 y; the object's bottom gives
    // the lower y. A left edge at 100, for example, gives 28 + 92 = 120.
    const double expected[4] = {28 + s * r.left, 597 - s * r.bottom, 28 + s * r.right, 597 - s * r.top};
    // Cairo widens the area to whole points.
    EXPECT_LE(areas[0].rect[0], expected[0]);
    EXPECT_LE(areas[0].rect[1], expected[1]);
    EXPECT_GE(areas[0].rect[2], expected[2]);
    EXPECT_GE(areas[0].rect[3], expected[3]);
    for (int i = 0; i < 4; i++)
        EXPECT_NEAR(areas[0].rect[i], expected[i], 1.0) << i;
}

// Only the apostrophe address makes an area; the backslash address and the one with spaces are
// refused, yet the export still succeeds and the file stays valid.
TEST_P(PDFHelperTest, LinkWithQuoteOrBackslashStillGivesAValidFile)
{
    Pages(2);
    AddObject(Page(0), LinkedObject(100, 100, 200, 200, u"https://example.com/it's"));
    AddObject(Page(0), LinkedObject(300, 100, 400, 200, u"https://example.com/a\\b"));
    AddObject(Page(0), LinkedObject(500, 100, 600, 200, u"https://example.com/x' rect=[0 0 792 612] y='"));
    ASSERT_EQ(Export(), S_OK);
    EXPECT_EQ(RunTool({"qpdf", "--check", PdfPath()}).exitStatus, 0);
    EXPECT_EQ(RunTool({"pdfinfo", PdfPath()}).exitStatus, 0);
    const std::vector<LinkArea> areas = LinkAreas();
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].uri, "https://example.com/it's");
}

// Nothing can be created in /proc/self, so the export must report a failure rather than succeed.
TEST_P(PDFHelperTest, FileThatCannotBeWrittenIsReportedAndLeavesNothing)
{
    Pages(2);
    const HRESULT hr =
        PDFHelper::saveVantricaToPDFFile(u"/proc/self/Lesson.pdf", document->GetPageListModel(), nullptr, GetParam());
    EXPECT_TRUE(FAILED(hr));
    // A folder standing where the file should go is a second path that cannot be written.
    ASSERT_EQ(::mkdir(scratch.U8("taken.pdf").c_str(), 0700), 0);
    EXPECT_TRUE(
        FAILED(PDFHelper::saveVantricaToPDFFile(CAtlString(FilePathText::FromUtf8(scratch.U8("taken.pdf")).c_str()),
                                                document->GetPageListModel(), nullptr, GetParam())));
    // After both failures the scratch folder holds only the folder made above: no partial or
    // temporary file is left behind.
    EXPECT_EQ(RunTool({"ls", "-A", scratch.U8()}).out, "taken.pdf\n");
}

// A file already there is replaced with a whole PDF, and no other file is left next to it.
TEST_P(PDFHelperTest, ExportReplacesAnOlderFileWhole)
{
    Pages(2);
    ASSERT_TRUE(scratch.Write("Lesson.pdf", "old bytes"));
    ASSERT_EQ(Export(), S_OK);
    EXPECT_EQ(scratch.Read("Lesson.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(RunTool({"ls", "-A", scratch.U8()}).out, "Lesson.pdf\n");
}

// Each TEST_P of PDFHelperTest runs once on one thread and once on four.
INSTANTIATE_TEST_SUITE_P(Threads, PDFHelperTest, ::testing::Values(1u, 4u));

} // namespace

namespace {

TEST_P(PDFHelperTest, OlderSystemsMakeNoLinkAreas)
{
    Pages(2);
    AddObject(Page(0), LinkedObject(100, 100, 200, 200, u"https://example.com/"));
    // The version is reset before the assertion, so a failed export does not leave the low version
    // set for later tests.
    SetCurrentMachineOSXVersion(1);
    const HRESULT hr = Export();
    ResetCurrentMachineOSXVersion();
    ASSERT_EQ(hr, S_OK);
    EXPECT_TRUE(LinkAreas().empty());
}

// Object 3 is listed in the table but never written: its entry points at offset 9, where object 1
// is. It must become a free entry.
TEST(PDFHelperRepairTest, EntryOfAnObjectNeverWrittenBecomesFree)
{
    std::string pdf = "%PDF-1.5\n1 0 obj\n<< >>\nendobj\n2 0 obj\n[ 3 0 R ]\nendobj\nxref\n0 4\n"
                      "0000000000 65535 f \n0000000009 00000 n \n0000000030 00000 n \n0000000009 00000 n \n"
                      "trailer\n<< /Size 4 >>\nstartxref\n55\n%%EOF\n";
    // These pin the offsets the table names, so the text stays a consistent table.
    ASSERT_EQ(pdf.compare(55, 4, "xref"), 0);
    ASSERT_EQ(pdf.compare(30, 7, "2 0 obj"), 0);
    std::string expected = pdf;
    // "0000000009 00000 n" is 18 characters; the trailing space and newline of the entry are kept.
    expected.replace(expected.find("0000000009 00000 n \ntrailer"), 18, "0000000000 65535 f");
    PDFHelper::FreeUnwrittenObjects(pdf);
    EXPECT_EQ(pdf, expected);
    // Text that is no PDF, or whose table is cut short, is left alone.
    for (std::string text : {std::string("no pdf"), std::string("xref\n0 99\nstartxref\n0\n")}) {
        const std::string before = text;
        PDFHelper::FreeUnwrittenObjects(text);
        EXPECT_EQ(text, before);
    }
}

} // namespace

namespace {

// A document whose pages hold every kind of object (strokes of the pen and
// the highlighter, shapes, a group, text, a picture, link areas) and pages
// of both heights, exported once on one thread and once on several. The
// last pages hold only strokes, shapes and lines: the workers draw those
// themselves, the others are drawn on the calling thread.
class PDFThreadsTest : public PDFExportFixture
{
protected:
    // Linked pages carry a link, a group, a picture and a text object; the two pages after them
    // hold only strokes, shapes and a line.
    static constexpr int kLinkedPages = 6;
    static constexpr int kPages = kLinkedPages + 2;

    // The base SetUp runs first and makes the document and scratch folder the pages are built in.
    void SetUp() override
    {
        ExportDocumentTest::SetUp();
        Pages(kPages);
        // A 40 by 30 picture of four 20 by 15 blocks: i % 2 picks the column and i / 2 the row.
        KXBitmap picture(40, 30);
        {
            KXGraphicsContext g(&picture);
            const ARGB colours[4] = {0xFFCC3300u, 0xFF33CC00u, 0xFF0033CCu, 0xFFEEDD11u};
            for (int i = 0; i < 4; ++i) {
                KXSolidBrush brush{Color(colours[i])};
                ASSERT_EQ(g.FillRectangle(&brush, (i % 2) * 20, (i / 2) * 15, 20, 15), S_OK);
            }
        }
        ASSERT_EQ(picture.Save(CAtlString(scratch.U16("photo.png").c_str()), &CLSID_ImagePNG), S_OK);
        CAtlString token;
        // The picture is copied into the document's working set, and the token returned is the
        // href the image elements name.
        ASSERT_EQ(document->GetTempFileManager()->CopyFileToWorkingSet(
                      COrvelFilePath(CAtlString(scratch.U16("photo.png").c_str())), CAtlString(u"photo"), token),
                  S_OK);
        const std::string href = FilePathText::ToUtf8(token);

        for (int i = 0; i < kPages; ++i) {
            const bool plain = i >= kLinkedPages;
            std::string xml = "<svg><g class=\"foreground\">";
            // Strokes that differ from page to page, drawn with the
            // translucent outline the view shows.
            for (int s = 0; s < 12; ++s) {
                xml += "<polyline points=\"";
                for (int k = 0; k < 30; ++k)
                    xml += std::to_string(40 + s * 55 + (k * 7 + i * 13) % 40) + "," +
                           std::to_string(60 + k * 15 + (s * i) % 20) + " ";
                xml += "\" fill=\"none\" stroke=\"#1f4e9c\" stroke-width=\"" + std::to_string(2 + (s + i) % 5) + "\"/>";
            }
            xml += "<polyline hilighter=\"1\" points=\"100,500 300,520 600,480\" fill=\"none\" "
                   "stroke=\"#ffff00\" stroke-width=\"20\"/>";
            // The rectangle moves 20 to the right on each page.
            xml += "<rect x=\"" + std::to_string(100 + 20 * i) +
                   "\" y=\"100\" width=\"200\" height=\"80\" fill=\"#ff0000\" stroke=\"#000000\" "
                   "stroke-width=\"3\"/>";
            xml += "<ellipse cx=\"500\" cy=\"300\" rx=\"90\" ry=\"40\" fill=\"none\" stroke=\"#008000\" "
                   "stroke-width=\"5\"/>";
            // Plain pages get a line instead of the group and the picture.
            if (plain) {
                xml += "<line x1=\"500\" y1=\"550\" x2=\"750\" y2=\"420\" stroke=\"#aa00aa\" stroke-width=\"7\"/>";
            } else {
                xml += "<g class=\"group\"><rect x=\"600\" y=\"50\" width=\"60\" height=\"60\" "
                       "fill=\"#00aaff\" stroke=\"#00aaff\" stroke-width=\"1\"/></g>";
                xml += "<image x=\"" + std::to_string(300 + 10 * i) +
                       "\" y=\"380\" width=\"160\" height=\"120\" xlink:href=\"" + href + "\"/>";
            }
            xml += "</g></svg>";
            TiXmlDocument parsed;
            ASSERT_EQ(InitializeTiXmlDocumentFromText(&parsed, xml.c_str()), S_OK);
            CNotePageModel* page = Page(i);
            ASSERT_EQ(page->ReadPageFromXML(parsed.RootElement()), S_OK) << xml;
            // A non-ASCII page name, given as UTF-8 bytes, so titles with such letters are drawn
            // on both paths.
            page->SetPageName(
                CAtlString(FilePathText::FromUtf8("Page \xC3\xA9t\xC3\xA9 " + std::to_string(i)).c_str()));
            if (plain)
                continue;
            // The rectangle links out.
            CComPtr<IAnnotation4Base> rect = page->GetForegroundAnnotationByIndex(13);
            // Index 13 is the rectangle: the twelve strokes take 0 to 11 and the highlighter 12.
            ASSERT_NE(rect, nullptr);
            ASSERT_EQ(
                rect->PutProperty(CStringProp(
                    PROP_LINK, CAtlString(FilePathText::FromUtf8("https://example.com/" + std::to_string(i)).c_str()))),
                S_OK);
            // Only linked pages get a text object.
            ASSERT_EQ(page->Objects().AddToForeground(page->Objects().AddToMasterList(Text(i)), 0xFFFFFFFFu), S_OK);
        }
        // One tall page and one coloured background among the linked pages, so both placements and
        // a non-white page are compared.
        Page(2)->Geometry().SetPageHeight(1200);
        Page(4)->SetBackgroundColor(0x00E0F0FFu);
    }

    // A text object of one paragraph, one line and one span, 300 by 40 and placed at exactly that
    // size; the cached font information is made before the model is set.
    static CComPtr<IAnnotation4Base> Text(int page)
    {
        CComPtr<CoAnnotationText> text;
        text.Attach(new CoAnnotationText(nullptr));
        CTextProperties model;
        auto* paragraph = new CParagraph();
        auto* line = new CSpanLines();
        auto* span = new CTSpan();
        span->m_text = CAtlString(FilePathText::FromUtf8("Words on page " + std::to_string(page)).c_str());
        span->m_font = CFontInfo(CAtlString(u"Liberation Sans"), 0, 24, false, false, false, 0x00336699);
        span->m_y = 22;
        span->m_textLength = 200;
        line->m_spans.Add(span);
        paragraph->m_lines.Add(line);
        model.m_paragraphs.Add(paragraph);
        model.m_width = 300;
        model.m_height = 40;
        model.m_fixedWidth = true;
        model.GenerateCachedFontInfo();
        EXPECT_EQ(text->PutProperty(CTextPropertiesPtr(&model)), S_OK);
        EXPECT_EQ(text->put_RawPosition(80, 420, 380, 460), S_OK);
        return CComPtr<IAnnotation4Base>(text);
    }
};

// Both files must be valid with eight sheets, show the same pixels and text on each sheet, and
// hold the same six link areas in the same order with equal rectangles.
TEST_F(PDFThreadsTest, SeveralThreadsShowWhatOneShows)
{
    const std::string one = ExportOn(1, "one.pdf");
    const std::string several = ExportOn(4, "several.pdf");
    for (const std::string& pdf : {one, several}) {
        EXPECT_EQ(RunTool({"qpdf", "--check", pdf}).exitStatus, 0) << pdf;
        const ToolRun info = RunTool({"pdfinfo", pdf});
        ASSERT_EQ(info.exitStatus, 0) << pdf;
        EXPECT_TRUE(std::regex_search(info.out, std::regex("Pages:\\s+" + std::to_string(kPages) + "\n"))) << info.out;
    }
    // The pages of only strokes and shapes are made as parts and joined on
    // one thread too: their long runs of strokes are written apart from
    // Cairo's drawing, whatever the threads.
    for (const std::string& pdf : {one, several})
        EXPECT_NE(scratch.Read(pdf.substr(pdf.rfind('/') + 1)).find("/VtPart"), std::string::npos) << pdf;

    for (int sheet = 1; sheet <= kPages; ++sheet) {
        const PixelDifference difference = CompareSheets(one, several, sheet);
        // largest is the greatest difference of any value; zero means identical sheets.
        EXPECT_EQ(difference.largest, 0) << "sheet " << sheet << ": " << difference.differing << " values differ";

        const ToolRun textA =
            RunTool({"pdftotext", "-f", std::to_string(sheet), "-l", std::to_string(sheet), one, "-"});
        const ToolRun textB =
            RunTool({"pdftotext", "-f", std::to_string(sheet), "-l", std::to_string(sheet), several, "-"});
        // Text objects are drawn as outlines: the title line is the text.
        EXPECT_EQ(textA.out, textB.out) << "sheet " << sheet;
        EXPECT_NE(textB.out.find("(" + std::to_string(sheet) + " of " + std::to_string(kPages) + ")"),
                  std::string::npos)
            << textB.out;
    }

    const std::vector<LinkArea> linksA = LinkAreasOf(one);
    const std::vector<LinkArea> linksB = LinkAreasOf(several);
    // One area per linked page: the plain pages have none.
    ASSERT_EQ(linksA.size(), static_cast<size_t>(kLinkedPages));
    ASSERT_EQ(linksB.size(), linksA.size());
    for (size_t i = 0; i < linksA.size(); ++i) {
        EXPECT_EQ(linksB[i].uri, linksA[i].uri);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(linksB[i].rect[k], linksA[i].rect[k]) << i;
    }
}

// Thread counts both below and above the eight pages; the title numbers and link addresses must
// still come in page order.
TEST_F(PDFThreadsTest, JoinedPagesKeepTheirOrderWhateverTheThreads)
{
    for (UINT threads : {2u, 3u, 6u, 16u}) {
        const std::string pdf = ExportOn(threads, "threads.pdf");
        EXPECT_EQ(RunTool({"qpdf", "--check", pdf}).exitStatus, 0) << threads;
        for (int sheet = 1; sheet <= kPages; ++sheet) {
            const ToolRun text =
                RunTool({"pdftotext", "-f", std::to_string(sheet), "-l", std::to_string(sheet), pdf, "-"});
            EXPECT_NE(text.out.find("(" + std::to_string(sheet) + " of " + std::to_string(kPages) + ")"),
                      std::string::npos)
                << threads << ": " << text.out;
        }
        const std::vector<LinkArea> links = LinkAreasOf(pdf);
        ASSERT_EQ(links.size(), static_cast<size_t>(kLinkedPages)) << threads;
        for (int i = 0; i < kLinkedPages; ++i)
            EXPECT_EQ(links[static_cast<size_t>(i)].uri, "https://example.com/" + std::to_string(i)) << threads;
    }
}

// An empty list of sheets and a part with no objects both fail, and each leaves the output empty,
// even when it held text before.
TEST(PDFPageJoinerTest, PartThatIsNoPDFFailsTheJoin)
{
    std::string joined = "stale";
    EXPECT_EQ(PDFPageJoiner::Join({}, {}, joined), E_FAIL);
    EXPECT_TRUE(joined.empty());
    EXPECT_EQ(PDFPageJoiner::Join({std::string("%PDF-1.5\nno objects")}, {true}, joined), E_FAIL);
    EXPECT_TRUE(joined.empty());
}

// Cairo's write callback: appends each chunk to the string passed as closure and always reports
// success.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A one-page PDF file of Cairo's that shows a word.
std::string OnePageShowing(const std::string& word)
{
    std::string bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, 200.0, 100.0);
    cairo_t* cr = cairo_create(surface);
    cairo_move_to(cr, 20.0, 50.0);
    cairo_show_text(cr, word.c_str());
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    PDFHelper::FreeUnwrittenObjects(bytes);
    return bytes;
}

// A joiner whose file is kept in `received`, piece by piece.
class PDFJoinerTest : public ::testing::Test
{
protected:
    // Each sheet shows its 1-based number, so its place in the joined file can be checked.
    // AddSheet must take the parts, leaving the vector empty.
    HRESULT Add(size_t index)
    {
        std::vector<tagPDFSHEETPART> parts(1);
        parts[0].pdf = OnePageShowing("Sheet" + std::to_string(index + 1));
        const HRESULT hr = joiner.AddSheet(index, parts, false);
        EXPECT_TRUE(parts.empty());
        return hr;
    }

    std::string received;
    // received is declared before the joiner, so it is built before the writer that appends to it;
    // the writer always reports success.
    PDFPageJoiner joiner{[this](const char* bytes, size_t count) {
                             received.append(bytes, count);
                             return true;
                         },
                         200.0, 100.0};
    ScratchFolder scratch;
};

// Sheets arrive as 2, 0, 1: each must be written as it comes, yet in the finished file sheet n
// must show "Sheet" n.
TEST_F(PDFJoinerTest, SheetsLeaveAsTheyComeAndStandInTheirOrder)
{
    for (const size_t index : {2u, 0u, 1u}) {
        const size_t before = received.size();
        ASSERT_EQ(Add(index), S_OK);
        // The sheet is in the file at once: nothing of it waits for the
        // others.
        EXPECT_GT(received.size(), before + 200) << index;
        // The trailing space keeps "/Type /Pages" from counting; one page object is added per
        // sheet.
        EXPECT_EQ(CountOccurrences(received, "/Type /Page "), index == 2 ? 1u : index == 0 ? 2u : 3u);
    }
    ASSERT_EQ(joiner.Finish(3), S_OK);
    ASSERT_TRUE(scratch.Write("joined.pdf", received));
    const std::string pdf = scratch.U8("joined.pdf");
    EXPECT_EQ(RunTool({"qpdf", "--check", pdf}).exitStatus, 0);
    for (int sheet = 1; sheet <= 3; ++sheet) {
        const ToolRun text = RunTool({"pdftotext", "-f", std::to_string(sheet), "-l", std::to_string(sheet), pdf, "-"});
        EXPECT_NE(text.out.find("Sheet" + std::to_string(sheet)), std::string::npos) << text.out;
    }
}

// Two Cairo files and one ink run are laid on one sheet. The run strokes in blue (0 0 1 RG), 4
// wide, the form named p0 whose stream draws a line from (10, 10) to (190, 90).
TEST_F(PDFJoinerTest, LaterPartsArePaintedOverTheFirst)
{
    std::vector<tagPDFSHEETPART> parts(3);
    parts[0].pdf = OnePageShowing("Under");
    parts[1].pdf = OnePageShowing("Between");
    parts[2].ink = true;
    parts[2].run.content = "q 0 0 1 RG 4 w /p0 Do Q\n";
    parts[2].run.forms.resize(1);
    parts[2].run.forms[0].stream = "10 10 m 190 90 l S\n";
    // A run's streams are deflated, as the ink writer writes them.
    for (std::string* stream : {&parts[2].run.content, &parts[2].run.forms[0].stream}) {
        // compressBound gives enough room for any input; compress2 stores the deflated length in
        // size.
        std::vector<Bytef> deflated(compressBound(static_cast<uLong>(stream->size())));
        uLongf size = static_cast<uLongf>(deflated.size());
        ASSERT_EQ(compress2(deflated.data(), &size, reinterpret_cast<const Bytef*>(stream->data()),
                            static_cast<uLong>(stream->size()), Z_BEST_SPEED),
                  Z_OK);
        stream->assign(reinterpret_cast<const char*>(deflated.data()), size);
    }
    ASSERT_EQ(joiner.AddSheet(0, parts, false), S_OK);
    ASSERT_EQ(joiner.Finish(1), S_OK);
    ASSERT_TRUE(scratch.Write("layered.pdf", received));
    const std::string pdf = scratch.U8("layered.pdf");
    EXPECT_EQ(RunTool({"qpdf", "--check", pdf}).exitStatus, 0);
    const ToolRun text = RunTool({"pdftotext", pdf, "-"});
    EXPECT_NE(text.out.find("Under"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Between"), std::string::npos) << text.out;
    // The run's blue line crosses the sheet's middle.
    const ToolRun render = RunTool({"pdftoppm", "-r", "72", "-singlefile", pdf, scratch.U8("layered")});
    ASSERT_EQ(render.exitStatus, 0);
    const std::string pixels = scratch.Read("layered.ppm");
    int width = 0, height = 0, maxValue = 0, consumed = 0;
    ASSERT_EQ(std::sscanf(pixels.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &consumed), 3);
    // The line runs from (10, 10) to (190, 90) with y up: (100, 50) is on it.
    const size_t at = static_cast<size_t>(consumed) + 1 + (static_cast<size_t>(height - 50) * width + 100) * 3;
    ASSERT_LT(at + 2, pixels.size());
    // Little red and much blue: the run's line is drawn over the two Cairo parts.
    EXPECT_LT(static_cast<unsigned char>(pixels[at]), 80);
    EXPECT_GT(static_cast<unsigned char>(pixels[at + 2]), 200);
}

// Sheet 1 never came, so three sheets cannot be finished.
TEST_F(PDFJoinerTest, FileWithoutEverySheetIsNotFinished)
{
    ASSERT_EQ(Add(0), S_OK);
    ASSERT_EQ(Add(2), S_OK);
    EXPECT_EQ(joiner.Finish(3), E_FAIL);
}

// After one bad sheet the joiner refuses even a good one, and Finish fails too: the failure stays.
TEST_F(PDFJoinerTest, SheetThatIsNoPDFFailsTheFile)
{
    std::vector<tagPDFSHEETPART> parts(1);
    parts[0].pdf = "%PDF-1.5\nno objects";
    EXPECT_EQ(joiner.AddSheet(0, parts, false), E_FAIL);
    EXPECT_EQ(Add(1), E_FAIL);
    EXPECT_EQ(joiner.Finish(2), E_FAIL);
}

class PDFStreamingTest : public ExportDocumentTest
{
};

// A shape that says when it is drawn.
class CDrawnShape : public CTestPageObject
{
public:
    // Calls the given function instead of drawing; the using declaration keeps the base's other
    // DrawAnnotation overloads visible.
    explicit CDrawnShape(std::function<void()> drawn) : m_drawn(std::move(drawn)) {}
    using CTestPageObject::DrawAnnotation;
    HRESULT DrawAnnotation(KXGraphicsContext*, RectF, bool, float) override
    {
        m_drawn();
        return S_OK;
    }

private:
    std::function<void()> m_drawn;
};

// Each page gets twelve strokes and then a shape that records, when it is drawn, how many sheets
// the writer already holds.
TEST_F(PDFStreamingTest, EachSheetLeavesBeforeTheNextPageIsDrawn)
{
    constexpr int kPages = 3;
    Pages(kPages);
    std::string received;
    // The sheets in the file when the last object of each page was drawn.
    std::vector<size_t> sheetsOut;
    for (int i = 0; i < kPages; ++i) {
        std::string xml = "<svg><g class=\"foreground\">";
        for (int s = 0; s < 12; ++s)
            xml += "<polyline points=\"" + std::to_string(40 + s * 50) + ",60 " + std::to_string(80 + s * 50) +
                   ",200 " + std::to_string(50 + s * 50) + ",400\" fill=\"none\" stroke=\"#1f4e9c\" "
                   "stroke-width=\"3\"/>";
        xml += "</g></svg>";
        TiXmlDocument parsed;
        ASSERT_EQ(InitializeTiXmlDocumentFromText(&parsed, xml.c_str()), S_OK);
        ASSERT_EQ(Page(i)->ReadPageFromXML(parsed.RootElement()), S_OK);
        CComPtr<IAnnotation4Base> last;
        // Captures received and sheetsOut by reference; both outlive the export below.
        last.Attach(new CDrawnShape([&] { sheetsOut.push_back(CountOccurrences(received, "/Type /Page ")); }));
        ASSERT_EQ(last->put_RawPosition(10, 10, 20, 20), S_OK);
        ASSERT_EQ(Page(i)->Objects().AddToForeground(Page(i)->Objects().AddToMasterList(last), 0xFFFFFFFFu), S_OK);
    }
    const PDFPageJoiner::ByteWriter write = [&received](const char* bytes, size_t count) {
        received.append(bytes, count);
        return true;
    };
    std::string bytes;
    // With a writer given, every byte goes through it, so bytes stays empty.
    ASSERT_EQ(PDFHelper::MakePDFTo(document->GetPageListModel(), 1, bytes, &write), S_OK);
    EXPECT_TRUE(bytes.empty());
    // Each page is drawn once, when the sheets before it are in the file:
    // no sheet waits for the others, and none is kept once it is written.
    EXPECT_EQ(sheetsOut, (std::vector<size_t>{0, 1, 2}));
    ASSERT_TRUE(scratch.Write("streamed.pdf", received));
    EXPECT_EQ(RunTool({"qpdf", "--check", scratch.U8("streamed.pdf")}).exitStatus, 0);
    const ToolRun info = RunTool({"pdfinfo", scratch.U8("streamed.pdf")});
    EXPECT_TRUE(std::regex_search(info.out, std::regex("Pages:\\s+3\n"))) << info.out;
}

} // namespace

namespace {

// One page of many strokes, shapes and lines: on several threads it is
// drawn in slices of its objects, laid over each other in order.
class PDFSlicesTest : public PDFExportFixture
{
protected:
    void SetUp() override
    {
        ExportDocumentTest::SetUp();
        std::string xml = "<svg><g class=\"foreground\">";
        // 300 objects cycling through strokes, highlighter strokes, rectangles and lines; the
        // multiples of 37 and 53 spread them over the page.
        for (int s = 0; s < 300; ++s) {
            const int x = 30 + (s * 37) % 700;
            const int y = 40 + (s * 53) % 480;
            switch (s % 4) {
            case 0:
                xml += "<polyline points=\"" + std::to_string(x) + "," + std::to_string(y) + " " +
                       std::to_string(x + 40) + "," + std::to_string(y + 25) + " " + std::to_string(x + 10) + "," +
                       std::to_string(y + 60) + "\" fill=\"none\" stroke=\"#1f4e9c\" stroke-width=\"" +
                       std::to_string(2 + s % 7) + "\"/>";
                break;
            case 1:
                xml += "<polyline hilighter=\"1\" points=\"" + std::to_string(x) + "," + std::to_string(y) + " " +
                       std::to_string(x + 80) + "," + std::to_string(y + 10) +
                       "\" fill=\"none\" stroke=\"#ffcc00\" stroke-width=\"14\"/>";
                break;
            case 2:
                // Every eighth object is a red rectangle, the other rectangles green.
                xml += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                       "\" width=\"50\" height=\"30\" fill=\"#" + (s % 8 == 2 ? "ff0000" : "00aa44") +
                       "\" stroke=\"#000000\" stroke-width=\"2\"/>";
                break;
            default:
                xml += "<line x1=\"" + std::to_string(x) + "\" y1=\"" + std::to_string(y) + "\" x2=\"" +
                       std::to_string(x + 60) + "\" y2=\"" + std::to_string(y + 45) +
                       "\" stroke=\"#aa00aa\" stroke-width=\"5\"/>";
                break;
            }
        }
        xml += "</g></svg>";
        TiXmlDocument parsed;
        ASSERT_EQ(InitializeTiXmlDocumentFromText(&parsed, xml.c_str()), S_OK);
        ASSERT_EQ(Page(0)->ReadPageFromXML(parsed.RootElement()), S_OK);
        // All 300 objects must be read, or the slices would cover fewer.
        ASSERT_EQ(Page(0)->GetForegroundAnnotationCount(), 300u);
        Page(0)->SetPageName(u"Busy");
        Page(0)->SetBackgroundColor(0x00E0F0FFu);
    }

};

// The sliced file must differ in bytes from the one-thread file, yet give the same text and
// identical renders in both renderers.
TEST_F(PDFSlicesTest, SlicedPageShowsWhatOneSurfaceShows)
{
    const std::string one = ExportOn(1, "one.pdf");
    for (UINT threads : {2u, 4u, 16u}) {
        const std::string sliced = ExportOn(threads, "sliced.pdf");
        EXPECT_NE(scratch.Read("one.pdf"), scratch.Read("sliced.pdf")) << threads;
        EXPECT_EQ(RunTool({"qpdf", "--check", sliced}).exitStatus, 0) << threads;
        const ToolRun info = RunTool({"pdfinfo", sliced});
        EXPECT_TRUE(std::regex_search(info.out, std::regex("Pages:\\s+1\n"))) << info.out;
        EXPECT_EQ(RunTool({"pdftotext", sliced, "-"}).out, RunTool({"pdftotext", one, "-"}).out) << threads;
        // Splash (pdftoppm) and Cairo (pdftocairo, as most viewers draw).
        for (const auto& [renderer, format, suffix] :
             {std::tuple{"pdftoppm", "-q", ".ppm"}, std::tuple{"pdftocairo", "-png", ".png"}}) {
            ASSERT_EQ(RunTool({renderer, format, "-r", "100", "-singlefile", one, scratch.U8("one")}).exitStatus, 0)
                << renderer;
            ASSERT_EQ(RunTool({renderer, format, "-r", "100", "-singlefile", sliced, scratch.U8("sliced")}).exitStatus,
                      0)
                << renderer;
            const std::string pixelsA = scratch.Read(std::string("one") + suffix);
            const std::string pixelsB = scratch.Read(std::string("sliced") + suffix);
            ASSERT_FALSE(pixelsA.empty()) << renderer;
            // Compared with ==, a failure prints the message, not the pixel data.
            EXPECT_TRUE(pixelsA == pixelsB) << renderer << " renders differ with " << threads << " threads";
        }
    }
}

TEST_F(PDFSlicesTest, PageWithALinkIsNotSliced)
{
    // Index 5 is the sixth object read: s = 5, a highlighter stroke.
    CComPtr<IAnnotation4Base> object = Page(0)->GetForegroundAnnotationByIndex(5);
    ASSERT_EQ(object->PutProperty(CStringProp(PROP_LINK, CAtlString(u"https://example.com/busy"))), S_OK);
    const std::string one = ExportOn(1, "one.pdf");
    const std::string several = ExportOn(4, "several.pdf");
    // Drawn as one surface both times: the same file but for its date.
    EXPECT_EQ(scratch.Read("one.pdf").size(), scratch.Read("several.pdf").size());
    const std::vector<LinkArea> links = LinkAreasOf(several);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].uri, "https://example.com/busy");
}

} // namespace
