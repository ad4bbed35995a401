/*
 * Runs drags out of the display area and drops into it. A drag collects the current display's
 * selected files, holds the gallery read lock only while it reads their paths, and tells the owner
 * which objects travel. It then runs StartDrag, which blocks until the drag ends, and clears the
 * owner's record afterwards. m_bDragging is true for that span, so acceptsDrop refuses drops from
 * the area's own drag. A drop is accepted only onto a shown activity object whose actions include
 * accepting drops.
 */
#include "docwindow/gallery/GalleryDisplayDragDrop.h"

#include "docwindow/gallery/GalleryDisplaySet.h"
#include "docwindow/gallery/GalleryWndSink.h"
#include "gallery/display/GalleryDisplay.h"
#include "gallery/model/GalleryFile.h"
#include "shell/QtText.h"

#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

CGalleryDisplayDragDrop::CGalleryDisplayDragDrop(IGalleryDisplayOwner* owner, CGalleryDisplaySet& displays,
                                                 QObject* source)
    : m_pOwner(owner), m_displays(displays)
{
    // exec does not return until the drag ends, so the caller can reset its state right after
    // StartDrag returns. Copy is offered as the default action.
    StartDrag = [source](QMimeData* data, Qt::DropActions actions) {
        auto* drag = new QDrag(source);
        drag->setMimeData(data);
        drag->exec(actions, Qt::CopyAction);
    };
}

void CGalleryDisplayDragDrop::startDragOfSelection()
{
    CAtlArray<CGalleryObject*> selection;
    m_displays.current()->GetSelectedObjects(selection);
    QList<QUrl> urls;
    {
        const CGalleryReadScope read;
        // Only file objects count. Folders and null entries add no URL, and neither does a path
        // that is empty or is not an existing regular file.
        for (UINT i = 0; i < selection.GetCount(); ++i) {
            if (selection[i] == nullptr || selection[i]->GetType() != eGalleryObjectFile)
                continue;
            const QString path =
                QStringFromAtl(static_cast<CGalleryFile*>(selection[i])->GetHrefFilePath().GetFilePathString());
            if (!path.isEmpty() && QFileInfo(path).isFile())
                urls.append(QUrl::fromLocalFile(path));
        }
    }
    // Only items whose files exist are dragged.
    if (urls.isEmpty())
        return;
    // QDrag takes ownership of the mime data once it is set on the drag.
    auto* data = new QMimeData;
    data->setUrls(urls);
    m_bDragging = true;
    if (m_pOwner != nullptr)
        m_pOwner->setDragObjects(m_displays.object(), selection);
    StartDrag(data, dragSourceOperations(true));
    m_bDragging = false;
    if (m_pOwner != nullptr)
        m_pOwner->clearDragObjects();
}

Qt::DropActions CGalleryDisplayDragDrop::dragSourceOperations(bool local) const
{
    bool movable = false;
    CGalleryObject* shown = m_displays.object();
    if (local && shown != nullptr) {
        const CGalleryReadScope read;
        // Move is offered only when the shown object's actions include eGalleryActionDrag and the
        // drag is local.
        movable = (shown->GetActions() & eGalleryActionDrag) != 0;
    }
    return movable ? Qt::CopyAction | Qt::LinkAction | Qt::MoveAction : Qt::CopyAction | Qt::LinkAction;
}

bool CGalleryDisplayDragDrop::acceptsDrop() const
{
    CGalleryObject* shown = m_displays.object();
    // This refuses a drop while the area's own drag runs, and also when nothing is shown.
    if (m_bDragging || shown == nullptr)
        return false;
    const CGalleryReadScope read;
    return shown->GetType() == eGalleryObjectActivity && (shown->GetActions() & eGalleryActionAcceptsDrop) != 0;
}

bool CGalleryDisplayDragDrop::enter()
{
    if (!acceptsDrop())
        return false;
    if (m_pOwner != nullptr)
        m_pOwner->clearDragObjects();
    return true;
}

bool CGalleryDisplayDragDrop::drop(const QMimeData* data)
{
    // The checks run in order: an owner, then acceptsDrop, and only then the owner adds the files,
    // with the shown object as the target.
    return m_pOwner != nullptr && acceptsDrop() && m_pOwner->addFilesFromPasteboard(data, m_displays.object());
}
