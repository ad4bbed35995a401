/*
 * Connects the open document to a pasteboard. A single shared instance is rebound by
 * withPasteboard before each use: to the current document window's document, and to either the
 * system clipboard (General) or a caller's QMimeData (Drag or Other). Writes go through BeginWrite
 * and CommitWrite, and m_providers keeps one provider per kind, so the files it made outlive the
 * write. Reads turn the mime data, filtered by per-type size bounds, into a CPasteboardContent
 * snapshot, and each import builds a fresh converter and clipboard over it. setApplication must
 * run before binding; without it there is no document and the bridge stays unbound.
 */
#include "docwindow/PasteboardUtil.h"

#include "annotations/AnnProp.h"
#include "annotations/ITempFileManager.h"
#include "docwindow/DocumentWindowInterfaces.h"
#include "docwindow/document/FileConverter.h"
#include "drawing/KXImage.h"
#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/OrvelResourceManager.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/CrossPlatformClipboard.h"
#include "pageengine/ExternalDataConverter.h"
#include "pageengine/ExternalDataProvider.h"
#include "pageview/ObjectSetPictures.h"
#include "pageview/PasteboardTypes.h"
#include "shell/QtText.h"
#include "shell/Settings.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

#include <string>

namespace {

// Created lazily by withPasteboard; deleteInstance frees it and resets it, so the next call makes
// a new one.
PasteboardUtil* g_pasteboardInstance = nullptr;
IDocumentApplication* g_pasteboardApplication = nullptr;
// Empty until setApplication runs, and isBoardAttached then answers false.
std::function<bool()> g_isBoardAttached;

QByteArray BytesOf(const CAtlStringA& text)
{
    // The explicit length copies every byte, including embedded zeros, without relying on a
    // terminator.
    return QByteArray(text.GetString(), text.GetLength());
}

QClipboard* SystemClipboard()
{
    // Clipboard access needs a QGuiApplication. Under a plain QCoreApplication, or with no
    // application, this is null, and IsBound then fails for General.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr ? QGuiApplication::clipboard()
                                                                                   : nullptr;
}

// The formats of the data within their bounds. Picture data of a type the
// image readers take, from another program, stands where TIFF would: such
// programs offer PNG or JPEG rather than TIFF on this platform.
CPasteboardContent BoundedContentOf(const QMimeData* data)
{
    CPasteboardContent content;
    if (data == nullptr)
        return content;
    QByteArray picture;
    for (const QString& format : data->formats()) {
        const std::string mime = format.toStdString();
        const QByteArray bytes = data->data(format);
        // A format larger than its bound is dropped whole, not truncated.
        if (static_cast<size_t>(bytes.size()) > PasteboardFormatBound(mime))
            continue;
        content.SetData(mime, std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
        // Only the first decodable image format, in the order formats() lists them, is kept.
        if (picture.isEmpty() && format.startsWith(QLatin1String("image/")) &&
            QImageReader::supportedMimeTypes().contains(format.toLatin1()))
            picture = bytes;
    }
    // A source offering only image/png ends up with both a PNG and a TIFF entry holding the same
    // bytes.
    if (!content.HasFormat(kTiffMimeType) && !picture.isEmpty())
        content.SetData(kTiffMimeType, std::string(picture.constData(), static_cast<size_t>(picture.size())));
    return content;
}

// The picture of the content's TIFF (or stand-in) data; null for none.
QImage PictureOf(const CPasteboardContent& content)
{
    if (!content.HasFormat(kTiffMimeType))
        return QImage();
    const std::string bytes = content.Data(kTiffMimeType);
    // fromRawData avoids a copy while bytes is alive; fromData decodes into an image that owns its
    // pixels.
    return QImage::fromData(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The image as a new temporary PNG file; empty when it could not be
// written.
COrvelFilePath WriteTemporaryPng(const QImage& image)
{
    if (image.isNull())
        return COrvelFilePath();
    const COrvelFilePath file = COrvelFilePath::CreateTempFileName(u".png", u"ZRKTemp");
    if (file.IsEmptyPath())
        return COrvelFilePath();
    if (!image.save(QStringFromAtl(file), "PNG")) {
        // A failed save may leave a partial file, which is removed so no stray temp file remains.
        CFileManipulator::DeleteFile(file);
        return COrvelFilePath();
    }
    return file;
}

CNotePageController* CurrentPageController(IVantricaDocument* document)
{
    // Any missing link in the chain gives null, and pasteAnnotationsOnCurrentPage treats that as
    // nothing to do.
    if (document == nullptr || document->GetPageListController() == nullptr || document->GetDocUIState() == nullptr)
        return nullptr;
    return document->GetPageListController()->GetPageController(document->GetDocUIState()->GetCurrentPage());
}

UINT PageCountOf(IVantricaDocument* document)
{
    // The document must not be null; a missing page list model counts as zero pages.
    return document->GetPageListModel() != nullptr ? document->GetPageListModel()->GetNumberOfPages() : 0;
}

bool HasFileList(const CPasteboardContent& content)
{
    // Either a URI list or the attachments-tab type counts as a list of files.
    return content.HasFormat(kUriListMimeType) || content.HasFormat(kOrvelAttachmentsTabMimeType);
}

} // namespace

// ------------------------------------------------------------------ binding

void PasteboardUtil::setApplication(IDocumentApplication* application, std::function<bool()> isBoardAttached)
{
    // Both values are read at every bind: the callback decides the board flag that each new
    // converter is built with.
    g_pasteboardApplication = application;
    g_isBoardAttached = std::move(isBoardAttached);
}

bool PasteboardUtil::isBoardAttached()
{
    return g_isBoardAttached ? g_isBoardAttached() : false;
}

PasteboardUtil* PasteboardUtil::currentPasteboard()
{
    // Always rebinds to the system clipboard, replacing whatever kind and data were bound before.
    return withPasteboard(nullptr, ePasteboardKind::General);
}

PasteboardUtil* PasteboardUtil::withPasteboard(QMimeData* data, ePasteboardKind kind)
{
    // Every call rebinds, so a binding cannot be relied on across another withPasteboard or
    // currentPasteboard call.
    if (g_pasteboardInstance == nullptr)
        g_pasteboardInstance = new PasteboardUtil();
    g_pasteboardInstance->Bind(data, kind);
    return g_pasteboardInstance;
}

PasteboardUtil* PasteboardUtil::instance()
{
    return g_pasteboardInstance;
}

void PasteboardUtil::deleteInstance()
{
    delete g_pasteboardInstance;
    g_pasteboardInstance = nullptr;
}

PasteboardUtil::PasteboardUtil() = default;

PasteboardUtil::~PasteboardUtil()
{
    // Nobody else may be left with the paths of files about to be deleted.
    QClipboard* clipboard = SystemClipboard();
    // Clears only when a General provider exists and the change record reports that the clipboard
    // still holds a write recorded here, so content written since by others stays.
    if (m_providers.Holds(ePasteboardKind::General) && clipboard != nullptr && m_generalChanges.HoldsOwnWrite())
        clipboard->clear(QClipboard::Clipboard);
}

void PasteboardUtil::Bind(QMimeData* data, ePasteboardKind kind)
{
    IDocumentWindow* window =
        g_pasteboardApplication != nullptr ? g_pasteboardApplication->GetCurrentDocumentWindow() : nullptr;
    m_pDocument = window != nullptr ? window->GetDocument() : nullptr;
    if (m_pDocument == nullptr) {
        // What the closed document left must not be used again: its
        // working folder is gone with it.
        m_pTempFileManager = nullptr;
        m_externalDataConverter.reset();
        m_clipboard.reset();
        m_attachmentsController = nullptr;
        m_pasteboard = nullptr;
        m_bBound = false;
        return;
    }
    m_pTempFileManager = m_pDocument->GetTempFileManager();
    m_kind = kind;
    // For General the data argument is ignored; the clipboard is read afresh at each use.
    m_pasteboard = kind == ePasteboardKind::General ? nullptr : data;
    // A Drag or Other bind without data leaves the bridge unbound: reads then return null and
    // writes do nothing.
    m_bBound = kind == ePasteboardKind::General || data != nullptr;
    // Converter and clipboard are rebuilt over the new content; the file converter is kept if
    // present, so one set by setFileConverter survives rebinding.
    externalDataConverter();
    crossPlatformClipboard();
    fileConverter();
    m_attachmentsController = m_pDocument->GetAttachmentsController();
    // Current becomes null when this kind has not been written yet.
    m_providers.Select(kind);
}

bool PasteboardUtil::IsBound() const
{
    if (!m_bBound || m_pDocument == nullptr)
        return false;
    // A General bind can still fail here later if the application loses clipboard access.
    return m_kind == ePasteboardKind::General ? SystemClipboard() != nullptr : m_pasteboard != nullptr;
}

const QMimeData* PasteboardUtil::mimeData() const
{
    if (!IsBound())
        return nullptr;
    if (m_kind == ePasteboardKind::General)
        return SystemClipboard()->mimeData(QClipboard::Clipboard);
    return m_pasteboard.data();
}

CPasteboardContent PasteboardUtil::content() const
{
    // A fresh bounded snapshot on every call; nothing is cached, so the result follows the
    // clipboard as it changes.
    return BoundedContentOf(mimeData());
}

CExternalDataConverter* PasteboardUtil::externalDataConverter()
{
    const CSettings* settings = pSettings_G;
    const bool board = isBoardAttached();
    // A new converter on every call deletes the previous one, so pointers from an earlier call
    // must not be used afterwards. Without settings, the sound and video capabilities are zero.
    m_externalDataConverter = std::make_unique<CExternalDataConverter>(
        board, settings != nullptr ? settings->GetSoundCapabilities() : 0,
        settings != nullptr ? settings->GetVideoCapabilities() : 0);
    return m_externalDataConverter.get();
}

ICrossPlatformClipboard* PasteboardUtil::crossPlatformClipboard()
{
    // Likewise replaced on each call, with the content as it stands now.
    m_clipboard.reset(new CCrossPlatformClipboard(content(), m_pTempFileManager));
    return m_clipboard.get();
}

IFileConverter* PasteboardUtil::fileConverter()
{
    // Unlike the converter and clipboard, created once and then reused.
    if (m_fileConverter == nullptr)
        m_fileConverter = std::make_unique<CFileConverter>();
    return m_fileConverter.get();
}

void PasteboardUtil::setFileConverter(std::unique_ptr<IFileConverter> converter)
{
    m_fileConverter = std::move(converter);
}

// ------------------------------------------------------------------ writing

QMimeData* PasteboardUtil::BeginWrite()
{
    // For General the caller gets a new QMimeData, which CommitWrite hands to the clipboard. For
    // other kinds the bound data is cleared and filled in place, and CommitWrite leaves it alone.
    if (!IsBound())
        return nullptr;
    if (m_kind == ePasteboardKind::General)
        return new QMimeData();
    m_pasteboard->clear();
    return m_pasteboard.data();
}

void PasteboardUtil::CommitWrite(QMimeData* data, bool recordChange)
{
    if (m_kind != ePasteboardKind::General || data == nullptr)
        return;
    // The clipboard takes the data; its change is counted as it happens.
    SystemClipboard()->setMimeData(data, QClipboard::Clipboard);
    // Only recorded writes count later as this bridge's own in the destructor's check.
    if (recordChange)
        m_generalChanges.Record();
}

QMimeData* PasteboardUtil::BeginObjectWrite(CAnnotationArray& objects)
{
    if (objects.GetCount() == 0 || !IsBound())
        return nullptr;
    // The previous provider of this kind, and its gallery files, are deleted here, before anything
    // is written.
    CExternalDataProvider* provider =
        m_providers.Replace(m_kind, std::make_unique<CExternalDataProvider>(objects));
    // IsBound was checked above, so BeginWrite cannot return null here.
    QMimeData* data = BeginWrite();
    data->setData(QLatin1String(kOrvelAnnotationMimeType), BytesOf(provider->GetAnnotationXMLFromMyself()));
    return data;
}

void PasteboardUtil::fillPasteboard(CAnnotationArray& objects)
{
    // After the internal annotation type come the forms other programs read: positioned gallery
    // items, file URLs, rich and plain text when present, then PDF and TIFF.
    QMimeData* data = BeginObjectWrite(objects);
    if (data == nullptr)
        return;
    // The provider BeginObjectWrite just made.
    CExternalDataProvider* provider = m_providers.Current();
    data->setData(QLatin1String(kOrvelAnnotationExternalMimeType), BytesOf(provider->GetPositionedGalleryItems()));
    COrvelFilePathArray files;
    provider->GetGalleryItemFiles(files);
    QList<QUrl> urls;
    for (size_t i = 0; i < files.GetCount(); i++)
        urls.append(QUrl::fromLocalFile(QStringFromAtl(files[i])));
    // setUrls runs even when the provider made no files.
    data->setUrls(urls);
    if (provider->HasText()) {
        data->setData(QLatin1String(kRtfMimeType), BytesOf(provider->GetRichText()));
        data->setText(QStringFromAtl(provider->GetPlainText()));
    }
    data->setData(QLatin1String(kPdfMimeType), CreatePDFDataFromAnnotationArray(objects));
    data->setData(QLatin1String(kTiffMimeType), CreateTIFFDataFromAnnotationArray(objects));
    CommitWrite(data, true);
}

// For empty objects or an unbound bridge, BeginObjectWrite returns null, and CommitWrite then does
// nothing.
void PasteboardUtil::fillPasteboardWithInternalRepresentationOnly(CAnnotationArray& objects)
{
    // The change count is not recorded: release leaves such a write alone.
    CommitWrite(BeginObjectWrite(objects), false);
}

void PasteboardUtil::fillPasteboardWithPage(INotePageModel* page)
{
    if (page == nullptr || !IsBound())
        return;
    // A page write replaces the provider of this kind just as an object write does.
    CExternalDataProvider* provider = m_providers.Replace(m_kind, std::make_unique<CExternalDataProvider>(page));
    QMimeData* data = BeginWrite();
    data->setData(QLatin1String(kOrvelPageMimeType), BytesOf(provider->GetPageXMLFromMyself()));
    CommitWrite(data, true);
}

// ------------------------------------------------------------------ pasting

bool PasteboardUtil::addPasteboardObjectToDocument()
{
    return addPasteboardObjectToDocument(m_pDocument);
}

bool PasteboardUtil::addPasteboardObjectToDocument(IVantricaDocument* document)
{
    // Defaults: no point, so the origin, and not centred.
    return addPasteboardObjectToDocument(document, nullptr, false);
}

bool PasteboardUtil::addPasteboardObjectToDocument(IVantricaDocument* document, const PointF* point, bool centred)
{
    // Refuses before touching the pasteboard when any of these pieces is missing.
    if (document == nullptr || !IsBound() || m_pTempFileManager == nullptr || document->GetDocUIState() == nullptr)
        return false;
    const PointF at = point != nullptr ? *point : PointF(0.0f, 0.0f);
    // A converter serves one import: each paste takes a fresh one over what
    // the pasteboard holds now.
    CExternalDataConverter* converter = externalDataConverter();
    ICrossPlatformClipboard* clipboard = crossPlatformClipboard();
    // When initialisation succeeds, the converter alone decides the paste; the fallback below runs
    // only when it fails.
    if (SUCCEEDED(converter->InitializeToTempFileManager(m_pTempFileManager, clipboard, fileConverter()))) {
        CAtlArray<tagANNOTATION_ID> added;
        // Counting pages first lets an import that added pages but no objects succeed: 3 pages
        // before and 4 after, with no ids added, returns true.
        const UINT pages = PageCountOf(document);
        const HRESULT result = converter->AddExternalDataToPage(
            UNDOTYPE_INSERT, at, document, document->GetDocUIState()->GetCurrentPageIndex(), centred, false, added);
        // Content the import read but could not use adds nothing: no
        // success to report.
        return result == S_OK && (added.GetCount() != 0 || PageCountOf(document) != pages);
    }
    // Fallback: only content the check recognises goes on to become text or picture objects.
    if (IsAnnotationInPasteBoardObject(content(), ApplicationMediaKinds()) == kClipNothing)
        return false;
    std::unique_ptr<CAnnotationArray> objects(getOtherAnnotationsFromPasteboard());
    if (objects == nullptr || objects->GetCount() == 0)
        return false;
    // Fallback objects are tiled, placed at the same point and centred as asked.
    return pasteAnnotationsOnCurrentPage(*objects, &at, false, true, false, centred) == S_OK;
}

HRESULT PasteboardUtil::pasteAnnotationsOnPage(CAnnotationArray& objects)
{
    return pasteAnnotationsOnCurrentPage(objects, nullptr, false, false, false, false);
}

HRESULT PasteboardUtil::pasteAnnotationsOnCurrentPage(CAnnotationArray& objects, const PointF* point, bool lock,
                                                      bool tile, bool limitWidth, bool center)
{
    // With no current page controller, nothing is pasted, yet S_OK is returned.
    CNotePageController* controller = CurrentPageController(m_pDocument);
    if (controller == nullptr)
        return S_OK;
    for (size_t i = 0; i < objects.GetCount(); i++) {
        CBoolProp cloner(PROP_CLONER, false);
        // Objects whose cloner flag is unset, unreadable or false keep all their properties.
        if (objects[i] == nullptr || FAILED(objects[i]->GetProperty(&cloner)) || !cloner.m_value)
            continue;
        // A pasted cloner is a plain, unlocked object.
        IgnoreResult(objects[i]->PutProperty(CBoolProp(PROP_CLONER, false)), "the object keeps the flag it had");
        IgnoreResult(objects[i]->PutProperty(CLongProp(PROP_LOCK_FLAGS, 0)), "the object keeps the locks it had");
    }
    PointF at = point != nullptr ? *point : PointF(0.0f, 0.0f);
    CAtlArray<tagANNOTATION_ID> added;
    // The ids of the added objects are collected but not passed back to the caller.
    return controller->PasteAnnotationsOnPage(objects, at, lock, tile, limitWidth, false, center, added);
}

COrvelFilePathArray* PasteboardUtil::getGalleryItemFilesFromPasteboard()
{
    if (!IsBound() || m_pTempFileManager == nullptr)
        return nullptr;
    // The converter keeps the picture for the sound items it makes.
    KXImage* soundImage = nullptr;
    // A missing resource manager or resource path leaves soundImage null, and it is passed on that
    // way.
    if (IOrvelResourceManager* resources = CResourceManagerFactory::GetResourceManager()) {
        const CAtlString path = resources->GetTranslatedResourcePath("gallery_soundfile", "png");
        if (!path.IsEmpty())
            soundImage = KXImage::FromFile(path);
    }
    CExternalDataConverter* converter = externalDataConverter();
    // Gallery files are written into the staging area rather than placed on a page.
    if (converter->InitializeToFolder(m_pTempFileManager->GetStagingAreaPath(), crossPlatformClipboard(),
                                      fileConverter(), soundImage) != S_OK)
        return nullptr;
    // The caller owns the array. Null comes only from an unbound bridge, a missing temp file
    // manager or a failed initialisation.
    auto* files = new COrvelFilePathArray();
    IgnoreResult(converter->GetGalleryFiles(*files), "the files made are listed either way");
    return files;
}

CAnnotationArray* PasteboardUtil::getOtherAnnotationsFromPasteboard()
{
    if (!IsBound())
        return nullptr;
    const CPasteboardContent data = content();
    // Only text, RTF, TIFF and PICT give an object; any other code returns null.
    const int code = IsAnnotationInPasteBoardObject(data, ApplicationMediaKinds());
    if (code == kClipText || code == kClipRtf) {
        CComPtr<IAnnotation4Base> object;
        // Built from the snapshot taken above, not from a new read of the pasteboard.
        if (FAILED(CreateTextAnnotationFromPasteBoardObject(&data, code, m_pTempFileManager, object)) ||
            object == nullptr)
            return nullptr;
        auto* objects = new CAnnotationArray();
        objects->Add(object);
        return objects;
    }
    if (code == kClipTiff || code == kClipPict) {
        // Both picture codes read the TIFF entry, which may hold PNG or JPEG bytes that
        // BoundedContentOf copied there.
        CComPtr<IAnnotation4Base> object = createAnnotationFromImage(PictureOf(data));
        if (object == nullptr)
            return nullptr;
        auto* objects = new CAnnotationArray();
        objects->Add(object);
        return objects;
    }
    return nullptr;
}

CComPtr<IAnnotation4Base> PasteboardUtil::createAnnotationFromImage(const QImage& image)
{
    // Objects are made from files, so the image goes through a temporary PNG first.
    const COrvelFilePath png = WriteTemporaryPng(image);
    if (png.IsEmptyPath())
        return nullptr;
    COrvelFilePathArray files;
    files.Add(png);
    std::unique_ptr<CAnnotationArray> objects(createAnnotationsFromCompatibleFiles(files));
    // The staging folder holds the copy the object uses.
    CFileManipulator::DeleteFile(png);
    // Anything other than exactly one object returns null.
    if (objects == nullptr || objects->GetCount() != 1)
        return nullptr;
    // The CComPtr copy adds a reference, so the object outlives the array deleted on return.
    return (*objects)[0];
}

CAnnotationArray* PasteboardUtil::createAnnotationsFromCompatibleFiles(const COrvelFilePathArray& files)
{
    // Always returns a new array for the caller to delete; it is empty when there is no temp file
    // manager or staging path.
    auto* objects = new CAnnotationArray();
    if (m_pTempFileManager == nullptr)
        return objects;
    const COrvelDirectoryPath staging = m_pTempFileManager->GetStagingAreaPath();
    if (staging.IsEmptyPath())
        return objects;
    if (!staging.DirectoryExists())
        CDirectoryManipulator::CreateDirectory(staging);
    // Each copy gets a name of its own: two files of one name, or a file
    // the page already uses, must not overwrite each other.
    CAtlArray<COrvelFilePath> copies;
    for (size_t i = 0; i < files.GetCount(); i++) {
        // Files that fail to copy are skipped without notice, so there can be fewer objects than
        // files.
        const COrvelFilePath copy = CopyFileIntoFolder(files[i], staging);
        if (!copy.IsEmptyPath())
            copies.Add(copy);
    }
    if (!copies.IsEmpty())
        m_pTempFileManager->CreateAnnotationsOnFilesInStagingArea(copies, *objects);
    return objects;
}

KXImage* PasteboardUtil::previewKXImage()
{
    if (!IsBound())
        return nullptr;
    const CPasteboardContent data = content();
    // A picture takes precedence over files; its temporary PNG is deleted right after the image is
    // loaded from it.
    if (data.HasFormat(kTiffMimeType)) {
        const COrvelFilePath png = WriteTemporaryPng(PictureOf(data));
        if (png.IsEmptyPath())
            return nullptr;
        KXImage* bitmap = KXImage::FromFile(png.GetFilePathString());
        CFileManipulator::DeleteFile(png);
        return bitmap;
    }
    if (!HasFileList(data))
        return nullptr;
    CPasteBoardUrlHelper list;
    if (FAILED(list.Initialize(data)))
        return nullptr;
    // Only the first .galleryitem in list order gives a preview, matched case-insensitively; other
    // files are ignored.
    for (size_t i = 0; i < list.GetNumberOfFiles(); i++) {
        const COrvelFilePath file(list.GetFileName(i));
        if (file.GetFileExtension().CompareNoCase(u".galleryitem") == 0)
            return CGalleryItemFileHelper::GetPreviewImageFromGalleryItemFile(file, true, 1.0f);
    }
    return nullptr;
}

int PasteboardUtil::currentZRKDragType()
{
    // Unbound or unrecognised content counts as a plain object.
    if (!IsBound())
        return kDragKindObject;
    const CPasteboardContent data = content();
    if (data.HasFormat(kOrvelAnnotationMimeType)) {
        // The internal data is searched as text, case-insensitively, with polyline tried before
        // text, so data containing both counts as ink.
        const QString text = QString::fromUtf8(BytesOf(GetOwnTypeText(data, NSOrvelAnnotationPboardType)));
        if (text.contains(QLatin1String("polyline"), Qt::CaseInsensitive))
            return kDragKindInk;
        if (text.contains(QLatin1String("text"), Qt::CaseInsensitive))
            return kDragKindText;
    }
    if (!HasFileList(data))
        return kDragKindObject;
    CPasteBoardUrlHelper list;
    // Only a list of exactly one file is classified; two or more files give an object.
    if (FAILED(list.Initialize(data)) || list.GetNumberOfFiles() != 1)
        return kDragKindObject;
    const COrvelFilePath file(list.GetFileName(0));
    const CAtlString extension = file.GetFileExtension();
    if (extension.CompareNoCase(u".galleryitem") == 0) {
        switch (CGalleryItemFileHelper::GetGalleryItemType(file)) {
        case GALLERYITEM_TEXT: return kDragKindText;
        case GALLERYITEM_INK: return kDragKindInk;
        case GALLERYITEM_SOUND: return kDragKindSound;
        default: return kDragKindObject;
        }
    }
    // Files that are not gallery items count as sound by their extension alone.
    return IsASoundFile(extension) ? kDragKindSound : kDragKindObject;
}

// ------------------------------------------------------------ free helpers

void PasteboardUtilFileDoneConvertingAction::fileDoneAction(const COrvelFilePath& file, const CAtlString& originalName)
{
    (void)originalName;
    // The finished file lands on the current page of the document bound now, and this call rebinds
    // the shared bridge to the system clipboard along the way.
    PasteboardUtil* bridge = PasteboardUtil::currentPasteboard();
    COrvelFilePathArray files;
    files.Add(file);
    std::unique_ptr<CAnnotationArray> objects(bridge->createAnnotationsFromCompatibleFiles(files));
    if (objects != nullptr)
        IgnoreResult(bridge->pasteAnnotationsOnPage(*objects), "nothing more is owed to the converter");
}
