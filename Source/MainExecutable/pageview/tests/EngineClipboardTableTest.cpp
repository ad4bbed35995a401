// The engine's clipboard over what a QMimeData holds: this program's own
// full copy, a page, file names and attachment entries, a web URL and
// nothing, each answered as the import of outside data asks; and the file
// names and gallery folder references the views write.
#include "pageview/PasteboardTypes.h"

#include "TestSupport/ScratchFolder.h"
#include "annotations/AnnotationArray.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/OrvelDirectoryPath.h"
#include "libVantricaDocument/TempFileManager.h"
#include "pageengine/AttachmentEntries.h"
#include "pageengine/CrossPlatformClipboard.h"
#include "pageengine/ExternalDataProvider.h"

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The text is converted to UTF-16 through FilePathText, and the CAtlString is built with an
// explicit length, so it holds exactly the converted units.
CAtlString WideText(const std::string& text)
{
    const std::u16string units = FilePathText::FromUtf8(text);
    return CAtlString(units.c_str(), static_cast<int>(units.size()));
}

// Copies exactly GetLength() bytes, the form a format's payload takes in setData.
QByteArray TableBytes(const CAtlStringA& text)
{
    return QByteArray(text.GetString(), text.GetLength());
}

// Gives the same bytes as a std::string, so gtest compares and prints them as text.
std::string TableUtf8(const CAtlStringA& text)
{
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

// Builds a 40 by 30 blue rectangle at (left, 20) through the XML helper. EXPECT_EQ lets the test
// go on after a failed parse. Attach takes over the reference the helper handed back without
// adding one.
CComPtr<IAnnotation4Base> TableRect(int left)
{
    const std::string xml =
        "<rect x=\"" + std::to_string(left) + "\" y=\"20\" width=\"40\" height=\"30\" fill=\"#0000ff\"/>";
    IAnnotation4Base* made = nullptr;
    EXPECT_EQ(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml.c_str(), nullptr, &made), S_OK);
    CComPtr<IAnnotation4Base> object;
    object.Attach(made);
    return object;
}

class EngineClipboardTableTest : public ::testing::Test
{
protected:
    // The two scratch files feed the uri-list and attachment cases. The rectangles go into the set
    // with left 100 first, then 10. Every clipboard the tests create uses this temp file manager,
    // rooted at the scratch "working" folder.
    void SetUp() override
    {
        ASSERT_TRUE(scratch.Write("notes.txt", "notes"));
        ASSERT_TRUE(scratch.Write("plan.pdf", "plan"));
        set.Add(TableRect(100));
        set.Add(TableRect(10));
        manager = std::make_unique<CTempFileManager>(nullptr, COrvelDirectoryPath(WideText(scratch.U8("working"))),
                                                     COrvelFilePath(), COrvelFilePath());
    }

    // create_directories returns false when the folder already exists, so each call needs a name
    // not used before in the test.
    COrvelDirectoryPath Into(const std::string& name) const
    {
        std::error_code error;
        EXPECT_TRUE(std::filesystem::create_directories(scratch.U8(name), error)) << error.message();
        return COrvelDirectoryPath(WideText(scratch.U8(name)));
    }

    // Builds the file URL whether or not the file exists; "gone.txt" is never written.
    QUrl FileUrl(const std::string& name) const
    {
        return QUrl::fromLocalFile(QString::fromStdString(scratch.U8(name)));
    }

    ScratchFolder scratch;
    CAnnotationArray set;
    std::unique_ptr<CTempFileManager> manager;
};

TEST_F(EngineClipboardTableTest, AnswersEachKindOfContent)
{
    // This program's full copy, as the copy command writes it.
    auto provider = std::make_unique<CExternalDataProvider>(set);
    // All three payloads and the item files are read before the case table is built, because the
    // fill lambdas capture them by reference.
    const CAtlStringA annotationXml = provider->GetAnnotationXMLFromMyself();
    const CAtlStringA positionedXml = provider->GetPositionedGalleryItems();
    COrvelFilePathArray items;
    provider->GetGalleryItemFiles(items);
    const std::string pageXml = "<?xml version=\"1.0\"?><svg width=\"800\" height=\"600\"></svg>";

    // One row per kind of content: a lambda that fills the data and the answer each query should
    // give.
    struct tagCASE
    {
        const char* name;
        std::function<void(QMimeData&)> fill;
        bool hasFiles;
        bool hasPositionedItems;
        bool hasPage;
        bool hasAnnotationText;          // GetAnnotationXMLFromMyself succeeds
        std::vector<std::string> copied; // the copies' file names; "*" for any
    };
    const std::vector<tagCASE> cases = {
        {"own full copy",
         [&](QMimeData& data) {
             // The full copy carries three formats at once: the annotation XML, one file URL per
             // gallery item and the positioned item XML. The two copies it yields are checked only
             // for existence.
             data.setData(QLatin1String(kOrvelAnnotationMimeType), TableBytes(annotationXml));
             QList<QUrl> urls;
             for (size_t i = 0; i < items.GetCount(); i++)
                 urls.push_back(
                     QUrl::fromLocalFile(QString::fromStdString(FilePathText::ToUtf8(items[i].GetFilePathString()))));
             data.setUrls(urls);
             data.setData(QLatin1String(kOrvelAnnotationExternalMimeType), TableBytes(positionedXml));
         },
         true,
         true,
         false,
         true,
         {"*", "*"}},
        {"page copy",
         [&](QMimeData& data) { data.setData(QLatin1String(kOrvelPageMimeType), QByteArray::fromStdString(pageXml)); },
         false,
         false,
         true,
         false,
         {}},
        {"uri-list with a missing file",
         [&](QMimeData& data) {
             // The missing file is skipped. The copy still returns S_OK and yields only notes.txt.
             data.setUrls({FileUrl("gone.txt"), FileUrl("notes.txt")});
         },
         true,
         false,
         false,
         false,
         {"notes.txt"}},
        {"uri-list naming only a missing file",
         [&](QMimeData& data) { data.setUrls({FileUrl("gone.txt")}); },
         true,
         false,
         false,
         false,
         {}},
        {"attachment entries beside file names",
         [&](QMimeData& data) {
             // With attachment entries present, only the entry's file, plan.pdf, is copied. The
             // notes.txt URL beside it yields no copy.
             const std::string entries =
                 WriteAttachmentEntries({{u"Plan", u"plan.pdf", WideText(scratch.U8("plan.pdf")), 0}});
             data.setData(QLatin1String(kOrvelAttachmentsTabMimeType), QByteArray::fromStdString(entries));
             data.setUrls({FileUrl("notes.txt")});
         },
         true,
         false,
         false,
         false,
         {"plan.pdf"}},
        {"a web URL alone",
         [](QMimeData& data) { data.setUrls({QUrl(QStringLiteral("https://example.org/a"))}); },
         false,
         false,
         false,
         false,
         {}},
        {"nothing", [](QMimeData&) {}, false, false, false, false, {}},
    };
    // Gives each case a new target folder, since Into expects to create it.
    int folder = 0;
    for (const tagCASE& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        c.fill(data);
        std::unique_ptr<ICrossPlatformClipboard> clipboard(CreateCrossPlatformClipboard(&data, manager.get()));
        EXPECT_EQ(clipboard->HasFiles(), c.hasFiles);
        EXPECT_EQ(clipboard->HasPositionedGalleryItems(), c.hasPositionedItems);
        EXPECT_EQ(clipboard->HasPageXMLFromMyself(), c.hasPage);
        // This is false in every case, even the full copy whose GetAnnotationXMLFromMyself
        // succeeds below.
        EXPECT_FALSE(clipboard->HasAnnotationXMLFromMyself());

        CAtlStringA text;
        // Success must match the Has answer, and the text must be the provider's XML byte for
        // byte.
        EXPECT_EQ(SUCCEEDED(clipboard->GetPositionedGalleryItems(text)), c.hasPositionedItems);
        if (c.hasPositionedItems) {
            EXPECT_EQ(TableUtf8(text), TableUtf8(positionedXml));
        }
        // Each Get starts from an empty string, so the compare sees only what that call produced.
        text.Empty();
        EXPECT_EQ(SUCCEEDED(clipboard->GetPageXMLFromMyself(text)), c.hasPage);
        if (c.hasPage) {
            EXPECT_EQ(TableUtf8(text), pageXml);
        }
        text.Empty();
        EXPECT_EQ(SUCCEEDED(clipboard->GetAnnotationXMLFromMyself(text)), c.hasAnnotationText);
        if (c.hasAnnotationText) {
            EXPECT_EQ(TableUtf8(text), TableUtf8(annotationXml));
        }

        CAtlArray<COrvelFilePath> copies;
        // S_OK is expected even for a web URL or empty data, which yield no copies.
        EXPECT_EQ(clipboard->CopyFilesToFolder(Into("into" + std::to_string(folder++)), copies), S_OK);
        // ASSERT returns from the whole test, so a count mismatch ends the remaining cases. It
        // also guards the index into c.copied below.
        ASSERT_EQ(copies.GetCount(), c.copied.size());
        for (size_t i = 0; i < copies.GetCount(); i++) {
            EXPECT_TRUE(copies[i].FileExists());
            // "*" leaves the copy's name unchecked.
            if (c.copied[i] != "*") {
                EXPECT_EQ(FilePathText::ToUtf8(copies[i].GetFileName()), c.copied[i]);
            }
        }
        clipboard->Release();
    }
}

TEST_F(EngineClipboardTableTest, AFullCopyIsCopiedFromItsXmlNotItsFileNames)
{
    auto provider = std::make_unique<CExternalDataProvider>(set);
    COrvelFilePathArray items;
    provider->GetGalleryItemFiles(items);
    QMimeData data;
    // The file names go in first. As the last test shows, filling with names leaves only the
    // uri-list format, so filling later would drop the two XML formats.
    FillPasteboardWithFilenames(&data, items);
    data.setData(QLatin1String(kOrvelAnnotationMimeType), TableBytes(provider->GetAnnotationXMLFromMyself()));
    data.setData(QLatin1String(kOrvelAnnotationExternalMimeType), TableBytes(provider->GetPositionedGalleryItems()));
    // The copying program's files are gone: only the XML is left to copy
    // from.
    provider.reset();
    // Resetting the provider took its item files with it, so nothing named by the URLs can be
    // copied.
    for (size_t i = 0; i < items.GetCount(); i++)
        ASSERT_FALSE(items[i].FileExists());
    std::unique_ptr<ICrossPlatformClipboard> clipboard(CreateCrossPlatformClipboard(&data, manager.get()));
    CAtlArray<COrvelFilePath> copies;
    ASSERT_EQ(clipboard->CopyFilesToFolder(Into("into"), copies), S_OK);
    ASSERT_EQ(copies.GetCount(), 2u);
    for (size_t i = 0; i < copies.GetCount(); i++) {
        // Each of the two rectangles comes back as a non-empty ".galleryitem" file, built from the
        // XML alone.
        EXPECT_EQ(copies[i].GetFileExtension(), CAtlString(u".galleryitem"));
        EXPECT_GT(copies[i].GetFileSize(), 0u);
        EXPECT_NE(copies[i].GetFileSize(), 0xFFFFFFFFu);
    }
}

TEST_F(EngineClipboardTableTest, AnOversizedFormatIsTakenAsAbsent)
{
    QMimeData data;
    // Each payload is one byte over its limit, for example kMaxPasteboardTextBytes + 1 copies of
    // 'a'. Both formats must then read as absent rather than as cut-down data.
    data.setData(QLatin1String(kOrvelPageMimeType), QByteArray(int(kMaxPasteboardTextBytes) + 1, 'a'));
    data.setData(QLatin1String(kUriListMimeType), QByteArray(int(kMaxPasteboardFileListBytes) + 1, '#'));
    std::unique_ptr<ICrossPlatformClipboard> clipboard(CreateCrossPlatformClipboard(&data, manager.get()));
    EXPECT_FALSE(clipboard->HasPageXMLFromMyself());
    EXPECT_FALSE(clipboard->HasFiles());
}

TEST_F(EngineClipboardTableTest, FileNamesReplaceWhatTheDataHeld)
{
    ASSERT_TRUE(scratch.Write("a b\u00e9.png", "x"));
    QMimeData data;
    data.setText(QStringLiteral("before"));
    // An empty list leaves the data as it was; the text "before" survives.
    FillPasteboardWithFilenames(&data, COrvelFilePathArray());
    EXPECT_EQ(data.text(), QStringLiteral("before"));

    COrvelFilePathArray files;
    files.Add(COrvelFilePath(WideText(scratch.U8("plan.pdf"))));
    files.Add(COrvelFilePath(WideText(scratch.U8("a b\u00e9.png"))));
    FillPasteboardWithFilenames(&data, files);
    // A non-empty list replaces every format with uri-list alone, so the text is gone.
    EXPECT_EQ(data.formats(), QStringList{QLatin1String(kUriListMimeType)});
    // Names with a space and a non-ASCII letter read back unchanged and in the order written.
    const std::vector<CAtlString> read = FileNamesOnPasteboard(PasteboardContentOf(&data));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(FilePathText::ToUtf8(read[0]), scratch.U8("plan.pdf"));
    EXPECT_EQ(FilePathText::ToUtf8(read[1]), scratch.U8("a b\u00e9.png"));
}

TEST(GalleryTreeOnPasteboardTest, OwnReferenceReadsBackAndOthersDoNot)
{
    QMimeData data;
    CAtlString identifier;
    // Empty data holds no reference.
    EXPECT_FALSE(GalleryTreeReferenceOnPasteboard(&data, identifier));
    FillPasteboardWithGalleryTreeReference(&data, CAtlString(u"{folder-7}"));
    ASSERT_TRUE(GalleryTreeReferenceOnPasteboard(&data, identifier));
    EXPECT_EQ(identifier, CAtlString(u"{folder-7}"));
    // Three payloads not written by FillPasteboardWithGalleryTreeReference, placed under the same
    // format, are all refused. The identifier must stay untouched.
    for (const char* foreign : {"1:{folder-7}", "12345:0x7ffd1234", "garbage"}) {
        data.setData(QLatin1String(kOrvelGalleryTreeObjectMimeType), QByteArray(foreign));
        CAtlString kept(u"kept");
        EXPECT_FALSE(GalleryTreeReferenceOnPasteboard(&data, kept)) << foreign;
        EXPECT_EQ(kept, CAtlString(u"kept"));
    }
}

} // namespace
