/*
 * Forwards each display-window call from the gallery display objects to the display area or to its
 * commands and links parts, and hands engine notifications to CGalleryNotifier through a shared
 * target record rather than through the area itself. The constructor points that record at the
 * area before registering with the engine. The destructor clears the record before unregistering.
 * Control panel requests only beep, and link targets are checked against the link policy before
 * becoming addresses.
 */
#include "docwindow/gallery/GalleryDisplayWndSink.h"

#include "docwindow/gallery/GalleryDisplayWnd.h"
#include "docwindow/gallery/GalleryWnd.h"
#include "docwindow/LinkOpener.h"
#include "foundation/Check.h"
#include "foundation/UrlHelpers.h"
#include "gallery/model/Gallery.h"
#include "shell/QtText.h"

CGalleryDisplayWndSink::CGalleryDisplayWndSink(CGalleryDisplayWnd* displayWnd)
    : m_pDisplayWnd(displayWnd), m_target(std::make_shared<tagGALLERYNOTIFY_TARGET>())
{
    // Notifications go through this shared record, so clearing its window cuts delivery while the
    // record itself lives on for any holder of a copy of the shared pointer.
    m_target->window = displayWnd;
    CGallery::RegisterObserver(this);
}

CGalleryDisplayWndSink::~CGalleryDisplayWndSink()
{
    // Detach comes first, so while UnregisterObserver runs, a delivery through the record already
    // finds no window.
    Detach();
    CGallery::UnregisterObserver(this);
}

void CGalleryDisplayWndSink::Detach()
{
    m_target->window = nullptr;
}

void CGalleryDisplayWndSink::GalleryNotify(eGalleryNotificationType type, CAtlArray<CGalleryObject*>& objects)
{
    // The notifier gets the record, not the area, so whether a window is still attached is read at
    // delivery time.
    CGalleryNotifier::notify(m_target, type, &objects);
}

void CGalleryDisplayWndSink::Invalidate(RectF rect)
{
    m_pDisplayWnd->galleryInvalidate(rect);
}

void CGalleryDisplayWndSink::NotifyChangeFolder(CGalleryObject* folder)
{
    m_pDisplayWnd->commands().changeFolder(folder);
}

void CGalleryDisplayWndSink::AddListItemToVantricaDocument(CGalleryFile* file)
{
    IgnoreResult(m_pDisplayWnd->commands().addToDocument(file), "the document reports its own failures");
}

void CGalleryDisplayWndSink::DisplayContextMenu(const PointF&, CGalleryObject*)
{
    // The point and object are not used; the menu comes from the area's commands alone.
    m_pDisplayWnd->commands().displayContextMenu();
}

void CGalleryDisplayWndSink::NotifySelectionChange(CGalleryObject* object)
{
    m_pDisplayWnd->commands().selectionChanged(object);
}

void CGalleryDisplayWndSink::SearchFromSuggestion(const CAtlString& text)
{
    m_pDisplayWnd->gallerySearchFromSuggestion(text);
}

void CGalleryDisplayWndSink::OpenFile(const CAtlString& target, const CAtlString&)
{
    // The second argument is not used; only the target is opened.
    m_pDisplayWnd->links().open(target);
}

void CGalleryDisplayWndSink::OpenControlPanel(const CAtlString&)
{
    CGalleryWnd::Beep();
}

bool CGalleryDisplayWndSink::HaveControlPanelInfo()
{
    // Reporting false means no control panel information is ever offered from here.
    CGalleryWnd::Beep();
    return false;
}

void CGalleryDisplayWndSink::ShowRenameDialog(CGalleryObject*, const RectF&)
{
    // The object and rectangle are not used; the rename panel works from the commands' own state.
    m_pDisplayWnd->commands().showRenamePanel();
}

void CGalleryDisplayWndSink::NotifyChangeLayout()
{
    m_pDisplayWnd->galleryNotifyChangeLayout();
}

// A valid address naming a local file passes only if IsOpenableLinkedFile accepts its path; any
// other valid address only if IsOpenableWebLink accepts it. A non-address target is tried as a
// plain path.
QUrl CGalleryDisplayWndSink::OpenableLinkUrl(const CAtlString& target)
{
    const QString text = QStringFromAtl(target);
    if (IsValidURL(target)) {
        const QUrl url(text);
        if (url.isLocalFile())
            return IsOpenableLinkedFile(url.toLocalFile()) ? url : QUrl();
        return IsOpenableWebLink(text) ? url : QUrl();
    }
    // A plain path becomes a file address only for a file the policy allows.
    if (!text.isEmpty() && IsOpenableLinkedFile(text))
        return QUrl::fromLocalFile(text);
    // An empty target, or a path the policy refuses, ends here with an empty QUrl.
    return QUrl();
}
