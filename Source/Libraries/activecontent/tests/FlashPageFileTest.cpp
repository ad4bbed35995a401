// The Flash object's page-file form: a page written by hand in the stored
// form read and written back, through a saved package too, checked by
// xmllint; the saved state with its resources, the sizes older files hold,
// the still picture of exports (checked by ImageMagick's identify) and the
// starting file of movie folders.
#include "FlashObjectFixture.h"

#include "TestSupport/CommandOutput.h"
#include "TestSupport/ScratchFolder.h"
#include "activecontent/PWFFile.h"
#include "annotations/AnnotationArray.h"
#include "annotations/TestSupport/FlashMovieFiles.h"
#include "drawing/ImageCodecs.h"
#include "foundation/Base64.h"
#include "foundation/FilePathText.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/TestSupport/DocumentPtr.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs a command through the shell and returns all it wrote to standard output; a command that
// cannot be started gives empty text, and the exit status is ignored.
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        // fread returns 0 at the end or on error, which ends the loop; each partial read is
        // appended by its count.
        while (size_t n = std::fread(buffer, 1, sizeof(buffer), pipe))
            text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

// Turns UTF-8 text into a file path through the wide-string conversion, so non-ASCII names
// survive.
COrvelFilePath PathOf(const std::string& path)
{
    return COrvelFilePath(MakeWideStringFromUTF8String(CAtlStringA(path.c_str())));
}

std::string U8(const CAtlString& text)
{
    return FilePathText::ToUtf8(text);
}

// Every occurrence of from in text replaced by to.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so text that contains from is not replaced
    // again: replacing "a" by "aa" in "a" gives "aa" in one pass.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The page's objects, in page order.
std::vector<CComPtr<IAnnotation4Base>> ObjectsOf(CVantricaDocument* document)
{
    // Only the first page is read; a document with no pages gives an empty list.
    CAtlArray<tagPAGEID> pages;
    document->GetPageListModel()->GetPageIDs(pages);
    std::vector<CComPtr<IAnnotation4Base>> objects;
    if (pages.IsEmpty())
        return objects;
    CAnnotationArray array;
    document->GetPageListModel()->GetPageModel(pages[0])->Objects().GetAnnotationArray(array);
    // Each entry goes into a CComPtr, which holds its own reference, so the objects outlive the
    // array.
    for (UINT i = 0; i < array.GetCount(); i++)
        objects.push_back(CComPtr<IAnnotation4Base>(array[i]));
    return objects;
}

// ------------------------------------------------------------ a whole page

class FlashPageFile : public FlashObjectTest
{
protected:
    // Every page test has the video player files, a 550 by 400 movie and a short file opening with
    // the video header to copy into a document.
    void SetUp() override
    {
        FlashObjectTest::SetUp();
        ASSERT_TRUE(PlaceVideoPlayer());
        ASSERT_TRUE(Place("quiz.swf", FlashMovieBytes(550, 400)));
        ASSERT_TRUE(Place("clip.flv", std::string("FLV\x01\x05", 5) + std::string(16, '\0')));
    }

    // The document takes its video player from the scratch player files; with blank false it gets
    // no empty page, which leaves a page to come from OpenFile.
    DocumentPtr NewDocument(bool blank = true)
    {
        DocumentPtr document(CreateVantricaDocument(u"Untitled", nullptr, PathOf(scratch.U8("player/videoplayer.swf")),
                                                    PathOf(scratch.U8("player/videoplayerskin.swf"))));
        if (blank) {
            EXPECT_EQ(document->CreateNewEmptyVantrica(), S_OK);
        }
        return document;
    }

    // Reads the markup into the document's first page and then autosaves that page, before the
    // checks and the package save.
    static void Fill(CVantricaDocument* document, const std::string& xml)
    {
        TiXmlDocument parsed;
        ASSERT_EQ(InitializeTiXmlDocumentFromText(&parsed, xml.c_str()), S_OK);
        CAtlArray<tagPAGEID> pages;
        document->GetPageListModel()->GetPageIDs(pages);
        ASSERT_FALSE(pages.IsEmpty());
        ASSERT_EQ(document->GetPageListModel()->GetPageModel(pages[0])->ReadPageFromXML(parsed.RootElement()), S_OK);
        document->AutoSavePage(pages[0]);
    }
};

// The stored form, as the object writes it; TOKEN stands for the movie's.
const std::string kStoredMovie =
    "<flash xmlns:xlink=\"http://www.w3.org/1999/xlink\" transform=\"rotate(0.00,250.00,275.00)\" locked=\"4\" "
    "id=\"quiz\" x=\"100.00\" y=\"200.00\" width=\"300.00\" height=\"150.00\" xlink:href=\"TOKEN\">"
    "<persistence><![CDATA[score=3; name=\"Zo\xC3\xAB\" \xE6\x97\xA5\xE6\x9C\xAC]]>"
    "<resource id=\"r1\" type=\"image\" xlink:href=\"resources\\a.png\"/>"
    "<resource id=\"r2\" type=\"text\" xlink:href=\"resources\\b.txt\"/></persistence>"
    "<Help xlink:href=\"help.html\"/><About xlink:href=\"about.html\"/>"
    "<object><param name=\"loop\" value=\"false\"/><param name=\"quality\" value=\"Best\"/></object></flash>";

TEST_F(FlashPageFile, AHandWrittenPageIsReadAndWrittenBackThroughAPackage)
{
    DocumentPtr document = NewDocument();
    ITempFileManager* folder = document->GetTempFileManager();
    CAtlString movie;
    CAtlString video;
    // Each copy answers the token of the file in the working set through the out parameter; that
    // token is what the page names.
    ASSERT_EQ(folder->CopyFileToWorkingSet(PathOf(scratch.U8("quiz.swf")), u"quiz", movie), S_OK);
    ASSERT_EQ(folder->CopyFileToWorkingSet(PathOf(scratch.U8("clip.flv")), u"clip", video), S_OK);
    // The resources folder sits beside the movie in the working set, where the page's resources
    // links lead.
    const COrvelDirectoryPath movieFolder = folder->GetPathNameForToken(movie).GetDirectoryPath();
    const std::string resources = U8(movieFolder.GetDirectoryPathString()) + "/resources";
    fs::create_directories(resources);
    std::ofstream(resources + "/a.png") << "picture";
    std::ofstream(resources + "/b.txt") << "text";

    // The expected write-back: the stored form with the real token in place of TOKEN.
    const std::string stored = Replaced(kStoredMovie, "TOKEN", U8(movie));
    // Older pages name the help and about pages in small letters.
    const std::string handWritten = Replaced(Replaced(stored, "<Help ", "<help "), "<About ", "<about ");
    // The video element has no id and no transform; on writing back the object adds both and
    // writes its numbers with two decimals.
    const std::string videoElement =
        "<video xmlns:xlink=\"http://www.w3.org/1999/xlink\" x=\"10\" y=\"20\" width=\"320\" height=\"240\" "
        "xlink:href=\"" +
        U8(video) +
        "\" type=\"video/x-flv\"><persistence><![CDATA[<xmlproperties><volume>30</volume></xmlproperties>]]>"
        "</persistence></video>";
    Fill(document.get(),
         "<svg><title>Movies</title><g class=\"foreground\">" + handWritten + videoElement + "</g></svg>");

    // The same checks run on the document as read and on the one reopened from the package.
    auto check = [&](CVantricaDocument* opened, const char* when) {
        const std::vector<CComPtr<IAnnotation4Base>> objects = ObjectsOf(opened);
        ASSERT_EQ(objects.size(), 2u) << when;
        ASSERT_EQ(objects[0]->GetAnnotationType(), ANNOTATION_FLASH_MOVIE) << when;
        // The movie is written back exactly in its stored form, so the small-letter help and about
        // read from the page come out capitalised.
        EXPECT_EQ(Saved(objects[0]), stored) << when;
        auto* flash = static_cast<CoAnnotationFlash*>(static_cast<IAnnotation4Base*>(objects[0]));
        // The resource list comes back as stored, backslashes included.
        EXPECT_EQ(U8(flash->GetResourceXML()), "<resource id=\"r1\" type=\"image\" xlink:href=\"resources\\a.png\"/>"
                                               "<resource id=\"r2\" type=\"text\" xlink:href=\"resources\\b.txt\"/>")
            << when;
        const CFlashResource& listed = flash->GetSavedState().GetResources();
        ASSERT_EQ(listed.GetCount(), 2u);
        // Both listed resources resolve to files that exist, before and after the package round
        // trip.
        EXPECT_TRUE(listed.GetPath(0).FileExists()) << U8(listed.GetPath(0).GetFilePathString());
        EXPECT_TRUE(listed.GetPath(1).FileExists()) << U8(listed.GetPath(1).GetFilePathString());

        ASSERT_EQ(objects[1]->GetAnnotationType(), ANNOTATION_FLASH_VIDEO) << when;
        const std::string written = Saved(objects[1]);
        // The rotation centre is the middle of the rectangle: 10 + 320 / 2 = 170 and 20 + 240 / 2
        // = 140, as the movie's is 100 + 300 / 2 = 250 and 200 + 150 / 2 = 275.
        EXPECT_EQ(written.rfind("<video xmlns:xlink=\"http://www.w3.org/1999/xlink\" transform=\"rotate(0.00,170.00,"
                                "140.00)\" id=\"videoplayer\" x=\"10.00\" y=\"20.00\" width=\"320.00\" "
                                "height=\"240.00\" xlink:href=\"" +
                                    U8(video) + "\" type=\"video/x-flv\"><persistence><![CDATA[<xmlproperties>",
                                0),
                  0u)
            << written;
        // The player's settings pass through the video's wrapper.
        EXPECT_NE(written.find("<volume>30</volume>"), std::string::npos) << written;
    };
    check(document.get(), "as read");

    // The package is written into the scratch folder so it goes with the test.
    const std::string package = scratch.U8("movies.vantrica");
    ASSERT_EQ(document->SaveToVantricaFile(PathOf(package), nullptr, false), S_OK);
    // Without unzip or xmllint the well-formedness check is skipped; the rest of the test still
    // runs.
    if (HaveTool("unzip") && HaveTool("xmllint")) {
        const std::string unpacked = scratch.U8("unpacked");
        ASSERT_EQ(RunQuietly("unzip -q " + Quote(package) + " -d " + Quote(unpacked)), 0);
        EXPECT_EQ(RunQuietly("xmllint --noout " + Quote(unpacked + "/page0.svg")), 0);
    }
    // A document with no blank page, so the only page is the one the package brings.
    DocumentPtr reopened = NewDocument(false);
    ASSERT_EQ(reopened->OpenFile(PathOf(package), nullptr, false), S_OK);
    check(reopened.get(), "reopened");
}

// ------------------------------------------------------------ the saved state

class FlashSavedStateText : public FlashObjectTest, public testing::WithParamInterface<std::u16string>
{};

// Each state is stored, saved, loaded and saved again; the second save must match the first byte
// for byte.
TEST_P(FlashSavedStateText, RoundTripsExactlyAndKeepsThePageWellFormed)
{
    const CAtlString state(GetParam().c_str());
    CComPtr<CoAnnotationFlash> movie = Load("<flash x=\"1\" y=\"2\" width=\"30\" height=\"40\"/>");
    EXPECT_TRUE(movie->StorePersistanceData(state));
    const std::string written = Saved(movie);
    CComPtr<CoAnnotationFlash> copy = Load(written);
    CAtlString restored;
    EXPECT_TRUE(copy->GetRestoreData(restored));
    // The state comes back whole, including the CDATA terminator, which one CDATA section cannot
    // hold as it stands.
    EXPECT_EQ(std::u16string(restored.GetString()), GetParam()) << written;
    EXPECT_EQ(Saved(copy), written);
    if (HaveTool("xmllint")) {
        ASSERT_TRUE(scratch.Write("state.svg", "<svg>" + written + "</svg>"));
        EXPECT_EQ(RunQuietly("xmllint --noout " + Quote(scratch.U8("state.svg"))), 0) << written;
    }
}

// Rows: plain text, the CDATA terminator inside, alone and nested, markup and entities, non-ASCII
// text, spaces and line breaks, and a mixture.
INSTANTIATE_TEST_SUITE_P(Table, FlashSavedStateText,
                         testing::Values(u"level=4", u"ends the section ]]> and goes on", u"]]>", u"]]]]>>",
                                         u"<state a=\"1\" b='2'>&amp;</state>", u"caf\u00e9", u"\u65e5\u672c\u8a9e",
                                         u"  spaces\nand\tlines  ", u"mixed ]]> caf\u00e9 \u4e2d ]]>"));

// Without CDATA the text's entities are decoded, so "a &lt; b &amp; c" reads as "a < b & c", and
// the resource beside the text is still listed.
TEST_F(FlashObjectTest, PlainTextInThePersistenceElementIsReadWhole)
{
    CComPtr<CoAnnotationFlash> movie =
        Load("<flash x=\"1\" y=\"2\" width=\"30\" height=\"40\"><persistence>a &lt; b &amp; c<resource id=\"r\" "
             "type=\"t\" xlink:href=\"resources\\r.png\"/></persistence></flash>");
    CAtlString state;
    EXPECT_TRUE(movie->GetRestoreData(state));
    EXPECT_EQ(U8(state), "a < b & c");
    EXPECT_EQ(movie->GetSavedState().GetResources().GetCount(), 1u);
}

TEST_F(FlashObjectTest, APersistenceElementThatDoesNotReparseIsReadAsItStands)
{
    // Nested deeper than a page may be parsed: the element is taken as the
    // tree holds it.
    TiXmlElement flash("flash");
    flash.SetAttribute("x", "1");
    flash.SetAttribute("y", "2");
    flash.SetAttribute("width", "30");
    flash.SetAttribute("height", "40");
    TiXmlElement* persistence = flash.InsertEndChild(TiXmlElement("persistence"))->ToElement();
    persistence->InsertEndChild(TiXmlText("deep state"));
    TiXmlElement* level = persistence->InsertEndChild(TiXmlElement("n"))->ToElement();
    // The chain goes ten levels deeper than kMaxXmlElementDepth, built in memory with no text to
    // parse.
    for (int depth = 0; depth < kMaxXmlElementDepth + 10; depth++)
        level = level->InsertEndChild(TiXmlElement("n"))->ToElement();
    TiXmlElement resource("resource");
    resource.SetAttribute("id", "r");
    resource.SetAttribute("type", "t");
    resource.SetAttribute("xlink:href", "resources\\r.png");
    // The resource comes after the deep chain, so reading it shows the chain did not stop the
    // read.
    persistence->InsertEndChild(resource);

    CComPtr<CoAnnotationFlash> movie;
    movie.Attach(new CoAnnotationFlash(nullptr, ANNOTATION_FLASH_MOVIE));
    ASSERT_EQ(movie->LoadFromXML(&flash), S_OK);
    CAtlString state;
    EXPECT_TRUE(movie->GetRestoreData(state));
    // The text child is read as the state, the deep chain adds nothing, and the resource is still
    // collected.
    EXPECT_EQ(U8(state), "deep state");
    EXPECT_EQ(U8(movie->GetResourceXML()), "<resource id=\"r\" type=\"t\" xlink:href=\"resources\\r.png\"/>");
}

TEST_F(FlashObjectTest, WritesPersistenceOnlyForAStateOrAResource)
{
    // With no state and no resources no persistence element is written.
    CComPtr<CoAnnotationFlash> none = Load("<flash x=\"1\" y=\"2\" width=\"30\" height=\"40\"/>");
    EXPECT_EQ(Saved(none).find("persistence"), std::string::npos);
    CAtlString state(u"unchanged");
    // GetRestoreData answers false and empties the string that started as "unchanged".
    EXPECT_FALSE(none->GetRestoreData(state));
    EXPECT_TRUE(state.IsEmpty());

    CComPtr<CoAnnotationFlash> resourcesOnly =
        Load("<flash x=\"1\" y=\"2\" width=\"30\" height=\"40\"><persistence><resource id=\"r\" type=\"t\" "
             "xlink:href=\"resources/r.png\"/></persistence></flash>");
    // With resources only the persistence element holds just the resource, and its forward slash
    // is written back as a backslash.
    EXPECT_NE(Saved(resourcesOnly)
                  .find("<persistence><resource id=\"r\" type=\"t\" "
                        "xlink:href=\"resources\\r.png\"/></persistence>"),
              std::string::npos);
    // GetRestoreData answers true with an empty state once a persistence element was read.
    EXPECT_TRUE(resourcesOnly->GetRestoreData(state));
    EXPECT_TRUE(state.IsEmpty());
}

struct HelpCase
{
    const char* help;
    const char* about;
    bool read;
};

class FlashHelpLinks : public FlashObjectTest, public testing::WithParamInterface<HelpCase>
{};

// The small-letter and capitalised spellings are both read; the all-capitals one is not, and then
// no Help or About is written.
TEST_P(FlashHelpLinks, AreReadInEitherSpellingAndWrittenCapitalised)
{
    const HelpCase& c = GetParam();
    CComPtr<CoAnnotationFlash> movie =
        Load(std::string("<flash x=\"1\" y=\"2\" width=\"30\" height=\"40\"><") + c.help + " xlink:href=\"h.html\"/><" +
             c.about + " xlink:href=\"a.html\"/></flash>");
    EXPECT_STREQ(movie->PageFile().GetHelpHref().GetString(), c.read ? "h.html" : "");
    EXPECT_STREQ(movie->PageFile().GetAboutHref().GetString(), c.read ? "a.html" : "");
    const std::string written = Saved(movie);
    EXPECT_EQ(written.find("<Help xlink:href=\"h.html\"/><About xlink:href=\"a.html\"/>") != std::string::npos, c.read)
        << written;
}

INSTANTIATE_TEST_SUITE_P(Table, FlashHelpLinks,
                         testing::Values(HelpCase{"help", "about", true}, HelpCase{"Help", "About", true},
                                         HelpCase{"HELP", "ABOUT", false}));

struct ResourceCase
{
    const char* href;
    bool kept;
};

class FlashResourceLinks : public FlashObjectTest, public testing::WithParamInterface<ResourceCase>
{};

// Only a name directly inside the resources folder beside the movie is kept, and its path is built
// under that folder.
TEST_P(FlashResourceLinks, NameOnlyFilesOfTheResourcesFolder)
{
    const ResourceCase& c = GetParam();
    CMapTempFileManager folder(scratch);
    fs::create_directories(scratch.U8("flash/quiz/resources"));
    folder.AddToken(u"flash/quiz/quiz.swf", "flash/quiz/quiz.swf");
    CComPtr<CoAnnotationFlash> movie =
        Load(std::string("<flash x=\"1\" y=\"2\" width=\"30\" height=\"40\" xlink:href=\"flash/quiz/quiz.swf\">"
                         "<persistence><resource id=\"r\" type=\"t\" xlink:href=\"") +
                 c.href + "\"/></persistence></flash>",
             &folder);
    const CFlashResource& resources = movie->GetSavedState().GetResources();
    ASSERT_EQ(resources.GetCount(), c.kept ? 1u : 0u) << c.href;
    if (c.kept) {
        // The kept path uses forward slashes whichever separator the link used.
        EXPECT_EQ(U8(resources.GetPath(0).GetFilePathString()), scratch.U8("flash/quiz/resources/r.png"));
    }
}

// Both separators are kept; parent steps, an absolute path, another folder, a differently cased
// folder, a subfolder, the folder itself and a bare name are all dropped.
INSTANTIATE_TEST_SUITE_P(Table, FlashResourceLinks,
                         testing::Values(ResourceCase{"resources\\r.png", true}, ResourceCase{"resources/r.png", true},
                                         ResourceCase{"resources\\..\\..\\r.png", false},
                                         ResourceCase{"resources\\..", false}, ResourceCase{"/etc/passwd", false},
                                         ResourceCase{"other\\r.png", false}, ResourceCase{"Resources\\r.png", false},
                                         ResourceCase{"resources\\sub\\r.png", false},
                                         ResourceCase{"resources\\", false}, ResourceCase{"r.png", false}));

TEST_F(FlashObjectTest, ALinkInTheResourcesFolderMayNotLeadOutOfIt)
{
    CMapTempFileManager folder(scratch);
    fs::create_directories(scratch.U8("flash/quiz/resources"));
    ASSERT_TRUE(Place("elsewhere/secret.txt", "secret"));
    // A link inside resources whose target lies elsewhere in the scratch folder; the object drops
    // it, so the file behind the link is checked as well as the name.
    fs::create_symlink(scratch.U8("elsewhere/secret.txt"), scratch.U8("flash/quiz/resources/r.txt"));
    folder.AddToken(u"flash/quiz/quiz.swf", "flash/quiz/quiz.swf");
    CComPtr<CoAnnotationFlash> movie =
        Load("<flash x=\"1\" y=\"2\" width=\"30\" height=\"40\" xlink:href=\"flash/quiz/quiz.swf\"><persistence>"
             "<resource id=\"r\" type=\"t\" xlink:href=\"resources\\r.txt\"/></persistence></flash>",
             &folder);
    EXPECT_EQ(movie->GetSavedState().GetResources().GetCount(), 0u);
}

TEST_F(FlashObjectTest, ANewStateReportCleansTheResourcesFolder)
{
    CMapTempFileManager folder(scratch);
    const std::string resources = scratch.U8("flash/quiz/resources");
    fs::create_directories(resources);
    // Three files in the folder, of which the page lists only a and b.
    for (const char* name : {"a.png", "b.png", "c.png"})
        ASSERT_TRUE(scratch.Write(std::string("flash/quiz/resources/") + name, name));
    folder.AddToken(u"flash/quiz/quiz.swf", "flash/quiz/quiz.swf");
    CComPtr<CoAnnotationFlash> movie =
        Load("<flash x=\"1\" y=\"2\" width=\"30\" height=\"40\" xlink:href=\"flash/quiz/quiz.swf\"><persistence>"
             "<resource id=\"a\" type=\"t\" xlink:href=\"resources\\a.png\"/>"
             "<resource id=\"b\" type=\"t\" xlink:href=\"resources\\b.png\"/></persistence></flash>",
             &folder);
    // A file in the drop folder shows that cleaning empties that folder too.
    fs::create_directories(U8(movie->Drops().GetScratchFolder().GetDirectoryPathString()));
    std::ofstream(U8(movie->Drops().GetScratchFolder().GetDirectoryPathString()) + "/dropped.png") << "dropped";

    // A list that does not parse leaves the list as it was; the folder is
    // cleaned against it.
    movie->CleanupResourceFolder(u"<resource id=\"a\"");
    // Against the kept list of a and b, c.png is deleted and the other two stay.
    EXPECT_TRUE(fs::exists(resources + "/a.png"));
    EXPECT_TRUE(fs::exists(resources + "/b.png"));
    EXPECT_FALSE(fs::exists(resources + "/c.png"));
    EXPECT_TRUE(fs::is_empty(U8(movie->Drops().GetScratchFolder().GetDirectoryPathString())));

    // A list that parses replaces the kept one: b stays with its new type, and a.png is deleted.
    movie->CleanupResourceFolder(u"<resource id=\"b\" type=\"image\" xlink:href=\"resources\\b.png\"/>");
    EXPECT_FALSE(fs::exists(resources + "/a.png"));
    EXPECT_TRUE(fs::exists(resources + "/b.png"));
    EXPECT_EQ(U8(movie->GetResourceXML()), "<resource id=\"b\" type=\"image\" xlink:href=\"resources\\b.png\"/>");

    // An empty list removes nothing here: b.png stays.
    movie->CleanupResourceFolder(CAtlString());
    EXPECT_TRUE(fs::exists(resources + "/b.png"));
    fs::remove_all(U8(movie->Drops().GetScratchFolder().GetDirectoryPathString()));
}

// A container that keeps state makes DoSaveData wait: HaveSavedData stays false until the player
// reports through StorePersistanceData.
TEST_F(FlashObjectTest, AStateRequestWaitsForThePlayersReport)
{
    CRecordingPluginFactory plugins;
    const CInstalledPluginFactory installed(&plugins);
    CComPtr<CoAnnotationFlash> movie = Load("<flash x=\"1\" y=\"2\" width=\"30\" height=\"40\"/>");
    CRecordingFlashContainer* player = plugins.last;
    // No request is outstanding yet, so saved data is ready.
    EXPECT_TRUE(movie->HaveSavedData());
    player->persistent = true;
    EXPECT_EQ(movie->DoSaveData(), S_OK);
    EXPECT_FALSE(movie->HaveSavedData());
    EXPECT_TRUE(movie->StorePersistanceData(u"answer"));
    EXPECT_TRUE(movie->HaveSavedData());

    // Writing the page asks for the state, which the player reports at once.
    player->report = u"latest";
    // Marking the persistence dirty marks the object dirty; the save then takes the recording
    // player's report "latest", writes it as CDATA and clears the mark.
    movie->GetSavedState().SetDirtyPersistence();
    EXPECT_TRUE(movie->IsDirty());
    const std::string written = Saved(movie);
    EXPECT_NE(written.find("<persistence><![CDATA[latest]]></persistence>"), std::string::npos) << written;
    EXPECT_FALSE(movie->IsDirty());
}

// ------------------------------------------------------------ sizes

struct SizeCase
{
    const char* x;
    const char* width;
    const char* height;
    RectF rect;
};

class FlashStoredSize : public FlashObjectTest, public testing::WithParamInterface<SizeCase>
{};

// An edge below one unit is replaced so that the right or bottom edge lands at 64: x 10 with width
// 0 gives width 54, y 20 with height 0 gives height 44.
TEST_P(FlashStoredSize, BelowOneUnitTheEdgeBecomesSixtyFour)
{
    const SizeCase& c = GetParam();
    CComPtr<CoAnnotationFlash> movie =
        Load(std::string("<flash x=\"") + c.x + "\" y=\"20\" width=\"" + c.width + "\" height=\"" + c.height + "\"/>");
    EXPECT_TRUE(movie->GetRect().Equals(c.rect)) << movie->GetRect().X << "," << movie->GetRect().Y << " "
                                                 << movie->GetRect().Width << "x" << movie->GetRect().Height;
}

// Widths 0, 0.5 and 0.99 all become 54; width 1 and height 1 are kept; height -3 becomes 44 like
// height 0.
INSTANTIATE_TEST_SUITE_P(Table, FlashStoredSize,
                         testing::Values(SizeCase{"10", "0", "0", RectF(10, 20, 54, 44)},
                                         SizeCase{"10", "0.5", "30", RectF(10, 20, 54, 30)},
                                         SizeCase{"10", "0.99", "1", RectF(10, 20, 54, 1)},
                                         SizeCase{"10", "1", "1", RectF(10, 20, 1, 1)},
                                         SizeCase{"10", "100", "-3", RectF(10, 20, 100, 44)},
                                         SizeCase{"10", "100", "200", RectF(10, 20, 100, 200)}));

// The element lacks a width, so the read fails, yet the player was made before the failure and
// stays.
TEST_F(FlashObjectTest, AMissingCoordinateFailsTheReadWithThePlayerMade)
{
    TiXmlDocument document;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, "<flash x=\"1\" y=\"2\" height=\"3\"/>"), S_OK);
    CComPtr<CoAnnotationFlash> movie;
    movie.Attach(new CoAnnotationFlash(nullptr, ANNOTATION_FLASH_MOVIE));
    EXPECT_TRUE(FAILED(movie->LoadFromXML(document.RootElement())));
    EXPECT_NE(movie->Player().Get(), nullptr);
}

// ------------------------------------------------------------ videos

TEST_F(FlashObjectTest, AVideoPlaysInItsWrapperWithTheStateItKept)
{
    // The token leads to clip.flv, and the wrapper path is what the working folder hands back as
    // the movie.
    CMapTempFileManager folder(scratch);
    folder.AddToken(u"videos/clip.flv", "clip.flv");
    folder.wrapper = scratch.U16("playing/video1/videoplayer.swf");
    folder.wrapperSettings = "<xmlproperties><volume>30</volume><contentPath>clip</contentPath></xmlproperties>";
    CComPtr<CoAnnotationFlash> video =
        Load("<video x=\"1\" y=\"2\" width=\"300\" height=\"225\" xlink:href=\"videos/clip.flv\"><persistence>"
             "<![CDATA[<xmlproperties><volume>30</volume><title>Caf\xC3\xA9</title></xmlproperties>]]></persistence>"
             "</video>",
             &folder, ANNOTATION_FLASH_VIDEO);
    // The kept state is handed once to the wrapper as its settings; the movie becomes the wrapper,
    // the size comes from the element, and the saved state becomes the wrapper's settings.
    EXPECT_EQ(folder.wrapped, (std::vector<std::string>{
                                  "<xmlproperties><volume>30</volume><title>Caf\xC3\xA9</title></xmlproperties>"}));
    EXPECT_EQ(U8(video->PageFile().GetMoviePath().GetFilePathString()), scratch.U8("playing/video1/videoplayer.swf"));
    EXPECT_EQ(video->PageFile().GetMovieSize(), CSize(300, 225));
    EXPECT_EQ(video->GetSavedState().GetState(), CAtlStringA(folder.wrapperSettings.c_str()));

    // Without a wrapper the settings the page held are kept.
    folder.wrapper.clear();
    // With no wrapper the working folder fails, so the page's settings stay as they were and there
    // is no movie path.
    CComPtr<CoAnnotationFlash> unwrapped =
        Load("<video x=\"1\" y=\"2\" width=\"300\" height=\"225\" xlink:href=\"videos/clip.flv\"><persistence>"
             "<![CDATA[<xmlproperties/>]]></persistence></video>",
             &folder, ANNOTATION_FLASH_VIDEO);
    EXPECT_EQ(unwrapped->GetSavedState().GetState(), CAtlStringA("<xmlproperties/>"));
    EXPECT_TRUE(unwrapped->PageFile().GetMoviePath().IsEmptyPath());
}

// ------------------------------------------------------------ the still picture

std::string DecodedPicture(const std::string& xml, ScratchFolder& scratch, const std::string& name)
{
    // Finds the first inline base64 picture in the markup, decodes it into a scratch file of that
    // name and returns its path; it returns empty text when there is no picture or the decode
    // fails.
    const std::string key = "xlink:href=\"data:;base64,";
    const size_t start = xml.find(key);
    if (start == std::string::npos)
        return std::string();
    const size_t end = xml.find('"', start + key.size());
    const std::string text = xml.substr(start + key.size(), end - start - key.size());
    // Base64 decodes to fewer bytes than it has characters, so a buffer of the text's length is
    // enough.
    std::vector<BYTE> bytes(text.size());
    DWORD length = 0;
    if (decode64(text.c_str(), static_cast<DWORD>(text.size()), bytes.data(), &length) == 0)
        return std::string();
    EXPECT_TRUE(scratch.Write(name, bytes.data(), static_cast<size_t>(length)));
    return scratch.U8(name);
}

// The temporary pictures the object left behind.
size_t LeftOverPictures()
{
    // Counts the files in the temporary file folder whose names start with the object's temporary
    // prefix; a save is checked by the count before and after.
    size_t count = 0;
    const std::string folder = U8(COrvelDirectoryPath::GetTempFileDirectoryPath().GetDirectoryPathString());
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("ZRKTemp", 0) == 0)
            ++count;
    return count;
}

struct StillCase
{
    // The save mode, the snapshot size the container reports and the expected "width height" of
    // the picture.
    XSAVE mode;
    CSize snapshot;
    const char* size;
};

class FlashStillPicture : public FlashObjectTest, public testing::WithParamInterface<StillCase>
{};

TEST_P(FlashStillPicture, IsAnInlinePictureAtTheObjectsSize)
{
    const StillCase& c = GetParam();
    CRecordingPluginFactory plugins;
    const CInstalledPluginFactory installed(&plugins);
    CComPtr<CoAnnotationFlash> movie =
        Load("<flash x=\"100\" y=\"200\" width=\"300\" height=\"150\" shortcut=\"http://example.com/\" "
             "shortcutArea=\"1\"/>");
    // A 0 by 0 snapshot gives a picture at the object's 300 by 150; a 64 by 48 snapshot is used at
    // its own size.
    plugins.last->snapshotSize = c.snapshot;
    movie->GetSavedState().SetDirtyPersistence();
    const size_t before = LeftOverPictures();
    const std::string written = Saved(movie, c.mode);
    // The save leaves no temporary picture behind and the object stays dirty.
    EXPECT_EQ(LeftOverPictures(), before);
    EXPECT_TRUE(movie->IsDirty());
    const bool exported = c.mode == XSAVE_EXPORT;
    // An export starts with an anchor element; the 8.x form starts with an image element.
    EXPECT_EQ(written.rfind(exported ? "<a " : "<image xmlns:xlink=\"http://www.w3.org/1999/xlink\"", 0), 0u)
        << written.substr(0, 200);
    EXPECT_NE(written.find(" x=\"100.00\" y=\"200.00\" width=\"300.00\" height=\"150.00\" xlink:href=\"data:;base64,"),
              std::string::npos);
    if (HaveTool("xmllint")) {
        ASSERT_TRUE(
            scratch.Write("still.svg", "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\">" + written + "</svg>"));
        EXPECT_EQ(RunQuietly("xmllint --noout " + Quote(scratch.U8("still.svg"))), 0);
    }
    const std::string picture = DecodedPicture(written, scratch, "still.png");
    ASSERT_FALSE(picture.empty());
    if (!HaveTool("identify"))
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    // identify prints the picture's format, width and height, which must be PNG at the expected
    // size.
    EXPECT_EQ(Output("identify -format '%m %w %h' " + Quote(picture)), std::string("PNG ") + c.size);
}

INSTANTIATE_TEST_SUITE_P(Table, FlashStillPicture,
                         testing::Values(StillCase{XSAVE_VERSION_8X, CSize(0, 0), "300 150"},
                                         StillCase{XSAVE_EXPORT, CSize(0, 0), "300 150"},
                                         StillCase{XSAVE_EXPORT, CSize(64, 48), "64 48"}));

struct ReducedCase
{
    const char* name;
    std::string element;
    uint64_t budget;
    const char* size;
};

class FlashReducedStillPicture : public FlashObjectTest, public testing::WithParamInterface<ReducedCase>
{};

// A page may give a movie any size: the stand-in picture keeps its shape but
// is no larger than the tallest page, nor than a reader would decode.
TEST_P(FlashReducedStillPicture, KeepsItsShapeWithinTheLimits)
{
    const ReducedCase& c = GetParam();
    CComPtr<CoAnnotationFlash> movie = Load(c.element);
    // The picture budget is a global, so it is set for one save and put back at once, before any
    // assertion could end the test.
    const uint64_t savedBudget = KXImageCodecs::nMaxPictureBytes_G;
    KXImageCodecs::nMaxPictureBytes_G = c.budget;
    const std::string written = Saved(movie, XSAVE_EXPORT);
    KXImageCodecs::nMaxPictureBytes_G = savedBudget;
    const std::string picture = DecodedPicture(written, scratch, "reduced.png");
    ASSERT_FALSE(picture.empty()) << c.name;
    if (!HaveTool("identify"))
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    EXPECT_EQ(Output("identify -format '%m %w %h' " + Quote(picture)), std::string("PNG ") + c.size) << c.name;
}

// 300 by 150 under a budget of 40000 shrinks to 141 by 70; 1000 by 4400 is halved to 500 by 2200;
// 22000 by 2 gives 2200 by 1, the height kept at one pixel.
INSTANTIATE_TEST_SUITE_P(
    Table, FlashReducedStillPicture,
    testing::Values(ReducedCase{"within the budget", "<flash x=\"0\" y=\"0\" width=\"300\" height=\"150\"/>",
                                uint64_t(40000), "141 70"},
                    ReducedCase{"taller than a page", "<flash x=\"0\" y=\"0\" width=\"1000\" height=\"4400\"/>",
                                KXImageCodecs::kMaxPictureBytes, "500 2200"},
                    ReducedCase{"a sliver", "<flash x=\"0\" y=\"0\" width=\"22000\" height=\"2\"/>", uint64_t(40000),
                                "2200 1"}));

TEST_F(FlashObjectTest, AStillPictureThatCannotBeSavedIsReported)
{
    CComPtr<CoAnnotationFlash> movie = Load("<flash x=\"100\" y=\"200\" width=\"300\" height=\"150\"/>");
    // The temporary folder is saved so the test can point it at a missing folder and restore it
    // after.
    const COrvelDirectoryPath saved = COrvelDirectoryPath::my_GlobalTempFilePath;
    COrvelDirectoryPath::SetTempFileDirectoryPath(
        COrvelDirectoryPath(CAtlString(scratch.U16("missing/folder").c_str())));
    CAtlStringA text;
    // With the temporary folder missing the picture cannot be written, and the export save reports
    // a failure.
    EXPECT_TRUE(FAILED(CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(movie, text, XSAVE_EXPORT)));
    COrvelDirectoryPath::SetTempFileDirectoryPath(saved);
}

// ------------------------------------------------------------ the starting file

TEST(CreatePWFFile, NamesTheMovieToStartInUtf8AndReplacesTheOldName)
{
    ScratchFolder scratch;
    const COrvelDirectoryPath folder(CAtlString(scratch.U16().c_str()));
    // The starting file is written as startingfile.txt in the folder given.
    ASSERT_EQ(CreatePWFFile(COrvelFilePath(), folder, u"first.swf"), S_OK);
    EXPECT_EQ(scratch.Read("startingfile.txt"), "first.swf");
    // A second call replaces the old name, and a non-ASCII name is written in UTF-8.
    ASSERT_EQ(CreatePWFFile(COrvelFilePath(), folder, u"caf\u00e9/main.swf"), S_OK);
    EXPECT_EQ(scratch.Read("startingfile.txt"), "caf\xC3\xA9/main.swf");
    // A folder that does not exist makes the call fail.
    EXPECT_TRUE(FAILED(
        CreatePWFFile(COrvelFilePath(), COrvelDirectoryPath(CAtlString(scratch.U16("none").c_str())), u"x.swf")));
}

} // namespace
