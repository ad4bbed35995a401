// The pasteboard bridge over QMimeData contents and the system clipboard:
// what a paste makes of each kind of content, the drag kinds and preview
// pictures, the life of the clipboard's data, and content that must change
// nothing.
#include "PasteboardFixture.h"

#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXImage.h"
#include "pageengine/CrossPlatformClipboard.h"
#include "libVantricaDocument/TemplateInfo.h"
#include "pageengine/ExternalDataProvider.h"
#include "pageengine/PasteboardContent.h"

#include <QBuffer>
#include <QFileInfo>
#include <QUrl>

#include <cmath>
#include <functional>
#include <vector>
#include <memory>

namespace {

// One row of the paste table: what the pasteboard holds, and what the paste
// must leave on the current page.
struct tagPASTECASE
{
    // Label handed to SCOPED_TRACE.
    const char* name;
    // Puts the row's content into a fresh QMimeData.
    std::function<void(QMimeData&)> fill;
    // True pastes at the clicked point (400,300), as a context menu does. False passes no point,
    // and the object lands at the origin.
    bool centred;
    // Both the expected return value and whether the object count grows by one.
    bool pasted;
    // Checked only on rows that paste.
    ANNOTATION_TYPE type;
};

// TIFF bytes of a solid image. The save result is not checked, so a failed save gives an empty
// array.
QByteArray TiffOfSize(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "TIFF");
    return bytes;
}

class PasteboardUtilTest : public PasteboardFixture
{
protected:
    // A picture object of a PNG, at the raw rectangle.
    CComPtr<IAnnotation4Base> MakePicture(RectF rect)
    {
        // The picture's own 40x30 size is replaced by the rect through put_RawPosition below.
        QImage image(QSize(40, 30), QImage::Format_RGB32);
        image.fill(Qt::yellow);
        // Made by the bridge bound in SetUp, so it needs that binding.
        CComPtr<IAnnotation4Base> picture = PasteboardUtil::currentPasteboard()->createAnnotationFromImage(image);
        EXPECT_NE(picture, nullptr);
        if (picture != nullptr) {
            EXPECT_EQ(picture->put_RawPosition(rect.X, rect.Y, rect.X + rect.Width, rect.Y + rect.Height), S_OK);
        }
        return picture;
    }
    // The XML of one object as page files hold it.
    std::string ObjectXml(IAnnotation4Base* object)
    {
        CAtlStringA text;
        // The XSAVE_CURRENT form of the object, which the capture tests wrap in a capture element.
        EXPECT_EQ(CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(object, text, XSAVE_CURRENT), S_OK);
        return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
    }
    // The current page as framed page XML: its "svg" element inside the
    // frame element the page types carry.
    std::string FramedPageXml()
    {
        CExternalDataProvider provider(CurrentController()->GetPageModel());
        // Keeps the text from the first "<svg" on and wraps it in the frame element; the EXPECT
        // records a failure when no svg element is found.
        std::string page(provider.GetPageXMLFromMyself().GetString());
        const size_t svg = page.find("<svg");
        EXPECT_NE(svg, std::string::npos);
        return "<ORVEL_SVG_XML_PAGE>" + page.substr(svg) + "</ORVEL_SVG_XML_PAGE>";
    }
    CAtlString PlainText(IAnnotation4Base* object)
    {
        // Empty default, so a failed read returns an empty string after recording the failure.
        CStringProp text(PROP_PLAIN_TEXT, CAtlString());
        EXPECT_EQ(object->GetProperty(&text), S_OK);
        return text.m_value;
    }
};

TEST_F(PasteboardUtilTest, PastesEachKindOfContentOnTheCurrentPage)
{
    // The two text rows differ only in the centred flag. The last two rows carry nothing usable
    // and expect no object, so their type is never checked.
    const tagPASTECASE cases[] = {
        {"plain text from the menu", [](QMimeData& d) { d.setText(QStringLiteral("Hello board")); }, false, true,
         ANNOTATION_TEXT},
        {"plain text from a context menu", [](QMimeData& d) { d.setText(QStringLiteral("Hello board")); }, true, true,
         ANNOTATION_TEXT},
        {"RTF beside text",
         [](QMimeData& d) {
             // Plain text beside RTF; RichTextWinsOverPlainText shows the RTF is used.
             d.setData(QLatin1String(kRtfMimeType), QByteArray("{\\rtf1\\ansi Alpha}"));
             d.setText(QStringLiteral("Beta"));
         },
         false, true, ANNOTATION_TEXT},
        {"TIFF data", [](QMimeData& d) { d.setData(QLatin1String(kTiffMimeType), TiffOfSize(QSize(64, 48))); }, false,
         true, ANNOTATION_RASTER_IMAGE},
        {"PNG data of another program",
         [](QMimeData& d) {
             QImage image(QSize(30, 20), QImage::Format_RGB32);
             image.fill(Qt::blue);
             QByteArray bytes;
             QBuffer buffer(&bytes);
             buffer.open(QIODevice::WriteOnly);
             image.save(&buffer, "PNG");
             d.setData(QStringLiteral("image/png"), bytes);
         },
         false, true, ANNOTATION_RASTER_IMAGE},
        {"nothing", [](QMimeData&) {}, false, false, ANNOTATION_TEXT},
        {"an empty text", [](QMimeData& d) { d.setText(QString()); }, false, false, ANNOTATION_TEXT},
    };
    // Each row binds a fresh bridge to fresh data, but objects pile up on one page, so counts are
    // taken relative to before.
    for (const tagPASTECASE& row : cases) {
        SCOPED_TRACE(row.name);
        QMimeData data;
        row.fill(data);
        const UINT before = ObjectCount();
        const PointF clicked(400.0f, 300.0f);
        PasteboardUtil* bridge = BindOther(data);
        // Centred rows pass the clicked point and true; the others pass nullptr and false.
        EXPECT_EQ(bridge->addPasteboardObjectToDocument(document, row.centred ? &clicked : nullptr, row.centred),
                  row.pasted);
        // ASSERT ends the whole test at the first row whose count is wrong, so later rows never
        // run on a page in an unknown state.
        ASSERT_EQ(ObjectCount(), before + (row.pasted ? 1u : 0u));
        if (!row.pasted)
            continue;
        // The newest object is the last foreground index.
        CComPtr<IAnnotation4Base> object = Object(ObjectCount() - 1);
        EXPECT_EQ(object->GetAnnotationType(), row.type);
        // The object's drawn rectangle (its frame included) lands at the
        // origin, or is centred on the clicked point.
        CAnnotationArray placed;
        placed.Add(object);
        // The tight rect of a one-object array gives its drawn area with the frame included. Its
        // centre must sit within 2 units of 400,300, or its left and top within 1 unit of 0.
        const CRect drawn = placed.GetTightArrayBoundingRect();
        if (row.centred) {
            EXPECT_NEAR((drawn.left + drawn.right) / 2.0, 400.0, 2.0);
            EXPECT_NEAR((drawn.top + drawn.bottom) / 2.0, 300.0, 2.0);
        } else {
            EXPECT_NEAR(drawn.left, 0, 1);
            EXPECT_NEAR(drawn.top, 0, 1);
        }
    }
}

TEST_F(PasteboardUtilTest, RichTextWinsOverPlainText)
{
    QMimeData data;
    data.setData(QLatin1String(kRtfMimeType), QByteArray("{\\rtf1\\ansi Alpha}"));
    data.setText(QStringLiteral("Beta"));
    // The returned array is new and owned here; one object is made from the RTF.
    std::unique_ptr<CAnnotationArray> objects(BindOther(data)->getOtherAnnotationsFromPasteboard());
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->GetCount(), 1u);
    // "Alpha" comes from the RTF, not from the plain "Beta".
    EXPECT_NE(QStringFromAtl(PlainText((*objects)[0])).indexOf(QLatin1String("Alpha")), -1);
}

TEST_F(PasteboardUtilTest, PlainTextIsLaidOutInTimesAtThePageWidth)
{
    QMimeData data;
    // One unbroken run of 400 characters.
    data.setText(QString(400, QLatin1Char('w')));
    std::unique_ptr<CAnnotationArray> objects(BindOther(data)->getOtherAnnotationsFromPasteboard());
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->GetCount(), 1u);
    CFontInfoProp font;
    ASSERT_EQ((*objects)[0]->GetProperty(&font), S_OK);
    EXPECT_EQ(QStringFromAtl(font.m_value.m_face), QStringLiteral("Times New Roman"));
    // The text object's raw width stays within 801 units, however long the line is.
    EXPECT_LE(RawRect((*objects)[0]).Width, 801.0f);
}

TEST_F(PasteboardUtilTest, OwnObjectsComeBackAndALockedClonerArrivesPlain)
{
    // A raster picture, marked as a cloner and locked with flags 7 before the copy.
    CComPtr<IAnnotation4Base> shape = MakePicture(RectF(100, 120, 200, 80));
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->PutProperty(CBoolProp(PROP_CLONER, true)), S_OK);
    ASSERT_EQ(shape->PutProperty(CLongProp(PROP_LOCK_FLAGS, 7)), S_OK);
    CAnnotationArray set;
    set.Add(shape);
    // The current bridge is the general one, so this writes the system clipboard.
    PasteboardUtil::currentPasteboard()->fillPasteboard(set);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->hasFormat(QLatin1String(kOrvelAnnotationMimeType)));

    const UINT before = ObjectCount();
    // With default arguments the paste reads the clipboard written above; the new object arrives
    // unlocked and no longer a cloner.
    EXPECT_TRUE(PasteboardUtil::currentPasteboard()->addPasteboardObjectToDocument());
    ASSERT_EQ(ObjectCount(), before + 1);
    CComPtr<IAnnotation4Base> pasted = Object(ObjectCount() - 1);
    EXPECT_EQ(pasted->GetAnnotationType(), ANNOTATION_RASTER_IMAGE);
    EXPECT_FALSE(BoolProperty(pasted, PROP_CLONER));
    EXPECT_EQ(LongProperty(pasted, PROP_LOCK_FLAGS), 0);
    // One undo step takes the paste back.
    document->GetUndoRedoManager()->Undo();
    EXPECT_EQ(ObjectCount(), before);
}

TEST_F(PasteboardUtilTest, AnObjectSetPasteMakesClonersPlain)
{
    CComPtr<IAnnotation4Base> shape = MakeShape(RectF(10, 10, 50, 50));
    ASSERT_EQ(shape->PutProperty(CBoolProp(PROP_CLONER, true)), S_OK);
    ASSERT_EQ(shape->PutProperty(CLongProp(PROP_LOCK_FLAGS, 7)), S_OK);
    CAnnotationArray set;
    set.Add(shape);
    const UINT before = ObjectCount();
    // The objects passed in are the ones placed: the cloner and lock checks read shape itself.
    EXPECT_EQ(PasteboardUtil::currentPasteboard()->pasteAnnotationsOnPage(set), S_OK);
    ASSERT_EQ(ObjectCount(), before + 1);
    EXPECT_FALSE(BoolProperty(shape, PROP_CLONER));
    EXPECT_EQ(LongProperty(shape, PROP_LOCK_FLAGS), 0);
}

TEST_F(PasteboardUtilTest, PagesAndPageBackgroundsArriveFromTheirTypes)
{
    const UINT pages = document->GetPageListModel()->GetNumberOfPages();
    // The current page, named and coloured, gives the text of both types.
    CurrentController()->SetPageName(CAtlString(u"Source page"));
    CurrentController()->SetBackgroundColor(0x336699u);
    // The same framed text serves both the page type and the background type.
    const std::string framed = FramedPageXml();
    const tagPAGEID first = document->GetDocUIState()->GetCurrentPage();

    CPasteboardContent page;
    page.SetData(kOrvelPageMimeType, framed);
    // Index 1 inserts the page at display index 1 and makes it current, carrying the source page's
    // name.
    ASSERT_EQ(AddPasteBoardObjectToPageList(document, page, 1), S_OK);
    EXPECT_EQ(document->GetPageListModel()->GetNumberOfPages(), pages + 1);
    EXPECT_EQ(document->GetPageListModel()->GetPageDisplayIndex(document->GetDocUIState()->GetCurrentPage()), 1);
    EXPECT_EQ(QStringFromAtl(CurrentController()->GetPageModel()->GetPageName()), QStringLiteral("Source page"));

    // A background fills the current page without adding one.
    const tagPAGEID blank = document->GetPageListController()->AddPage(2);
    document->GetDocUIState()->SetCurrentPage(blank, true);
    ASSERT_NE(CurrentController()->GetPageModel()->GetBackgroundColor() & 0xFFFFFFu, 0x336699u);
    CPasteboardContent background;
    background.SetData(kOrvelPageBackgroundMimeType, framed);
    // A background paste adds no page: the count stays at pages + 2 (counting the blank page), the
    // current page is kept, and the colour is copied.
    ASSERT_EQ(AddPasteBoardObjectToPageList(document, background, 0), S_OK);
    EXPECT_EQ(document->GetPageListModel()->GetNumberOfPages(), pages + 2);
    EXPECT_EQ(document->GetDocUIState()->GetCurrentPage(), blank);
    EXPECT_EQ(CurrentController()->GetPageModel()->GetBackgroundColor() & 0xFFFFFFu, 0x336699u);
    EXPECT_NE(blank, first);

    CPasteboardContent none;
    // Empty content fails with E_FAIL, and truncated page XML with some failing code; neither adds
    // a page.
    EXPECT_EQ(AddPasteBoardObjectToPageList(document, none, 0), E_FAIL);
    CPasteboardContent malformed;
    malformed.SetData(kOrvelPageMimeType, "<ORVEL_SVG_XML_PAGE><svg");
    EXPECT_TRUE(FAILED(AddPasteBoardObjectToPageList(document, malformed, 0)));
    EXPECT_EQ(document->GetPageListModel()->GetNumberOfPages(), pages + 2);
}

TEST_F(PasteboardUtilTest, ScreenCapturesAreNarrowedTo790Units)
{
    struct tagCAPTURE
    {
        float width, height, expectedWidth, expectedHeight;
    };
    // Wider than 790 is scaled down with its aspect kept: 1580x600 becomes 790x300. A 400x300
    // capture is left alone.
    const tagCAPTURE cases[] = {{1580, 600, 790, 300}, {400, 300, 400, 300}};
    for (const tagCAPTURE& row : cases) {
        SCOPED_TRACE(row.width);
        CComPtr<IAnnotation4Base> picture = MakePicture(RectF(20, 30, row.width, row.height));
        CPasteboardContent capture;
        // Wraps the object's XML in a capture element.
        capture.SetData(kOrvelScreenCaptureMimeType, "<capture>" + ObjectXml(picture) + "</capture>");
        const UINT before = ObjectCount();
        ASSERT_EQ(GetScreenCaptureFromPasteBoard(document, capture), S_OK);
        ASSERT_EQ(ObjectCount(), before + 1);
        const RectF rect = RawRect(Object(ObjectCount() - 1));
        EXPECT_NEAR(rect.Width, row.expectedWidth, 1.0f);
        EXPECT_NEAR(rect.Height, row.expectedHeight, 1.0f);
    }
    CPasteboardContent empty;
    // Empty content and a capture without an object give E_FAIL; a null document gives
    // E_INVALIDARG even with content present.
    EXPECT_EQ(GetScreenCaptureFromPasteBoard(document, empty), E_FAIL);
    CPasteboardContent noObject;
    noObject.SetData(kOrvelScreenCaptureMimeType, "<capture/>");
    EXPECT_EQ(GetScreenCaptureFromPasteBoard(document, noObject), E_FAIL);
    EXPECT_EQ(GetScreenCaptureFromPasteBoard(nullptr, noObject), E_INVALIDARG);
}

// The board software's capture, announced to the window, comes from the
// general pasteboard under its own type alone.
TEST_F(PasteboardUtilTest, TheWindowTakesTheCaptureFromTheGeneralPasteboard)
{
    CComPtr<IAnnotation4Base> picture = MakePicture(RectF(20, 30, 400, 300));
    // Allocated with new because QClipboard::setMimeData takes ownership of it.
    auto* data = new QMimeData;
    data->setData(QLatin1String(kOrvelScreenCaptureMimeType),
                  QByteArray::fromStdString("<capture>" + ObjectXml(picture) + "</capture>"));
    // The plain text is ignored: only the capture type is read, so the page gets one object.
    data->setText(QStringLiteral("not pasted"));
    QGuiApplication::clipboard()->setMimeData(data);
    const UINT pages = document->GetPageListModel()->GetNumberOfPages();
    // False places the capture on the current page instead of a new one.
    window->GetScreenCapture(false);
    EXPECT_EQ(document->GetPageListModel()->GetNumberOfPages(), pages);
    ASSERT_EQ(ObjectCount(), 1u);
    // Its frame, resize handles included, at the page's corner.
    const CRect frame = Object(0)->get_RedrawRect(false, 1.0f);
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.top, 0);
    EXPECT_NEAR(RawRect(Object(0)).Width, 400.0f, 1.0f);
    EXPECT_EQ(document->GetUndoRedoManager()->GetUndoType(), UNDOTYPE_SCREEN_CAPTURE);

    // True inserts a new page at display index 1, makes it current and puts the capture there.
    window->GetScreenCapture(true);
    EXPECT_EQ(document->GetPageListModel()->GetNumberOfPages(), pages + 1);
    EXPECT_EQ(document->GetPageListModel()->GetPageDisplayIndex(document->GetDocUIState()->GetCurrentPage()), 1);
    EXPECT_EQ(ObjectCount(), 1u);

    // A pasteboard without a capture: nothing at all.
    QGuiApplication::clipboard()->setText(QStringLiteral("only words"));
    window->GetScreenCapture(true);
    EXPECT_EQ(document->GetPageListModel()->GetNumberOfPages(), pages + 1);
}

TEST_F(PasteboardUtilTest, DragKindsFollowTheDraggedContent)
{
    const std::string wav = temp.File("ring.wav");
    const std::string wav2 = temp.File("bell.wav");
    ASSERT_TRUE(temp.Write("ring.wav", "RIFF"));
    ASSERT_TRUE(temp.Write("bell.wav", "RIFF"));
    ASSERT_TRUE(temp.Write("notes.bin", "x"));
    struct tagKIND
    {
        const char* name;
        std::function<void(QMimeData&)> fill;
        int kind;
    };
    // Builds a fill function that sets the given paths as local file URLs.
    const auto files = [](std::vector<std::string> paths) {
        return [paths](QMimeData& d) {
            QList<QUrl> urls;
            for (const std::string& path : paths)
                urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
            d.setUrls(urls);
        };
    };
    // Element names are matched case-insensitively, and ink wins over text. Other elements, two
    // sounds, a non-sound file or no data all give the object kind. Only a single sound file gives
    // the sound kind.
    const tagKIND cases[] = {
        {"text", [](QMimeData& d) { d.setData(QLatin1String(kOrvelAnnotationMimeType), "<svg><text/></svg>"); },
         kDragKindText},
        {"ink", [](QMimeData& d) { d.setData(QLatin1String(kOrvelAnnotationMimeType), "<svg><polyline/></svg>"); },
         kDragKindInk},
        {"ink and text", [](QMimeData& d) { d.setData(QLatin1String(kOrvelAnnotationMimeType), "<svg><TEXT/><PolyLine/></svg>"); },
         kDragKindInk},
        {"a shape", [](QMimeData& d) { d.setData(QLatin1String(kOrvelAnnotationMimeType), "<svg><rect/></svg>"); },
         kDragKindObject},
        {"one sound", files(std::vector<std::string>{wav}), kDragKindSound},
        {"two sounds", files(std::vector<std::string>{wav, wav2}), kDragKindObject},
        {"another file", files(std::vector<std::string>{temp.File("notes.bin")}), kDragKindObject},
        {"nothing", [](QMimeData&) {}, kDragKindObject},
    };
    for (const tagKIND& row : cases) {
        SCOPED_TRACE(row.name);
        QMimeData data;
        row.fill(data);
        // A fresh Drag-bound bridge per row.
        EXPECT_EQ(PasteboardUtil::withPasteboard(&data, ePasteboardKind::Drag)->currentZRKDragType(), row.kind);
    }
}

TEST_F(PasteboardUtilTest, PreviewIsThePictureOfDraggedPictureData)
{
    QMimeData data;
    data.setData(QLatin1String(kTiffMimeType), TiffOfSize(QSize(64, 48)));
    // An owned image the size of the dragged TIFF. Text-only data gives no preview.
    std::unique_ptr<KXImage> preview(PasteboardUtil::withPasteboard(&data, ePasteboardKind::Drag)->previewKXImage());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetWidth(), 64u);
    EXPECT_EQ(preview->GetHeight(), 48u);
    QMimeData text;
    text.setText(QStringLiteral("words"));
    EXPECT_EQ(PasteboardUtil::withPasteboard(&text, ePasteboardKind::Drag)->previewKXImage(), nullptr);
}

TEST_F(PasteboardUtilTest, ACopyWritesEveryFormInOrder)
{
    CComPtr<IAnnotation4Base> shape = MakeShape(RectF(10, 20, 120, 60));
    CAnnotationArray set;
    set.Add(shape);
    PasteboardUtil* bridge = PasteboardUtil::currentPasteboard();
    // The formats are written in this exact order, and the URI list names one file that exists.
    bridge->fillPasteboard(set);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), (QStringList{QLatin1String(kOrvelAnnotationMimeType),
                                            QLatin1String(kOrvelAnnotationExternalMimeType),
                                            QLatin1String(kUriListMimeType), QLatin1String(kPdfMimeType),
                                            QLatin1String(kTiffMimeType)}));
    ASSERT_EQ(data->urls().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(data->urls().front().toLocalFile()));
    // The general change counter has recorded this write.
    EXPECT_TRUE(bridge->generalChanges().HoldsOwnWrite());
    // An empty set leaves the clipboard as it was.
    CAnnotationArray none;
    // An empty set writes nothing: the counter still matches, so the clipboard was not touched.
    bridge->fillPasteboard(none);
    EXPECT_TRUE(bridge->generalChanges().HoldsOwnWrite());
}

TEST_F(PasteboardUtilTest, ADragAfterACopyKeepsTheCopysFiles)
{
    CAnnotationArray set;
    set.Add(MakeShape(RectF(10, 20, 120, 60)));
    PasteboardUtil::currentPasteboard()->fillPasteboard(set);
    // The file the copy wrote.
    const QString copied = QGuiApplication::clipboard()->mimeData()->urls().value(0).toLocalFile();
    ASSERT_TRUE(QFileInfo::exists(copied));
    QMimeData drag;
    // Both drags write their own QMimeData through the Drag provider; the second replaces the
    // first.
    PasteboardUtil::withPasteboard(&drag, ePasteboardKind::Drag)->fillPasteboard(set);
    QMimeData later;
    PasteboardUtil::withPasteboard(&later, ePasteboardKind::Drag)->fillPasteboard(set);
    // Only the Drag provider was replaced, so the copy's file survives and the clipboard still
    // names it.
    EXPECT_TRUE(QFileInfo::exists(copied));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls().value(0).toLocalFile(), copied);
    // The first drag's files went with its provider.
    EXPECT_FALSE(QFileInfo::exists(drag.urls().value(0).toLocalFile()));
}

TEST_F(PasteboardUtilTest, ReleaseEmptiesOnlyTheProgramsOwnCopy)
{
    CAnnotationArray set;
    set.Add(MakeShape(RectF(10, 20, 120, 60)));
    PasteboardUtil::currentPasteboard()->fillPasteboard(set);
    const QString copied = QGuiApplication::clipboard()->mimeData()->urls().value(0).toLocalFile();
    // Releasing while the clipboard holds the program's own write empties it and removes the
    // copy's file.
    PasteboardUtil::deleteInstance();
    const QMimeData* left = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(left == nullptr || left->formats().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(copied));

    // A new bridge is made after the release; the clipboard is then overwritten with foreign text,
    // which a release must keep.
    PasteboardUtil::currentPasteboard()->fillPasteboard(set);
    QGuiApplication::clipboard()->setText(QStringLiteral("another program's text"));
    PasteboardUtil::deleteInstance();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("another program's text"));
}

TEST_F(PasteboardUtilTest, APasteAfterTheLastWindowClosedDoesNothing)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    // The bridge has a temp file manager while a window is open.
    ASSERT_NE(PasteboardUtil::currentPasteboard()->tempFileManager(), nullptr);
    // Closing the window, dropping the controller and clearing currentWindow leave the bridge
    // without a document.
    window->close();
    controller.reset();
    application.currentWindow = nullptr;
    PasteboardUtil* bridge = PasteboardUtil::currentPasteboard();
    EXPECT_EQ(bridge->document(), nullptr);
    EXPECT_EQ(bridge->tempFileManager(), nullptr);
    // Each paste entry point returns false, null or S_OK without adding anything, and the
    // clipboard text is kept.
    EXPECT_FALSE(bridge->addPasteboardObjectToDocument());
    EXPECT_EQ(bridge->getOtherAnnotationsFromPasteboard(), nullptr);
    EXPECT_EQ(bridge->getGalleryItemFilesFromPasteboard(), nullptr);
    CAnnotationArray none;
    EXPECT_EQ(bridge->pasteAnnotationsOnPage(none), S_OK);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST_F(PasteboardUtilTest, MalformedOrHugeOwnTypesAddNothing)
{
    // One byte past the file-list bound.
    const std::string huge(kMaxPasteboardFileListBytes + 1, 'a');
    struct tagBAD
    {
        const char* name;
        const char* mime;
        std::string bytes;
    };
    // Each row is one own type with content that is truncated, names no gallery item, exceeds the
    // bound, or has no svg element.
    const tagBAD cases[] = {
        {"unclosed annotation XML", kOrvelAnnotationMimeType, "<svg><rect"},
        {"items naming no gallery item", kOrvelAnnotationExternalMimeType,
         "<clipboard><item xlink:href=\"/etc/passwd\" x=\"0\" y=\"0\"/></clipboard>"},
        {"a file list past its bound", kUriListMimeType, "file:///" + huge},
        {"a page of no svg", kOrvelPageMimeType, "<ORVEL_SVG_XML_PAGE/>"},
    };
    for (const tagBAD& row : cases) {
        SCOPED_TRACE(row.name);
        QMimeData data;
        // Built with an explicit size, so the bytes need no terminator.
        data.setData(QLatin1String(row.mime), QByteArray(row.bytes.data(), static_cast<qsizetype>(row.bytes.size())));
        const UINT before = ObjectCount();
        const UINT pages = document->GetPageListModel()->GetNumberOfPages();
        // Each row returns false and adds neither objects nor pages.
        EXPECT_FALSE(BindOther(data)->addPasteboardObjectToDocument());
        EXPECT_EQ(ObjectCount(), before);
        EXPECT_EQ(document->GetPageListModel()->GetNumberOfPages(), pages);
    }
}

} // namespace

namespace {

TEST_F(PasteboardUtilTest, AConvertedFileIsPastedOnTheCurrentPage)
{
    // The default 120x80 PNG.
    const std::string png = WritePicture("converted.png");
    const UINT before = ObjectCount();
    PasteboardUtilFileDoneConvertingAction action;
    // Puts the finished file on the current page as a raster picture; the second argument shows in
    // no check here.
    action.fileDoneAction(COrvelFilePath(AtlStringFromQ(QString::fromStdString(png))), CAtlString(u"ignored"));
    ASSERT_EQ(ObjectCount(), before + 1);
    EXPECT_EQ(Object(before)->GetAnnotationType(), ANNOTATION_RASTER_IMAGE);
    // The file itself stays where it was; the page uses a copy.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(png)));
}

} // namespace

namespace {

TEST_F(PasteboardUtilTest, ADragStartWritesTheAnnotationXmlAlone)
{
    CAnnotationArray set;
    set.Add(MakeShape(RectF(10, 20, 120, 60)));
    QMimeData drag;
    // Leftover text, which the write below removes.
    drag.setText(QStringLiteral("left from before"));
    // Writes only the annotation XML type, replacing all earlier formats.
    PasteboardUtil::withPasteboard(&drag, ePasteboardKind::Drag)->fillPasteboardWithInternalRepresentationOnly(set);
    EXPECT_EQ(drag.formats(), QStringList{QLatin1String(kOrvelAnnotationMimeType)});
    EXPECT_TRUE(drag.data(QLatin1String(kOrvelAnnotationMimeType)).startsWith("<svg"));
    // An empty set leaves the data as it was.
    CAnnotationArray none;
    // An empty set leaves the data unchanged.
    PasteboardUtil::withPasteboard(&drag, ePasteboardKind::Drag)->fillPasteboardWithInternalRepresentationOnly(none);
    EXPECT_EQ(drag.formats(), QStringList{QLatin1String(kOrvelAnnotationMimeType)});
}

} // namespace

namespace {

TEST_F(PasteboardUtilTest, DroppedFilesBecomeGalleryItemFiles)
{
    QMimeData data;
    // A single dropped PNG file.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(WritePicture("gallery.png")))});
    std::unique_ptr<COrvelFilePathArray> items(BindOther(data)->getGalleryItemFilesFromPasteboard());
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->GetCount(), 1u);
    // It becomes a file with the .galleryitem extension that exists; the compare ignores case.
    EXPECT_EQ(QStringFromAtl((*items)[0].GetFileExtension()).toLower(), QStringLiteral(".galleryitem"));
    EXPECT_TRUE(QFileInfo::exists(QStringFromAtl((*items)[0])));

    QMimeData nothing;
    // Data with no files gives null.
    EXPECT_EQ(BindOther(nothing)->getGalleryItemFilesFromPasteboard(), nullptr);
}

} // namespace
