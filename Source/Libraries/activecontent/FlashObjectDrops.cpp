// Gallery items dropped onto a Flash object's movie. The movie subscribes to
// drops and names the kind of content it wants; the object follows the drag
// over it and hands each dropped item over as a "dnddata" text naming the
// copies it placed in the movie's resources folder, or holding the item's
// text or ink. A drop that arrives before the movie has named a kind is held
// in the object's scratch folder until it does.
#include "activecontent/AnnotationFlash.h"

#include "activecontent/DragAndDropComponent.h"
#include "activecontent/GenPtr.h"
#include "annotations/AnnotationArray.h"
#include "drawing/KXImage.h"
#include "drawing/MathUtilities.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Check.h"
#include "foundation/ComPtr.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"

#include <memory>

namespace {

IDragAndDropHostComponent* DropComponent(CGenPtr<IDragAndDropHostComponent>& handle)
{
    return FindComponent(IID_IDragAndDropHostComponent, handle);
}

bool Names(const CAtlString& kind, const char16_t* name)
{
    return kind.CompareNoCase(name) == 0;
}

} // namespace

CAtlString CoAnnotationFlash::GetFlashTypeFromZRKDragType(ZRK_DRAG_TYPE type)
{
    switch (type) {
    case ZRK_DRAG_TYPE_TEXT:
        return u"text";
    case ZRK_DRAG_TYPE_INK:
        return u"path";
    case ZRK_DRAG_TYPE_IMAGE:
        return u"image";
    case ZRK_DRAG_TYPE_FLASH:
        return u"swf";
    case ZRK_DRAG_TYPE_VIDEO:
        return u"video";
    case ZRK_DRAG_TYPE_SOUND:
        return u"sound";
    case ZRK_DRAG_TYPE_FILE:
        return u"file";
    default:
        return u"other";
    }
}

COrvelDirectoryPath CoAnnotationFlash::GetResourcesFolder()
{
    if (m_MoviePath.IsEmptyPath())
        return COrvelDirectoryPath();
    COrvelDirectoryPath folder = getFlashBaseDir();
    folder.AddDirectoryToPath(m_State.GetResourcesFolderName());
    return folder;
}

void CoAnnotationFlash::DnDSubscribedListener(int id, const CAtlString&)
{
    if (id == m_nVevoraroRizuvID)
        m_bDragAndDropAware = true;
}

// The kind stays known: a later drop is delivered at once, with an empty
// text for want of a kind.
void CoAnnotationFlash::DnDUnsubscribedListener(int id, const CAtlString& operation)
{
    if (id != m_nVevoraroRizuvID || operation.IsEmpty())
        return;
    m_bDragAndDropAware = false;
    m_strDropType.Empty();
}

bool CoAnnotationFlash::SupportsDnDType(ZRK_DRAG_TYPE type)
{
    if (m_bDragAndDropAware)
        return true;
    // The kind text is searched as the movie wrote it, letter case counting.
    switch (type) {
    case ZRK_DRAG_TYPE_FILE:
        return m_strDropType.Find(u"file") >= 0;
    case ZRK_DRAG_TYPE_INK:
        return m_strDropType.Find(u"path") >= 0;
    case ZRK_DRAG_TYPE_SOUND:
        return m_strDropType.Find(u"sound") >= 0;
    case ZRK_DRAG_TYPE_TEXT:
        return m_strDropType.Find(u"text") >= 0 || m_strDropType.Find(u"htmltext") >= 0;
    case ZRK_DRAG_TYPE_OTHER:
        return true;
    default:
        return false;
    }
}

HRESULT CoAnnotationFlash::OnDragEnter(ZRK_DRAG_TYPE type, const tagPOINT&)
{
    CGenPtr<IDragAndDropHostComponent> handle;
    IDragAndDropHostComponent* drop = DropComponent(handle);
    if (drop == nullptr)
        return E_PENDING;
    drop->DragDropEnter(m_nVevoraroRizuvID, CAtlString(), GetFlashTypeFromZRKDragType(type));
    return S_OK;
}

HRESULT CoAnnotationFlash::OnDragOver(const tagPOINT& point)
{
    float left = 0, top = 0, right = 0, bottom = 0;
    if (FAILED(get_RawPosition(&left, &top, &right, &bottom)))
        return E_PENDING;
    CGenPtr<IDragAndDropHostComponent> handle;
    IDragAndDropHostComponent* drop = DropComponent(handle);
    if (drop == nullptr)
        return E_PENDING;
    const PointF movie = ConvertZRKPointToFlashPoint(point, m_fZoom);
    drop->DragDropOver(m_nVevoraroRizuvID, ClampToInt(movie.X), ClampToInt(movie.Y));
    return S_OK;
}

HRESULT CoAnnotationFlash::OnDragLeave()
{
    CGenPtr<IDragAndDropHostComponent> handle;
    IDragAndDropHostComponent* drop = DropComponent(handle);
    if (drop == nullptr)
        return E_PENDING;
    drop->DragDropLeave(m_nVevoraroRizuvID);
    return S_OK;
}

HRESULT CoAnnotationFlash::OnDragDrop(ZRK_DRAG_TYPE, const COrvelFilePathArray& files, const tagPOINT& point)
{
    IgnoreResult(OnDragOver(point), "the movie misses the last position without the component, as it would the drop");
    if (m_bDropTypeReceived && m_strDropType != u"none" && m_strDropType != u"init")
        return DropFilesOnTarget(files);

    // Held until the movie names the kind it wants: copies, since the
    // dragged files may be gone by then. A later drop replaces this one.
    m_bDropPending = true;
    EmptyScratchFolder();
    m_PendingDropFiles.RemoveAll();
    if (m_FlashTempDir.IsEmptyPath() || !CDirectoryManipulator::CreateDirectory(m_FlashTempDir))
        return E_PENDING;
    for (size_t i = 0; i < files.GetCount(); i++) {
        const COrvelFilePath copy = m_FlashTempDir.CreateFilePath(files[i].GetFileName());
        // A second file of the same name is not copied over the first.
        if (!copy.IsEmptyPath() && CFileManipulator::CopyFileTo(files[i], copy, true))
            m_PendingDropFiles.Add(copy);
    }
    return E_PENDING;
}

bool CoAnnotationFlash::isFlashAreaWaitingForDrop(CAtlString& type, COrvelFilePathArray& files)
{
    m_strDropType = type;
    m_bDropTypeReceived = true;
    if (!m_bDropPending)
        return false;
    m_bDropPending = false;
    for (size_t i = 0; i < m_PendingDropFiles.GetCount(); i++)
        files.Add(m_PendingDropFiles[i]);
    // "init" and "none" leave the files to the page.
    if (type == u"init" || type == u"none")
        return true;
    return FAILED(DropFilesOnTarget(m_PendingDropFiles));
}

HRESULT CoAnnotationFlash::DropFilesOnTarget(const COrvelFilePathArray& files)
{
    CGenPtr<IDragAndDropHostComponent> handle;
    IDragAndDropHostComponent* drop = DropComponent(handle);
    if (drop == nullptr)
        return E_PENDING;
    for (size_t i = 0; i < files.GetCount(); i++) {
        CAtlString data;
        CAtlString kind;
        const HRESULT hr = createAnnInfoForFlash(files[i], data, kind);
        if (FAILED(hr)) {
            drop->DragDropLeave(m_nVevoraroRizuvID);
            return hr;
        }
        drop->DragDropDrop(m_nVevoraroRizuvID, data, kind);
    }
    return S_OK;
}

namespace {

// The text naming a file of the resources folder as the movie reads it:
// the folder's name, "/" and the file's name.
CAtlStringA ResourceText(const CAtlString& folderName, const COrvelFilePath& file)
{
    return MakeUTF8StringFromUnicodeString(folderName + u"/" + file.GetFileName());
}

// The item's picture at target: the picture it holds, or else its preview.
void PlaceItemPicture(const COrvelFilePath& item, const COrvelFilePath& target, ITempFileManager* manager)
{
    COrvelFilePath extracted;
    if (SUCCEEDED(CGalleryItemFileHelper::ExtractImageFromFile(item, extracted, manager))) {
        IgnoreResult(CFileManipulator::CopyFileTo(extracted, target, true), "the file is looked for afterwards");
        return;
    }
    const std::unique_ptr<KXImage> preview(
        CGalleryItemFileHelper::GetPreviewImageFromGalleryItemFile(item, false, 1.0f));
    if (preview != nullptr)
        IgnoreResult(OrvelDrawImageHelper::OrvelDrawImageSave(preview.get(), target.GetFilePathString(), u"image/png"),
                     "the file is looked for afterwards");
}

} // namespace

HRESULT CoAnnotationFlash::createAnnInfoForFlash(const COrvelFilePath& file, CAtlString& data, CAtlString& kind)
{
    // A movie without a file has no folder to hold what is dropped on it.
    const COrvelDirectoryPath resources = GetResourcesFolder();
    if (resources.IsEmptyPath() || !CDirectoryManipulator::CreateDirectory(resources))
        return E_FAIL;
    const CAtlString& folderName = m_State.GetResourcesFolderName();
    CComPtr<IORVELXMLWriter> writer;
    HRESULT hr = IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer);
    if (FAILED(hr))
        return hr;
    hr = writer->startElement("dnddata");

    const bool galleryItem = Names(m_strDropType, u"galleryitem");
    if (galleryItem || Names(m_strDropType, u"image")) {
        const COrvelFilePath picture =
            resources.CreateTempFileNameInDirectory(galleryItem ? u"thumbnail" : u"droppedImage", u".png");
        PlaceItemPicture(file, picture, m_pTempFileManager);
        if (!picture.IsEmptyPath() && picture.FileExists()) {
            if (galleryItem) {
                KeepFirstFailure(hr,
                                 writer->WriteEscapedSimpleTextElement("thumbnail", ResourceText(folderName, picture)));
            } else {
                kind = u"image";
                KeepFirstFailure(hr, writer->WriteEscapedElementContents(ResourceText(folderName, picture)));
            }
        }
    }
    if (Names(m_strDropType, u"path")) {
        kind = u"path";
        CAnnotationArray strokes;
        const HRESULT read = CGalleryItemFileHelper::ExtractInkFromFile(file, strokes);
        if (FAILED(read))
            return read;
        for (size_t i = 0; i < strokes.GetCount(); i++)
            KeepFirstFailure(hr, strokes[i]->SaveToXML(XSAVE_CURRENT, writer, 0));
    }
    // Text is escaped, so that "dnddata" stays well-formed whatever the
    // item says.
    if (Names(m_strDropType, u"text") || Names(m_strDropType, u"htmltext")) {
        const bool html = Names(m_strDropType, u"htmltext");
        kind = html ? u"htmltext" : u"text";
        CAtlString text;
        const HRESULT read = html ? CGalleryItemFileHelper::ExtractFontFromFile(file, text)
                                  : CGalleryItemFileHelper::ExtractTextFromFile(file, text);
        if (FAILED(read))
            return read;
        KeepFirstFailure(hr, writer->WriteEscapedElementContents(MakeUTF8StringFromUnicodeString(text)));
    }
    const bool movie = Names(m_strDropType, u"swf");
    if (movie || Names(m_strDropType, u"video")) {
        COrvelFilePath extracted;
        const HRESULT read = movie ? CGalleryItemFileHelper::ExtractSWFFromFile(file, extracted, m_pTempFileManager)
                                   : CGalleryItemFileHelper::ExtractFLVFromFile(file, extracted, m_pTempFileManager);
        if (FAILED(read))
            return read;
        const COrvelFilePath copy = resources.CreateTempFileNameInDirectory(movie ? u"droppedFlash" : u"droppedVideo",
                                                                            movie ? u".swf" : u".flv");
        // The movie is not sent the name of a file that is not there.
        if (copy.IsEmptyPath() || !CFileManipulator::CopyFileTo(extracted, copy, true))
            return E_FAIL;
        kind = movie ? u"swf" : u"video";
        KeepFirstFailure(hr, writer->WriteEscapedElementContents(ResourceText(folderName, copy)));
    }
    if (galleryItem) {
        kind = u"galleryitem";
        const COrvelFilePath copy = resources.CreateTempFileNameInDirectory(file.GetBaseFileName(), u".galleryitem");
        if (!copy.IsEmptyPath() && CFileManipulator::CopyFileTo(file, copy, false))
            KeepFirstFailure(hr, writer->WriteEscapedElementContents(ResourceText(folderName, copy)));
    }
    KeepFirstFailure(hr, writer->endElement("dnddata"));
    if (FAILED(hr))
        return hr;
    data = MakeWideStringFromUTF8String(writer->get_output());
    return S_OK;
}
