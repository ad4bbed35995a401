// The ZRKFileConverter program run as its callers run it: a child process
// with words, a private TMPDIR, its output decoded as the callers decode it
// (one 8-bit line, then UTF-16 units in this processor's byte order), its
// exit status, and the files it leaves (checked with unzip and xmllint,
// and opened again with the document model).
#include "converter/MockDocumentParent.h"

#include "ChildProgram.h"
#include "TestSupport/CommandOutput.h"
#include "TestSupport/ScratchFolder.h"
#include "converter/TestSupport/LegacyLesson.h"
#include "converter/TestSupport/ZrkFixture.h"
#include "foundation/FilePathText.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <chrono>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Copied by WaitingConversion into the environment of the program it starts.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A two-page document; later tests expect page0.svg and page1.svg from it.
const std::string kDocument = ZRKTest::Legacy9xLesson();

// A PNG of 1 x 1 pixels.
const std::string kPictureBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";

// A picture at 40,50 of 120 x 90 with no page size of its own.
const std::string kItem = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><galleryitem><svg>"
                          "<image x=\"40\" y=\"50\" width=\"120\" height=\"90\" xlink:href=\"data:image/png;base64," +
                          kPictureBase64 + "\"/></svg></galleryitem>";

const std::string kTemplate = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><template><Whiteboard><svg>"
                              "<g class=\"background\"><rect x=\"0\" y=\"0\" width=\"5\" height=\"5\" fill=\"#ff0000\"/></g>"
                              "<rect x=\"1\" y=\"1\" width=\"5\" height=\"5\" fill=\"#00ff00\"/></svg></Whiteboard></template>";

// An item whose one video holds the given number of movie elements.
std::string Video(int movies)
{
    std::string swf;
    for (int i = 0; i < movies; ++i)
        swf += "<swf xlink:href=\"data:;base64,RkxWAQUAAAAJ\"/>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><galleryitem><svg><video x=\"3\" y=\"4\"><pwf><defs>" + swf +
           "</defs></pwf></video></svg></galleryitem>";
}

// Two annotations, and with the flag one template page, whose background group the converter is
// expected to mark as protected.
std::string Collection(bool withTemplates)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><collection><annotations>") +
           "<rect x=\"10\" y=\"20\" width=\"50\" height=\"40\" stroke=\"#000000\" fill=\"#ff0000\"/>"
           "<image x=\"5\" y=\"5\" width=\"30\" height=\"20\" xlink:href=\"data:image/png;base64," +
           kPictureBase64 + "\"/></annotations>" +
           (withTemplates ? "<templates><Whiteboard><svg><g class=\"background\"><rect x=\"0\" y=\"0\" width=\"5\" "
                            "height=\"5\" fill=\"#ff0000\"/></g></svg></Whiteboard></templates>"
                          : "") +
           "</collection>";
}

// The document with one more attribute on its first rectangle.
std::string WithAttribute(const std::string& attribute)
{
    std::string document = kDocument;
    // Inserted just after the five characters of "<rect": "<rect x=" becomes "<rect :y=\"10\" x=".
    document.insert(document.find("<rect") + 5, " " + attribute);
    return document;
}

std::string Utf16Bytes(const std::string& utf8)
{
    // A byte-order mark FF FE, then each unit low byte first; "A" becomes 41 00.
    const std::u16string units = FilePathText::FromUtf8(utf8);
    std::string bytes("\xFF\xFE", 2);
    for (char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::set<std::string> Tree(const std::string& root)
{
    std::set<std::string> entries;
    // Paths relative to the root, folders included, such as "sub" and "sub/deeper".
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        entries.insert(fs::relative(entry.path(), root).string());
    return entries;
}

// What the program said: its first 8-bit line and the UTF-16 messages.
struct Output
{
    std::string firstLine;
    std::u16string messages;
    bool wellFormed = false;
};

Output Decode(const std::string& bytes)
{
    Output output;
    const size_t end = bytes.find('\n');
    if (end == std::string::npos)
        return output;
    // The first line keeps its newline. Output with no newline at all gives empty fields and
    // wellFormed false.
    output.firstLine = bytes.substr(0, end + 1);
    const std::string rest = bytes.substr(end + 1);
    // An odd length means a stray byte; the loop stops before it.
    output.wellFormed = rest.size() % 2 == 0;
    for (size_t i = 0; i + 1 < rest.size(); i += 2) {
        char16_t unit;
        // Copied in this processor's byte order, as the callers read it.
        std::memcpy(&unit, rest.data() + i, 2);
        output.messages += unit;
    }
    return output;
}

class ConverterProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.IsReady());
        // The program's path is fixed when the tests are built.
        ASSERT_TRUE(ProgramExists(VANTRICA_ZRK_FILE_CONVERTER));
        fs::create_directories(m_scratch.U8("tmp"));
        fs::create_directories(m_scratch.U8("cache"));
    }

    // Runs the program in the scratch folder; its temporary files go to a
    // TMPDIR of the test's own, which must be empty again afterwards.
    ChildResult Run(const std::vector<std::string>& words)
    {
        // Run in the scratch folder, so the words may give paths relative to it.
        ChildResult result = RunChildProgram(VANTRICA_ZRK_FILE_CONVERTER, words,
                                             {{"TMPDIR", m_scratch.U8("tmp")}, {"XDG_CACHE_HOME", m_scratch.U8("cache")}},
                                             m_scratch.Path());
        EXPECT_TRUE(result.exited) << "signal " << result.signal;
        // Every run must remove its own temporary files before it ends.
        EXPECT_TRUE(Tree(m_scratch.U8("tmp")).empty()) << "temporary files left behind";
        const Output output = Decode(result.out);
        EXPECT_TRUE(output.wellFormed) << "odd number of bytes after the first line";
        // The first line is checked except where the marker file says assertions are built out.
        if (!fs::exists("/buildmachine-noassert")) {
            EXPECT_EQ(output.firstLine, "assertions enabled\n");
        }
        m_messages = output.messages;
        return result;
    }

    std::string Member(const std::string& archive, const std::string& member) const
    {
        const std::string out = m_scratch.U8("member.out");
        // unzip prints the member to its standard output, which goes to member.out.
        std::system(("unzip -p '" + m_scratch.U8(archive) + "' '" + member + "' > '" + out + "' 2>/dev/null").c_str());
        return m_scratch.Read("member.out");
    }

    void ExpectPackage(const std::string& archive, const std::vector<std::string>& members)
    {
        // The archive must always exist; its content is checked only where unzip is installed.
        ASSERT_TRUE(m_scratch.Exists(archive)) << archive;
        if (!HaveTool("unzip"))
            return;
        EXPECT_EQ(RunQuietly("unzip -t '" + m_scratch.U8(archive) + "'"), 0) << archive;
        for (const std::string& member : members)
            EXPECT_EQ(RunQuietly("unzip -l '" + m_scratch.U8(archive) + "' '" + member + "'"), 0) << member;
    }

    ScratchFolder m_scratch;
    std::u16string m_messages;
};

struct CommandLineCase
{
    const char* name;
    std::vector<std::string> words;
    int status;
    std::u16string message;
};

class ConverterCommandLine : public ConverterProgram, public testing::WithParamInterface<CommandLineCase>
{};

// Status 87 goes with every wrong arrangement of words below.
const std::u16string kNeedTwoNames = u"expecting source and destination file name parameters. Unable to continue.\n";

// The folder form takes three words, -r in either case first. A destination that cannot be made is
// reported but still gives status 0, as does a source of an unknown kind.
INSTANTIATE_TEST_SUITE_P(
    Table, ConverterCommandLine,
    testing::Values(
        CommandLineCase{"NoWords", {}, 87, kNeedTwoNames},
        CommandLineCase{"OneWord", {"a.pwl"}, 87, kNeedTwoNames},
        CommandLineCase{"FourWords", {"-r", "src", "dst", "more"}, 87, kNeedTwoNames},
        CommandLineCase{"ThreeWordsWithoutR", {"-x", "src", "dst"}, 87, u"expecting -r sourcefolder destinationfolder\n"},
        CommandLineCase{"ThreeWordsNoFlag", {"src", "dst", "more"}, 87, u"expecting -r sourcefolder destinationfolder\n"},
        CommandLineCase{"MissingSourceFolder",
                        {"-r", "nowhere", "dst"},
                        87,
                        u"expecting source destination directory parameter. Unable to continue.\n"},
        CommandLineCase{"MissingSourceFile", {"nothing.pwl", "out.vantrica"}, 87,
                        u"Source file doesn't exist.  Unable to continue.\n"},
        // Two words: "-r" is a source file name like any other.
        CommandLineCase{"RAndOneFolder", {"-r", "x"}, 87, u"Source file doesn't exist.  Unable to continue.\n"},
        CommandLineCase{"FolderForm", {"-r", "src", "dst"}, 0, u""},
        CommandLineCase{"FolderFormUpperCase", {"-R", "src", "dst"}, 0, u""},
        CommandLineCase{"DestinationCannotBeMade", {"-r", "src", "blocker/dst"}, 0,
                        u"Unable to create destination folder.\n"},
        CommandLineCase{"UnsupportedSource", {"notes.txt", "x/b.vantrica"}, 0, u""}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

TEST_P(ConverterCommandLine, AnswersWithTheStatusAndMessageOfItsTable)
{
    fs::create_directories(m_scratch.U8("src"));
    // A file named blocker stops any folder of that name from being made.
    ASSERT_TRUE(m_scratch.Write("blocker", "a file where a folder should be"));
    ASSERT_TRUE(m_scratch.Write("notes.txt", "plain text"));
    const ChildResult result = Run(GetParam().words);
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(m_messages, GetParam().message);
}

TEST_F(ConverterProgram, FolderFormCreatesTheDestinationWhateverTheCaseOfR)
{
    fs::create_directories(m_scratch.U8("src"));
    // Folders that are missing along the way are made too.
    EXPECT_EQ(Run({"-R", "src", "made/deep/dst"}).status, 0);
    EXPECT_TRUE(fs::is_directory(m_scratch.U8("made/deep/dst")));
}

TEST_F(ConverterProgram, ConvertsADocumentIntoAPackageThatOpens)
{
    ASSERT_TRUE(m_scratch.Write("a.pwl", kDocument));
    EXPECT_EQ(Run({"a.pwl", "out/b.vantrica"}).status, 0);
    EXPECT_EQ(m_messages, u"");
    ExpectPackage("out/b.vantrica", {"page0.svg", "page1.svg", "imsmanifest.xml", "metadata.xml", "preview.png"});
    if (HaveTool("xmllint") && HaveTool("unzip")) {
        EXPECT_EQ(RunQuietly("unzip -p '" + m_scratch.U8("out/b.vantrica") + "' imsmanifest.xml | xmllint --noout -"), 0);
    }

    CMockDocumentParent parent;
    CVantricaDocument* document = CreateVantricaDocument(u"Lesson", &parent, COrvelFilePath(), COrvelFilePath());
    ASSERT_NE(document, nullptr);
    // The package is opened again by the document model and must show both pages.
    EXPECT_EQ(document->OpenFile(COrvelFilePath(CAtlString(m_scratch.U16("out/b.vantrica").c_str())), nullptr, false),
              S_OK);
    EXPECT_EQ(document->GetPageListModel()->GetNumberOfPages(), 2u);
    document->Delete();
}

TEST_F(ConverterProgram, WritesTheUnpackedDocumentForAFolderDestination)
{
    ASSERT_TRUE(m_scratch.Write("a.pwl", kDocument));
    // A destination with or without a trailing slash is taken as a folder and gets the unpacked
    // members.
    for (const std::string destination : {"slashed/", "plain"}) {
        EXPECT_EQ(Run({"a.pwl", destination}).status, 0) << destination;
        const std::set<std::string> tree = Tree(m_scratch.U8(destination));
        for (const char* member : {"page0.svg", "page1.svg", "imsmanifest.xml", "metadata.xml", "preview.png"})
            EXPECT_EQ(tree.count(member), 1u) << destination << member;
    }
}

TEST_F(ConverterProgram, WritesNothingForAnUnsupportedSourceButMakesTheFolder)
{
    // Same content as a document, but the .txt name makes the program skip it.
    ASSERT_TRUE(m_scratch.Write("a.txt", kDocument));
    EXPECT_EQ(Run({"a.txt", "x/b.vantrica"}).status, 0);
    EXPECT_TRUE(fs::is_directory(m_scratch.U8("x")));
    EXPECT_TRUE(Tree(m_scratch.U8("x")).empty());
}

TEST_F(ConverterProgram, ConvertsAUtf16SourceAsADocumentWhateverItsName)
{
    for (const std::string name : {"doc.txt", "doc.pwc", "doc.pwg"}) {
        // The byte-order mark makes any of these names read as a document.
        ASSERT_TRUE(m_scratch.Write(name, Utf16Bytes(kDocument)));
        const std::string target = "utf16/" + name + ".vantrica";
        EXPECT_EQ(Run({name, target}).status, 0) << name;
        ExpectPackage(target, {"page0.svg", "page1.svg"});
    }
}

TEST_F(ConverterProgram, ConvertsAPictureItemWithoutPageSize)
{
    ASSERT_TRUE(m_scratch.Write("picture.pwg", kItem));
    EXPECT_EQ(Run({"picture.pwg", "picture.galleryitem"}).status, 0);
    ExpectPackage("picture.galleryitem", {"page0.svg", "metadata.xml"});
    if (!HaveTool("unzip"))
        return;
    const std::string page = Member("picture.galleryitem", "page0.svg");
    // The page takes the picture's size, the picture moves to the origin.
    EXPECT_NE(page.find("<svg height=\"90\" width=\"120\""), std::string::npos) << page;
    EXPECT_NE(page.find("x=\"0"), std::string::npos) << page;
    EXPECT_EQ(page.find("x=\"40"), std::string::npos) << page;
}

TEST_F(ConverterProgram, ConvertsATemplateWithoutPageSize)
{
    ASSERT_TRUE(m_scratch.Write("page.pwt", kTemplate));
    EXPECT_EQ(Run({"page.pwt", "page.galleryitem"}).status, 0);
    ExpectPackage("page.galleryitem", {"page0.svg", "metadata.xml", "preview.png"});
}

TEST_F(ConverterProgram, RefusesAVideoItemWithTwoMoviesButTakesOneWithOne)
{
    ASSERT_TRUE(m_scratch.Write("two.pwg", Video(2)));
    // Two movies give status 1 and no file at all; one movie gives a page 300 x 225.
    EXPECT_EQ(Run({"two.pwg", "two.galleryitem"}).status, 1);
    EXPECT_FALSE(m_scratch.Exists("two.galleryitem"));

    ASSERT_TRUE(m_scratch.Write("one.pwg", Video(1)));
    EXPECT_EQ(Run({"one.pwg", "one.galleryitem"}).status, 0);
    ExpectPackage("one.galleryitem", {"page0.svg"});
    if (HaveTool("unzip")) {
        EXPECT_NE(Member("one.galleryitem", "page0.svg").find("<svg width=\"300\" height=\"225\""), std::string::npos);
    }
}

TEST_F(ConverterProgram, GathersACollectionIntoAGalleryWhoseItemsOpen)
{
    ASSERT_TRUE(m_scratch.Write("set.pwc", Collection(true)));
    EXPECT_EQ(Run({"set.pwc", "out/set.gallery"}).status, 0);
    // Two annotations give items 0 and 1, and the one template gives template item 0.
    const std::vector<std::string> items = {"set_annotation_galleryitem_0.galleryitem",
                                            "set_annotation_galleryitem_1.galleryitem",
                                            "set_template_galleryitem_0.galleryitem"};
    std::vector<std::string> members = items;
    members.push_back("imsmanifest.xml");
    ExpectPackage("out/set.gallery", members);
    if (!HaveTool("unzip"))
        return;
    fs::create_directories(m_scratch.U8("opened"));
    ASSERT_EQ(RunQuietly("cd '" + m_scratch.U8("opened") + "' && unzip '" + m_scratch.U8("out/set.gallery") + "'"), 0);
    if (HaveTool("xmllint")) {
        EXPECT_EQ(RunQuietly("xmllint --noout '" + m_scratch.U8("opened/imsmanifest.xml") + "'"), 0);
    }
    const std::string manifest = m_scratch.Read("opened/imsmanifest.xml");
    for (const std::string& item : items) {
        EXPECT_NE(manifest.find("href=\"" + item + "\""), std::string::npos) << item;
        ExpectPackage("opened/" + item, {"page0.svg", "imsmanifest.xml", "metadata.xml"});
    }
    // The template's background group comes out as protected.
    EXPECT_NE(Member("opened/" + items[2], "page0.svg").find("class=\"protected\""), std::string::npos);
}

TEST_F(ConverterProgram, RefusesACollectionWithoutTemplates)
{
    ASSERT_TRUE(m_scratch.Write("set.pwc", Collection(false)));
    // Without templates the collection is refused with status 1 and nothing written.
    EXPECT_EQ(Run({"set.pwc", "set.gallery"}).status, 1);
    EXPECT_FALSE(m_scratch.Exists("set.gallery"));
}

TEST_F(ConverterProgram, ConvertsALegacyBinaryDocumentIntoAPackageThatOpens)
{
    ZRKTest::ZrkPage first;
    first.id = 1;
    first.foreground = ZRKTest::RecordList({ZRKTest::LineRecord(0xFF, 3, 10, 10, 200, 100, 13)});
    ZRKTest::ZrkPage second;
    second.id = 2;
    // The upper-case extension is still taken as the binary document.
    ASSERT_TRUE(ZRKTest::WriteZrk(m_scratch.U8("old.ZRK"), 4, {first, second}));
    EXPECT_EQ(Run({"old.ZRK", "out/old.vantrica"}).status, 0);
    EXPECT_EQ(m_messages, u"");
    ExpectPackage("out/old.vantrica", {"page0.svg", "page1.svg", "imsmanifest.xml", "metadata.xml"});

    CMockDocumentParent parent;
    CVantricaDocument* document = CreateVantricaDocument(u"Lesson", &parent, COrvelFilePath(), COrvelFilePath());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(
        document->OpenFile(COrvelFilePath(CAtlString(m_scratch.U16("out/old.vantrica").c_str())), nullptr, false),
        S_OK);
    EXPECT_EQ(document->GetPageListModel()->GetNumberOfPages(), 2u);
    document->Delete();
}

TEST_F(ConverterProgram, WritesNothingForALegacyBinaryDocumentItCannotRead)
{
    // Not a compound file at all, and one cut short after its header.
    ASSERT_TRUE(m_scratch.Write("text.zrk", "plain text, not a document"));
    // Neither case may leave a destination file behind.
    EXPECT_NE(Run({"text.zrk", "text.vantrica"}).status, 0);
    EXPECT_FALSE(m_scratch.Exists("text.vantrica"));

    ASSERT_TRUE(ZRKTest::WriteZrk(m_scratch.U8("whole.zrk"), 4, {ZRKTest::ZrkPage()}));
    const std::string whole = m_scratch.Read("whole.zrk");
    // The first 600 bytes of a whole file: a valid start with the rest cut off.
    ASSERT_TRUE(m_scratch.Write("cut.zrk", whole.substr(0, 600)));
    EXPECT_NE(Run({"cut.zrk", "cut.vantrica"}).status, 0);
    EXPECT_FALSE(m_scratch.Exists("cut.vantrica"));
}

struct BrokenDocumentCase
{
    const char* name;
    std::string text;
    int status;
};

class ConverterBrokenDocument : public ConverterProgram, public testing::WithParamInterface<BrokenDocumentCase>
{};

// A document the reader refuses gives 87, and one cut off in the middle gives 255.
INSTANTIATE_TEST_SUITE_P(
    Documents, ConverterBrokenDocument,
    testing::Values(BrokenDocumentCase{"Malformed", "<?xml version=\"1.0\"?><pwl><Whiteboard><svg></pwl>", 87},
                    BrokenDocumentCase{"Truncated", kDocument.substr(0, kDocument.find("<rect")), 255},
                    // No reader takes a page with this name: the document
                    // is refused rather than converted without the page.
                    BrokenDocumentCase{"NameStartingWithAColon", WithAttribute(":y=\"10\""), 87}),
    [](const testing::TestParamInfo<BrokenDocumentCase>& info) { return std::string(info.param.name); });

TEST_P(ConverterBrokenDocument, GivesTheReadersStatusAndNoPackage)
{
    ASSERT_TRUE(m_scratch.Write("broken.pwl", GetParam().text));
    EXPECT_EQ(Run({"broken.pwl", "broken.vantrica"}).status, GetParam().status);
    EXPECT_FALSE(m_scratch.Exists("broken.vantrica"));
}

TEST_F(ConverterProgram, ReportsADestinationThatCannotBeWrittenAndLeavesNoFile)
{
    ASSERT_TRUE(m_scratch.Write("a.pwl", kDocument));
    ASSERT_TRUE(m_scratch.Write("blocker", "a file where a folder should be"));
    // Status 5, and the file in the way keeps its content.
    EXPECT_EQ(Run({"a.pwl", "blocker/b.vantrica"}).status, 5);
    EXPECT_EQ(m_scratch.Read("blocker"), "a file where a folder should be");

    // A root user ignores folder permissions, so the locked-folder case runs only for other users.
    if (::geteuid() != 0) {
        fs::create_directories(m_scratch.U8("locked"));
        fs::permissions(m_scratch.U8("locked"), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(Run({"a.pwl", "locked/b.vantrica"}).status, 5);
        // Write permission is given back first so that the folder can be listed and removed
        // afterwards.
        fs::permissions(m_scratch.U8("locked"), fs::perms::owner_all);
        EXPECT_TRUE(Tree(m_scratch.U8("locked")).empty());
    }
}

TEST_F(ConverterProgram, RepeatsTheTreeWithExactlyTheConvertedFiles)
{
    fs::create_directories(m_scratch.U8("src/empty"));
    fs::create_directories(m_scratch.U8("src/sub/deeper"));
    ASSERT_TRUE(m_scratch.Write("src/a.pwl", kDocument));
    ASSERT_TRUE(m_scratch.Write("src/b.pwg", kItem));
    ASSERT_TRUE(m_scratch.Write("src/c.pwt", kTemplate));
    ASSERT_TRUE(m_scratch.Write("src/d.pwc", Collection(true)));
    ASSERT_TRUE(m_scratch.Write("src/e.zrk", std::string(64, '\0')));
    ASSERT_TRUE(m_scratch.Write("src/f.pwc", Collection(false)));
    ASSERT_TRUE(m_scratch.Write("src/UPPER.PWL", kDocument));
    ASSERT_TRUE(m_scratch.Write("src/Item.PWG", kItem));
    ASSERT_TRUE(m_scratch.Write("src/notes.txt", "plain"));
    ASSERT_TRUE(m_scratch.Write("src/sub/deeper/g.pwl", kDocument));
    ASSERT_TRUE(m_scratch.Write("src/sub/h.pwl", "<pwl><broken"));

    EXPECT_EQ(Run({"-r", "src", "dst"}).status, 0);
    // Skipped and absent from the expected tree: the zero-filled .zrk, the collection without
    // templates, the upper-case .PWL and .PWG names, the text file and the broken h.pwl. Empty
    // folders are still repeated.
    const std::set<std::string> expected = {"a.vantrica", "b.galleryitem", "c.galleryitem", "d.gallery", "empty",
                                            "sub", "sub/deeper", "sub/deeper/g.vantrica"};
    EXPECT_EQ(Tree(m_scratch.U8("dst")), expected);
    ExpectPackage("dst/d.gallery", {"imsmanifest.xml"});
    ExpectPackage("dst/sub/deeper/g.vantrica", {"page0.svg"});
}

TEST_F(ConverterProgram, DoesNotDescendIntoItsOwnOutput)
{
    fs::create_directories(m_scratch.U8("src/sub"));
    ASSERT_TRUE(m_scratch.Write("src/a.pwl", kDocument));
    ASSERT_TRUE(m_scratch.Write("src/sub/b.pwl", kDocument));
    // The destination lies inside the source, yet its new files are not converted again.
    EXPECT_EQ(Run({"-r", "src", "src/out"}).status, 0);
    const std::set<std::string> expected = {"a.vantrica", "sub", "sub/b.vantrica"};
    EXPECT_EQ(Tree(m_scratch.U8("src/out")), expected);
}

TEST_F(ConverterProgram, WritesPagesThatNamespaceAwareReadersTake)
{
    // A prefixed name stays; the page declares what the writer declares.
    ASSERT_TRUE(m_scratch.Write("a.pwl", WithAttribute("xml:space=\"preserve\"")));
    EXPECT_EQ(Run({"a.pwl", "a.vantrica"}).status, 0);
    ExpectPackage("a.vantrica", {"page0.svg", "page1.svg"});
    if (HaveTool("xmllint") && HaveTool("unzip")) {
        for (const char* page : {"page0.svg", "page1.svg"}) {
            // xmllint ends well after a namespace error: what it says counts.
            const std::string said = m_scratch.U8("xmllint.out");
            // The status alone is not enough; whatever xmllint prints must also be empty.
            EXPECT_EQ(RunQuietly("unzip -p '" + m_scratch.U8("a.vantrica") + "' " + page + " | xmllint --noout - > '" +
                                 said + "' 2>&1"),
                      0);
            EXPECT_EQ(m_scratch.Read("xmllint.out"), "") << page;
        }
    }
    CMockDocumentParent parent;
    CVantricaDocument* document = CreateVantricaDocument(u"Lesson", &parent, COrvelFilePath(), COrvelFilePath());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->OpenFile(COrvelFilePath(CAtlString(m_scratch.U16("a.vantrica").c_str())), nullptr, false), S_OK);
    EXPECT_EQ(document->GetPageListModel()->GetNumberOfPages(), 2u);
    document->Delete();
}

// ------------------------------------------------------------------ temporary folders

// The private folders the program made under a TMPDIR.
std::vector<std::string> WorkingFolders(const std::string& root)
{
    std::vector<std::string> folders;
    std::error_code error;
    // The error_code form makes a missing root give an empty list rather than throw.
    for (const fs::directory_entry& entry : fs::directory_iterator(root, error))
        if (entry.path().filename().string().rfind("vantrica-", 0) == 0)
            folders.push_back(entry.path().string());
    return folders;
}

// The program converting a source that never arrives (a pipe nobody
// writes to): it has made its private folder under the TMPDIR and waits,
// until the test kills it as a user or a file-size limit would.
class WaitingConversion
{
public:
    WaitingConversion(const ScratchFolder& scratch, const std::string& name)
    {
        const std::string source = scratch.U8(name + ".pwl");
        // Without the pipe the program is not started and IsRunning stays false.
        if (::mkfifo(source.c_str(), 0600) != 0)
            return;
        // Opening the pipe for reading blocks until a writer opens it, and none ever does, so the
        // program waits with its folder made.
        std::vector<std::string> words = {VANTRICA_ZRK_FILE_CONVERTER, source, scratch.U8(name + ".vantrica")};
        // The chosen TMPDIR replaces the test process's own; all other variables are passed on.
        std::vector<std::string> environment = {"TMPDIR=" + scratch.U8("tmp")};
        for (char** entry = environ; *entry != nullptr; ++entry)
            if (std::strncmp(*entry, "TMPDIR=", 7) != 0)
                environment.emplace_back(*entry);
        std::vector<char*> argv, envp;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // posix_spawn does not search PATH, so the program is run by its full path.
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~WaitingConversion() { Kill(); }
    WaitingConversion(const WaitingConversion&) = delete;
    WaitingConversion& operator=(const WaitingConversion&) = delete;

    bool IsRunning() const { return m_pid > 0; }

    // SIGKILL cannot be caught, so the program gets no chance to clean up. waitpid reaps it, and
    // the cleared pid makes a second Kill, or the destructor, do nothing.
    void Kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

// The private folders under the TMPDIR that their programs marked as held.
std::vector<std::string> HeldFolders(const std::string& root)
{
    std::vector<std::string> held;
    // The marker file inside the folder is what counts as held.
    for (const std::string& folder : WorkingFolders(root))
        if (fs::exists(folder + "/.vantrica-held"))
            held.push_back(folder);
    return held;
}

// Polls until the condition holds (a program started in the background
// needs a moment to make its folder); whether it did.
bool Eventually(const std::function<bool()>& condition)
{
    // Up to 30 seconds, checking every 20 milliseconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST_F(ConverterProgram, ALaterRunRemovesTheFolderOfAKilledRunButNotOfARunningOne)
{
    ASSERT_TRUE(m_scratch.Write("a.pwl", kDocument));
    const std::string tmp = m_scratch.U8("tmp");
    WaitingConversion killed(m_scratch, "killed");
    ASSERT_TRUE(killed.IsRunning());
    ASSERT_TRUE(Eventually([&] { return HeldFolders(tmp).size() == 1; })) << "the program made no folder of its own";
    const std::string left = HeldFolders(tmp)[0];
    // What a conversion leaves in it when it is killed halfway.
    ASSERT_TRUE(m_scratch.Write(fs::relative(left, m_scratch.Path()).string() + "/half.svg", "<svg>"));
    killed.Kill();
    ASSERT_TRUE(fs::exists(left)) << "killed, the program cannot have removed its folder";

    // The next program takes the killed one's folder away as it starts;
    // its own stays while it runs.
    WaitingConversion running(m_scratch, "running");
    ASSERT_TRUE(running.IsRunning());
    ASSERT_TRUE(Eventually([&] {
        const std::vector<std::string> held = HeldFolders(tmp);
        // Passes only once the killed program's folder is gone and the new program's is the one
        // folder left.
        return held.size() == 1 && held[0] != left && WorkingFolders(tmp).size() == 1;
    })) << "the killed program's folder is still there";
    const std::string held = HeldFolders(tmp)[0];

    // A conversion run meanwhile leaves the running one's folder alone
    // and removes its own.
    const ChildResult result = RunChildProgram(VANTRICA_ZRK_FILE_CONVERTER, {"a.pwl", "a.vantrica"},
                                               {{"TMPDIR", tmp}, {"XDG_CACHE_HOME", m_scratch.U8("cache")}},
                                               m_scratch.Path());
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(m_scratch.Exists("a.vantrica"));
    // The run in between removed its own folder and left the running one's.
    EXPECT_EQ(WorkingFolders(tmp), std::vector<std::string>{held});

    // Once it is killed too, the next run leaves the TMPDIR empty.
    running.Kill();
    // Run itself checks that the TMPDIR is empty afterwards.
    EXPECT_EQ(Run({"a.pwl", "b.vantrica"}).status, 0);
}

TEST_F(ConverterProgram, NamesATemporaryFolderItCannotUseAndUsesTheSystemsOwn)
{
    ASSERT_TRUE(m_scratch.Write("a.pwl", kDocument));
    const std::string missing = m_scratch.U8("missing");
    const ChildResult result = RunChildProgram(VANTRICA_ZRK_FILE_CONVERTER, {"a.pwl", "a.vantrica"},
                                               {{"TMPDIR", missing}, {"XDG_CACHE_HOME", m_scratch.U8("cache")}},
                                               m_scratch.Path());
    EXPECT_EQ(result.status, 0);
    // The unusable folder is named in the message, /tmp is used instead, and the missing folder is
    // not created.
    EXPECT_EQ(Decode(result.out).messages,
              FilePathText::FromUtf8("The temporary folder \"" + missing +
                                     "\" cannot be used; \"/tmp\" is used instead.\n"));
    ExpectPackage("a.vantrica", {"page0.svg", "page1.svg"});
    EXPECT_FALSE(fs::exists(missing));
}

} // namespace
