/*
 * Exercises CTempFileManager's working folder. Files are copied or moved in under tokens, tokens
 * are resolved back to paths under "doc", and pictures, movies, page text and pasted clips are
 * read through the manager. WorkingFolderTest passes its empty manager pointer to
 * LazyTempFileManager on each Manager() call. A test can therefore call Manager() to build the
 * folder tree before writing into it, or reset the pointer to observe destruction. Fake ticks are
 * installed in SetUp and removed in TearDown, so the idle-picture flush is driven by hand.
 * VideoWrapperTest adds a second manager given a player movie and skin, for wrapping video files.
 */
#include "libVantricaDocument/TempFileManager.h"

#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListInterfaces.h"
#include "libVantricaDocument/TemplateInfo.h"

#include "ChecksumTwin.h"
#include "FakeTicks.h"
#include "TestPaths.h"
#include "libVantricaDocument/TestSupport/LazyTempFileManager.h"
#include "libVantricaDocument/TestSupport/RecordingDocumentServices.h"

#include "TestSupport/ScratchFolder.h"
#include "annotations/AnnProp.h"
#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationFactory.h"
#include "annotations/AnnotationTick.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/ManagedTempFile.h"
#include "annotations/TestSupport/PictureFiles.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/Crc32.h"
#include "foundation/XMLElementReader.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Each test gets two scratch folders: "scratch" holds the working folder "doc", and "outside"
// holds the source files. This lets a test check that copying leaves the source in place and that
// nothing is written back into it.
class WorkingFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fake clock starts at a fixed value so the flush test can step past the idle limit by
        // adding to it.
        g_fakeTicks = 1000;
        SetAnnotationTickSource(&FakeTicks);
    }
    // Unhooks the fake tick source so annotation code run after this fixture no longer reads the
    // test's global tick count.
    void TearDown() override { SetAnnotationTickSource(nullptr); }

    // Path of a source file in the outside folder, in the form the manager's copy and move calls
    // take.
    COrvelFilePath Outside(const std::string& name) const { return PathOf(outside.U16(name)); }
    // Expected absolute UTF-16 path of an entry under the working folder, for comparing with
    // resolved tokens.
    std::u16string Root(const std::string& name) const { return scratch.U16("doc/" + name); }
    // Every test reaches the manager through here, so the same instance over "doc" is used for a
    // whole test unless the pointer is reset.
    CTempFileManager& Manager() { return LazyTempFileManager(manager, scratch.U16("doc")); }
    CAtlString Copy(const std::string& source, const char16_t* name)
    {
        CAtlString token;
        // The source name is printed on failure. The token written by the call is what pages use
        // to refer to the copy.
        EXPECT_EQ(Manager().CopyFileToWorkingSet(Outside(source), CAtlString(name), token), S_OK) << source;
        return token;
    }

    ScratchFolder scratch;
    ScratchFolder outside;
    std::unique_ptr<CTempFileManager> manager;
};

TEST_F(WorkingFolderTest, ConstructionMakesTheFolderTree)
{
    Manager();
    // Building the manager alone must create every media folder as well as the staging and
    // metadata folders.
    for (const char* name :
         {"images", "videos", "sounds", "playingvideos", "flash", "scratch", "fixupscratch", "annotationmetadata"})
        EXPECT_TRUE(std::filesystem::is_directory(scratch.U8(std::string("doc/") + name))) << name;
    // The staging area is the "scratch" subfolder of the working folder.
    EXPECT_EQ(Text(Manager().GetStagingAreaPath().GetDirectoryPathString()), scratch.U16("doc/scratch"));
}

TEST_F(WorkingFolderTest, TokensResolveAsATable)
{
    WritePng(outside, "photo.png", 8, 8);
    // A token is the media folder plus the file name, relative to the working folder.
    const CAtlString picture = Copy("photo.png", u"photo");
    ASSERT_EQ(Text(picture), u"images/photo.png");

    struct Case
    {
        const char16_t* token;
        std::u16string path;
    };
    const Case cases[] = {
        {u"images/photo.png", Root("images/photo.png")},
        {u"FILE://Attachments/report.pdf", Root("attachments/report.pdf")},
        {u"file://attachments/sub/report.pdf", Root("attachments/sub/report.pdf")},
        {u"file://ATTACHMENTS/../../etc/passwd", u""},
        {u"file://attachments//etc/passwd", u""},
        {u"file://attachments", u""},
        {u"IMAGES/photo.png", u""},
        {u"images/../images/photo.png", u""},
        {u"images/unknown.png", u""},
        {u"", u""},
    };
    // The token is narrowed one unit per character for the failure message; all tokens here are
    // ASCII.
    for (const Case& c : cases)
        EXPECT_EQ(Text(Manager().GetPathNameForToken(CAtlString(c.token)).GetFilePathString()), c.path)
            << std::string(c.token, c.token + std::char_traits<char16_t>::length(c.token));

    // Marker value: for an unknown token the frame count call must leave its output argument as it
    // was, which the check on Data1 confirms.
    _GUID dimension{0x12345678, 0, 0, {}};
    const CAtlString unknown(u"images/unknown.png");
    EXPECT_EQ(Manager().GetImage(unknown), nullptr);
    EXPECT_EQ(Manager().GetThumbnail(unknown), nullptr);
    EXPECT_EQ(Manager().GetNumberOfFrames(unknown, &dimension), 0);
    EXPECT_EQ(dimension.Data1, 0x12345678u);
    EXPECT_EQ(Manager().GetFrameDelay(unknown, 0), 0);
    // The picture cache holds no entry for an empty token.
    EXPECT_EQ(Manager().GetPictureCache().Lookup(CAtlString()), nullptr);

    EXPECT_NE(Manager().GetImage(picture), nullptr);
    // The test expects an 80 by 60 thumbnail even though the picture itself is only 8 by 8 pixels.
    KXImage* thumbnail = Manager().GetThumbnail(picture);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->GetWidth(), 80u);
    EXPECT_EQ(thumbnail->GetHeight(), 60u);
    // A still picture counts as one frame with a delay of 0.
    EXPECT_EQ(Manager().GetNumberOfFrames(picture, &dimension), 1);
    EXPECT_EQ(Manager().GetFrameDelay(picture, 0), 0);
}

TEST_F(WorkingFolderTest, AnimatedPictureGivesItsFrames)
{
    outside.Write("anim.gif", AnimatedGif(10, 5, 20));
    const CAtlString token = Copy("anim.gif", u"anim");
    _GUID dimension{};
    // Frame delays are looked up by frame index, and an index past the last frame gives 0 rather
    // than an error.
    EXPECT_EQ(Manager().GetNumberOfFrames(token, &dimension), 3);
    EXPECT_EQ(Manager().GetFrameDelay(token, 0), 100);
    EXPECT_EQ(Manager().GetFrameDelay(token, 2), 200);
    EXPECT_EQ(Manager().GetFrameDelay(token, 3), 0);
}

TEST_F(WorkingFolderTest, CollidingNamesGetTheNextFreeNumber)
{
    // Three pictures with different colour values, so their bytes differ and none is treated as a
    // copy of another.
    WritePng(outside, "photo.PNG", 8, 8, 0xFF0000FFu);
    WritePng(outside, "other.PNG", 8, 8, 0xFF00FF00u);
    WritePng(outside, "third.PNG", 8, 8, 0xFFFF0000u);
    // The file name comes from the name argument, and the extension, with its case, comes from the
    // source. Each later clash takes the lowest free number in parentheses: photo, photo(1),
    // photo(2).
    EXPECT_EQ(Text(Copy("other.PNG", u"photo")), u"images/photo.PNG");
    EXPECT_EQ(Text(Copy("third.PNG", u"photo")), u"images/photo(1).PNG");
    // The source already named photo.PNG still gets photo(2), because the name argument decides
    // the clash, not the source's own name.
    EXPECT_EQ(Text(Copy("photo.PNG", u"photo")), u"images/photo(2).PNG");
    // Copying leaves the source file where it was.
    EXPECT_TRUE(outside.Exists("photo.PNG"));
}

TEST_F(WorkingFolderTest, TheSamePictureTwiceGivesOneToken)
{
    WritePng(outside, "photo.png", 8, 8);
    const CAtlString first = Copy("photo.png", u"photo");
    // The bytes match the first copy, so the earlier token comes back and nothing is written under
    // the new name.
    const CAtlString second = Copy("photo.png", u"again");
    EXPECT_EQ(Text(second), Text(first));
    EXPECT_FALSE(scratch.Exists("doc/images/again.png"));
    EXPECT_TRUE(outside.Exists("photo.png"));
}

TEST_F(WorkingFolderTest, EqualSizeAndChecksumAreNotTheSameFile)
{
    const std::string first(64, 'a');
    // The twin has the same length and, as asserted next, the same CRC-32. The manager must
    // therefore compare beyond size and checksum to keep both files.
    const std::string second = ChecksumTwinOf(first);
    ASSERT_NE(first, second);
    ASSERT_EQ(CalculateCRC32(first.data(), first.size()), CalculateCRC32(second.data(), second.size()));
    outside.Write("a.xml", first);
    outside.Write("b.xml", second);

    const CAtlString a = Copy("a.xml", u"data");
    const CAtlString b = Copy("b.xml", u"data");
    // An .xml source goes to the metadata folder. The second copy takes the (1) name and keeps its
    // own bytes.
    EXPECT_EQ(Text(a), u"annotationmetadata/data.xml");
    EXPECT_EQ(Text(b), u"annotationmetadata/data(1).xml");
    EXPECT_EQ(scratch.Read("doc/annotationmetadata/data(1).xml"), second);
}

TEST_F(WorkingFolderTest, NamesBecomeFileNames)
{
    struct Case
    {
        const char* source;
        const char16_t* name;
        const char16_t* token;
    };
    // Ampersands are dropped, slashes, backslashes and line breaks become underscores, and a name
    // left empty becomes "temp". The second empty name clashes with the first and takes temp(1).
    // The extension picks the folder: sounds and videos for the audio and video types here, and
    // the pictures folder for an extension not recognised.
    const Case cases[] = {
        {"a.png", u"&&&", u"images/temp.png"},
        {"b.png", u"", u"images/temp(1).png"},
        {"c.png", u"R&D", u"images/RD.png"},
        {"d.png", u"../../escape", u"images/.._.._escape.png"},
        {"e.png", u"back\\slash", u"images/back_slash.png"},
        {"f.png", u"line\nbreak", u"images/line_break.png"},
        {"bell.mp3", u"bell", u"sounds/bell.mp3"},
        {"clip.FLV", u"clip", u"videos/clip.FLV"},
        {"other.bin", u"other", u"images/other.bin"},
    };
    // Each picture takes the next colour value, so no two files share bytes and every case is a
    // fresh copy rather than a match.
    ARGB colour = 0xFF000001u;
    for (const Case& c : cases) {
        if (std::string(c.source).ends_with(".png"))
            WritePng(outside, c.source, 4, 4, colour++);
        else
            outside.Write(c.source, std::string("bytes of ") + c.source);
        EXPECT_EQ(Text(Copy(c.source, c.name)), c.token) << c.source;
    }
    // The "../.." in a name never acts as a path step: its slashes are replaced, so nothing lands
    // beside the source.
    EXPECT_FALSE(outside.Exists("escape.png"));
}

TEST_F(WorkingFolderTest, FailuresAreReportedAndChangeNothing)
{
    CAtlString token(u"unchanged");
    // An empty path and a file that does not exist are both refused as invalid arguments.
    EXPECT_EQ(Manager().CopyFileToWorkingSet(COrvelFilePath(), CAtlString(u"x"), token), E_INVALIDARG);
    EXPECT_EQ(Manager().CopyFileToWorkingSet(Outside("missing.png"), CAtlString(u"x"), token), E_INVALIDARG);

    // A file where the pictures folder should be makes every copy fail.
    WritePng(outside, "photo.png", 4, 4);
    // Replacing the pictures folder with a plain file leaves no folder to copy into, so both copy
    // and move fail with E_UNEXPECTED.
    std::filesystem::remove_all(scratch.U8("doc/images"));
    scratch.Write("doc/images", "not a folder");
    EXPECT_EQ(Manager().CopyFileToWorkingSet(Outside("photo.png"), CAtlString(u"photo"), token), E_UNEXPECTED);
    EXPECT_EQ(Manager().MoveStagingAreaFileToWorkingSet(Outside("photo.png"), CAtlString(u"photo"), token),
              E_UNEXPECTED);
    // A failed call leaves the caller's token untouched. A failed move keeps its source. No cache
    // entry remains for the name that would have been used.
    EXPECT_EQ(Text(token), u"unchanged");
    EXPECT_TRUE(outside.Exists("photo.png"));
    EXPECT_EQ(Manager().GetPictureCache().Lookup(CAtlString(u"images/photo.png")), nullptr);

    // A movie that cannot be copied gets no token either.
    std::filesystem::create_directory(outside.U8("folder.swf"));
    EXPECT_EQ(Manager().CopyFileToWorkingSet(Outside("folder.swf"), CAtlString(u"x"), token), E_UNEXPECTED);
    EXPECT_EQ(Text(token), u"unchanged");
    EXPECT_FALSE(scratch.Exists("doc/flash/flash"));
}

TEST_F(WorkingFolderTest, MovingAFileInTakesItAway)
{
    WritePng(outside, "photo.png", 4, 4);
    CAtlString token;
    ASSERT_EQ(Manager().MoveStagingAreaFileToWorkingSet(Outside("photo.png"), CAtlString(u"photo"), token), S_OK);
    EXPECT_EQ(Text(token), u"images/photo.png");
    // Moving takes the source away, unlike copying.
    EXPECT_FALSE(outside.Exists("photo.png"));
    EXPECT_TRUE(scratch.Exists("doc/images/photo.png"));
}

TEST_F(WorkingFolderTest, MoviesLandInNumberedFolders)
{
    outside.Write("clip.swf", "FWS movie");
    CAtlString token;
    // For a movie the name argument is ignored. The source's own file name is kept, inside a
    // numbered folder under "flash".
    ASSERT_EQ(Manager().MoveStagingAreaFileToWorkingSet(Outside("clip.swf"), CAtlString(u"ignored"), token), S_OK);
    EXPECT_EQ(Text(token), u"flash/flash/clip.swf");
    // The test expects a movie's source to remain even after a move.
    EXPECT_TRUE(outside.Exists("clip.swf"));
    ASSERT_EQ(Manager().CopyFileToWorkingSet(Outside("clip.swf"), CAtlString(u"ignored"), token), S_OK);
    // The next movie takes the next number, flash1, and its token resolves to the copy with its
    // bytes intact.
    EXPECT_EQ(Text(token), u"flash/flash1/clip.swf");
    EXPECT_EQ(Text(Manager().GetPathNameForToken(token).GetFilePathString()), Root("flash/flash1/clip.swf"));
    EXPECT_EQ(scratch.Read("doc/flash/flash1/clip.swf"), "FWS movie");
}

TEST_F(WorkingFolderTest, MovieNamesKeepOnlyLatinCharacters)
{
    struct Case
    {
        const char* source;
        const char16_t* token;
    };
    // Characters that are kept appear in the token unchanged. Each character that is not kept
    // becomes one underscore, however many bytes it spans, and a name reduced to nothing becomes
    // "temp". Every copy takes the next numbered folder, so the expected tokens depend on this
    // order of cases.
    const Case cases[] = {
        {"\xC3\xBC"
         "ber.swf",
         u"flash/flash/\u00FCber.swf"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.swf", u"flash/flash1/__.swf"},
        {"a\xF0\x9F\x98\x80"
         "b.swf",
         u"flash/flash2/a_b.swf"},
        {"&&.swf", u"flash/flash3/temp.swf"},
        {"why?.swf", u"flash/flash4/why_.swf"},
    };
    for (const Case& c : cases) {
        outside.Write(c.source, "FWS");
        CAtlString token;
        ASSERT_EQ(Manager().CopyFileToWorkingSet(Outside(c.source), CAtlString(u"x"), token), S_OK) << c.source;
        EXPECT_EQ(Text(token), c.token) << c.source;
        // The token must lead to the file actually written under the cleaned-up name.
        EXPECT_TRUE(Manager().GetPathNameForToken(token).FileExists()) << c.source;
    }
}

TEST_F(WorkingFolderTest, FlushingFreesThePicturesOfTheCache)
{
    WritePng(outside, "p.png", 4, 4);
    const CAtlString token = Copy("p.png", u"p");
    ASSERT_TRUE(Manager().GetPictureCache().Lookup(token)->IsImageLoaded());
    // Moving the fake clock past the idle limit makes the picture loaded by the copy count as idle
    // at the next flush.
    g_fakeTicks += kIdlePictureLimitFew + 1;
    Manager().FlushFilesIfRequired();
    // The cache entry survives the flush; only its loaded image is freed, so the loaded count
    // drops to zero.
    EXPECT_FALSE(Manager().GetPictureCache().Lookup(token)->IsImageLoaded());
    EXPECT_EQ(Manager().GetPictureCache().GetLoadedImageCount(), 0u);
}

TEST_F(WorkingFolderTest, OpeningAPackageRegistersItsMedia)
{
    // The manager is built first, so the files below land in existing folders, as an unpacked
    // package would leave them.
    Manager();
    WritePng(scratch, "doc/images/photo.png", 4, 4);
    scratch.Write("doc/sounds/bell.mp3", "ID3");
    scratch.Write("doc/videos/clip.flv", "FLV");
    scratch.Write("doc/annotationmetadata/meta.xml", "<m/>");
    std::filesystem::create_directories(scratch.U8("doc/flash/flash2"));
    scratch.Write("doc/flash/flash2/quiz.swf", "FWS");
    scratch.Write("doc/flash/flash2/data.txt", "companion");
    scratch.Write("doc/scratch/staged.png", "staged");
    // The scan registers files found in the media and metadata folders, and movie files found
    // inside numbered movie folders.
    Manager().InitializeFrom95ZipFile();

    for (const char16_t* token : {u"images/photo.png", u"sounds/bell.mp3", u"videos/clip.flv",
                                  u"annotationmetadata/meta.xml", u"flash/flash2/quiz.swf"})
        EXPECT_TRUE(Manager().GetPathNameForToken(CAtlString(token)).FileExists())
            << std::string(token, token + std::char_traits<char16_t>::length(token));
    // Other files in a movie folder get no token of their own, and neither does anything in the
    // staging area.
    EXPECT_TRUE(Manager().GetPathNameForToken(CAtlString(u"flash/flash2/data.txt")).IsEmptyPath());
    EXPECT_TRUE(Manager().GetPathNameForToken(CAtlString(u"scratch/staged.png")).IsEmptyPath());
    EXPECT_NE(Manager().GetThumbnail(CAtlString(u"images/photo.png")), nullptr);
    // Only pictures get thumbnails; a sound token gives none.
    EXPECT_EQ(Manager().GetThumbnail(CAtlString(u"sounds/bell.mp3")), nullptr);
}

// The named property of the one object read from the page text, or "" when
// the object has none.
std::u16string ReadObjectPath(CTempFileManager& manager, const std::string& element, PROPERTYID id)
{
    TiXmlDocument document;
    // The element is wrapped in an svg root so the helper can load it as the root's children.
    EXPECT_EQ(InitializeTiXmlDocumentFromText(&document, ("<svg>" + element + "</svg>").c_str()), S_OK);
    CAnnotationArray objects;
    EXPECT_EQ(CXMLAnnotationHelper::LoadSubAnnotationsFromNode(objects, document.RootElement(), &manager), S_OK);
    // "(no object)" differs from "", so a case whose element fails to load cannot pass as a
    // refused path.
    if (objects.GetCount() != 1)
        return u"(no object)";
    CStringProp property(id, CAtlString());
    // A property the object does not have reads as empty, the same result as a refused reference.
    if (FAILED(objects[0]->GetProperty(&property)))
        return u"";
    return Text(property.m_value);
}

TEST_F(WorkingFolderTest, PageReferencesNeverLeaveTheFolder)
{
    // Built first so the folders exist before files and links are written into them.
    Manager();
    WritePng(scratch, "doc/images/photo.png", 4, 4);
    scratch.Write("doc/sounds/bell.mp3", "ID3");
    std::filesystem::create_directories(scratch.U8("doc/flash/flash1"));
    scratch.Write("doc/flash/flash1/quiz.swf", "FWS");
    std::filesystem::create_directories(scratch.U8("doc/attachments/sub"));
    scratch.Write("doc/attachments/report.pdf", "pdf");
    scratch.Write("doc/attachments/sub/report.pdf", "pdf");
    WritePng(scratch, "outside.png", 4, 4);
    outside.Write("secret.pdf", "secret");
    // Links the folder could only hold if something put them there: they
    // lead out and are refused like "..".
    std::filesystem::create_symlink(scratch.U8("outside.png"), scratch.U8("doc/images/linked.png"));
    std::filesystem::create_directory_symlink(outside.U8(), scratch.U8("doc/attachments/away"));
    Manager().InitializeFrom95ZipFile();

    // An absolute path to a real picture beside the working folder. It checks that absolute
    // references are refused even when the file exists.
    const std::string absolute = scratch.U8("outside.png");
    const std::string rect = "<rect x=\"0\" y=\"0\" width=\"5\" height=\"5\"";
    // A link reference sits on an anchor after a rectangle. The sound reference rides on a picture
    // whose own reference resolves, so only the sound path is under test.
    auto link = [&](const std::string& reference) { return rect + "/><a xlink:href=\"" + reference + "\"/>"; };
    auto image = [](const std::string& reference) {
        return "<image x=\"0\" y=\"0\" width=\"4\" height=\"4\" xlink:href=\"" + reference + "\"/>";
    };
    auto sound = [](const std::string& reference) {
        return "<image x=\"0\" y=\"0\" width=\"4\" height=\"4\" xlink:href=\"images/photo.png\" soundtoken=\"" +
               reference + "\"/>";
    };
    auto movie = [](const std::string& reference) {
        return "<flash x=\"0\" y=\"0\" width=\"4\" height=\"4\" xlink:href=\"" + reference + "\"/>";
    };
    struct Case
    {
        std::string element;
        PROPERTYID property;
        std::u16string path;
    };
    // Every kind of reference resolves only to a path inside the working folder. A "..", an
    // absolute path, an empty value and an entry that is a symlink leading out all give an empty
    // path.
    const Case cases[] = {
        {link("file://attachments/report.pdf"), PROP_LINK_PATH, Root("attachments/report.pdf")},
        {link("file://attachments/sub/report.pdf"), PROP_LINK_PATH, Root("attachments/sub/report.pdf")},
        {link("file://attachments/../outside.png"), PROP_LINK_PATH, u""},
        {link("file://attachments/a/../../outside.png"), PROP_LINK_PATH, u""},
        {link("file://attachments/" + absolute), PROP_LINK_PATH, u""},
        {link("file://attachments/"), PROP_LINK_PATH, u""},
        {link("file://attachments/away/secret.pdf"), PROP_LINK_PATH, u""},
        {sound("sounds/bell.mp3"), PROP_SOUND_PATH, Root("sounds/bell.mp3")},
        {sound("../outside.png"), PROP_SOUND_PATH, u""},
        {sound("sounds/../../outside.png"), PROP_SOUND_PATH, u""},
        {sound(absolute), PROP_SOUND_PATH, u""},
        {sound(""), PROP_SOUND_PATH, u""},
        {image("images/photo.png"), PROP_FILE_PATH, Root("images/photo.png")},
        {image("../outside.png"), PROP_FILE_PATH, u""},
        {image("images/../../outside.png"), PROP_FILE_PATH, u""},
        {image(absolute), PROP_FILE_PATH, u""},
        {image(""), PROP_FILE_PATH, u""},
        {image("images/linked.png"), PROP_FILE_PATH, u""},
        {movie("flash/flash1/quiz.swf"), PROP_MOVIE_PATH, Root("flash/flash1/quiz.swf")},
        {movie("../outside.png"), PROP_MOVIE_PATH, u""},
        {movie("flash/../../outside.png"), PROP_MOVIE_PATH, u""},
        {movie(absolute), PROP_MOVIE_PATH, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadObjectPath(Manager(), c.element, c.property), c.path) << c.element;
    // The linked picture was never read to be registered.
    EXPECT_EQ(Manager().GetPictureCache().Lookup(CAtlString(u"images/linked.png")), nullptr);
    // Asking for the image by that token gives nothing either, because the symlinked picture never
    // got a token.
    EXPECT_EQ(Manager().GetImage(CAtlString(u"images/linked.png")), nullptr);
}

TEST_F(WorkingFolderTest, DestructionRemovesTheWholeFolder)
{
    WritePng(outside, "photo.png", 4, 4);
    (void)Copy("photo.png", u"photo");
    ASSERT_TRUE(scratch.Exists("doc/images/photo.png"));
    // Destroying the manager deletes the whole working folder, including every copied file.
    manager.reset();
    EXPECT_FALSE(scratch.Exists("doc"));
}

TEST_F(WorkingFolderTest, PastedMoviesGetFoldersOfTheirOwn)
{
    outside.Write("quiz.swf", "FWS");
    CAtlString token;
    ASSERT_EQ(Manager().CopyFileToWorkingSet(Outside("quiz.swf"), CAtlString(u"q"), token), S_OK);
    // A companion file beside the copied movie, which must follow the movie into its new folder.
    scratch.Write("doc/flash/flash/extra.txt", "companion");

    const std::string text = "<svg><flash xlink:href=\"flash/flash/quiz.swf\"/>"
                             "<g><flash xlink:href=\"flash/flash/quiz.swf\"/></g>"
                             "<flash xlink:href=\"flash/none/missing.swf\"/>"
                             "<flash xlink:href=\"\"/></svg>";
    TiXmlDocument document;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, text.c_str()), S_OK);
    // A flash element directly under the root whose movie exists gets a fresh numbered folder
    // holding a copy of the old folder's contents. Its reference is rewritten to point there.
    Manager().CreateNewFoldersForFlashFiles(document.RootElement());

    TiXmlElement* first = document.RootElement()->FirstChildElement("flash");
    EXPECT_STREQ(first->Attribute("xlink:href"), "flash/flash1/quiz.swf");
    EXPECT_EQ(scratch.Read("doc/flash/flash1/extra.txt"), "companion");
    EXPECT_TRUE(Manager().GetPathNameForToken(CAtlString(u"flash/flash1/quiz.swf")).FileExists());
    // The flash element inside the group keeps its old reference; only the root's direct children
    // were rewritten in this call.
    EXPECT_STREQ(document.RootElement()->FirstChildElement("g")->FirstChildElement("flash")->Attribute("xlink:href"),
                 "flash/flash/quiz.swf");
    // References to a missing movie and empty references are left as they are, and no folder is
    // made for them, so flash2 does not exist.
    EXPECT_STREQ(first->NextSiblingElement("flash")->Attribute("xlink:href"), "flash/none/missing.swf");
    EXPECT_FALSE(scratch.Exists("doc/flash/flash2"));
}

TEST_F(WorkingFolderTest, PastedObjectsAreReadIntoTheWorkingFolder)
{
    WritePng(outside, "photo.png", 8, 8);
    // The picture is copied in first so the pasted image's reference resolves.
    const CAtlString picture = Copy("photo.png", u"photo");
    const std::string text = "<clip><image x=\"1\" y=\"2\" width=\"8\" height=\"8\" xlink:href=\"images/photo.png\"/>"
                             "<unknown/></clip>";
    TiXmlDocument document;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, text.c_str()), S_OK);
    CAnnotationArray objects;
    // Elements of an unknown kind are skipped, leaving one object, and the call still succeeds.
    EXPECT_EQ(Manager().LoadAnnotationsFromPrivateClipboardFormat(document.RootElement(), objects), S_OK);
    EXPECT_EQ(objects.GetCount(), 1u);
    // A null root is refused as an invalid argument.
    EXPECT_EQ(Manager().LoadAnnotationsFromPrivateClipboardFormat(nullptr, objects), E_INVALIDARG);
}

TEST_F(WorkingFolderTest, PastedPageIsReadIntoTheWorkingFolder)
{
    outside.Write("quiz.swf", "FWS");
    CAtlString token;
    // The movie lands in flash/flash, so reading the page must move it on to the next numbered
    // folder.
    ASSERT_EQ(Manager().CopyFileToWorkingSet(Outside("quiz.swf"), CAtlString(u"q"), token), S_OK);
    const std::string text = "<svg height=\"900\"><title>Pasted</title><flash xlink:href=\"flash/flash/quiz.swf\"/>"
                             "<g class=\"foreground\"><rect x=\"1\" y=\"2\" width=\"30\" height=\"40\" "
                             "fill=\"#ff0000\"/></g></svg>";
    TiXmlDocument document;
    ASSERT_EQ(InitializeTiXmlDocumentFromText(&document, text.c_str()), S_OK);
    CTemplateInfo* page = nullptr;
    // On success the page comes back through the out pointer and the caller owns it, hence the
    // unique_ptr.
    ASSERT_EQ(Manager().LoadPageFromPrivateClipboardFormat(document.RootElement(), &page), S_OK);
    ASSERT_NE(page, nullptr);
    std::unique_ptr<CTemplateInfo> owned(page);
    // The page height comes from the svg root and the title from its title element. The page keeps
    // the manager that read it.
    EXPECT_EQ(owned->m_nPageHeight, 900);
    EXPECT_EQ(Text(owned->m_strTitle), u"Pasted");
    EXPECT_EQ(owned->m_Annotations.GetCount(), 1u);
    EXPECT_EQ(owned->m_pTempFileManager, &Manager());
    // Reading the page also gives the movie a folder of its own and rewrites the reference in the
    // source document.
    EXPECT_STREQ(document.RootElement()->FirstChildElement("flash")->Attribute("xlink:href"), "flash/flash1/quiz.swf");
    // A null root is refused as an invalid argument.
    EXPECT_EQ(Manager().LoadPageFromPrivateClipboardFormat(nullptr, &page), E_INVALIDARG);
}

// The document's pages in order, each a real page model.
class PageListOfModels : public IPageListModel
{
public:
    // The list owns each page model, and each model uses the list's recording services. The
    // returned reference stays valid as pages are added, because the vector holds unique_ptrs and
    // the models themselves never move.
    CNotePageModel& Add(const char16_t* id)
    {
        models.push_back(std::make_unique<CNotePageModel>(&services, CAtlString(id), CAtlString(u"")));
        return *models.back();
    }
    UINT GetNumberOfPages() const override { return static_cast<UINT>(models.size()); }
    void GetPageIDs(CAtlArray<tagPAGEID>& pages) const override
    {
        for (const auto& model : models)
            pages.Add(model->GetUniquePageID());
    }
    // Every ID counts as valid and every page as read, so no page is skipped for either reason.
    bool IsValidPageID(const tagPAGEID&) const override { return true; }
    bool VerifyPageIDUniqueness() const override { return true; }
    // Linear search by unique page ID; an unknown ID gives nullptr.
    CNotePageModel* GetPageModel(const tagPAGEID& page) const override
    {
        for (const auto& model : models) {
            if (model->GetUniquePageID() == page)
                return model.get();
        }
        return nullptr;
    }
    bool IsPageRead(const tagPAGEID&) const override { return true; }
    int GetPageDisplayIndex(const tagPAGEID&) const override { return 0; }
    // index must be below GetNumberOfPages, since models is indexed directly.
    tagPAGEID GetIDFromIndex(UINT index) const override { return models[index]->GetUniquePageID(); }
    bool IsPageLinkInDocument(const tagPAGEID&) const override { return false; }
    bool IsAttachmentLinkInDocument(const CAtlArray<CAtlString>&) const override { return false; }

    // Declared before models, so it is built first and destroyed last, outliving the page models
    // that point at it.
    CRecordingDocumentServices services;
    std::vector<std::unique_ptr<CNotePageModel>> models;
};

TEST_F(WorkingFolderTest, UsedFilesAreTakenFromEveryPage)
{
    WritePng(outside, "photo.png", 8, 8);
    WritePng(outside, "other.png", 9, 9);
    WritePng(outside, "pattern.png", 10, 10);
    outside.Write("quiz.swf", "FWS");
    ASSERT_EQ(Text(Copy("photo.png", u"photo")), u"images/photo.png");
    ASSERT_EQ(Text(Copy("other.png", u"other")), u"images/other.png");
    ASSERT_EQ(Text(Copy("pattern.png", u"pattern")), u"images/pattern.png");
    ASSERT_EQ(Text(Copy("quiz.swf", u"quiz")), u"flash/flash/quiz.swf");
    // Builds a picture object from XML text through the manager. Attach takes over the reference
    // the helper returned instead of adding another.
    const auto picture = [&](const char* token) {
        const std::string xml =
            std::string("<image x=\"0\" y=\"0\" width=\"8\" height=\"8\" xlink:href=\"") + token + "\"/>";
        IAnnotation4Base* made = nullptr;
        EXPECT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml.c_str(), &Manager(), &made), S_OK);
        CComPtr<IAnnotation4Base> object;
        object.Attach(made);
        return object;
    };

    PageListOfModels pages;
    CNotePageModel& first = pages.Add(u"page0.svg");
    CNotePageModel& second = pages.Add(u"page1.svg");
    // Two pictures of one file on the first page: the file is listed once.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(
            first.Objects().AddToForeground(first.Objects().AddToMasterList(picture("images/photo.png")), 0xFFFFFFFF),
            S_OK);
    // A group on the second page, and a pattern below it.
    const CComPtr<IAnnotation4Base> group = CreateCollectionObject(&Manager());
    ASSERT_NE(group, nullptr);
    CComPtr<IAnnotation4List> members;
    ASSERT_EQ(group->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&members)), S_OK);
    ASSERT_EQ(members->InsertAnnotation(picture("images/other.png"), -1), S_OK);
    ASSERT_EQ(members->InsertAnnotation(picture("images/photo.png"), -1), S_OK);
    ASSERT_EQ(second.Objects().AddToForeground(second.Objects().AddToMasterList(group), 0xFFFFFFFF), S_OK);
    // The repeating pattern is held apart from the page's object lists, yet its file must still be
    // counted.
    second.SetProtectedRepeatingPattern(picture("images/pattern.png"));
    IAnnotation4Base* movie = nullptr;
    // A movie is counted as its folder, not as a file.
    ASSERT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(
                  "<flash x=\"0\" y=\"0\" width=\"100\" height=\"100\" xlink:href=\"flash/flash/quiz.swf\"/>",
                  &Manager(), &movie),
              S_OK);
    CComPtr<IAnnotation4Base> flash;
    flash.Attach(movie);
    ASSERT_EQ(second.Objects().AddToForeground(second.Objects().AddToMasterList(flash), 0), S_OK);

    CAtlArray<COrvelFilePath> files;
    CAtlArray<COrvelDirectoryPath> folders;
    // Each picture file is listed once, in the order photo, other, pattern. The group's second
    // photo and the first page's second photo are repeats.
    Manager().CalculateUsedFiles(&pages, files, folders);
    std::vector<std::u16string> listed;
    for (size_t i = 0; i < files.GetCount(); ++i)
        listed.push_back(Text(files[i].GetFilePathString()));
    EXPECT_EQ(listed, (std::vector<std::u16string>{Root("images/photo.png"), Root("images/other.png"),
                                                   Root("images/pattern.png")}));
    // The movie contributes its numbered folder rather than a file.
    ASSERT_EQ(folders.GetCount(), 1u);
    EXPECT_EQ(Text(folders[0].GetDirectoryPathString()), Root("flash/flash"));
}

TEST_F(WorkingFolderTest, StartingMovieOfAnUnpackedBlock)
{
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> files;
        HRESULT result;
        const char* movie;
    };
    // An empty file path makes the call work on a folder that is already unpacked. A
    // startingfile.txt names the movie, and a name leading out of the folder is refused. Without
    // that file, the one movie present is chosen, while two movies or none give E_INVALIDARG.
    const Case cases[] = {
        {{{"startingfile.txt", "main.swf"}, {"main.swf", "FWS"}, {"other.swf", "FWS"}}, S_OK, "main.swf"},
        {{{"startingfile.txt", "../../etc/passwd"}}, E_INVALIDARG, nullptr},
        {{{"startingfile.txt", "/etc/passwd"}}, E_INVALIDARG, nullptr},
        {{{"only.swf", "FWS"}, {"notes.txt", "x"}}, S_OK, "only.swf"},
        {{{"a.swf", "FWS"}, {"b.swf", "FWS"}}, E_INVALIDARG, nullptr},
        {{{"notes.txt", "x"}}, E_INVALIDARG, nullptr},
    };
    int index = 0;
    for (const Case& c : cases) {
        // Each case gets its own folder, so files from earlier cases cannot sway the choice.
        const std::string name = "block" + std::to_string(index++);
        std::filesystem::create_directories(outside.U8(name));
        for (const auto& [file, bytes] : c.files)
            outside.Write(name + "/" + file, bytes);
        COrvelFilePath movie;
        EXPECT_EQ(
            UnpackPWFToFolder(COrvelFilePath(), COrvelDirectoryPath(CAtlString(outside.U16(name).c_str())), movie),
            c.result)
            << name;
        if (c.movie != nullptr) {
            EXPECT_EQ(Text(movie.GetFilePathString()), outside.U16(name + "/" + c.movie)) << name;
        }
    }
}

// The player folder with its two movies, as the program ships them.
class VideoWrapperTest : public WorkingFolderTest
{
protected:
    void SetUp() override
    {
        // The player folder holds the player movie, the default skin and an extra skin, but no
        // settings file, so the first wrap with empty settings must create one.
        WorkingFolderTest::SetUp();
        std::filesystem::create_directories(player.U8("skins"));
        player.Write("videoplayer.swf", "player movie");
        player.Write("videoplayerskin.swf", "default skin");
        player.Write("otherskin.swf", "other skin");
        outside.Write("clip.flv", "FLV");
        // A second manager over the same "doc" folder that is given the player movie and default
        // skin. The fixture's Manager() is wrapped only in the last test, where it fails.
        wrapped = std::make_unique<CTempFileManager>(
            nullptr, COrvelDirectoryPath(CAtlString(scratch.U16("doc").c_str())), PathOf(player.U16("videoplayer.swf")),
            PathOf(player.U16("videoplayerskin.swf")));
        // The video is copied in once, so every test wraps the same token.
        ASSERT_EQ(wrapped->CopyFileToWorkingSet(Outside("clip.flv"), CAtlString(u"clip"), video), S_OK);
        ASSERT_EQ(Text(video), u"videos/clip.flv");
    }
    // Wraps the video with the given settings, checks the result, and returns the settings text
    // produced for the player. The length is passed so the string holds exactly the returned
    // bytes.
    std::string Wrap(const std::string& settingsIn, HRESULT expected = S_OK)
    {
        COrvelFilePath movie;
        CAtlStringA out;
        EXPECT_EQ(wrapped->CreateSWFToWrapFLVVideo(video, movie, out, CAtlStringA(settingsIn.c_str())), expected);
        return std::string(out.GetString(), static_cast<size_t>(out.GetLength()));
    }
    // The video's absolute path as the wrapper writes it; it always comes last in the output.
    std::string ContentPath() const { return "<contentPath>" + scratch.U8("doc/videos/clip.flv") + "</contentPath>"; }

    ScratchFolder player;
    std::unique_ptr<CTempFileManager> wrapped;
    CAtlString video;
};

TEST_F(VideoWrapperTest, MissingSettingsFileIsCreatedWithTheDefaults)
{
    const std::string defaults =
        "<xmlproperties><autoPlay>true</autoPlay><autoRewind>true</autoRewind><isLive>false</isLive>"
        "<maintainAspectRatio>false</maintainAspectRatio><skinAutoHide>false</skinAutoHide>"
        "<skin>videoplayerskin.swf</skin><contentPath>movie.flv</contentPath><autoSize>false</autoSize>"
        "<bufferTime>8</bufferTime><volume>50</volume><clicktopause>true</clicktopause></xmlproperties>";
    COrvelFilePath movie;
    CAtlStringA out;
    // Empty settings text makes the wrapper read the shared settings file beside the player,
    // writing it with the defaults first when it is absent.
    ASSERT_EQ(wrapped->CreateSWFToWrapFLVVideo(video, movie, out, CAtlStringA()), S_OK);
    EXPECT_EQ(player.Read("videoplayer.properties"), defaults);
    // Pins the exact length of the default settings file.
    EXPECT_EQ(defaults.size(), 361u);
    // The output keeps the defaults' order but drops their contentPath. It then adds a title taken
    // from the token's file name, and ends with the video's real path.
    const std::string expected =
        "<xmlproperties><autoPlay>true</autoPlay><autoRewind>true</autoRewind><isLive>false</isLive>"
        "<maintainAspectRatio>false</maintainAspectRatio><skinAutoHide>false</skinAutoHide>"
        "<skin>videoplayerskin.swf</skin><autoSize>false</autoSize><bufferTime>8</bufferTime><volume>50</volume>"
        "<clicktopause>true</clicktopause><title>clip</title>" +
        ContentPath() + "</xmlproperties>";
    EXPECT_EQ(std::string(out.GetString()), expected);
    // Each wrap gets its own folder under playingvideos, holding copies of the player and skin and
    // the settings as videoplayer.xml.
    EXPECT_EQ(Text(movie.GetFilePathString()), scratch.U16("doc/playingvideos/video/videoplayer.swf"));
    EXPECT_EQ(scratch.Read("doc/playingvideos/video/videoplayer.swf"), "player movie");
    EXPECT_EQ(scratch.Read("doc/playingvideos/video/videoplayerskin.swf"), "default skin");
    EXPECT_EQ(scratch.Read("doc/playingvideos/video/videoplayer.xml"), expected);

    // The shared file is read from now on, and every call gets a new folder.
    player.Write("videoplayer.properties", "<xmlproperties><volume>10</volume></xmlproperties>");
    ASSERT_EQ(wrapped->CreateSWFToWrapFLVVideo(video, movie, out, CAtlStringA()), S_OK);
    EXPECT_EQ(Text(movie.GetFilePathString()), scratch.U16("doc/playingvideos/video1/videoplayer.swf"));
    // The shared file names no skin, so the default skin is added after the title.
    EXPECT_EQ(std::string(out.GetString()), "<xmlproperties><volume>10</volume><title>clip</title>"
                                            "<skin>videoplayerskin.swf</skin>" +
                                                ContentPath() + "</xmlproperties>");
}

TEST_F(VideoWrapperTest, SettingsAreWrittenInOrder)
{
    struct Case
    {
        std::string in;
        std::string out;
    };
    const std::string skin = "<skin>videoplayerskin.swf</skin>";
    // Given settings keep their order. contentPath is always replaced by the real path at the end,
    // and a title is added only when missing. The default skin is added when no skin is named; an
    // empty skin is kept with the default after it. A skin path leading out of the player folder
    // is dropped, and so are nested elements.
    const Case cases[] = {
        {"<xmlproperties><volume>80</volume><contentPath>old.flv</contentPath></xmlproperties>",
         "<volume>80</volume><title>clip</title>" + skin},
        {"<xmlproperties><title>Mine &amp; yours</title></xmlproperties>", "<title>Mine &amp; yours</title>" + skin},
        {"<xmlproperties><skin>otherskin.swf</skin></xmlproperties>", "<skin>otherskin.swf</skin><title>clip</title>"},
        {"<xmlproperties><skin></skin></xmlproperties>", "<skin></skin><title>clip</title>" + skin},
        {"<xmlproperties><skin>../../secret.swf</skin><a><b/></a></xmlproperties>", "<title>clip</title>" + skin},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wrap(c.in), "<xmlproperties>" + c.out + ContentPath() + "</xmlproperties>") << c.in;
    // The third wrap named the extra skin, so that skin was copied into its folder; the fourth
    // fell back to the default skin.
    EXPECT_EQ(scratch.Read("doc/playingvideos/video2/otherskin.swf"), "other skin");
    EXPECT_EQ(scratch.Read("doc/playingvideos/video3/videoplayerskin.swf"), "default skin");
    // Naming another skin in the settings does not change the manager's default skin.
    EXPECT_EQ(Text(wrapped->GetSkinFile().GetFilePathString()), player.U16("videoplayerskin.swf"));
    // Settings supplied by the caller never cause the shared settings file to be written.
    EXPECT_FALSE(player.Exists("videoplayer.properties"));
}

TEST_F(VideoWrapperTest, FailuresCreateNothing)
{
    COrvelFilePath movie(CAtlString(u"/unchanged"));
    CAtlStringA out("unchanged");
    // Unknown or escaping tokens and settings that do not parse are invalid arguments. A missing
    // skin or player movie gives E_FAIL.
    EXPECT_EQ(wrapped->CreateSWFToWrapFLVVideo(CAtlString(u"videos/none.flv"), movie, out, CAtlStringA()),
              E_INVALIDARG);
    EXPECT_EQ(wrapped->CreateSWFToWrapFLVVideo(CAtlString(u"file://attachments/../x.flv"), movie, out, CAtlStringA()),
              E_INVALIDARG);
    EXPECT_EQ(wrapped->CreateSWFToWrapFLVVideo(video, movie, out, CAtlStringA("<xmlproperties><broken")), E_INVALIDARG);
    std::filesystem::remove(player.U8("otherskin.swf"));
    EXPECT_EQ(wrapped->CreateSWFToWrapFLVVideo(
                  video, movie, out, CAtlStringA("<xmlproperties><skin>otherskin.swf</skin></xmlproperties>")),
              E_FAIL);
    std::filesystem::remove(player.U8("videoplayer.swf"));
    EXPECT_EQ(wrapped->CreateSWFToWrapFLVVideo(video, movie, out, CAtlStringA("<xmlproperties/>")), E_FAIL);
    // No failure touches the outputs or leaves a folder under playingvideos.
    EXPECT_EQ(Text(movie.GetFilePathString()), u"/unchanged");
    EXPECT_STREQ(out.GetString(), "unchanged");
    EXPECT_TRUE(std::filesystem::is_empty(scratch.U8("doc/playingvideos")));
}

TEST_F(VideoWrapperTest, WithoutAPlayerNothingIsWrapped)
{
    CAtlString token;
    ASSERT_EQ(Manager().CopyFileToWorkingSet(Outside("clip.flv"), CAtlString(u"clip"), token), S_OK);
    COrvelFilePath movie;
    CAtlStringA out;
    // The fixture's own manager, unlike the wrapped one, was given no player, so wrapping fails
    // and the movie path stays empty.
    EXPECT_EQ(Manager().CreateSWFToWrapFLVVideo(token, movie, out, CAtlStringA()), E_FAIL);
    EXPECT_TRUE(movie.IsEmptyPath());
}

} // namespace
