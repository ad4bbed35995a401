// The reader of older binary documents (".zrk"): compound files packed by
// libgsf's writer from streams written byte by byte in the tests, read into
// pages of records, written as 9.x documents and, end to end, imported into
// packages that the document model opens. Every file is also read back with
// an outside reader (python3's olefile).
#include "converter/MockDocumentParent.h"
#include "converter/TestSupport/ZrkFixture.h"
#include "converter/Version95Utility.h"
#include "converter/ZRKdoc.h"
#include "foundation/TestSupport/CompoundFileWriter.h"

#include "TestSupport/ProcessGuards.h"
#include "TestSupport/ScratchFolder.h"
#include "annotations/IAnnotation4Base.h"
#include "foundation/FilePathText.h"
#include "foundation/ResultCodes.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace ZRK;
using namespace ZRKTest;

namespace {

namespace fs = std::filesystem;

// What the converter printed: its messages are UTF-16 units.
std::string Printed(const std::string& units)
{
    // Takes units.size() / 2 UTF-16 units and copies the raw bytes in the host's byte order, so an
    // odd trailing byte is dropped: the 4 bytes "H\0i\0" become two units and print as "Hi" on a
    // little-endian host.
    std::u16string text(units.size() / 2, u'\0');
    std::memcpy(text.data(), units.data(), text.size() * 2);
    return FilePathText::ToUtf8(text);
}

// The outcome of one conversion: the converter's result code, the text of the .pwl it wrote (read
// back after the run) and everything it printed to stdout, decoded to UTF-8.
struct Conversion
{
    HRESULT hr = S_OK;
    std::string pwl;
    std::string printed;
};

class ZRKdocTest : public testing::Test
{
protected:
    // Each test gets its own cache folder inside the scratch folder, and XDG_CACHE_HOME points
    // there through the guard, so nothing the converter caches reaches the user's real cache.
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.IsReady());
        fs::create_directories(m_scratch.U8("cache"));
        m_environment.Set("XDG_CACHE_HOME", m_scratch.U8("cache"));
    }

    // Builds the converter's path type from the scratch folder's UTF-16 form of the name, so tests
    // name files only by their leaf.
    COrvelFilePath File(const std::string& name) const { return COrvelFilePath(CAtlString(m_scratch.U16(name).c_str())); }

    // Converts name into name + ".pwl" in the scratch folder, capturing stdout around the
    // converter's whole life.
    Conversion Convert(const std::string& name)
    {
        Conversion result;
        // Flushing before capture keeps output buffered earlier in the test out of the captured
        // text.
        fflush(stdout);
        testing::internal::CaptureStdout();
        {
            // The document lives only in this block, so anything it prints or writes while being
            // destroyed is captured and finished before the .pwl is read.
            CZRKdoc document;
            result.hr = document.ConvertZRKToPWL(File(name), File(name + ".pwl"));
        }
        // Flushing again moves the converter's buffered output into the capture before it is
        // collected.
        fflush(stdout);
        result.printed = Printed(testing::internal::GetCapturedStdout());
        result.pwl = m_scratch.Read(name + ".pwl");
        return result;
    }

    // Packs the pages as doc.zrk, checks that an independent compound-file reader sees exactly the
    // packed streams, then converts it. EXPECT_TRUE lets a failed write still run the conversion,
    // so its messages show up in the failure.
    Conversion ConvertPages(const std::vector<ZrkPage>& pages, uint32_t version = 4,
                            const std::vector<uint32_t>& ids = {})
    {
        EXPECT_TRUE(WriteZrk(m_scratch.U8("doc.zrk"), version, pages, ids));
        ExpectOutsideReaderAgrees("doc.zrk", ZrkEntries(version, pages, ids));
        return Convert("doc.zrk");
    }

    // Puts the records on the foreground of a single page. The default header is two zero bytes: a
    // WORD entry count of 0, as kTwoEntryHeader's leading count of 2 shows.
    Conversion ConvertRecords(const std::vector<std::string>& records, const std::string& header = std::string(2, '\0'))
    {
        ZrkPage page;
        page.foreground = RecordList(records, header);
        return ConvertPages({page});
    }

    // The outside reader lists every stream with its bytes; they must be
    // the ones packed.
    void ExpectOutsideReaderAgrees(const std::string& name,
                                   const std::vector<std::pair<std::string, std::string>>& entries)
    {
        // python3 writes its listing to this file, one line per stream: the '/'-joined stream
        // path, a space and the bytes in lowercase hex.
        const std::string listing = m_scratch.U8(name + ".listing");
        const std::string command =
            "/usr/bin/python3 -c \"import olefile,sys\n"
            "o=olefile.OleFileIO(sys.argv[1])\n"
            "out=open(sys.argv[2],'w')\n"
            "for p in sorted(o.listdir(streams=True,storages=False)): "
            "out.write('/'.join(p)+' '+o.openstream(p).read().hex()+chr(10))\n\" '" +
            m_scratch.U8(name) + "' '" + listing + "'";
        // An ASSERT in a void helper returns only from the helper; the calling test goes on and
        // converts the file anyway.
        ASSERT_EQ(std::system(command.c_str()), 0) << "python3-olefile could not read " << name;
        std::vector<std::string> expected;
        for (const auto& [path, bytes] : entries) {
            std::string hex;
            // Formats each byte as two lowercase hex digits to match Python's bytes.hex(), so 0x0A
            // becomes "0a".
            for (const unsigned char c : bytes) {
                char two[3];
                std::snprintf(two, sizeof two, "%02x", c);
                hex += two;
            }
            expected.push_back(path + " " + hex + "\n");
        }
        // Sorting mirrors the sorted() in the script, so the comparison does not depend on the
        // order in which the entries were packed.
        std::sort(expected.begin(), expected.end());
        std::string joined;
        for (const std::string& line : expected)
            joined += line;
        EXPECT_EQ(m_scratch.Read(name + ".listing"), joined);
    }

    ScratchFolder m_scratch;
    EnvironmentGuard m_environment;
};

const std::string kEmptyList = RecordList({});

TEST_F(ZRKdocTest, RecognisesTheExtensionWithoutCase)
{
    // Only the last extension counts and case is ignored: ".ZRK" matches, while ".zrk.bak" and a
    // folder named "a.zrk" do not.
    EXPECT_TRUE(CZRKdoc::IsZRK(COrvelFilePath(u"/a/lesson.zrk")));
    EXPECT_TRUE(CZRKdoc::IsZRK(COrvelFilePath(u"/a/LESSON.ZRK")));
    EXPECT_FALSE(CZRKdoc::IsZRK(COrvelFilePath(u"/a/lesson.zrk.bak")));
    EXPECT_FALSE(CZRKdoc::IsZRK(COrvelFilePath(u"/a.zrk/lesson")));
}

TEST_F(ZRKdocTest, WritesAMinimalPageAsThe9xPage)
{
    ZrkPage page;
    page.id = 17;
    page.title = "First & last";
    // The comma operator sets all three channels in one statement; they come out as fill
    // "#102030".
    page.red = 0x10, page.green = 0x20, page.blue = 0x30;
    page.width = 1024, page.height = 768;
    const Conversion done = ConvertPages({page});
    ASSERT_EQ(done.hr, S_OK) << done.printed;
    EXPECT_EQ(done.printed, "");
    // The whole file is compared, so this also pins the namespaces, the empty FileSource and the
    // escaping of '&' as "&amp;".
    EXPECT_EQ(done.pwl,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
              "<pwl xmlns=\"urn:orvel:vantrica:pwl\" xmlns:svg=\"http://www.w3.org/2000/svg\" "
              "xmlns:xlink=\"http://www.w3.org/1999/xlink\"><FileSource/><Whiteboard>"
              "<svg width=\"1024\" height=\"768\"><title>First &amp; last</title>"
              "<rect x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" fill=\"#102030\"/></svg>"
              "</Whiteboard></pwl>");
}

// A title stored in both forms (8-bit, a zero byte, the byte-order mark
// and UTF-16) is written from its UTF-16 form, as UTF-8.
TEST_F(ZRKdocTest, WritesATitleOfAccentedLettersAsUtf8)
{
    ZrkPage page;
    // Length 15 is needed because of the embedded zero bytes: 4 bytes "Caf?", a zero, the two-byte
    // mark FF FE and 8 bytes of UTF-16 for "Café". The explicit length keeps the string from
    // stopping at the first zero.
    page.title = std::string("Caf?\0\xFF\xFE" "C\0a\0f\0\xE9\0", 15);
    const Conversion done = ConvertPages({page});
    ASSERT_EQ(done.hr, S_OK);
    EXPECT_NE(done.pwl.find("<title>Caf\xC3\xA9</title>"), std::string::npos) << done.pwl;
    // Parsing the output confirms that the UTF-8 bytes leave well-formed XML.
    TiXmlDocument written;
    written.Parse(done.pwl.c_str());
    EXPECT_FALSE(written.Error()) << written.ErrorDesc();
}

TEST_F(ZRKdocTest, WritesAPageOfNoSizeAsDefaultAndWhiteWithoutARect)
{
    ZrkPage page;
    // A zero width and a negative height both fall back to 800 by 600. With no PAGEINFO2 stream
    // there is no colour, so no background rect is written.
    page.width = 0, page.height = -5;
    page.bPageInfo2 = false;
    const Conversion done = ConvertPages({page});
    ASSERT_EQ(done.hr, S_OK);
    EXPECT_NE(done.pwl.find("<Whiteboard><svg width=\"800\" height=\"600\"/></Whiteboard>"), std::string::npos)
        << done.pwl;
    // A page without "PAGEINFO2" is said and read on.
    EXPECT_EQ(done.printed, "Unable to open the PAGEINFO2 stream");
}

// One row of the table: a test name, the foreground records, an optional header (empty means the
// two-zero-byte default) and the exact text expected inside the foreground group.
struct RecordCase
{
    const char* name;
    std::vector<std::string> records;
    std::string header;
    const char* expected; // the foreground group's content
};

class Records : public ZRKdocTest, public testing::WithParamInterface<RecordCase>
{};

TEST_P(Records, WriteTheirElements)
{
    const RecordCase& c = GetParam();
    // The empty-header case is mapped to the zero-entry header that ConvertRecords would use by
    // default.
    const Conversion done = ConvertRecords(c.records, c.header.empty() ? std::string(2, '\0') : c.header);
    ASSERT_EQ(done.hr, S_OK) << done.printed;
    const std::string start = "<g class=\"foreground\">";
    const size_t at = done.pwl.find(start);
    ASSERT_NE(at, std::string::npos) << done.pwl;
    // rfind finds the last closing of a group directly before the svg ends; the foreground group
    // is the last one on the page, so the text in between is its content.
    const size_t end = done.pwl.rfind("</g></svg>");
    EXPECT_EQ(done.pwl.substr(at + start.size(), end - at - start.size()), c.expected);
}

// Two header entries, each a WORD tag, a WORD byte length and that many bytes: tag 5 with 6 bytes
// ("sixby" plus a zero), then tag 9 with 0 bytes. The reader must step over both before the
// records begin.
const std::string kTwoEntryHeader = CBytes().Word(2).Word(5).Word(6).Raw("sixby").Byte(0).Word(9).Word(0).Get();

INSTANTIATE_TEST_SUITE_P(
    Table, Records,
    testing::Values(
        RecordCase{"line", {LineRecord(0xFF, 4, 10.5f, 20, 110, -1.5f, 13)}, "",
                   "<line x1=\"10.50\" y1=\"20.00\" x2=\"110.00\" y2=\"-1.50\" stroke-linecap=\"round\" "
                   "stroke-linejoin=\"miter\" stroke-miterlimit=\"10.00\" stroke=\"#ff0000\" stroke-width=\"4\"/>"},
        RecordCase{"line_zero_width_and_translucent",
                   {LineRecord(0, 0, 0, 0, 5, 5, 9)},
                   "",
                   "<line x1=\"0.00\" y1=\"0.00\" x2=\"5.00\" y2=\"5.00\" stroke-linecap=\"round\" "
                   "stroke-linejoin=\"miter\" stroke-miterlimit=\"10.00\" stroke=\"#000000\" stroke-width=\"1\" "
                   "opacity=\"0.50\"/>"},
        // Box 100,100 - 300,200 from source 0,0 - 100,50: x doubles, y doubles.
        RecordCase{"pen",
                   {PenRecord(100, 100, 300, 200, 3, 9, 0x0000FF, 0, 0, 100, 50, {{0, 0}, {50, 25}, {100, 50}})},
                   "",
                   "<polyline fill=\"none\" points=\"100.0,100.0 200.0,150.0 300.0,200.0 \" "
                   "stroke-linecap=\"round\" stroke-linejoin=\"round\" stroke=\"#ff0000\" stroke-width=\"3\" "
                   "opacity=\"0.50\"/>"},
        // A source of no width or height maps at scale 1 instead of dividing by 0.
        RecordCase{"pen_zero_source",
                   {PenRecord(10, 10, 20, 20, 2, 13, 0, 5, 5, 5, 5, {{5, 5}, {5, 9}})},
                   "",
                   "<polyline fill=\"none\" points=\"10.0,10.0 10.0,14.0 \" stroke-linecap=\"round\" "
                   "stroke-linejoin=\"round\" stroke=\"#000000\" stroke-width=\"2\"/>"},
        RecordCase{"filled_rectangle_thick_outline",
                   {ShapeRecord(kRectangle, 10, 10, 110, 60, true, 4, 0x00FF00, 13)},
                   "",
                   "<polygon points=\"12.00,12.00 108.00,12.00 108.00,58.00 12.00,58.00 \" "
                   "stroke-linecap=\"miter\" stroke-linejoin=\"miter\" stroke-miterlimit=\"10.00\" "
                   "fill=\"#00ff00\" stroke=\"#00ff00\" stroke-width=\"4\"/>"},
        RecordCase{"circle",
                   {ShapeRecord(kCircle, 0, 0, 42, 22, false, 2, 0x123456, 13)},
                   "",
                   "<ellipse cx=\"21.00\" cy=\"11.00\" rx=\"20.00\" ry=\"10.00\" fill=\"none\" stroke=\"#563412\" "
                   "stroke-width=\"2\"/>"},
        RecordCase{"group",
                   {GroupRecord({LineRecord(0, 1, 0, 0, 1, 1, 13), GroupRecord({})})},
                   "",
                   "<g class=\"group\"><line x1=\"0.00\" y1=\"0.00\" x2=\"1.00\" y2=\"1.00\" stroke-linecap=\"round\" "
                   "stroke-linejoin=\"miter\" stroke-miterlimit=\"10.00\" stroke=\"#000000\" stroke-width=\"1\"/>"
                   "<g class=\"group\"/></g>"},
        RecordCase{"text_with_hard_breaks",
                   {TextRecord(30, 40, 230, 140, 0x0000FF, true, true, "Arial", "A\r\n\r\nB<", 20, 25)},
                   "",
                   "<text transform=\"translate(30,40) rotate(0,100,50)\" xml:space=\"preserve\" width=\"200.00\" "
                   "height=\"100.00\"><tspan x=\"0\" y=\"28\" class=\"hardbreak\" font-family=\"Arial\" "
                   "font-size=\"23pt\" fill=\"#FF0000\" font-weight=\"bold\" font-style=\"italic\">A\n</tspan>"
                   "<tspan x=\"0\" y=\"56\" font-family=\"Arial\" font-size=\"23pt\" fill=\"#FF0000\" "
                   "font-weight=\"bold\" font-style=\"italic\">B&lt;</tspan></text>"},
        RecordCase{"text_soft_break_and_equal_sizes",
                   {TextRecord(0, 0, 10, 10, 0, false, false, "Times", "one\r\r\ntwo", 20, 20)},
                   "",
                   "<text transform=\"translate(0,0) rotate(0,5,5)\" xml:space=\"preserve\" width=\"10.00\" "
                   "height=\"10.00\"><tspan x=\"0\" y=\"28\" font-family=\"Times\" font-size=\"20pt\" "
                   "fill=\"#000000\">one\rtwo</tspan></text>"},
        // Header entries of other tags are skipped by their length.
        RecordCase{"header_entries_skipped",
                   {LineRecord(0, 2, 1, 2, 3, 4, 13)},
                   kTwoEntryHeader,
                   "<line x1=\"1.00\" y1=\"2.00\" x2=\"3.00\" y2=\"4.00\" stroke-linecap=\"round\" "
                   "stroke-linejoin=\"miter\" stroke-miterlimit=\"10.00\" stroke=\"#000000\" stroke-width=\"2\"/>"}),
    [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST_F(ZRKdocTest, ReadsAttributesAndFieldsItDoesNotKeep)
{
    // A string, two WORDs, a date, a vote table of two entries and one
    // unknown attribute; then an unknown field of the base part.
    CBytes attributes;
    // Six attributes follow the count, each a WORD tag and a WORD length: tag 0 has 7 bytes
    // ("author" plus its zero), tags 1 and 3 have 2 bytes, tag 2 has 8. Tag 4 has 30 bytes, a WORD
    // count of 2 plus two 14-byte entries (4+2+2+2+4). Unknown tag 77 has 3 bytes. The reader must
    // consume every one exactly to land on the text fields.
    attributes.Word(6)
        .Word(0).Word(7).String("author")
        .Word(1).Word(2).Word(7)
        .Word(2).Word(8).Raw(std::string(8, '\x01'))
        .Word(3).Word(2).Word(9)
        .Word(4).Word(30).Word(2).DWord(1).Word(1).Word(0).Word(4).DWord(5).DWord(2).Word(1).Word(0).Word(4).DWord(6)
        .Word(77).Word(3).Raw("xyz");
    // The rect 1,2 to 51,32 yields translate(1,2), a 50 by 30 box and rotation about its centre
    // 25,15; the final point 12,12 yields the 12pt font size.
    const std::string text = CBytes()
                                 .Guid(kText)
                                 .Word(2).Word(9).Word(2).Raw("??")
                                 .Word(0).Word(8).Rect(1, 2, 51, 32)
                                 .Raw(attributes)
                                 .DWord(0).Byte(0).Byte(0).String("Arial").Byte(0).Word(0).String("Hi")
                                 .Point(12, 12);
    const Conversion done = ConvertRecords({text});
    ASSERT_EQ(done.hr, S_OK) << done.printed;
    EXPECT_NE(done.pwl.find("<text transform=\"translate(1,2) rotate(0,25,15)\" xml:space=\"preserve\" "
                            "width=\"50.00\" height=\"30.00\"><tspan x=\"0\" y=\"28\" font-family=\"Arial\" "
                            "font-size=\"12pt\" fill=\"#000000\">Hi</tspan></text>"),
              std::string::npos)
        << done.pwl;
}

// The background group must come before the foreground group in the output, so foreground objects
// are drawn over background ones.
TEST_F(ZRKdocTest, WritesBackgroundRecordsBeforeTheForeground)
{
    ZrkPage page;
    page.background = RecordList({ShapeRecord(kRectangle, 0, 0, 10, 10, false, 1, 0, 13)});
    page.foreground = RecordList({ShapeRecord(kCircle, 0, 0, 10, 10, false, 1, 0, 13)});
    const Conversion done = ConvertPages({page});
    ASSERT_EQ(done.hr, S_OK);
    const size_t background = done.pwl.find("<g class=\"background\"><polygon");
    const size_t foreground = done.pwl.find("<g class=\"foreground\"><ellipse");
    ASSERT_NE(background, std::string::npos) << done.pwl;
    EXPECT_GT(foreground, background);
}

// Version 5 is one above the version 4 the tests write; it is refused before any output file is
// created.
TEST_F(ZRKdocTest, RefusesANewerVersion)
{
    const Conversion done = ConvertPages({ZrkPage()}, 5);
    EXPECT_EQ(done.hr, E_FAIL);
    EXPECT_EQ(done.printed, "Unable to convert the file because it not an old file format.  The file version was "
                            "newer than expected.\n(Location 4.)");
    EXPECT_FALSE(m_scratch.Exists("doc.zrk.pwl"));
}

// The page list names ids 1, 2, 3, 1, but only pages 1 and 3 are packed. The missing page is
// dropped without a message, and the repeated id yields a single page.
TEST_F(ZRKdocTest, LeavesOutAPageTheListNamesButTheFileLacks)
{
    ZrkPage first;
    first.id = 1;
    first.title = "one";
    ZrkPage third;
    third.id = 3;
    third.title = "three";
    const Conversion done = ConvertPages({first, third}, 4, {1, 2, 3, 1});
    ASSERT_EQ(done.hr, S_OK) << done.printed;
    EXPECT_EQ(done.printed, "");
    // Page 2 is missing; page 1, named twice, is read once.
    EXPECT_NE(done.pwl.find("<Whiteboard><svg width=\"800\" height=\"600\"><title>one</title></svg>"
                            "<svg width=\"800\" height=\"600\"><title>three</title></svg></Whiteboard>"),
              std::string::npos)
        << done.pwl;
}

// The second stream is replaced with 12 bytes whose first DWORD is 0x40000000. Read as an entry
// count, that needs far more bytes than the stream holds, so reading fails as corrupt (0x80030109)
// instead of running past the end.
TEST_F(ZRKdocTest, RefusesAPageListLongerThanItsStream)
{
    auto entries = ZrkEntries(4, {ZrkPage()});
    entries[1].second = CBytes().DWord(0x40000000).DWord(0).DWord(1);
    ASSERT_TRUE(WriteCompoundFile(m_scratch.U8("doc.zrk"), entries));
    const Conversion done = Convert("doc.zrk");
    EXPECT_EQ(done.hr, STG_E_DOCFILECORRUPT);
    EXPECT_EQ(done.printed, "ORVEL Vantrica was unable to read the file due to an unexpected error.\n"
                            "(Location 5.  Code 0x80030109)");
}

TEST_F(ZRKdocTest, RefusesTheOlder11Form)
{
    // Four leading signature bytes and 60 filler bytes are enough for IsLegacyZRKFile; conversion
    // then refuses with E_NOTIMPL and the 1.1 message.
    ASSERT_TRUE(m_scratch.Write("old.zrk", std::string("\x3F\x3A\xE0\x85", 4) + std::string(60, '\x01')));
    EXPECT_TRUE(CZRKdoc::IsLegacyZRKFile(File("old.zrk")));
    const Conversion done = Convert("old.zrk");
    EXPECT_EQ(done.hr, E_NOTIMPL);
    EXPECT_EQ(done.printed, "The file you are trying to convert is in the Vantrica software 1.1 format which is no "
                            "longer supported. Unable to convert your file to the new PWL file format.");
}

TEST_F(ZRKdocTest, AnswersOtherFilesWithTheirMessages)
{
    ASSERT_TRUE(m_scratch.Write("empty.zrk", ""));
    ASSERT_TRUE(m_scratch.Write("plain.zrk", "This is a plain text file, not a document.\n"));
    ASSERT_TRUE(WriteZrk(m_scratch.U8("good.zrk"), 4, {ZrkPage()}));
    // The first 700 bytes of a valid compound file form a truncated file that still starts like
    // one.
    ASSERT_TRUE(m_scratch.Write("cut.zrk", m_scratch.Read("good.zrk").substr(0, 700)));

    // Each kind of bad input has its own code: an empty file gives E_ABORT, a non-compound file
    // gives E_NOTIMPL silently, a missing file gives STG_E_FILENOTFOUND and a truncated one gives
    // STG_E_DOCFILECORRUPT. The loop after them checks that none leaves a .pwl behind.
    Conversion done = Convert("empty.zrk");
    EXPECT_EQ(done.hr, E_ABORT);
    EXPECT_EQ(done.printed, "Unable to convert the specified file.  The file you are trying to convert is empty.");

    done = Convert("plain.zrk");
    EXPECT_EQ(done.hr, E_NOTIMPL);
    EXPECT_EQ(done.printed, "");

    done = Convert("missing.zrk");
    EXPECT_EQ(done.hr, STG_E_FILENOTFOUND);
    EXPECT_EQ(done.printed, "ORVEL Vantrica could not open the file '" + m_scratch.U8("missing.zrk") +
                                "'.  The file was not found.");

    done = Convert("cut.zrk");
    EXPECT_EQ(done.hr, STG_E_DOCFILECORRUPT);
    EXPECT_EQ(done.printed, "ORVEL Vantrica was unable to open the file '" + m_scratch.U8("cut.zrk") +
                                "'.  See details below for exact cause.\nPossible Problems:\n-The file may be "
                                "locked and in use by another person.\n-You may not have access to the file or the "
                                "file may not exist.\n\nDetails: ");
    for (const char* name : {"empty.zrk", "plain.zrk", "missing.zrk", "cut.zrk"})
        EXPECT_FALSE(m_scratch.Exists(std::string(name) + ".pwl")) << name;
}

TEST_F(ZRKdocTest, FailsTheListOnAnUnknownClass)
{
    // A record whose class GUID is not known fails the whole list with E_UNEXPECTED (code
    // 0x8000ffff), not just that record.
    const Conversion done = ConvertRecords({CBytes().Guid("{00000000-1111-2222-3333-444444444444}").Raw(BasePart(0, 0, 1, 1))});
    EXPECT_EQ(done.hr, E_UNEXPECTED);
    EXPECT_EQ(done.printed, "AnnotationListLoader encountered an unknownCLSID\nUnsuccessful loading FGANN list."
                            "ORVEL Vantrica was unable to read the file due to an unexpected error.\n"
                            "(Location 5.  Code 0x8000ffff)");
    // An annotation-list GUID is refused as a record inside a list, with its own message ahead of
    // the general one.
    const Conversion refused = ConvertRecords({CBytes().Guid(kAnnotationList)});
    EXPECT_EQ(refused.hr, E_UNEXPECTED);
    EXPECT_EQ(refused.printed.find("AnnotationListLoader encountered CLSID_AnnotationList, unexpected CLSID\n"), 0u);
}

TEST_F(ZRKdocTest, ConvertsABitmapIntoAPicture)
{
    // A 4 by 3 bitmap placed at 5,6 to 45,36 becomes a 40 by 30 image with inline base64 data. The
    // line after it shows that reading goes on past the bitmap's bytes.
    const Conversion done = ConvertRecords({BitmapRecord(5, 6, 45, 36, SolidBitmap(4, 3, 0xFF, 0, 0)),
                                            LineRecord(0, 1, 0, 0, 1, 1, 13)});
    ASSERT_EQ(done.hr, S_OK) << done.printed;
    EXPECT_EQ(done.printed, "");
    const std::string image = "<image xmlns:xlink=\"http://www.w3.org/1999/xlink\" x=\"5.00\" y=\"6.00\" "
                              "width=\"40.00\" height=\"30.00\" xlink:href=\"data:;base64,iVBORw0KGgo";
    EXPECT_NE(done.pwl.find(image), std::string::npos) << done.pwl;
    EXPECT_NE(done.pwl.find("<line "), std::string::npos);
}

TEST_F(ZRKdocTest, LeavesOutAMetafileAndABitmapThatIsNoPicture)
{
    const std::string metafile = MetafileRecord(BasePart(0, 0, 9, 9) + "EMF-BYTES");
    // The class table gives the metafile's length as the record size minus its 16-byte GUID, which
    // lets the reader skip the unreadable metafile body. Each skipped picture is reported with its
    // page number, and the line after both is still written, with width 7.
    const std::string header = ClassTableHeader({{kMetafile, static_cast<uint32_t>(metafile.size() - 16)},
                                                 {kBitmap, 0},
                                                 {kLine, 0}});
    const Conversion done = ConvertRecords(
        {metafile, BitmapRecord(0, 0, 1, 1, "not a bitmap at all"), LineRecord(0, 7, 0, 0, 1, 1, 13)}, header);
    ASSERT_EQ(done.hr, S_OK) << done.printed;
    EXPECT_EQ(done.printed, "A metafile picture on page 1 cannot be converted and was left out.\n"
                            "A picture on page 1 cannot be converted and was left out.\n");
    EXPECT_EQ(done.pwl.find("<image"), std::string::npos);
    EXPECT_NE(done.pwl.find("stroke-width=\"7\""), std::string::npos) << done.pwl;
}

TEST_F(ZRKdocTest, FailsOnAMetafileWithoutAClassTable)
{
    // Without a class table the metafile's length is unknown, so the list fails with E_UNEXPECTED
    // and no .pwl is written.
    const Conversion done = ConvertRecords({MetafileRecord(BasePart(0, 0, 9, 9))});
    EXPECT_EQ(done.hr, E_UNEXPECTED);
    EXPECT_FALSE(m_scratch.Exists("doc.zrk.pwl"));
}

TEST_F(ZRKdocTest, StopsAtGroupsNestedTooDeep)
{
    std::string group = GroupRecord({});
    // Wrapping kMostNestedGroups + 5 more times puts the innermost group past the limit, so the
    // reader must stop with kTooDeeplyNested instead of recursing further.
    for (int i = 0; i < kMostNestedGroups + 5; ++i)
        group = GroupRecord({group});
    const Conversion done = ConvertRecords({group});
    EXPECT_EQ(done.hr, kTooDeeplyNested);
}

TEST_F(ZRKdocTest, RefusesABitmapLargerThanItsStream)
{
    // Both bitmaps claim 0x7FFFFFFF bytes: the first after a flag byte of 0, the second as the
    // size behind 20 bytes marked compressed by a flag byte of 1. Each must fail with E_UNEXPECTED
    // instead of reading or allocating that much.
    const std::string bitmap = CBytes().Guid(kBitmap).Raw(BasePart(0, 0, 1, 1)).Byte(0).DWord(0x7FFFFFFF).Get();
    EXPECT_EQ(ConvertRecords({bitmap}).hr, E_UNEXPECTED);
    const std::string compressed =
        CBytes().Guid(kBitmap).Raw(BasePart(0, 0, 1, 1)).Byte(1).DWord(20).DWord(0x7FFFFFFF).Raw(std::string(20, 'x'));
    EXPECT_EQ(ConvertRecords({compressed}).hr, E_UNEXPECTED);
}

// A stream past the small-stream size (4096 bytes) is read from the file's
// big sectors.
TEST_F(ZRKdocTest, ReadsAPageStreamLargerThanTheSmallStreamSize)
{
    // 600 points push the page stream past 4096 bytes, which the ASSERT confirms. The source and
    // destination boxes are equal, so the scale is 1, and the last point (599, 599 % 7 = 4) must
    // print as "599.0,4.0".
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < 600; ++i)
        points.emplace_back(static_cast<float>(i), static_cast<float>(i % 7));
    ZrkPage page;
    page.foreground = RecordList({PenRecord(0, 0, 599, 6, 1, 13, 0, 0, 0, 599, 6, points)});
    ASSERT_GT(page.foreground.size(), 4096u);
    const Conversion done = ConvertPages({page});
    ASSERT_EQ(done.hr, S_OK) << done.printed;
    EXPECT_NE(done.pwl.find(" 599.0,4.0 \""), std::string::npos);
}

TEST_F(ZRKdocTest, ImportsIntoAPackageThatTheDocumentModelOpens)
{
    ZrkPage first;
    first.id = 1;
    first.foreground = RecordList({LineRecord(0xFF, 3, 10, 10, 200, 100, 13),
                                   ShapeRecord(kRectangle, 10, 10, 110, 60, true, 4, 0x00FF00, 13),
                                   TextRecord(30, 40, 230, 140, 0, false, false, "Arial", "Hello", 20, 20)});
    ZrkPage second;
    second.id = 2;
    second.background = RecordList({BitmapRecord(0, 0, 40, 30, SolidBitmap(4, 3, 0, 0, 0xFF))});
    second.foreground = RecordList({PenRecord(0, 0, 100, 100, 3, 13, 0, 0, 0, 100, 100, {{0, 0}, {50, 60}, {100, 100}})});
    // Runs the whole path: write a two-page file, check it with the outside reader, convert it to
    // .pwl, import that into a package, then open the package with the document model.
    ASSERT_TRUE(WriteZrk(m_scratch.U8("lesson.zrk"), 4, {first, second}));
    ExpectOutsideReaderAgrees("lesson.zrk", ZrkEntries(4, {first, second}));
    const Conversion done = Convert("lesson.zrk");
    ASSERT_EQ(done.hr, S_OK) << done.printed;
    ASSERT_EQ(CVersion95Utility::Load9XPWLFile(File("lesson.zrk.pwl"), File("lesson.vantrica"), eLegacyDocument),
              S_OK);

    CMockDocumentParent parent;
    // The document is released with Delete() at the end; an ASSERT that fails before then returns
    // from the test without releasing it.
    CVantricaDocument* document = CreateVantricaDocument(u"Lesson", &parent, COrvelFilePath(), COrvelFilePath());
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->OpenFile(File("lesson.vantrica"), nullptr, false), S_OK);
    CPageListModel* pages = document->GetPageListModel();
    ASSERT_EQ(pages->GetNumberOfPages(), 2u);
    // Line, shape and text; the bitmap's picture (in the background) and
    // the pen stroke.
    std::vector<std::vector<int>> kinds;
    for (UINT i = 0; i < 2; ++i) {
        // Pages are looked up by id, so the index is first turned into that page's id.
        CNotePageModel* page = pages->GetPageModel(pages->GetIDFromIndex(i));
        ASSERT_NE(page, nullptr);
        CAnnotationArray objects;
        page->Objects().GetAnnotationArray(objects);
        std::vector<int> onPage;
        for (size_t k = 0; k < objects.GetCount(); ++k)
            onPage.push_back(static_cast<int>(objects[k]->GetAnnotationType()));
        kinds.push_back(onPage);
    }
    // The expected type lists follow the record order on each page, with page two's background
    // bitmap ahead of its foreground pen stroke.
    EXPECT_EQ(kinds, (std::vector<std::vector<int>>{{4, 3, 1}, {6, 2}}));
    document->Delete();
}

} // namespace
