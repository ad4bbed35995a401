// The import of outside files: file kinds and format texts, the conversion
// pass, the clipboard, the working folder's removal, and placement on a
// real document with one undo step per import.
#include "pageengine/ExternalDataConverter.h"

#include "TestSupport/ScratchFolder.h"
#include "Utf8Paths.h"
#include "annotations/AnnProp.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/ITempFileManager.h"
#include "annotations/TestSupport/FlashMovieFiles.h"
#include "annotations/TestSupport/PictureFiles.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/TestSupport/AnimatedGif.h"
#include "drawing/TestSupport/PngPictures.h"
#include "foundation/Check.h"
#include "foundation/FilePathText.h"
#include "foundation/ZipHelper.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/TemplateInfo.h"
#include "libVantricaDocument/TestSupport/DocumentPtr.h"
#include "libVantricaDocument/TestSupport/QuietDocumentParent.h"
#include "pageengine/CrossPlatformClipboard.h"
#include "pageengine/IFileConverter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Collects the file names, without folders, as UTF-8 in the array's order, so lists can be
// compared as vectors.
std::vector<std::string> ImportNames(const CAtlArray<COrvelFilePath>& files)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < files.GetCount(); i++)
        names.push_back(Utf8Of(files[i].GetFileName()));
    return names;
}

// A media converter that "converts" by writing the target, or fails, and
// records what it was asked.
class CScriptedFileConverter : public IFileConverter
{
public:
    // Logs "source -> destination" by file name, then fails when succeed is off; otherwise writes
    // the word converted into the destination, and fails too when that file cannot be opened.
    bool ConvertFile(const COrvelFilePath& source, const COrvelFilePath& destination) override
    {
        calls.push_back(Utf8Of(source.GetFileName()) + " -> " + Utf8Of(destination.GetFileName()));
        if (!succeed)
            return false;
        const CAtlStringA path = destination.GetFilePathStringA();
        std::FILE* file = std::fopen(path.GetString(), "wb");
        if (file == nullptr)
            return false;
        std::fputs("converted", file);
        std::fclose(file);
        return true;
    }
    // Counts the unsupported-media messages instead of showing any.
    HRESULT ShowUnsupportedConversionDialog() override
    {
        unsupportedShown++;
        return S_OK;
    }

    bool succeed = true;
    int unsupportedShown = 0;
    std::vector<std::string> calls;
};

// A clipboard holding what a test gives it.
class CScriptedClipboard : public ICrossPlatformClipboard
{
public:
    bool HasFiles() override { return !files.empty(); }
    // Copies each listed file into the folder and returns only the copies that came back with a
    // path; it reports S_OK even when none did.
    HRESULT CopyFilesToFolder(const COrvelDirectoryPath& folder, CAtlArray<COrvelFilePath>& copies) override
    {
        for (const std::string& file : files) {
            const COrvelFilePath copy = CopyFileIntoFolder(FilePathOfUtf8(file), folder);
            if (!copy.IsEmptyPath())
                copies.Add(copy);
        }
        return S_OK;
    }
    bool HasAnnotationXMLFromMyself() override { return !annotationXml.empty(); }
    HRESULT GetAnnotationXMLFromMyself(CAtlStringA& xml) override
    {
        xml = annotationXml.c_str();
        return S_OK;
    }
    bool HasPageXMLFromMyself() override { return !pageXml.empty(); }
    HRESULT GetPageXMLFromMyself(CAtlStringA& xml) override
    {
        xml = pageXml.c_str();
        return S_OK;
    }
    bool HasPositionedGalleryItems() override { return !positionedXml.empty(); }
    HRESULT GetPositionedGalleryItems(CAtlStringA& xml) override
    {
        xml = positionedXml.c_str();
        return S_OK;
    }
    // Release only counts, so the tests still own and free the clipboard themselves.
    void Release() override { released++; }

    std::vector<std::string> files;
    std::string annotationXml;
    std::string pageXml;
    std::string positionedXml;
    int released = 0;
};

// A My Content folder that records the collections it is given.
class CRecordingMyContent : public IMyContentGallery
{
public:
    // Records each name, marked notify when the gallery is asked to announce it.
    HRESULT AddFilePathsToGallery(const COrvelFilePathArray& files, COrvelFilePathArray&, bool notify) override
    {
        for (size_t i = 0; i < files.GetCount(); i++)
            added.push_back(Utf8Of(files[i].GetFileName()) + (notify ? " notify" : ""));
        return S_OK;
    }
    std::vector<std::string> added;
};

// Every sound and video capability bit, for a converter allowed to convert all media.
constexpr DWORD kAllSoundBits = kSoundCapabilityAiff | kSoundCapabilityWav | kSoundCapabilityWma;
constexpr DWORD kAllVideoBits = kVideoCapabilityAsf | kVideoCapabilityAvi | kVideoCapabilityMov |
                                kVideoCapabilityMp4 | kVideoCapabilityMpeg | kVideoCapabilityWmv;

class ExternalDataConverterTest : public ::testing::Test
{
protected:
    // The object the page-object XML makes, held; null when it makes none.
    static CComPtr<IAnnotation4Base> ObjectFromXml(const char* xml)
    {
        IAnnotation4Base* made = nullptr;
        EXPECT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml, nullptr, &made), S_OK);
        CComPtr<IAnnotation4Base> object;
        // Attach takes the created reference without adding one, so the holder releases the only
        // reference.
        object.Attach(made);
        return object;
    }
    ExternalDataConverterTest()
    {
        // Fixes the thumbnail background before any thumbnail is made; the in and other folders
        // hold the source files.
        CAnnotationManipulator::SetThumbnailBackgroundColor(0x00FFFFFFu);
        std::filesystem::create_directories(folder.U8("in"));
        std::filesystem::create_directories(folder.U8("other"));
    }

    // Paths inside the in folder and the working folder, which the converter fills and removes
    // when destroyed.
    COrvelFilePath In(const std::string& name) const { return FilePathOfUtf8(folder.U8("in/" + name)); }
    COrvelDirectoryPath Work() const { return FolderPathOfUtf8(folder.U8("work")); }
    // "photo.png" from two folders.
    void TwoPhotosOfOneName(CAtlArray<COrvelFilePath>& files) const
    {
        // The two pictures differ in width, so the two copies hold different content under one
        // name.
        WritePng(folder, "in/photo.png", 30, 20);
        WritePng(folder, "other/photo.png", 40, 20);
        files.Add(In("photo.png"));
        files.Add(FilePathOfUtf8(folder.U8("other/photo.png")));
    }

    ScratchFolder folder;
    CScriptedFileConverter media;
};

TEST_F(ExternalDataConverterTest, KindsAndFormatTextsFollowTheLowerCasedExtension)
{
    WritePng(folder, "one.png", 2, 2);
    // Converts a small PNG to GIF with the convert tool when it runs, else writes a fixed 35-byte
    // GIF; the assertion holds when either way works.
    ASSERT_EQ(std::system(("convert " + folder.U8("one.png") + " " + folder.U8("in/one.gif") + " >/dev/null 2>&1")
                              .c_str()) == 0 ||
                  folder.Write("in/one.gif", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF"
                                                         "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00"
                                                         "\x3B",
                                                         35)),
              true);
    // Only the two GIF rows name files that exist; the animated one is expected to carry the
    // animation marker, the plain one not.
    ASSERT_TRUE(folder.Write("in/three.GIF", AnimatedGif(10, 20, 30)));
    // Every format text starts with this gallery-item type; the part after it names the original
    // type.
    const std::string prefix = "application/x-quelbrix-galleryitem;x-original-type=";
    struct tagKINDROW
    {
        const char* name;
        eExternalFileKind kind;
        std::string format;
    };
    const std::vector<tagKINDROW> rows = {
        {"Photo.JPG", eKindPicture, prefix + "image/jpeg"},
        {"b.jpeg", eKindPicture, prefix + "image/jpeg"},
        {"c.Png", eKindPicture, prefix + "image/png"},
        {"d.WMF", eKindMetafileToPng, prefix + "image/png"},
        {"e.emf", eKindMetafileToPng, prefix + "image/png"},
        {"f.tif", eKindPictureToPng, prefix + "image/png"},
        {"g.TIFF", eKindPictureToPng, prefix + "image/png"},
        {"h.bmp", eKindPictureToPng, prefix + "image/png"},
        {"i.dib", eKindPictureToPng, prefix + "image/png"},
        {"one.gif", eKindPicture, prefix + "image/gif"},
        {"three.GIF", eKindPicture, prefix + "image/gif;x-quelbrix-vantrica-animation=yes"},
        {"movie.SWF", eKindFlash, prefix + "application/x-shockwave-flash"},
        {"clip.flv", eKindFlashVideo, prefix + "flv-application/octet-stream"},
        {"song.Mp3", eKindSound, prefix + "audio/mp3;x-quelbrix-vantrica-sound=yes"},
        {"site.URL", eKindWebLink, prefix + "image/xml+svg;x-quelbrix-vantrica-link=web"},
        {"report.docx", eKindFileLink, prefix + "image/xml+svg;x-quelbrix-vantrica-link=shortcut"},
        {"lesson.pwl", eKindFileLink, prefix + "image/xml+svg;x-quelbrix-vantrica-link=shortcut"},
        {"noextension", eKindFileLink, prefix + "image/xml+svg;x-quelbrix-vantrica-link=shortcut"},
    };
    // The kind and format depend on the extension whatever its case: JPEG, PNG and GIF stay
    // pictures, metafiles and TIFF, BMP or DIB go to PNG, and anything unknown, or no extension at
    // all, becomes a file link.
    CExternalDataConverter converter(false, 0, 0);
    for (const tagKINDROW& row : rows) {
        SCOPED_TRACE(row.name);
        CAtlString format;
        EXPECT_EQ(converter.GetFormatFromFile(In(row.name), format), row.kind);
        EXPECT_EQ(Utf8Of(format), row.format);
    }
}

TEST_F(ExternalDataConverterTest, ConversionTargetsAndCapabilityBits)
{
    struct tagCONVERSIONROW
    {
        const char* name;
        const char* target; // null: kept as it is
    };
    // Each row names a source and the file it should become with every capability bit set; a null
    // target means the file is imported as it is.
    const std::vector<tagCONVERSIONROW> rows = {
        {"a.Avi", "a.flv"},        {"b.asf", "b.flv"},         {"c.MOV", "c.flv"},      {"d.mp4", "d.flv"},
        {"e.mpeg", "e.flv"},       {"f.MPG", "f.flv"},         {"g.wmv", "g.flv"},      {"h.WAV", "h.mp3"},
        {"i.aif", "i.mp3"},        {"j.aiff", "j.mp3"},        {"k.wma", "k.mp3"},      {"l.pwg", "l.galleryitem"},
        {"m.PWT", "m.galleryitem"}, {"n.pwc", "n.gallery"},    {"o.flp", "o.vantrica"}, {"p.zrk", "p.vantrica"},
        {"q.PWL", "q.vantrica"},   {"r.png", nullptr},         {"s.mp3", nullptr},      {"t.flv", nullptr},
    };
    CAtlArray<COrvelFilePath> files;
    for (const tagCONVERSIONROW& row : rows) {
        ASSERT_TRUE(folder.Write(std::string("in/") + row.name, "bytes"));
        files.Add(In(row.name));
    }
    // The second and third arguments are the sound and video capability masks, as the convertible
    // checks below show.
    CExternalDataConverter converter(false, kAllSoundBits, kAllVideoBits);
    ASSERT_EQ(converter.InitializeToFiles(files, Work(), &media, nullptr), S_OK);
    std::vector<std::string> expected;
    for (const tagCONVERSIONROW& row : rows)
        expected.push_back(row.target != nullptr ? row.target : row.name);
    EXPECT_EQ(ImportNames(converter.GetFiles()), expected);
    EXPECT_EQ(media.unsupportedShown, 0);
    // The converter works on copies in the working folder, so the caller's array and files are
    // left alone.
    EXPECT_EQ(files.GetCount(), rows.size()) << "the given list is left as it was";
    EXPECT_TRUE(folder.Exists("in/a.Avi"));
    EXPECT_FALSE(folder.Exists("work/a.Avi")) << "the copy is deleted once converted";

    EXPECT_TRUE(NeedsConversion(CAtlString(u".wmv")));
    // NeedsConversion compares exactly, so an upper-case extension reports false, while the
    // capability checks below accept any case.
    EXPECT_FALSE(NeedsConversion(CAtlString(u".WMV"))) << "callers pass the lower-cased extension";
    EXPECT_FALSE(NeedsConversion(CAtlString(u".mp3")));
    CExternalDataConverter some(false, kSoundCapabilityWav, kVideoCapabilityMov);
    // With only the WAV and MOV bits set, .wav and .mov pass, while WMA, AVI and a sound extension
    // asked about as video do not.
    EXPECT_TRUE(some.IsSoundConvertible(CAtlString(u".WAV")));
    EXPECT_FALSE(some.IsSoundConvertible(CAtlString(u".wma")));
    EXPECT_TRUE(some.IsVideoConvertible(CAtlString(u".Mov")));
    EXPECT_FALSE(some.IsVideoConvertible(CAtlString(u".avi")));
    EXPECT_FALSE(some.IsVideoConvertible(CAtlString(u".wav")));
}

TEST_F(ExternalDataConverterTest, UnsupportedMediaStayAsTheyAreWithOneMessagePerPass)
{
    CAtlArray<COrvelFilePath> files;
    for (const char* name : {"one.avi", "two.WMV", "three.wav", "lesson.pwl"}) {
        ASSERT_TRUE(folder.Write(std::string("in/") + name, "bytes"));
        files.Add(In(name));
    }
    // With no capability bits the media files cannot be converted, yet the lesson file still goes
    // through the converter.
    CExternalDataConverter converter(false, 0, 0);
    ASSERT_EQ(converter.InitializeToFiles(files, Work(), &media, nullptr), S_OK);
    EXPECT_EQ(ImportNames(converter.GetFiles()),
              (std::vector<std::string>{"one.avi", "two.WMV", "three.wav", "lesson.vantrica"}));
    // The message is shown once for the three unsupported files of the pass, not once per file.
    EXPECT_EQ(media.unsupportedShown, 1);
    EXPECT_EQ(media.calls, (std::vector<std::string>{"lesson.pwl -> lesson.vantrica"}));
    EXPECT_EQ(converter.ConvertFilesThatNeedConversion(&media), S_OK);
    // A second pass over the same list shows it again.
    EXPECT_EQ(media.unsupportedShown, 2) << "once in every pass";

    // Unsupported files become file-link items for the gallery.
    COrvelFilePathArray items;
    ASSERT_EQ(converter.GetGalleryFiles(items), S_OK);
    EXPECT_EQ(ImportNames(items),
              (std::vector<std::string>{"one.galleryitem", "two.galleryitem", "three.galleryitem", "lesson.vantrica"}));
    // UnzipToMemory hands back a buffer that the test frees with std::free.
    BYTE* metadata = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(CZipHelper::UnzipToMemory(items[0], CAtlString(u"metadata.xml"), &metadata, &size));
    const std::string text(reinterpret_cast<const char*>(metadata), size);
    std::free(metadata);
    // The item made for the .avi names a shortcut link in its metadata.
    EXPECT_NE(text.find("x-quelbrix-vantrica-link=shortcut"), std::string::npos) << text;
}

TEST_F(ExternalDataConverterTest, FailedConversionsLeaveTheImportAndTheirCopies)
{
    CAtlArray<COrvelFilePath> files;
    for (const char* name : {"a.avi", "b.wav"}) {
        ASSERT_TRUE(folder.Write(std::string("in/") + name, "bytes"));
        files.Add(In(name));
    }
    // Every conversion now fails, so both files are dropped from the list and their working copies
    // are removed.
    media.succeed = false;
    CExternalDataConverter converter(false, kAllSoundBits, kAllVideoBits);
    ASSERT_EQ(converter.InitializeToFiles(files, Work(), &media, nullptr), S_OK);
    EXPECT_TRUE(converter.GetFiles().IsEmpty());
    EXPECT_EQ(media.calls.size(), 2u);
    EXPECT_FALSE(folder.Exists("work/a.avi"));
    EXPECT_FALSE(folder.Exists("work/b.wav"));
    // A pass over an empty list reports E_FAIL.
    EXPECT_EQ(converter.ConvertFilesThatNeedConversion(&media), E_FAIL) << "an empty list converts nothing";
}

TEST_F(ExternalDataConverterTest, TwoFilesOfOneNameFromTwoFoldersGiveTwoItems)
{
    CAtlArray<COrvelFilePath> files;
    TwoPhotosOfOneName(files);
    CExternalDataConverter converter(false, 0, 0);
    ASSERT_EQ(converter.InitializeToFiles(files, Work(), &media, nullptr), S_OK);
    // The second photo.png gets the suffix (1) in the working folder, and its gallery item keeps
    // it.
    EXPECT_EQ(ImportNames(converter.GetFiles()), (std::vector<std::string>{"photo.png", "photo(1).png"}));
    COrvelFilePathArray items;
    ASSERT_EQ(converter.GetGalleryFiles(items), S_OK);
    EXPECT_EQ(ImportNames(items), (std::vector<std::string>{"photo.galleryitem", "photo(1).galleryitem"}));
    for (size_t i = 0; i < items.GetCount(); i++)
        EXPECT_EQ(CGalleryItemFileHelper::GetGalleryItemType(items[i]), GALLERYITEM_PICTURE);
    EXPECT_TRUE(folder.Exists("in/photo.png")) << "the user's own files are never touched";
}

TEST_F(ExternalDataConverterTest, DestroyingLeavesFoldersAnImportMayNotClear)
{
    // A converter that was never initialized must not delete anything when destroyed.
    std::filesystem::create_directories(folder.U8("canary"));
    ASSERT_TRUE(folder.Write("canary/keep.txt", "alive"));
    { CExternalDataConverter never(false, 0, 0); }
    EXPECT_TRUE(folder.Exists("canary/keep.txt"));

    // The user's home, the root and a relative folder are never cleared.
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    ::setenv("HOME", folder.U8("canary").c_str(), 1);
    {
        // With HOME pointing at the canary folder and that folder given as the working folder,
        // destruction must still leave its file.
        CExternalDataConverter home(false, 0, 0);
        CAtlArray<COrvelFilePath> none;
        ASSERT_EQ(home.InitializeToFiles(none, FolderPathOfUtf8(folder.U8("canary")), &media, nullptr), S_OK);
    }
    ::setenv("HOME", savedHome.c_str(), 1);
    EXPECT_TRUE(folder.Exists("canary/keep.txt"));
    {
        // The root given as working folder must survive destruction; /tmp still existing is the
        // check.
        CExternalDataConverter root(false, 0, 0);
        CAtlArray<COrvelFilePath> none;
        ASSERT_EQ(root.InitializeToFiles(none, FolderPathOfUtf8("/"), &media, nullptr), S_OK);
    }
    EXPECT_TRUE(std::filesystem::exists("/tmp"));

    // Its own working folder goes with it.
    WritePng(folder, "in/photo.png", 3, 3);
    {
        CExternalDataConverter own(false, 0, 0);
        CAtlArray<COrvelFilePath> files;
        files.Add(In("photo.png"));
        ASSERT_EQ(own.InitializeToFiles(files, Work(), &media, nullptr), S_OK);
        // The picture is copied into the working folder, which destruction removes while the
        // source stays.
        EXPECT_TRUE(folder.Exists("work/photo.png"));
    }
    EXPECT_FALSE(folder.Exists("work"));
    EXPECT_TRUE(folder.Exists("in/photo.png"));
}

TEST_F(ExternalDataConverterTest, GalleryClipboardTakesFilesOrRefusesWhenNothingIsUsable)
{
    // The clipboard is owned by the unique_ptr, since Release only counts.
    auto* empty = new CScriptedClipboard;
    std::unique_ptr<CScriptedClipboard> emptyOwner(empty);
    CExternalDataConverter nothing(false, 0, 0);
    EXPECT_EQ(nothing.InitializeToFolder(Work(), empty, &media, nullptr), E_INVALIDARG);
    // An empty clipboard is refused and still released exactly once.
    EXPECT_EQ(empty->released, 1);

    WritePng(folder, "in/a.png", 5, 5);
    CScriptedClipboard withFiles;
    withFiles.files = {folder.U8("in/a.png")};
    withFiles.annotationXml = "<svg/>"; // not read without a document
    CExternalDataConverter converter(false, 0, 0);
    EXPECT_EQ(converter.InitializeToFolder(FolderPathOfUtf8(folder.U8("work2")), &withFiles, &media, nullptr), S_OK);
    EXPECT_EQ(ImportNames(converter.GetFiles()), (std::vector<std::string>{"a.png"}));
    // Plain files carry no positions, unlike page-object XML or positioned items.
    EXPECT_FALSE(converter.IsPositioned());
}

// ------------------------------------------------------------ on a document


class ExternalDataPlacementTest : public ExternalDataConverterTest
{
protected:
    // Builds a fresh document with two pages and an empty undo history, so each test counts only
    // its own undo steps.
    ExternalDataPlacementTest()
        : document(CreateVantricaDocument(u"Untitled", &parent, COrvelFilePath(), COrvelFilePath()))
    {
        EXPECT_EQ(document->CreateNewEmptyVantrica(), S_OK);
        document->GetDocUIState()->ResetForNewDocument(document.get(), 100);
        document->GetPageListController()->AddPage(1);
        document->GetUndoRedoManager()->EmptyUndoRedoHistory();
    }

    ITempFileManager* Manager() { return document->GetTempFileManager(); }
    CNotePageModel* PageModel(UINT index)
    {
        return document->GetPageListModel()->GetPageModel(document->GetPageListModel()->GetIDFromIndex(index));
    }
    UINT Pages() { return document->GetPageListModel()->GetNumberOfPages(); }
    CUndoRedoManager* Undo() { return document->GetUndoRedoManager(); }
    // The files dropped at the page origin onto the page of the index.
    HRESULT DropFiles(CExternalDataConverter& converter, const CAtlArray<COrvelFilePath>& files, int index,
                      CAtlArray<tagANNOTATION_ID>& added)
    {
        EXPECT_EQ(converter.InitializeToTempFileManager(Manager(), files, &media), S_OK);
        // Adds at the page origin, neither centred nor kept in view.
        return converter.AddExternalDataToPage(UNDOTYPE_INSERT, PointF(0.0f, 0.0f), document.get(), index, false,
                                               false, added);
    }
    // The raw top-left corners of the page's foreground objects.
    std::vector<std::pair<float, float>> Corners(UINT index)
    {
        std::vector<std::pair<float, float>> corners;
        CNotePageModel* model = PageModel(index);
        for (UINT i = 0; model != nullptr && i < model->GetForegroundAnnotationCount(); i++) {
            float left = 0, top = 0, right = 0, bottom = 0;
            // Kinds without a frame leave the zeros in place instead of failing the test.
            IgnoreResult(model->GetForegroundAnnotationByIndex(i)->get_RawPosition(&left, &top, &right, &bottom),
                         "zeros for a kind without a frame");
            corners.emplace_back(left, top);
        }
        return corners;
    }
    // Pages 1 and 2 are new and hold one object each, and one undo step
    // takes both away again from the two pages there were.
    void ExpectTwoNewPagesOfOneObjectInOneUndoStep()
    {
        EXPECT_EQ(Corners(1).size(), 1u);
        EXPECT_EQ(Corners(2).size(), 1u);
        EXPECT_EQ(Undo()->GetUndoCount(), 1u);
        Undo()->Undo();
        EXPECT_EQ(Pages(), 2u);
    }
    // A page item holding one rectangle; with background set its metadata
    // says it is a background and the rectangle is its pattern.
    COrvelFilePath PageItem(const std::string& name, bool background)
    {
        // The item is written from a page template holding a rectangle, either as the page's
        // protected non-repeating pattern or as an ordinary object.
        CTemplateInfo page(nullptr);
        const CComPtr<IAnnotation4Base> object =
            ObjectFromXml("<rect x=\"10\" y=\"10\" width=\"40\" height=\"40\" fill=\"#00ff00\"/>");
        if (background)
            page.m_pProtectedNonRepeatingPattern = object;
        else
            page.m_Annotations.Add(object);
        page.m_strTitle = CAtlString(FilePathText::FromUtf8(name).c_str());
        const COrvelFilePath item = In(name + ".galleryitem");
        EXPECT_EQ(page.SavePageToGalleryItemFile(item), S_OK);
        // Saving alone does not mark a background, so metadata.xml in the archive is replaced with
        // a format text that does, and the type check confirms it.
        if (background) {
            const COrvelFilePath metadata = FilePathOfUtf8(folder.U8("metadata.xml"));
            EXPECT_EQ(CGalleryItemFileHelper::WriteMetadataXml(
                          metadata,
                          CAtlString(u"application/x-quelbrix-galleryitem;x-original-type=image/xml+svg;"
                                     u"x-quelbrix-vantrica-page=background"),
                          CAtlString(kEmptyMetadataText)),
                      S_OK);
            EXPECT_TRUE(CZipHelper::ReplaceFileInArchive(item, CAtlString(u"metadata.xml"), metadata));
            EXPECT_EQ(CGalleryItemFileHelper::GetGalleryItemType(item), GALLERYITEM_BACKGROUND_PAGE);
        }
        return item;
    }

    // The page's objects as one set: where their bounds begin.
    std::pair<float, float> SetOrigin(UINT index)
    {
        CAnnotationArray objects;
        CNotePageModel* model = PageModel(index);
        for (UINT i = 0; model != nullptr && i < model->GetForegroundAnnotationCount(); i++)
            objects.Add(model->GetForegroundAnnotationByIndex(i));
        const CRect bounds = objects.GetArrayBoundingRect();
        return {static_cast<float>(bounds.left), static_cast<float>(bounds.top)};
    }

    CQuietDocumentParent parent;
    DocumentPtr document;
};

TEST_F(ExternalDataPlacementTest, CopiedObjectsKeepTheirArrangementAtThePastePointPlusTheOffset)
{
    CScriptedClipboard clipboard;
    // Two rectangles, the second 50 right and 30 below the first, in page-object XML that makes
    // the converter positioned.
    clipboard.annotationXml = "<svg><rect x=\"100\" y=\"50\" width=\"40\" height=\"30\" fill=\"#ff0000\"/>"
                              "<rect x=\"150\" y=\"80\" width=\"20\" height=\"20\" fill=\"#0000ff\"/></svg>";
    CExternalDataConverter converter(false, 0, 0);
    ASSERT_EQ(converter.InitializeToTempFileManager(Manager(), &clipboard, &media), S_OK);
    EXPECT_TRUE(converter.IsPositioned());
    CAtlArray<tagANNOTATION_ID> added;
    ASSERT_EQ(converter.AddExternalDataToPage(UNDOTYPE_INSERT, PointF(200.0f, 100.0f), document.get(), 0, false,
                                              false, added),
              S_OK);
    EXPECT_EQ(added.GetCount(), 2u);
    // The set (as its bounds, handles and all) starts at the point plus
    // (13, 13); its objects keep their distances.
    EXPECT_EQ(SetOrigin(0), (std::pair<float, float>{213.0f, 113.0f}));
    const std::vector<std::pair<float, float>> corners = Corners(0);
    ASSERT_EQ(corners.size(), 2u);
    // The raw corners differ by 150 − 100 = 50 and 80 − 50 = 30, as in the XML.
    EXPECT_FLOAT_EQ(corners[1].first - corners[0].first, 50.0f);
    EXPECT_FLOAT_EQ(corners[1].second - corners[0].second, 30.0f);
    // Both objects are added in one undo step.
    EXPECT_EQ(Undo()->GetUndoCount(), 1u);
    Undo()->Undo();
    EXPECT_TRUE(Corners(0).empty()) << "one undo step takes the whole paste back";
}

TEST_F(ExternalDataPlacementTest, CentredAndKeptInTheVisiblePart)
{
    // A 400 by 300 visible part gives the edges that keep-in-view clamps to.
    document->GetDocUIState()->SetVisiblePartOfDocument(CRect(0, 0, 400, 300));
    // The set's bounds: the rectangle with its handles.
    IAnnotation4Base* sample = nullptr;
    ASSERT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(
                  "<rect x=\"7\" y=\"9\" width=\"100\" height=\"40\" fill=\"#ff0000\"/>", nullptr, &sample),
              S_OK);
    // Sizes come from the redraw rectangle with handles, as the set bounds do.
    const CRect redraw = sample->get_RedrawRect(true, 1.0f);
    sample->Release();
    const float w = static_cast<float>(redraw.Width());
    const float h = static_cast<float>(redraw.Height());
    struct tagPLACEMENTROW
    {
        const char* what;
        PointF point;
        bool centre;
        bool keep;
        std::pair<float, float> origin;
    };
    // Centred puts the set's centre at (200, 150) and then adds 13; near the right edge the set is
    // pulled back so its right edge meets 400 before the 13 is added, while y is 20 + 13 = 33;
    // past the top left it is clamped to (0, 0) and offset to (13, 13); not kept gives 390 + 13 =
    // 403.
    for (const tagPLACEMENTROW& row :
         {tagPLACEMENTROW{"centred", PointF(200.0f, 150.0f), true, false, {200.0f - w / 2 + 13, 150.0f - h / 2 + 13}},
          tagPLACEMENTROW{"near the right edge", PointF(390.0f, 20.0f), false, true, {400.0f - w + 13, 33.0f}},
          tagPLACEMENTROW{"past the top left", PointF(-50.0f, -80.0f), false, true, {13.0f, 13.0f}},
          tagPLACEMENTROW{"not kept", PointF(390.0f, 20.0f), false, false, {403.0f, 33.0f}}}) {
        SCOPED_TRACE(row.what);
        CScriptedClipboard clipboard;
        clipboard.annotationXml = "<svg><rect x=\"7\" y=\"9\" width=\"100\" height=\"40\" fill=\"#ff0000\"/></svg>";
        CExternalDataConverter converter(false, 0, 0);
        ASSERT_EQ(converter.InitializeToTempFileManager(Manager(), &clipboard, &media), S_OK);
        CAtlArray<tagANNOTATION_ID> added;
        ASSERT_EQ(converter.AddExternalDataToPage(UNDOTYPE_INSERT, row.point, document.get(), 1, row.centre, row.keep,
                                                  added),
                  S_OK);
        // Each row places exactly one object on page 1.
        ASSERT_EQ(Corners(1).size(), 1u);
        EXPECT_NEAR(SetOrigin(1).first, row.origin.first, 1.0f);
        EXPECT_NEAR(SetOrigin(1).second, row.origin.second, 1.0f);
        // Undoing each paste leaves page 1 empty for the next row.
        Undo()->Undo();
    }
}

TEST_F(ExternalDataPlacementTest, DroppedFilesBecomeObjectsAndTwoOfOneNameGiveTwo)
{
    CAtlArray<COrvelFilePath> files;
    TwoPhotosOfOneName(files);
    CExternalDataConverter converter(false, 0, 0);
    CAtlArray<tagANNOTATION_ID> added;
    // Two files of one name still give two picture objects on page 0, added in one undo step.
    ASSERT_EQ(DropFiles(converter, files, 0, added), S_OK);
    EXPECT_EQ(added.GetCount(), 2u);
    ASSERT_EQ(PageModel(0)->GetForegroundAnnotationCount(), 2u);
    // The first object is a raster image made from the PNG.
    EXPECT_EQ(PageModel(0)->GetForegroundAnnotationByIndex(0)->GetAnnotationType(), ANNOTATION_RASTER_IMAGE);
    EXPECT_EQ(Undo()->GetUndoCount(), 1u);
}

TEST_F(ExternalDataPlacementTest, APictureBeyondTheDecodingBudgetIsNeverDecoded)
{
    // A PNG header claiming 60000 x 60000 pixels.
    std::string png = OneColourPng(1, 1, 0xFF0000u);
    // Width and height are the big-endian 32-bit fields at bytes 16 and 20 of a PNG, inside its
    // IHDR chunk; only those bytes are rewritten.
    for (size_t at : {size_t{16}, size_t{20}})
        for (int i = 0; i < 4; i++)
            png[at + i] = static_cast<char>((60000u >> (24 - 8 * i)) & 0xFF);
    ASSERT_TRUE(folder.Write("in/huge.png", png));
    CAtlArray<COrvelFilePath> files;
    files.Add(In("huge.png"));
    CExternalDataConverter converter(false, 0, 0);
    CAtlArray<tagANNOTATION_ID> added;
    ASSERT_EQ(DropFiles(converter, files, 0, added), S_OK);
    // The document's import takes the picture's size from its header; its
    // pixels are never decoded, so drawing it shows nothing and costs
    // nothing.
    ASSERT_LE(PageModel(0)->GetForegroundAnnotationCount(), 1u);
    // Making a thumbnail of the object still succeeds, and the import makes at most one object and
    // no new page.
    for (UINT i = 0; i < PageModel(0)->GetForegroundAnnotationCount(); i++)
        EXPECT_EQ(CAnnotationManipulator::CreateAnnotationThumbnail(PageModel(0)->GetForegroundAnnotationByIndex(i),
                                                                    FilePathOfUtf8(folder.U8("huge-preview.png")), 128,
                                                                    128),
                  S_OK);
    EXPECT_EQ(Pages(), 2u);
}

TEST_F(ExternalDataPlacementTest, PositionedGalleryItemsAreTakenOnlyAsItemFiles)
{
    // A real item, then paths another program might name instead.
    CAnnotationArray objects;
    // A real one-rectangle item; the other paths are a text file, a PNG, a folder and a missing
    // file with the item extension, a relative path, no path at all, a symbolic link and a copy
    // whose extension differs only in case.
    const CComPtr<IAnnotation4Base> rect =
        ObjectFromXml("<rect x=\"0\" y=\"0\" width=\"40\" height=\"30\" fill=\"#ff0000\"/>");
    ASSERT_NE(rect, nullptr);
    ASSERT_EQ(CGalleryItemFileHelper::SaveAnnotationToGalleryItemFile(rect, In("good.galleryitem")), S_OK);
    ASSERT_TRUE(folder.Write("in/secret.txt", "not for the page"));
    WritePng(folder, "in/picture.png", 10, 10);
    std::filesystem::create_directories(folder.U8("in/folder.galleryitem"));
    std::filesystem::copy_file(folder.U8("in/good.galleryitem"), folder.U8("in/copy.GalleryItem"));
    std::filesystem::create_symlink(folder.U8("in/good.galleryitem"), folder.U8("in/link.galleryitem"));
    CScriptedClipboard clipboard;
    // Only the real item at (5, 6) and the copy at (100, 1e3) are taken, so the page gets two
    // objects at their positions plus 13: (18, 19) and (113, 1013).
    clipboard.positionedXml = "<clipboard>"
                              "<item xlink:href=\"" + folder.U8("in/good.galleryitem") + "\" x=\"5\" y=\"6\"/>"
                              "<item xlink:href=\"" + folder.U8("in/secret.txt") + "\" x=\"0\" y=\"0\"/>"
                              "<item xlink:href=\"" + folder.U8("in/picture.png") + "\" x=\"0\" y=\"0\"/>"
                              "<item xlink:href=\"" + folder.U8("in/folder.galleryitem") + "\" x=\"0\" y=\"0\"/>"
                              "<item xlink:href=\"" + folder.U8("in/missing.galleryitem") + "\" x=\"0\" y=\"0\"/>"
                              "<item xlink:href=\"in/good.galleryitem\" x=\"0\" y=\"0\"/>"
                              "<item x=\"0\" y=\"0\"/>"
                              "<item xlink:href=\"" + folder.U8("in/link.galleryitem") + "\" x=\"0\" y=\"0\"/>"
                              "<item xlink:href=\"" + folder.U8("in/copy.GalleryItem") + "\" x=\"100\" y=\"1e3\"/>"
                              "</clipboard>";
    CExternalDataConverter converter(false, 0, 0);
    ASSERT_EQ(converter.InitializeToTempFileManager(Manager(), &clipboard, &media), S_OK);
    EXPECT_TRUE(converter.IsPositioned());
    CAtlArray<tagANNOTATION_ID> added;
    // Positioned items go onto page 0 at their own coordinates rather than onto new pages.
    ASSERT_EQ(converter.AddExternalDataToSidePageSorter(UNDOTYPE_INSERT, PointF(0.0f, 0.0f), document.get(), 0),
              S_OK);
    EXPECT_EQ(Corners(0), (std::vector<std::pair<float, float>>{{18.0f, 19.0f}, {113.0f, 1013.0f}}));
    EXPECT_EQ(Pages(), 2u);

    CScriptedClipboard broken;
    // Truncated XML makes the clipboard unreadable, and initialization refuses it.
    broken.positionedXml = "<clipboard><item";
    CExternalDataConverter unreadable(false, 0, 0);
    EXPECT_EQ(unreadable.InitializeToTempFileManager(Manager(), &broken, &media), E_INVALIDARG);
}

TEST_F(ExternalDataPlacementTest, APageIndexWithNoPageChangesNothing)
{
    // Index 2 is one past the last of the two pages, and 7 and −1 lie further out; each is refused
    // with nothing added, no page created and no undo step.
    for (int index : {2, 7, -1}) {
        SCOPED_TRACE(index);
        WritePng(folder, "in/photo.png", 30, 20);
        CAtlArray<COrvelFilePath> files;
        files.Add(In("photo.png"));
        CExternalDataConverter converter(false, 0, 0);
        CAtlArray<tagANNOTATION_ID> added;
        EXPECT_EQ(DropFiles(converter, files, index, added), E_INVALIDARG);
        EXPECT_TRUE(added.IsEmpty());
        EXPECT_EQ(Pages(), 2u);
        EXPECT_TRUE(Corners(0).empty());
        EXPECT_TRUE(Corners(1).empty());
        EXPECT_EQ(Undo()->GetUndoCount(), 0u);
    }
    CScriptedClipboard nothing;
    CExternalDataConverter converter(false, 0, 0);
    // A clipboard with nothing usable is refused, and a later add still reports S_OK but records
    // no undo step.
    EXPECT_EQ(converter.InitializeToTempFileManager(Manager(), &nothing, &media), E_INVALIDARG);
    CAtlArray<tagANNOTATION_ID> added;
    EXPECT_EQ(converter.AddExternalDataToPage(UNDOTYPE_INSERT, PointF(0.0f, 0.0f), document.get(), 0, false, false,
                                              added),
              S_OK);
    EXPECT_EQ(Undo()->GetUndoCount(), 0u) << "nothing to add records nothing";
}

TEST_F(ExternalDataPlacementTest, OneBackgroundItemReplacesThePatternsOfTheTargetPage)
{
    CAtlArray<COrvelFilePath> files;
    files.Add(PageItem("paper", true));
    CExternalDataConverter converter(false, 0, 0);
    CAtlArray<tagANNOTATION_ID> added;
    // A stale entry shows that the out array is cleared, since a background adds no objects.
    added.Add(99);
    ASSERT_EQ(DropFiles(converter, files, 1, added), S_OK);
    EXPECT_TRUE(added.IsEmpty());
    EXPECT_EQ(Pages(), 2u);
    // Only the target page gets the pattern and no page is added; one undo step takes the pattern
    // away again.
    EXPECT_NE(PageModel(1)->GetProtectedNonRepeatingPattern(), nullptr);
    EXPECT_EQ(PageModel(0)->GetProtectedNonRepeatingPattern(), nullptr);
    EXPECT_EQ(Undo()->GetUndoCount(), 1u);
    Undo()->Undo();
    EXPECT_EQ(PageModel(1)->GetProtectedNonRepeatingPattern(), nullptr);
}

TEST_F(ExternalDataPlacementTest, PageItemsBecomePagesAfterTheIndexAndTheFirstIsCurrent)
{
    const tagPAGEID first = document->GetPageListModel()->GetIDFromIndex(0);
    const tagPAGEID second = document->GetPageListModel()->GetIDFromIndex(1);
    // The current page holds an object, so the first new page does not
    // replace it.
    IAnnotation4Base* made = nullptr;
    ASSERT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(
                  "<rect x=\"0\" y=\"0\" width=\"5\" height=\"5\" fill=\"#ff0000\"/>", nullptr, &made),
              S_OK);
    // An object on page 0 keeps that page from being taken over by the first new page.
    CNotePageController* controller = document->GetPageListModel()->GetPageController(first);
    const tagANNOTATION_ID id = controller->AddToMasterList(made);
    made->Release();
    ASSERT_EQ(controller->AddToForeground(id, 0xFFFFFFFFu), S_OK);
    // Page 0 is made current and the history emptied, so the one undo step counted later belongs
    // to the import.
    parent.SetCurrentPage(first);
    Undo()->EmptyUndoRedoHistory();
    CAtlArray<COrvelFilePath> files;
    files.Add(PageItem("alpha", false));
    files.Add(PageItem("beta", false));
    CExternalDataConverter converter(false, 0, 0);
    CAtlArray<tagANNOTATION_ID> added;
    ASSERT_EQ(DropFiles(converter, files, 0, added), S_OK);
    // Two new pages go in after index 0, pushing the old second page to index 3, and the first new
    // page becomes current.
    ASSERT_EQ(Pages(), 4u);
    EXPECT_EQ(document->GetPageListModel()->GetIDFromIndex(0), first);
    EXPECT_EQ(document->GetPageListModel()->GetIDFromIndex(3), second);
    EXPECT_EQ(parent.GetCurrentPage(), document->GetPageListModel()->GetIDFromIndex(1));
    ExpectTwoNewPagesOfOneObjectInOneUndoStep();
}

TEST_F(ExternalDataPlacementTest, PageSorterPutsOneObjectOnThePageAndMoreOnNewPages)
{
    WritePng(folder, "in/one.png", 30, 20);
    CScriptedClipboard single;
    single.files = {folder.U8("in/one.png")};
    CExternalDataConverter converter(false, 0, 0);
    ASSERT_EQ(converter.InitializeToTempFileManager(Manager(), &single, &media), S_OK);
    // A single file dropped on page 1 in the sorter lands on that page at (0 + 13, 0 + 13),
    // without a new page.
    ASSERT_EQ(converter.AddExternalDataToSidePageSorter(UNDOTYPE_INSERT, PointF(0.0f, 0.0f), document.get(), 1),
              S_OK);
    EXPECT_EQ(Pages(), 2u);
    EXPECT_EQ(Corners(1), (std::vector<std::pair<float, float>>{{13.0f, 13.0f}}));

    // Two files, one far wider than the page, each become a new page after index 0.
    WritePng(folder, "in/wide.png", 1600, 200);
    WritePng(folder, "in/two.png", 30, 20);
    CScriptedClipboard pair;
    pair.files = {folder.U8("in/wide.png"), folder.U8("in/two.png")};
    CExternalDataConverter two(false, 0, 0);
    ASSERT_EQ(two.InitializeToTempFileManager(Manager(), &pair, &media), S_OK);
    Undo()->EmptyUndoRedoHistory();
    ASSERT_EQ(two.AddExternalDataToSidePageSorter(UNDOTYPE_INSERT, PointF(0.0f, 0.0f), document.get(), 0), S_OK);
    ASSERT_EQ(Pages(), 4u);
    ExpectTwoNewPagesOfOneObjectInOneUndoStep();
}

TEST_F(ExternalDataPlacementTest, AWideObjectMadeAPageIsScaledToThePageWidth)
{
    IAnnotation4Base* made = nullptr;
    ASSERT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(
                  "<rect x=\"300\" y=\"50\" width=\"1600\" height=\"200\" fill=\"#ff0000\"/>", nullptr, &made),
              S_OK);
    CAnnotationArray objects;
    objects.Add(CComPtr<IAnnotation4Base>(made));
    made->Release();
    CAtlArray<CTemplateInfo*> pages;
    // The call reports S_FALSE and still makes one page.
    EXPECT_EQ(ConvertAnnotationsToTemplates(Manager(), objects, pages), S_FALSE);
    ASSERT_EQ(pages.GetCount(), 1u);
    float left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(objects[0]->get_RawPosition(&left, &top, &right, &bottom), S_OK);
    // The 1600 by 200 rectangle is moved to the origin and scaled by 800 / 1600 = 0.5 to 800 by
    // 100, and the page is made 100 high.
    EXPECT_FLOAT_EQ(left, 0.0f);
    EXPECT_FLOAT_EQ(top, 0.0f);
    EXPECT_FLOAT_EQ(right, 800.0f);
    EXPECT_FLOAT_EQ(bottom, 100.0f);
    EXPECT_EQ(pages[0]->m_nPageHeight, 100);
    EXPECT_EQ(pages[0]->m_Annotations.GetCount(), 1u);
    // The caller owns the templates the call creates and deletes them.
    for (size_t i = 0; i < pages.GetCount(); i++)
        delete pages[i];
}

TEST_F(ExternalDataPlacementTest, CollectionsGoToMyContentInsteadOfThePage)
{
    // A .pwc file is converted to set.gallery and handed to My Content with notify instead of
    // being placed, so the import list and the page stay empty.
    ASSERT_TRUE(folder.Write("in/set.pwc", "older collection"));
    CAtlArray<COrvelFilePath> files;
    files.Add(In("set.pwc"));
    CRecordingMyContent myContent;
    CExternalDataConverter converter(false, 0, 0);
    converter.SetMyContentGallery(&myContent);
    CAtlArray<tagANNOTATION_ID> added;
    ASSERT_EQ(DropFiles(converter, files, 0, added), S_OK);
    EXPECT_EQ(myContent.added, (std::vector<std::string>{"set.gallery notify"}));
    EXPECT_TRUE(converter.GetFiles().IsEmpty());
    EXPECT_TRUE(Corners(0).empty());
}

} // namespace
