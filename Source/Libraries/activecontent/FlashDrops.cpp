/*
 * Carries a Flash object's drag-and-drop exchange with its movie. Drag enter, over and leave go to
 * the drag-and-drop host component under the object's id. A drop is delivered at once through
 * DropFilesOnTarget, or copied into the object's scratch folder and held until
 * isFlashAreaWaitingForDrop records the movie's drop type. Delivery builds one CFlashDropData per
 * file from the current drop type and the resources folder beside the movie. m_strDropType,
 * m_bDropTypeReceived, m_bDropPending and m_PendingDropFiles hold the shared state: a drop goes
 * straight through only after a type other than "none" or "init" has arrived.
 */
#include "activecontent/FlashDrops.h"

#include "activecontent/AnnotationFlash.h"
#include "activecontent/DragAndDropComponent.h"
#include "activecontent/FlashDropData.h"
#include "activecontent/GenPtr.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/NumberText.h"
#include "foundation/ResultCodes.h"

namespace {

// The component is reached through a handle the caller keeps for the call; null means it is not
// registered, and each caller then answers E_PENDING.
IDragAndDropHostComponent* DropComponent(CGenPtr<IDragAndDropHostComponent>& handle)
{
    return FindComponent(IID_IDragAndDropHostComponent, handle);
}

} // namespace

CFlashDrops::CFlashDrops(CoAnnotationFlash& object, ITempFileManager* manager, int contentID)
    : CFlashObjectPart(object), m_pTempFileManager(manager),
      m_FlashTempDir(COrvelDirectoryPath::GetORVELDirectoryPath())
{
    // The scratch path is built here but not created: for content id 7 it ends in
    // "FlashTemp/movie7".
    m_FlashTempDir.AddDirectoryToPath(u"FlashTemp");
    m_FlashTempDir.AddDirectoryToPath(CAtlString(u"movie") + CAtlString(IntegerText(contentID).c_str()));
}

CAtlString CFlashDrops::GetFlashTypeFromZRKDragType(ZRK_DRAG_TYPE type)
{
    // Any kind without its own name, including ZRK_DRAG_TYPE_OTHER, is sent as "other".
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

COrvelDirectoryPath CFlashDrops::GetResourcesFolder()
{
    // A movie without a file has no resources folder; the empty path makes CFlashDropData::Make
    // answer E_FAIL.
    if (m_object.PageFile().GetMoviePath().IsEmptyPath())
        return COrvelDirectoryPath();
    // The folder is only named here; Make creates it when a drop is delivered.
    COrvelDirectoryPath folder = m_object.getFlashBaseDir();
    folder.AddDirectoryToPath(m_object.GetSavedState().GetResourcesFolderName());
    return folder;
}

void CFlashDrops::EmptyScratchFolder()
{
    // Only an existing folder is emptied, and what cannot be removed is left without an error.
    if (!m_FlashTempDir.IsEmptyPath() && m_FlashTempDir.DirectoryExists())
        IgnoreResult(CDirectoryManipulator::RemoveAllFilesAndSubDirectories(m_FlashTempDir),
                     "what cannot be removed goes with the private temporary folder");
}

void CFlashDrops::OnMovieUnsubscribed(const CAtlString& operation)
{
    // An empty operation changes nothing; any other clears both the awareness and the drop type.
    if (operation.IsEmpty())
        return;
    // Afterwards SupportsDnDType searches an empty type, so only ZRK_DRAG_TYPE_OTHER still answers
    // true.
    m_bDragAndDropAware = false;
    m_strDropType.Empty();
}

bool CFlashDrops::SupportsDnDType(ZRK_DRAG_TYPE type) const
{
    // A movie that subscribed to drops takes every kind, whatever its drop type says.
    if (m_bDragAndDropAware)
        return true;
    // The kind text is searched as the movie wrote it, letter case counting.
    switch (type) {
    case ZRK_DRAG_TYPE_FILE:
        // Example: the drop type "file,path" supports files and ink but not text.
        return m_strDropType.Find(u"file") >= 0;
    case ZRK_DRAG_TYPE_INK:
        return m_strDropType.Find(u"path") >= 0;
    case ZRK_DRAG_TYPE_SOUND:
        return m_strDropType.Find(u"sound") >= 0;
    case ZRK_DRAG_TYPE_TEXT:
        return m_strDropType.Find(u"text") >= 0 || m_strDropType.Find(u"htmltext") >= 0;
    case ZRK_DRAG_TYPE_OTHER:
        return true;
    // Images, Flash and video are reported only while the movie is drag-and-drop aware.
    default:
        return false;
    }
}

HRESULT CFlashDrops::OnDragEnter(ZRK_DRAG_TYPE type)
{
    CGenPtr<IDragAndDropHostComponent> handle;
    IDragAndDropHostComponent* drop = DropComponent(handle);
    if (drop == nullptr)
        return E_PENDING;
    // The second argument is always empty here; the kind goes as its Flash name.
    drop->DragDropEnter(m_object.GetVevoraroRizuvID(), CAtlString(), GetFlashTypeFromZRKDragType(type));
    return S_OK;
}

HRESULT CFlashDrops::OnDragOver(const tagPOINT& point)
{
    float left = 0, top = 0, right = 0, bottom = 0;
    // The position is read only to check that the object has one; without it nothing is sent.
    if (FAILED(m_object.get_RawPosition(&left, &top, &right, &bottom)))
        return E_PENDING;
    CGenPtr<IDragAndDropHostComponent> handle;
    IDragAndDropHostComponent* drop = DropComponent(handle);
    if (drop == nullptr)
        return E_PENDING;
    // The page point is converted to the movie's coordinates and each coordinate clamped to an
    // int.
    const PointF movie = m_object.Geometry().ConvertZRKPointToFlashPoint(point);
    drop->DragDropOver(m_object.GetVevoraroRizuvID(), ClampToInt(movie.X), ClampToInt(movie.Y));
    return S_OK;
}

HRESULT CFlashDrops::OnDragLeave()
{
    CGenPtr<IDragAndDropHostComponent> handle;
    IDragAndDropHostComponent* drop = DropComponent(handle);
    if (drop == nullptr)
        return E_PENDING;
    drop->DragDropLeave(m_object.GetVevoraroRizuvID());
    return S_OK;
}

HRESULT CFlashDrops::OnDragDrop(const COrvelFilePathArray& files, const tagPOINT& point)
{
    // The movie hears the drop's position first, as the last drag-over.
    IgnoreResult(OnDragOver(point), "the movie misses the last position without the component, as it would the drop");
    // Straight delivery needs a received type that is neither "none" nor "init"; otherwise the
    // files are held and E_PENDING answers.
    if (m_bDropTypeReceived && m_strDropType != u"none" && m_strDropType != u"init")
        return DropFilesOnTarget(files);
    HoldDrop(files);
    return E_PENDING;
}

// Held until the movie names the kind it wants: copies, since the dragged
// files may be gone by then. A later drop replaces this one.
void CFlashDrops::HoldDrop(const COrvelFilePathArray& files)
{
    // The drop counts as pending even when its folder cannot be made and nothing is held.
    m_bDropPending = true;
    EmptyScratchFolder();
    // The copies of an earlier held drop are deleted with the folder's contents and forgotten.
    m_PendingDropFiles.RemoveAll();
    if (m_FlashTempDir.IsEmptyPath() || !CDirectoryManipulator::CreateDirectory(m_FlashTempDir))
        return;
    for (size_t i = 0; i < files.GetCount(); i++) {
        const COrvelFilePath copy = m_FlashTempDir.CreateFilePath(files[i].GetFileName());
        // A second file of the same name is not copied over the first.
        if (!copy.IsEmptyPath() && CFileManipulator::CopyFileTo(files[i], copy, true))
            m_PendingDropFiles.Add(copy);
    }
}

bool CFlashDrops::isFlashAreaWaitingForDrop(CAtlString& type, COrvelFilePathArray& files)
{
    // The type is recorded even when nothing is pending, so the next drop can go straight through.
    m_strDropType = type;
    m_bDropTypeReceived = true;
    if (!m_bDropPending)
        return false;
    m_bDropPending = false;
    // The held copies are appended to the caller's array, not put in its place.
    for (size_t i = 0; i < m_PendingDropFiles.GetCount(); i++)
        files.Add(m_PendingDropFiles[i]);
    // "init" and "none" leave the files to the page.
    if (type == u"init" || type == u"none")
        return true;
    // True when delivery failed, so the page takes the files; false when the movie took them. The
    // held list stays until the next drop.
    return FAILED(DropFilesOnTarget(m_PendingDropFiles));
}

HRESULT CFlashDrops::DropFilesOnTarget(const COrvelFilePathArray& files)
{
    CGenPtr<IDragAndDropHostComponent> handle;
    IDragAndDropHostComponent* drop = DropComponent(handle);
    // Without the component no file is sent at all.
    if (drop == nullptr)
        return E_PENDING;
    const int id = m_object.GetVevoraroRizuvID();
    for (size_t i = 0; i < files.GetCount(); i++) {
        CAtlString data;
        CAtlString kind;
        // A file whose text cannot be made ends the drag with a leave; the files before it have
        // already been dropped.
        const HRESULT hr = createAnnInfoForFlash(files[i], data, kind);
        if (FAILED(hr)) {
            drop->DragDropLeave(id);
            return hr;
        }
        drop->DragDropDrop(id, data, kind);
    }
    return S_OK;
}

HRESULT CFlashDrops::createAnnInfoForFlash(const COrvelFilePath& file, CAtlString& data, CAtlString& kind)
{
    // A fresh CFlashDropData per file, so its failure record and resources folder are taken anew
    // for each one.
    CFlashDropData drop(m_strDropType, GetResourcesFolder(), m_object.GetSavedState().GetResourcesFolderName(),
                        m_pTempFileManager);
    return drop.Make(file, data, kind);
}
