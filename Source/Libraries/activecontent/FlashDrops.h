// CFlashDrops: gallery items dropped onto a Flash object's movie. The movie
// subscribes to drops and names the kind of content it wants; the object
// follows the drag over it and hands each dropped item over as a "dnddata"
// text (CFlashDropData). A drop that arrives before the movie has named a
// kind is held in the object's scratch folder until it does.
#pragma once

#include "activecontent/FlashObjectPart.h"
#include "annotations/DragType.h"
#include "foundation/AtlString.h"
#include "foundation/FileManipulator.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/Rect.h"

class CoAnnotationFlash;
class ITempFileManager;

class CFlashDrops : private CFlashObjectPart
{
public:
    // The scratch folder is the object's own, inside the process's private
    // temporary folder, so that emptying it never takes the dropped files of
    // another object; it is named by the object's content id and made only
    // when needed.
    CFlashDrops(CoAnnotationFlash& object, ITempFileManager* manager, int contentID);

    // The drag over the object, told to the drag-and-drop component;
    // E_PENDING without it.
    [[nodiscard]] HRESULT OnDragEnter(ZRK_DRAG_TYPE type);
    [[nodiscard]] HRESULT OnDragOver(const tagPOINT& point);
    [[nodiscard]] HRESULT OnDragLeave();
    // Delivered at once when the movie named a kind it takes; held (copied)
    // otherwise, with E_PENDING.
    [[nodiscard]] HRESULT OnDragDrop(const COrvelFilePathArray& files, const tagPOINT& point);
    bool SupportsDnDType(ZRK_DRAG_TYPE type) const;
    // Records type as the movie's drop type; true when files held back from
    // an earlier drop are handed over in files for the page to take.
    bool isFlashAreaWaitingForDrop(CAtlString& type, COrvelFilePathArray& files);

    // The movie subscribed to drops, or unsubscribed from one of them: the
    // kind stays known, so a later drop is delivered at once, with an empty
    // text for want of a kind.
    void OnMovieSubscribed() { m_bDragAndDropAware = true; }
    void OnMovieUnsubscribed(const CAtlString& operation);
    bool IsDragAndDropAware() const { return m_bDragAndDropAware; }

    // Each file's drop text goes to the movie now; the first file whose text
    // cannot be made ends the drop.
    [[nodiscard]] HRESULT DropFilesOnTarget(const COrvelFilePathArray& files);
    // The "dnddata" text for one dropped gallery item and the kind name of
    // what it carries, by the kind the movie asked for.
    [[nodiscard]] HRESULT createAnnInfoForFlash(const COrvelFilePath& file, CAtlString& data, CAtlString& kind);
    static CAtlString GetFlashTypeFromZRKDragType(ZRK_DRAG_TYPE type);

    const CAtlString& GetDropType() const { return m_strDropType; }
    bool IsDropPending() const { return m_bDropPending; }
    const COrvelFilePathArray& GetPendingDropFiles() const { return m_PendingDropFiles; }
    // Where dropped media are copied for the movie: the resources folder
    // beside the movie file; empty for a movie without a file.
    COrvelDirectoryPath GetResourcesFolder();
    const COrvelDirectoryPath& GetScratchFolder() const { return m_FlashTempDir; }
    void EmptyScratchFolder();

private:
    // Copies of the files, in place of those of an earlier held drop.
    void HoldDrop(const COrvelFilePathArray& files);

    ITempFileManager* m_pTempFileManager;
    COrvelDirectoryPath m_FlashTempDir;
    bool m_bDragAndDropAware = false;
    CAtlString m_strDropType;
    bool m_bDropPending = false;
    bool m_bDropTypeReceived = false;
    COrvelFilePathArray m_PendingDropFiles;
};
